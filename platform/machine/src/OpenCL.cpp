/*
 * Lists the OpenCL devices on the machine, either by loading the OpenCL library into this process
 * or by asking a separate helper program that does so and prints its list to a pipe. The loader
 * and the helper are each one static object per process; the helper's state is guarded by its
 * mutex, and its answer is cached once read. StartOpenCLHelper can launch the helper early so that
 * a later OpenCLDevices call only collects the answer, all within a deadline counted from launch.
 * The answer is a "devices N" line followed by one "type, tab, vendor, tab, name" line per device,
 * written by FormatOpenCLAnswer and checked strictly by ParseOpenCLAnswer. When the profile
 * describes a GPU count, numbered simulated GPUs take the place of real ones.
 */
#include "machine/Machine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

// Passed to posix_spawn so the helper starts with this process's environment.
extern char** environ;

namespace machine {

namespace {

// Sanity limits against a misbehaving driver.
constexpr cl_uint kMaxPlatforms = 64;
constexpr cl_uint kMaxDevicesPerPlatform = 256;
constexpr size_t kMaxInfoString = 4096;
// 64 × 256 = 16384 devices at most in a parsed answer; answers larger than 1 MiB are abandoned
// while being read.
constexpr size_t kMaxAnswerDevices = size_t{kMaxPlatforms} * kMaxDevicesPerPlatform;
constexpr size_t kMaxAnswerBytes = 1 << 20;

using GetPlatformIDsFn = cl_int (*)(cl_uint, cl_platform_id*, cl_uint*);
using GetDeviceIDsFn = cl_int (*)(cl_platform_id, cl_device_type, cl_uint, cl_device_id*, cl_uint*);
using GetDeviceInfoFn = cl_int (*)(cl_device_id, cl_device_info, size_t, void*, size_t*);

// ok() needs all three entry points; a library that opened but lacks one still counts as
// unavailable.
struct Loader {
  void* handle = nullptr;
  GetPlatformIDsFn getPlatformIDs = nullptr;
  GetDeviceIDsFn getDeviceIDs = nullptr;
  GetDeviceInfoFn getDeviceInfo = nullptr;

  bool ok() const { return getPlatformIDs && getDeviceIDs && getDeviceInfo; }
};

template <typename Fn>
Fn Symbol(void* handle, const char* name) {
  return reinterpret_cast<Fn>(::dlsym(handle, name));
}

// Loaded once and never unloaded: drivers commonly do not survive dlclose.
const Loader& TheLoader() {
  // Runs once under static initialisation; the variables are set before dlopen so the drivers see
  // them while loading.
  static const Loader loader = [] {
    Loader l;
    // pocl keeps a kernel cache and, even with it off, leaves a temp file in its cache folder each run. The folder
    // must exist for its devices to come up; /proc exists everywhere and nobody can create files in it.
    ::setenv("POCL_KERNEL_CACHE", "0", 1);
    ::setenv("POCL_CACHE_DIR", "/proc", 1);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    for (const char* name : {"libOpenCL.so.1", "libOpenCL.so"}) {
      l.handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
      if (l.handle) break;
    }
    if (!l.handle) return l;
    l.getPlatformIDs = Symbol<GetPlatformIDsFn>(l.handle, "clGetPlatformIDs");
    l.getDeviceIDs = Symbol<GetDeviceIDsFn>(l.handle, "clGetDeviceIDs");
    l.getDeviceInfo = Symbol<GetDeviceInfoFn>(l.handle, "clGetDeviceInfo");
    return l;
  }();
  return loader;
}

// Asks for the size first, then the value; a size of zero or any failed call gives empty text, and
// the value is cut at its first NUL and at 4096 bytes.
std::string InfoString(const Loader& cl, cl_device_id device, cl_device_info param) {
  size_t size = 0;
  if (cl.getDeviceInfo(device, param, 0, nullptr, &size) != CL_SUCCESS || size == 0) return {};
  size = std::min(size, kMaxInfoString);
  std::string s(size, '\0');
  if (cl.getDeviceInfo(device, param, size, s.data(), nullptr) != CL_SUCCESS) return {};
  s.resize(s.find('\0') == std::string::npos ? s.size() : s.find('\0'));
  return s;
}

std::vector<OpenCLDevice> LoaderDevices(uint64_t typeMask) {
  std::vector<OpenCLDevice> out;
  const Loader& cl = TheLoader();
  if (!cl.ok()) return out;

  cl_uint platformCount = 0;
  // Count first, then the IDs, capped at kMaxPlatforms.
  if (cl.getPlatformIDs(0, nullptr, &platformCount) != CL_SUCCESS || platformCount == 0) return out;
  std::vector<cl_platform_id> platforms(std::min(platformCount, kMaxPlatforms));
  if (cl.getPlatformIDs(static_cast<cl_uint>(platforms.size()), platforms.data(), &platformCount) != CL_SUCCESS) {
    return out;
  }
  // The second call may report a different count; only entries that are both fetched and reported
  // are kept.
  platforms.resize(std::min<size_t>(platforms.size(), platformCount));

  for (cl_platform_id platform : platforms) {
    cl_uint deviceCount = 0;
    // CL_DEVICE_NOT_FOUND (and any other error) just means nothing from this platform.
    if (cl.getDeviceIDs(platform, typeMask, 0, nullptr, &deviceCount) != CL_SUCCESS || deviceCount == 0) continue;
    std::vector<cl_device_id> devices(std::min(deviceCount, kMaxDevicesPerPlatform));
    if (cl.getDeviceIDs(platform, typeMask, static_cast<cl_uint>(devices.size()), devices.data(), &deviceCount) !=
        CL_SUCCESS) {
      continue;
    }
    devices.resize(std::min<size_t>(devices.size(), deviceCount));
    for (cl_device_id device : devices) {
      OpenCLDevice d;
      d.name = InfoString(cl, device, CL_DEVICE_NAME);
      d.vendor = InfoString(cl, device, CL_DEVICE_VENDOR);
      cl_device_type type = 0;
      // When the type query fails, the device keeps the type's default value and stays in the
      // list.
      if (cl.getDeviceInfo(device, CL_DEVICE_TYPE, sizeof type, &type, nullptr) == CL_SUCCESS) d.type = type;
      out.push_back(std::move(d));
    }
  }
  return out;
}


// A described Mac's number of GPUs, when it gives a usable one (0..64).
std::optional<int64_t> DescribedGpus() { return Profile::Current().AcceptedInt("opencl_gpus"); }

// One line of the answer, without its line break; nullopt when no complete line is left.
std::optional<std::string_view> NextLine(std::string_view& rest) {
  // Text after the last line break is never returned, so "a\nb" yields "a" and leaves "b" in rest,
  // which ParseOpenCLAnswer then rejects.
  const size_t end = rest.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view line = rest.substr(0, end);
  rest.remove_prefix(end + 1);
  return line;
}

template <class Number>
std::optional<Number> WholeNumber(std::string_view digits) {
  Number value{};
  // Only plain digits pass; signs, spaces and more than 20 digits fail here, and a 20-digit value
  // above the type's range fails in from_chars.
  if (digits.empty() || digits.size() > 20 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::string OneField(std::string text) {
  // Keeps a vendor or name from adding fields or lines to the tab-and-line answer format.
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

// The helper process, from its start until its answer has been read. Its devices are read once and kept.
class Helper {
 public:
  ~Helper() { Forget(); }

  void Start(const std::string& path, int deadlineMs) {
    std::lock_guard lock(mutex_);
    // Another path ends the previous helper and drops its answer before starting over.
    if (path == path_ && (pid_ > 0 || answer_)) return;  // this helper runs already, or has answered
    Forget();
    path_ = path;
    deadlineMs_ = deadlineMs;
    // With described GPUs nothing is launched here; Devices still launches later if real non-GPU
    // devices are asked for.
    if (!DescribedGpus()) Launch();
  }

  std::vector<OpenCLDevice> Devices() {
    std::lock_guard lock(mutex_);
    // A failed collection is cached as an empty list, so later calls do not launch again.
    if (!answer_) {
      if (pid_ <= 0 && !path_.empty()) Launch();
      answer_ = Collect().value_or(std::vector<OpenCLDevice>());
    }
    return *answer_;
  }

 private:
  using Clock = std::chrono::steady_clock;

  void Launch() {
    int fds[2];
    // dup2 onto stdout gives the child a copy of the write end without close-on-exec; closefrom
    // then closes every other descriptor above stderr in the child.
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // The helper starts with no blocked signals, whatever the calling thread had blocked.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    char* argv[] = {path_.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, path_.c_str(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      ::close(fds[0]);
      return;
    }
    pid_ = pid;
    fd_ = fds[0];
    // The deadline counts from launch, so time between Start and Devices is taken from it.
    deadline_ = Clock::now() + std::chrono::milliseconds(deadlineMs_);
  }

  // Reads the answer until the helper closes its output, then waits for it to exit; all before the deadline.
  std::optional<std::vector<OpenCLDevice>> Collect() {
    if (pid_ <= 0) return std::nullopt;
    std::string text;
    bool complete = false;
    // An answer past kMaxAnswerBytes stops the loop with complete still false, and it is
    // discarded.
    while (!complete && text.size() <= kMaxAnswerBytes) {
      pollfd p{fd_, POLLIN, 0};
      const int rc = ::poll(&p, 1, static_cast<int>(Remaining().count()));
      if (rc < 0 && errno == EINTR) continue;
      if (rc <= 0) break;  // the deadline passed
      char buffer[4096];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      // Zero bytes read is end of file and makes the answer complete; a read error ends the loop
      // with it incomplete.
      if (n <= 0) complete = n == 0;
      else text.append(buffer, static_cast<size_t>(n));
    }
    // Forget kills the helper if it still runs, e.g. after a timeout or an oversized answer.
    const bool exitedWell = complete && Reap();
    Forget();
    if (!exitedWell) return std::nullopt;
    return ParseOpenCLAnswer(text);
  }

  // Waits until the deadline for the helper to exit: true when it exited with status 0. A child that another part of
  // the process reaped first cannot tell its status: its complete answer is taken.
  bool Reap() {
    for (;;) {
      int status = 0;
      // Polls without blocking every 500 microseconds until the deadline.
      const pid_t rc = ::waitpid(pid_, &status, WNOHANG);
      if (rc == pid_) {
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
      }
      if (rc < 0 && errno == ECHILD) {
        pid_ = -1;
        return true;
      }
      if (rc < 0 && errno != EINTR) return false;
      if (Remaining().count() <= 0) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }

  // Clamped at zero so poll is never handed a negative, unlimited timeout.
  std::chrono::milliseconds Remaining() const {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now()));
  }

  // Ends a helper that still runs and forgets its answer.
  void Forget() {
    // The child is killed, then waited for so that no zombie is left.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid_ = -1;
    answer_.reset();
  }

  std::mutex mutex_;
  std::string path_;
  int deadlineMs_ = 5000;
  pid_t pid_ = -1;
  int fd_ = -1;
  Clock::time_point deadline_;
  std::optional<std::vector<OpenCLDevice>> answer_;
};

Helper& TheHelper() {
  static Helper helper;
  return helper;
}

std::vector<OpenCLDevice> RealDevices(uint64_t typeMask) {
  // The helper lists every type, so one cached list serves any mask.
  std::vector<OpenCLDevice> out = TheHelper().Devices();
  std::erase_if(out, [typeMask](const OpenCLDevice& d) { return (d.type & typeMask) == 0; });
  return out;
}

}  // namespace

bool OpenCLLoaderAvailable() { return TheLoader().ok(); }

std::vector<OpenCLDevice> OpenCLDevicesOfThisProcess(uint64_t typeMask) {
  try {
    return LoaderDevices(typeMask);
  } catch (...) {
    return {};
  }
}

void StartOpenCLHelper(const std::string& path, int deadlineMs) {
  try {
    TheHelper().Start(path, deadlineMs);
  } catch (...) {
  }
}

// Two GPUs from one vendor give, e.g., "devices 2" and two lines starting with "4", the value of
// CL_DEVICE_TYPE_GPU.
std::string FormatOpenCLAnswer(const std::vector<OpenCLDevice>& devices) {
  std::string text = "devices " + std::to_string(devices.size()) + "\n";
  for (const OpenCLDevice& d : devices)
    text += std::to_string(d.type) + "\t" + OneField(d.vendor) + "\t" + OneField(d.name) + "\n";
  return text;
}

std::optional<std::vector<OpenCLDevice>> ParseOpenCLAnswer(std::string_view text) {
  std::string_view rest = text;
  const auto head = NextLine(rest);
  if (!head || !head->starts_with("devices ")) return std::nullopt;
  // The count follows the 8 characters of "devices ".
  const auto count = WholeNumber<size_t>(head->substr(8));
  if (!count || *count > kMaxAnswerDevices) return std::nullopt;
  std::vector<OpenCLDevice> devices;
  for (size_t i = 0; i < *count; ++i) {
    const auto line = NextLine(rest);
    if (!line) return std::nullopt;
    const size_t first = line->find('\t');
    const size_t second = first == std::string_view::npos ? first : line->find('\t', first + 1);
    // Exactly two tabs per line: the type, the vendor and the name.
    if (second == std::string_view::npos || line->find('\t', second + 1) != std::string_view::npos) return std::nullopt;
    const auto type = WholeNumber<uint64_t>(line->substr(0, first));
    if (!type) return std::nullopt;
    // OpenCLDevice is built as name, vendor, type, the reverse of the line's field order.
    devices.push_back({std::string(line->substr(second + 1)), std::string(line->substr(first + 1, second - first - 1)),
                       *type});
  }
  // Any bytes after the announced lines make the whole answer invalid.
  if (!rest.empty()) return std::nullopt;
  return devices;
}

// Exit status 1 when the pipe stops taking data; the parent only accepts an answer from a helper
// that exits with 0.
int RunOpenCLHelper(int fd) {
  const std::string text = FormatOpenCLAnswer(OpenCLDevicesOfThisProcess(CL_DEVICE_TYPE_ALL));
  for (size_t written = 0; written < text.size();) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 1;
    written += static_cast<size_t>(n);
  }
  return 0;
}

std::vector<OpenCLDevice> OpenCLDevices(uint64_t typeMask) {
  try {
    const auto simulated = DescribedGpus();
    if (!simulated) return RealDevices(typeMask);

    // The profile describes the GPUs: real GPU devices are not reported.
    std::vector<OpenCLDevice> out;
    // Any bit besides GPU in the mask brings real devices, minus every real GPU.
    if (typeMask & ~static_cast<uint64_t>(CL_DEVICE_TYPE_GPU)) {
      out = RealDevices(typeMask);
      std::erase_if(out, [](const OpenCLDevice& d) { return (d.type & CL_DEVICE_TYPE_GPU) != 0; });
    }
    if (typeMask & CL_DEVICE_TYPE_GPU) {
      // A described count of 2 adds "Simulated GPU 0" and "Simulated GPU 1".
      for (int64_t i = 0; i < *simulated; ++i) {
        out.push_back({"Simulated GPU " + std::to_string(i), "Simulated", CL_DEVICE_TYPE_GPU});
      }
    }
    return out;
  } catch (...) {
    return {};
  }
}

}  // namespace machine
