// Scans 1,000 system extensions with the extensions window and prints the time the scan took
// beside its floor, 1,000 ticks of 10 ms (target: 1.05 times the floor at most), and how long
// the window kept an event waiting meanwhile (target: 50 ms at most, throughout).
//
// Usage: extensions_window_bench [EXTENSIONS]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/MenuBar1.h"
#include "app/Startup.h"
#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "scans/SystemExtensionsWindow.h"
#include "support/ExtensionVolume.h"
#include "support/RecordingApp.h"

using Clock = std::chrono::steady_clock;
using namespace extvolume;

namespace {

constexpr double kTargetRatio = 1.05;
constexpr double kTargetWaitMs = 50;
constexpr int kTickMs = 10;

// A mix as an old Mac's extension folders hold it: a third listed, the rest skipped as Apple's,
// 64-bit or without an executable; some inside a kext's Plugins folder.
void Populate(const Volume& volume, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string folder = i % 2 ? "Library/Extensions/" : "System/Library/Extensions/";
    const std::string name = "Extension " + std::to_string(i) + (i % 7 ? ".kext" : ".bundle");
    const std::string where = i % 10 == 9 ? folder + "Holder.kext/Plugins/" : folder;
    switch (i % 6) {
      case 0: volume.Bundle(where + name, "com.maker.ppc" + std::to_string(i), Universal({kPPC, kI386})); break;
      case 1: volume.Bundle(where + name, "com.maker.both" + std::to_string(i), Universal({kI386, kX86_64})); break;
      case 2: volume.Bundle(where + name, "com.apple.driver" + std::to_string(i), Universal({kI386, kX86_64})); break;
      case 3: volume.Bundle(where + name, "com.maker.old" + std::to_string(i), Universal({kPPC64, kPPC, kI386})); break;
      case 4: volume.Bundle(where + name, "com.maker.new" + std::to_string(i), ThinX86_64()); break;
      default: volume.Bundle(where + name, "com.maker.plist" + std::to_string(i), std::nullopt); break;
    }
  }
}

// Posts an event to the window's thread every few milliseconds and notes how long each waited
// before it ran: the time a click or key press would wait.
class Prober {
 public:
  Prober() : thread_([state = state_] {
    while (!state->stop) {
      const Clock::time_point posted = Clock::now();
      fw::Runtime::Post("probe", [state, posted] {
        const std::chrono::duration<double, std::milli> waited = Clock::now() - posted;
        std::lock_guard lock(state->mutex);
        state->waits.push_back(waited.count());
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(7));
    }
  }) {}
  ~Prober() {
    state_->stop = true;
    thread_.join();
  }
  // The longest wait and the count of events, of those that have run so far.
  std::pair<double, size_t> Worst() const {
    std::lock_guard lock(state_->mutex);
    const std::vector<double>& w = state_->waits;
    return {w.empty() ? 0 : *std::max_element(w.begin(), w.end()), w.size()};
  }

 private:
  // Shared with the events still waiting when the prober goes.
  struct State {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::vector<double> waits;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
  std::thread thread_;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  fw::Runtime::Initialise(argc, argv);
  fw::testing::SetExecutableFile(WENDRIK_BUNDLE "/Contents/MacOS/Wendrik");
  kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns");
  kit::BindAll(ProgramKitOperations());
  fw::Ref<RecordingApp> app = fw::New<RecordingApp>();
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);

  Volume volume;
  Populate(volume, count);
  setenv("MACSIM_ROOT", volume.Root().c_str(), 1);

  Prober prober;
  const Clock::time_point opened = Clock::now();
  fw::Ref<SystemExtensionsWindow> w = SystemExtensionsWindow::Instance();
  const Clock::time_point walked = Clock::now();
  const int queued = w->bar()->Maximum;
  // Each tick's work, and the gap from one tick's start to the next.
  std::vector<double> work, gaps;
  Clock::time_point lastStart;
  w->Timer1()->Action.Bind([&](fw::Timer& timer) {
    const Clock::time_point start = Clock::now();
    if (lastStart != Clock::time_point()) gaps.push_back(std::chrono::duration<double, std::milli>(start - lastStart).count());
    lastStart = start;
    w->Timer1_Action(timer);
    work.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  });
  const bool ended = fw::testing::WaitFor([&] { return !w->bar()->Visible; }, 60 * 1000 + queued * 100);
  const Clock::time_point done = Clock::now();
  const auto [worstWait, probes] = prober.Worst();

  const std::chrono::duration<double> walk = walked - opened, scan = done - walked;
  const double floor = queued * kTickMs / 1000.0, ratio = scan.count() / floor;
  std::printf("%-34s%10s\n", "extensions window", "seconds");
  std::printf("%-34s%10.3f   (%d extensions, %d queued)\n", "walk of the three folders", walk.count(), count, queued);
  std::printf("%-34s%10.3f   (%d rows)\n", "scan, one item per tick", scan.count(), w->List()->ListCount());
  std::printf("%-34s%10.3f   (%d ticks of %d ms)\n", "floor", floor, queued, kTickMs);
  std::printf("%-34s%10.3f   (target: %.2f at most)\n", "scan / floor", ratio, kTargetRatio);
  std::printf("%-34s%10.1f   (ms, of %zu events posted; target: %.0f at most)\n", "longest wait for an event",
              worstWait, probes, kTargetWaitMs);
  std::printf("%-34s%10s   median %.1f, 99th percentile %.1f, longest %.1f\n", "a tick's work (ms)", "",
              Percentile(work, 0.5), Percentile(work, 0.99), Percentile(work, 1));
  std::printf("%-34s%10s   median %.1f, 99th percentile %.1f, longest %.1f\n", "from tick to tick (ms)", "",
              Percentile(gaps, 0.5), Percentile(gaps, 0.99), Percentile(gaps, 1));
  const bool met = ended && app->errors.empty() && ratio <= kTargetRatio && worstWait <= kTargetWaitMs;
  if (!ended) std::printf("the scan did not end\n");
  for (const std::string& e : app->errors) std::printf("error: %s\n", e.c_str());
  std::printf("%s\n", met ? "target met" : "target NOT met");
  w->Close();
  return 0;
}
