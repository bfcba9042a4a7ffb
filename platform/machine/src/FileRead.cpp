/*
 * Reads bounded regular files and writes log lines. ReadFileLimited opens without blocking, checks
 * the type with fstat on the open descriptor, then reads in 16 KiB chunks, failing or truncating
 * once the limit is passed. Log escapes each line and hands it to the test sink under gLogMutex,
 * or else to syslog and standard error.
 */
#include "FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>

#include "machine/Machine.h"

namespace machine::internal {

namespace {

// Closes the descriptor when it goes out of scope, so each early return in ReadFileLimited
// releases it.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// Sets the reason only when the caller asked for one, and always yields nullopt so callers can
// return it directly.
std::optional<std::string> Fail(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return std::nullopt;
}

std::string TooLarge(std::size_t limit) { return "is larger than " + std::to_string(limit) + " bytes"; }

std::mutex gLogMutex;
std::function<void(const std::string&)> gLogSink;

}  // namespace

std::optional<std::string> ReadFileLimited(const std::string& path, std::size_t limit, OverLimit overLimit,
                                           std::string* why) {
  if (path.empty()) return Fail(why, "has no name");
  // O_NONBLOCK keeps open() from waiting on a FIFO; the S_ISREG check below then rejects it.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (fd.get() < 0) return Fail(why, std::strerror(errno));
  struct stat st {};
  // fstat on the open descriptor examines the item actually opened, not whatever the path names
  // later.
  if (::fstat(fd.get(), &st) != 0) return Fail(why, std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return Fail(why, "is a folder");
  if (!S_ISREG(st.st_mode)) return Fail(why, "is not a regular file");
  // The size on disk only rejects early; a file reporting size 0, such as a procfs file, is still
  // read and bounded by the loop below.
  if (overLimit == OverLimit::Fail && st.st_size > 0 && static_cast<unsigned long long>(st.st_size) > limit) {
    return Fail(why, TooLarge(limit));
  }

  std::string data;
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(why, std::strerror(errno));
    }
    if (n == 0) break;
    // data never grows past limit, so room cannot wrap. With limit 20000, room is 3616 after one
    // 16384-byte read; a second full read exceeds it, and Truncate keeps 3616 more bytes, 20000 in
    // all.
    const std::size_t room = limit - data.size();
    if (static_cast<std::size_t>(n) > room) {
      if (overLimit == OverLimit::Fail) return Fail(why, TooLarge(limit));
      data.append(buf, room);
      break;
    }
    data.append(buf, static_cast<std::size_t>(n));
    // In Truncate mode reading stops at exactly limit bytes; in Fail mode it goes on, so a longer
    // file is still detected by the next read.
    if (data.size() == limit && overLimit == OverLimit::Truncate) break;
  }
  return data;
}

void Log(const std::string& text) {
  const std::string line = EscapedForLog(text);
  {
    std::lock_guard lock(gLogMutex);
    // The sink runs under the lock, so lines from several threads reach it one at a time and
    // SetLogForTesting cannot replace it mid-call.
    if (gLogSink) {
      gLogSink(line);
      return;
    }
  }
  syslog(LOG_NOTICE, "%s", line.c_str());
  std::fprintf(stderr, "%s\n", line.c_str());
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = s.find_first_not_of(kSpace);
  // An empty or all-blank view gives an empty view.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kSpace);
  return s.substr(first, last - first + 1);
}

}  // namespace machine::internal

namespace machine {

void SetLogForTesting(std::function<void(const std::string&)> sink) {
  std::lock_guard lock(internal::gLogMutex);
  internal::gLogSink = std::move(sink);
}

}  // namespace machine
