// Gathers a tree of 100,000 entries made here, once with the Spotlight query's index and once with
// `find -xdev`, each timed from its start until everything it found has arrived (the query's
// Changed events on the user-interface thread; find's lines through a pipe). Prints the medians,
// their ratio (target: 1.2 at most) and the event loop's worst response time while the query
// gathers (target: 50 ms), measured by a 5 ms timer.
//
//   index_gather [folder]   the tree is made in a temporary folder, or in the folder given
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

extern char** environ;

namespace {

constexpr int kRuns = 7;
constexpr double kRatioTarget = 1.2;
constexpr double kResponseTarget = 50;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// 10 x 10 x 10 folders, each of the thousand with 98 files and one in ten an application bundle;
// one file in each leaf folder carries an AppleDouble file that makes it an application file.
// 1,110 folders and 98,890 files (99 in each of the first 890 leaf folders, 98 in the others):
// 100,000 entries.
int MakeTree(const fs::path& root) {
  std::string appleDouble("\x00\x05\x16\x07\x00\x02\x00\x00", 8);
  appleDouble += std::string(16, '\0') + std::string("\x00\x01", 2);
  appleDouble += std::string("\x00\x00\x00\x09\x00\x00\x00\x26\x00\x00\x00\x20", 12);
  appleDouble += "APPL????" + std::string(24, '\0');
  int entries = 0;
  for (int a = 0; a < 10; ++a) {
    for (int b = 0; b < 10; ++b) {
      for (int c = 0; c < 10; ++c) {
        fs::path leaf = root / ("a" + std::to_string(a)) / ("b" + std::to_string(b)) /
                        (c == 0 ? "Tool" + std::to_string(b) + ".app" : "c" + std::to_string(c));
        fs::create_directories(leaf);
        int files = a * 100 + b * 10 + c < 890 ? 99 : 98;
        for (int f = 0; f < files - 1; ++f) std::ofstream(leaf / ("file" + std::to_string(f)));
        std::ofstream(leaf / "._file0", std::ios::binary) << appleDouble;
        entries += files;
      }
    }
  }
  return entries + 1110;
}

// One run of find, its output read through a pipe; answers the wall time and the lines read.
double TimeFind(const fs::path& root, long& lines) {
  int out[2];
  if (pipe(out) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string path = root.string();
  char* argv[] = {const_cast<char*>("find"), path.data(), const_cast<char*>("-xdev"), nullptr};
  Clock::time_point start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) return 0;
  close(out[1]);
  lines = 0;
  char buffer[65536];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) lines += std::count(buffer, buffer + n, '\n');
  int status;
  waitpid(pid, &status, 0);
  double ms = Ms(Clock::now() - start);
  close(out[0]);
  posix_spawn_file_actions_destroy(&actions);
  return ms;
}

// One run of the query; answers the wall time, the items delivered and the worst response time.
double TimeQuery(const char* text, long& items, double& worstResponse) {
  fw::Ref<fw::SpotlightQuery> query = fw::New<fw::SpotlightQuery>();
  items = 0;
  query->Changed.Bind([&](fw::SpotlightQuery&, const fw::SpotlightQuery::Items& added, const auto&, const auto&) {
    items += static_cast<long>(added.size());
  });
  query->Query = text;

  // A 5 ms timer: how late it fires is how long the event loop did not answer.
  QElapsedTimer sinceTick;
  worstResponse = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    worstResponse = std::max(worstResponse, sinceTick.nsecsElapsed() / 1e6 - 5.0);
    sinceTick.restart();
  });
  QEventLoop loop;
  QTimer done;
  QObject::connect(&done, &QTimer::timeout, [&] {
    if (fw::testing::Gathered(*query)) loop.quit();
  });
  Clock::time_point start = Clock::now();
  sinceTick.start();
  ticker.start(5);
  done.start(1);
  query->Run();
  loop.exec();
  double ms = Ms(Clock::now() - start);
  query->Stop();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fw::Runtime::Initialise(argc, argv);

  fs::path root;
  bool made = false;
  if (argc > 1) {
    root = argv[1];
  } else {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/index-bench-XXXXXX";
    root = mkdtemp(pattern.data());
    made = true;
  }
  if (fs::is_empty(root)) std::printf("tree: %d entries in %s\n", MakeTree(root), root.c_str());
  setenv("MACSIM_ROOT", root.c_str(), 1);

  // The scan's query, and one for bundles alone: that one reads no file's type code, which is
  // what the index does beyond find (one attribute look-up per file).
  const char* const applications =
      "kMDItemContentType=\"com.apple.application-bundle\" or kMDItemContentType=\"com.apple.application\" or "
      "kMDItemContentType=\"com.apple.application-file\"";
  const char* const bundles = "kMDItemContentType=\"com.apple.application-bundle\"";
  long lines = 0, items = 0, bundleItems = 0;
  double response = 0, unused = 0;
  TimeFind(root, lines);  // warm the caches
  TimeQuery(applications, items, response);
  std::vector<double> find, index, bundleIndex, responses;
  for (int i = 0; i < kRuns; ++i) {
    find.push_back(TimeFind(root, lines));
    index.push_back(TimeQuery(applications, items, response));
    responses.push_back(response);
    bundleIndex.push_back(TimeQuery(bundles, bundleItems, unused));
  }
  const double ratio = Median(index) / Median(find);
  const double worst = *std::max_element(responses.begin(), responses.end());
  std::printf("%-36s%12s%12s%10s\n", "gathering (median of 7)", "wall (ms)", "found", "/ find");
  std::printf("%-36s%12.1f%12ld\n", "find -xdev", Median(find), lines);
  std::printf("%-36s%12.1f%12ld%10.2f   (target: %.1f at most)\n", "index, applications (the scan)",
              Median(index), items, ratio, kRatioTarget);
  std::printf("%-36s%12.1f%12ld%10.2f\n", "index, bundles only (no type codes)", Median(bundleIndex), bundleItems,
              Median(bundleIndex) / Median(find));
  std::printf("%-36s%12.1f   (target: %.0f ms at most)\n", "event loop, worst response (ms)", worst, kResponseTarget);
  std::printf("%s\n", ratio <= kRatioTarget && worst <= kResponseTarget ? "targets met" : "targets NOT met");
  if (made) fs::remove_all(root);
  return fw::Runtime::Shutdown() == 0 ? 0 : 1;
}
