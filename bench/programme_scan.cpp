// Scans a volume of 1,000 application bundles with the PowerPC scan window and prints the time
// until it is idle beside its floor: one 10 ms tick per queued element (the walk and the query
// each queue every bundle: 2,000 ticks, 20 s). Target: at most 1.05 times the floor. Meanwhile an
// input probe is posted to the event loop every 20 ms from another thread; the time until the
// window's thread answers it is the window's input response (target: 50 ms at most, throughout).
//
// Usage: programme_scan_bench [BUNDLES]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Startup.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "scans/Programme.h"
#include "support/AppVolume.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kTickMs = 10.0;
constexpr double kTarget = 1.05;
constexpr double kResponseTargetMs = 50.0;

// Executables as an Applications folder of the time holds them: a quarter of each kind, half of
// them listed.
std::string Executable(int i) {
  switch (i % 4) {
    case 0: return appvolume::PPC();
    case 1: return appvolume::PPCAndI386();
    case 2: return appvolume::PPCAndX86_64();
    default: return appvolume::X86_64();
  }
}

// Posts a probe every 20 ms and records how long each waited for the event loop.
class InputProbe {
 public:
  InputProbe()
      : thread_([this] {
          while (!stop_) {
            const auto sent = Clock::now();
            fw::Runtime::Post("input probe", [this, sent] {
              std::lock_guard lock(mutex_);
              waits_.push_back({sent, std::chrono::duration<double, std::milli>(Clock::now() - sent).count()});
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
        }) {}
  ~InputProbe() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  struct Wait {
    Clock::time_point sent;
    double ms;
    bool operator<(const Wait& o) const { return ms < o.ms; }
  };
  std::vector<Wait> Waits() {
    std::lock_guard lock(mutex_);
    return waits_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<Wait> waits_;
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  const int bundles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);

  appvolume::Volume volume;
  for (int i = 0; i < bundles; ++i) {
    // Spread over a few folders as an Applications folder is, within the walk's four levels.
    const std::string folder = i % 3 == 0 ? "Applications/" : "Applications/Gruppe " + std::to_string(i % 7) + "/";
    volume.Bundle(folder + "Programm " + std::to_string(i) + ".app", Executable(i));
  }
  setenv("MACSIM_ROOT", volume.Root().c_str(), 1);

  fw::Runtime::Initialise(argc, argv);
  kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns");
  kit::BindAll(ProgramKitOperations());
  fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
  fw::testing::CaptureLog(true);

  InputProbe probe;
  fw::testing::ProcessEvents(100);  // the probe is answered before the window opens, too
  const auto start = Clock::now();
  fw::Ref<Programme> w = Programme::Instance();
  const int32_t expected = 2 * bundles;
  const bool done = fw::testing::WaitFor(
      [&] { return w->barMaximum >= expected && w->Timer1()->Mode == 0 && w->itemsToCheck.empty(); },
      static_cast<int>(expected * kTickMs * 3 + 30000));
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  fw::testing::ProcessEvents(100);
  probe.Stop();

  std::vector<InputProbe::Wait> waits = probe.Waits();
  std::sort(waits.begin(), waits.end());
  const double worst = waits.empty() ? 0 : waits.back().ms;
  const double worstAt = waits.empty() ? 0 : std::chrono::duration<double>(waits.back().sent - start).count();
  const double p99 = waits.empty() ? 0 : waits[waits.size() * 99 / 100].ms;
  // The floor: one tick per queued element, and the tick that finds the queue empty.
  const double floor = (w->barMaximum + 1) * kTickMs / 1000.0;
  const double ratio = took / floor;

  std::printf("%-34s%12s\n", "PowerPC scan", "seconds");
  std::printf("%-34s%12.2f   (%d bundles, %d queued, %d listed)\n", "scan until idle", took, bundles, w->barMaximum,
              w->List()->ListCount());
  std::printf("%-34s%12.2f\n", "floor: one 10 ms tick per element", floor);
  std::printf("%-34s%12.3f   (target: %.2f at most)\n", "scan / floor", ratio, kTarget);
  std::printf("%-34s%12.1f   (at %.2f s; 99th percentile %.1f ms, %zu probes; target: %.0f ms at most)\n",
              "input response, worst (ms)", worst, worstAt, p99, waits.size(), kResponseTargetMs);
  const bool met = done && ratio <= kTarget && worst <= kResponseTargetMs;
  std::printf("%s\n", !done ? "scan did NOT finish" : met ? "targets met" : "targets NOT met");
  w->Close();
  return 0;
}
