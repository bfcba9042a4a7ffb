#include "machine/MetadataIndex.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include "machine/Machine.h"

namespace machine {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kWatchCeiling = 16384;
constexpr uint32_t kWatchMask = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ATTRIB | IN_CLOSE_WRITE |
                                IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
// Inside a bundle that is still arriving, every write counts as a change: a large file being
// written says nothing else until it is closed.
constexpr uint32_t kArrivingMask = kWatchMask | IN_MODIFY;

bool EndsWithApp(std::string_view name) {
  if (name.size() < 5) return false;  // ".app" alone names no bundle
  std::string_view tail = name.substr(name.size() - 4);
  return tail[0] == '.' && (tail[1] | 0x20) == 'a' && (tail[2] | 0x20) == 'p' && (tail[3] | 0x20) == 'p';
}

bool IsSidecarName(std::string_view name) { return name.size() > 2 && name[0] == '.' && name[1] == '_'; }

// The folder that holds `path`; the empty text for the root or a path without a slash.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return path.size() > 1 && slash == 0 ? "/" : std::string();
  return path.substr(0, slash);
}

std::string Join(const std::string& folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  path += folder;
  if (folder != "/") path += '/';
  path += name;
  return path;
}

bool Inside(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
         (path[folder.size()] == '/' || folder == "/");
}

enum class Change { Added, Changed, Removed };

}  // namespace

struct MetadataIndex::State {
  Options options;
  Notify notify;
  std::size_t watchBound = 0;
  dev_t rootDev = 0;
  bool rootFound = false;
  std::atomic<bool> stopping{false};
  int inotifyFd = -1;
  int wakeFd = -1;
  std::thread thread;
  bool started = false, stopped = false;

  mutable std::mutex mutex;  // guards what follows
  std::deque<std::pair<Change, std::string>> pending;
  bool armed = true;  // the next change may call Notify
  Clock::time_point lastNotify{};
  std::set<std::string> reported;                // items that match now
  std::unordered_map<int, std::string> watches;  // watch descriptor -> folder
  bool gathered = false;

  // Bundles that appeared after the first gathering and are not reported yet: when something
  // inside last changed, and when to look at it next. Index thread only.
  struct Arrival {
    Clock::time_point changed, due;
  };
  std::map<std::string, Arrival> arriving;
  bool live = false;  // the first gathering has ended: what is found now is new. Index thread only.

  // Work of one gathering: folders still to scan, and how many are being scanned.
  struct Work {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<std::string> folders;
    int busy = 0;
  };

  void Run();
  void Gather(std::vector<std::string> folders, int threads);
  void GatherFrom(Work& work);
  void ScanFolder(const std::string& folder, std::vector<std::string>& subfolders);
  void Watch(const std::string& folder);
  void Report(Change change, const std::string& path);
  void Found(const std::string& path);
  void FoundBundle(const std::string& path);
  std::vector<Arrival*> ArrivingHolding(const std::string& path);
  void Touched(const std::string& path);
  void ReportSettled();
  int MsToNextSettle() const;
  void Retest(const std::string& folder, const std::string& name);
  void Forget(const std::string& path, bool folder);
  void HandleEvents();
  void MaybeNotify(bool now);
};

MetadataIndex::MetadataIndex(Options options, Notify notify) : state_(std::make_unique<State>()) {
  state_->options = std::move(options);
  state_->notify = std::move(notify);
  state_->watchBound = state_->options.maxWatches ? state_->options.maxWatches : WatchBound();
}

MetadataIndex::~MetadataIndex() { Stop(); }

std::size_t MetadataIndex::WatchBound() {
  std::size_t bound = kWatchCeiling;
  std::ifstream in("/proc/sys/fs/inotify/max_user_watches");
  std::size_t system = 0;
  if (in >> system && system / 2 < bound) bound = system / 2;
  return bound;
}

void MetadataIndex::Start() {
  State& s = *state_;
  if (s.started) return;  // an index runs once
  s.started = true;
  s.wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  s.inotifyFd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);  // none (too many instances): no live watching
  s.thread = std::thread([&s] { s.Run(); });
}

void MetadataIndex::Stop() {
  State& s = *state_;
  if (!s.started || s.stopped) return;
  s.stopped = true;
  s.stopping = true;
  if (s.wakeFd >= 0) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(s.wakeFd, &one, sizeof one);
  }
  if (s.thread.joinable()) s.thread.join();
  // Closing the inotify descriptor releases every watch at once.
  if (s.inotifyFd >= 0) close(s.inotifyFd);
  if (s.wakeFd >= 0) close(s.wakeFd);
  s.inotifyFd = s.wakeFd = -1;
  std::lock_guard lock(s.mutex);
  s.watches.clear();
  s.pending.clear();
  s.armed = false;
}

bool MetadataIndex::Take(std::size_t maxItems, IndexChanges& out) {
  State& s = *state_;
  out = IndexChanges{};
  std::lock_guard lock(s.mutex);
  for (std::size_t n = 0; n < maxItems && !s.pending.empty(); ++n) {
    auto& [change, path] = s.pending.front();
    (change == Change::Added ? out.added : change == Change::Changed ? out.changed : out.removed)
        .push_back(std::move(path));
    s.pending.pop_front();
  }
  if (!s.pending.empty()) return true;
  if (!s.stopping) s.armed = true;
  return false;
}

bool MetadataIndex::Gathered() const {
  std::lock_guard lock(state_->mutex);
  return state_->gathered;
}

std::size_t MetadataIndex::Waiting() const {
  std::lock_guard lock(state_->mutex);
  return state_->pending.size();
}

std::size_t MetadataIndex::WatchCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->watches.size();
}

// ---- the index's thread ----------------------------------------------------------------------

void MetadataIndex::State::Run() {
  struct stat st;
  if (stat(options.root.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    rootDev = st.st_dev;
    rootFound = true;
    int threads = options.gatherThreads;
    if (threads <= 0) threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    Gather({options.root}, threads);
  }
  live = true;
  {
    std::lock_guard lock(mutex);
    gathered = true;
  }
  MaybeNotify(true);

  pollfd fds[2] = {{wakeFd, POLLIN, 0}, {inotifyFd, POLLIN, 0}};
  const nfds_t count = inotifyFd >= 0 && rootFound ? 2 : 1;
  while (!stopping) {
    const int ready = poll(fds, count, MsToNextSettle());
    if (ready < 0 && errno != EINTR) break;
    if (stopping) break;
    if (ready > 0 && count == 2 && (fds[1].revents & POLLIN)) HandleEvents();
    ReportSettled();
    MaybeNotify(true);
  }
}

void MetadataIndex::State::Gather(std::vector<std::string> folders, int threads) {
  Work work;
  work.folders.assign(std::make_move_iterator(folders.begin()), std::make_move_iterator(folders.end()));
  std::vector<std::thread> helpers;
  for (int i = 1; i < threads; ++i) helpers.emplace_back([this, &work] { GatherFrom(work); });
  GatherFrom(work);
  for (auto& t : helpers) t.join();
}

// Takes folders from the work until none are left and no one is scanning (who might add more).
void MetadataIndex::State::GatherFrom(Work& work) {
  std::vector<std::string> subfolders;
  for (;;) {
    std::string folder;
    {
      std::unique_lock lock(work.mutex);
      work.cv.wait(lock, [&] { return stopping || !work.folders.empty() || work.busy == 0; });
      if (stopping || work.folders.empty()) break;
      folder = std::move(work.folders.front());
      work.folders.pop_front();
      ++work.busy;
    }
    subfolders.clear();
    ScanFolder(folder, subfolders);
    {
      std::lock_guard lock(work.mutex);
      for (auto& f : subfolders) work.folders.push_back(std::move(f));
      --work.busy;
    }
    work.cv.notify_all();
    MaybeNotify(false);
  }
  work.cv.notify_all();
}

void MetadataIndex::State::ScanFolder(const std::string& folder, std::vector<std::string>& subfolders) {
  // The root itself may be a link (a volume mounted elsewhere); nothing below it is followed.
  const int noFollow = folder == options.root ? 0 : O_NOFOLLOW;
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) != 0 || st.st_dev != rootDev) {  // another file system
    close(fd);
    return;
  }
  // Watched before it is read: an item created meanwhile is seen either way.
  Watch(folder);
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return;
  }
  struct Entry {
    std::string name;
    unsigned char type;
  };
  std::vector<Entry> entries;
  std::vector<std::string_view> sidecars;
  while (dirent* e = readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'))) continue;
    entries.push_back({n, e->d_type});
  }
  for (const Entry& e : entries)
    if (IsSidecarName(e.name)) sidecars.push_back(std::string_view(e.name).substr(2));
  for (const Entry& e : entries) {
    if (stopping) break;
    unsigned char type = e.type;
    if (type == DT_UNKNOWN) {
      struct stat est;
      if (fstatat(fd, e.name.c_str(), &est, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISDIR(est.st_mode) ? DT_DIR : S_ISREG(est.st_mode) ? DT_REG : DT_LNK;
    }
    if (type == DT_DIR) {
      std::string path = Join(folder, e.name);
      if ((options.kinds & kApplicationBundle) && EndsWithApp(e.name)) FoundBundle(path);
      subfolders.push_back(std::move(path));
    } else if (type == DT_REG && (options.kinds & kApplicationFile) && !IsSidecarName(e.name)) {
      bool sidecar = std::find(sidecars.begin(), sidecars.end(), e.name) != sidecars.end();
      if (TypeCodeAt(fd, folder, e.name, sidecar) == "APPL") Found(Join(folder, e.name));
    }
  }
  closedir(dir);
}

void MetadataIndex::State::Watch(const std::string& folder) {
  if (inotifyFd < 0) return;
  const uint32_t mask = live && !ArrivingHolding(folder).empty() ? kArrivingMask : kWatchMask;
  std::lock_guard lock(mutex);
  if (watches.size() >= watchBound) return;
  int wd = inotify_add_watch(inotifyFd, folder.c_str(), mask);
  if (wd >= 0) watches[wd] = folder;  // a folder watched before under another path keeps its descriptor
  else if (errno == ENOSPC) watchBound = watches.size();  // the system's limit came first
}

void MetadataIndex::State::Report(Change change, const std::string& path) {
  pending.emplace_back(change, path);  // the caller holds the lock
}

void MetadataIndex::State::Found(const std::string& path) {
  std::lock_guard lock(mutex);
  if (reported.insert(path).second) Report(Change::Added, path);
}

// A bundle folder: reported now while the first gathering runs; afterwards it is new, and waits
// until it has settled.
void MetadataIndex::State::FoundBundle(const std::string& path) {
  if (!live) return Found(path);
  {
    std::lock_guard lock(mutex);
    if (reported.count(path)) return;
  }
  const Clock::time_point now = Clock::now();
  arriving[path] = {now, now + options.settleTime};
}

// The arriving bundles that are `path` or hold it.
std::vector<MetadataIndex::State::Arrival*> MetadataIndex::State::ArrivingHolding(const std::string& path) {
  std::vector<Arrival*> holders;
  if (arriving.empty()) return holders;
  for (std::string p = path; !p.empty() && p.size() >= options.root.size(); p = ParentOf(p)) {
    if (auto it = arriving.find(p); it != arriving.end()) holders.push_back(&it->second);
    if (p == "/") break;
  }
  return holders;
}

// Something changed at `path`: every arriving bundle that holds it starts its quiet time again.
void MetadataIndex::State::Touched(const std::string& path) {
  const Clock::time_point now = Clock::now();
  for (Arrival* a : ArrivingHolding(path)) *a = {now, now + options.settleTime};
}

// Reports the arriving bundles that have stayed unchanged long enough.
void MetadataIndex::State::ReportSettled() {
  const Clock::time_point now = Clock::now();
  for (auto it = arriving.begin(); it != arriving.end();) {
    Arrival& a = it->second;
    if (a.due > now) {
      ++it;
      continue;
    }
    const std::string& path = it->first;
    struct stat st;
    const std::string info = path + "/Contents/Info.plist";
    const bool readable = lstat(info.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
    if (!readable && now < a.changed + options.bareSettleTime) {  // its files may still come
      a.due = a.changed + options.bareSettleTime;
      ++it;
      continue;
    }
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == rootDev) Found(path);
    it = arriving.erase(it);
  }
}

// How long the index thread may wait for events before an arriving bundle is due; -1: no limit.
int MetadataIndex::State::MsToNextSettle() const {
  if (arriving.empty()) return -1;
  Clock::time_point next = Clock::time_point::max();
  for (const auto& [path, a] : arriving) next = std::min(next, a.due);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Tests one file again after it appeared or its attributes or AppleDouble file changed.
void MetadataIndex::State::Retest(const std::string& folder, const std::string& name) {
  if (!(options.kinds & kApplicationFile)) return;
  std::string item = IsSidecarName(name) ? name.substr(2) : name;
  std::string path = Join(folder, item);
  bool matches = false;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == rootDev) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
      matches = TypeCodeAt(fd, folder, item, true) == "APPL";
      close(fd);
    }
  }
  std::lock_guard lock(mutex);
  bool known = reported.count(path) > 0;
  if (matches && !known) {
    reported.insert(path);
    Report(Change::Added, path);
  } else if (matches) {
    Report(Change::Changed, path);
  } else if (known) {
    reported.erase(path);
    Report(Change::Removed, path);
  }
}

// An item went away: it and everything reported inside it are removed, and the folders inside it
// are no longer watched (their paths are stale; if it was renamed into the volume, it is gathered
// again under its new name).
void MetadataIndex::State::Forget(const std::string& path, bool folder) {
  for (auto it = arriving.lower_bound(path); it != arriving.end() && it->first.compare(0, path.size(), path) == 0;) {
    if (it->first == path || Inside(it->first, path)) it = arriving.erase(it);
    else ++it;
  }
  std::lock_guard lock(mutex);
  // Names that only begin like the path ("X.app 2") sort among the items inside it: skip them.
  for (auto it = reported.lower_bound(path); it != reported.end() && it->compare(0, path.size(), path) == 0;) {
    if (*it == path || Inside(*it, path)) {
      Report(Change::Removed, *it);
      it = reported.erase(it);
    } else {
      ++it;
    }
  }
  if (!folder) return;
  for (auto it = watches.begin(); it != watches.end();) {
    if (it->second == path || Inside(it->second, path)) {
      inotify_rm_watch(inotifyFd, it->first);
      it = watches.erase(it);
    } else {
      ++it;
    }
  }
}

void MetadataIndex::State::HandleEvents() {
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    ssize_t n = read(inotifyFd, buffer, sizeof buffer);
    if (n <= 0) return;
    for (char* p = buffer; p < buffer + n && !stopping;) {
      auto* ev = reinterpret_cast<inotify_event*>(p);
      p += sizeof(inotify_event) + ev->len;
      if (ev->mask & IN_Q_OVERFLOW) {  // events were lost: gather again; what is known stays known
        Gather({options.root}, 1);
        continue;
      }
      std::string folder;
      {
        std::lock_guard lock(mutex);
        auto it = watches.find(ev->wd);
        if (it == watches.end()) continue;
        if (ev->mask & IN_IGNORED) {
          watches.erase(it);
          continue;
        }
        folder = it->second;
      }
      if (ev->len == 0) {  // the watched folder itself
        Touched(folder);
        continue;
      }
      const std::string name = ev->name;
      const std::string path = Join(folder, name);
      Touched(path);
      if (ev->mask & IN_MODIFY) continue;  // only ever watched inside an arriving bundle
      const bool isFolder = ev->mask & IN_ISDIR;
      if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) {
        Forget(path, isFolder);
        if (IsSidecarName(name)) Retest(folder, name);
      } else if (isFolder && (ev->mask & (IN_CREATE | IN_MOVED_TO))) {
        // A new bundle waits until it has settled: its contents are still arriving.
        if ((options.kinds & kApplicationBundle) && EndsWithApp(name)) {
          struct stat st;
          if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == rootDev) FoundBundle(path);
        }
        Gather({path}, 1);
      } else if (!isFolder) {
        Retest(folder, name);
      }
    }
    if (stopping) return;
  }
}

void MetadataIndex::State::MaybeNotify(bool now) {
  {
    std::lock_guard lock(mutex);
    if (!armed || pending.empty() || stopping) return;
    Clock::time_point t = Clock::now();
    if (!now && t - lastNotify < options.notifyInterval) return;
    armed = false;
    lastNotify = t;
  }
  if (notify) notify();
}

}  // namespace machine
