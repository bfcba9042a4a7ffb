#include "machine/MetadataIndex.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <set>
#include <thread>

#include "TestSupport.h"

namespace fs = std::filesystem;
using machine::IndexChanges;
using machine::MetadataIndex;
using machine::testing::AppleDouble;
using machine::testing::SetFinderInfo;
using machine::testing::TempDir;
using machine::testing::ThreadCount;
using machine::testing::WriteFile;

namespace {

// Runs an index and keeps what it reported, taking changes as the framework does: when told.
class Watcher {
 public:
  explicit Watcher(const std::string& root, MetadataIndex::Options options = {}) {
    options.root = root;
    index_ = std::make_unique<MetadataIndex>(options, [this] {
      std::lock_guard lock(mutex_);
      ++notified_;
      cv_.notify_all();
    });
    index_->Start();
  }

  // Takes changes as they come until the condition holds; answers it.
  bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The condition is read before draining: what the index queued before it held is then taken too.
      const bool held = condition();
      Drain();
      if (held) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      // Told of changes, or a while later: some conditions (gathered, watched) come untold.
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, std::chrono::milliseconds(10), [&] { return notified_ > seen_; });
      seen_ = notified_;
    }
  }
  bool Gathered() { return WaitFor([&] { return index_->Gathered(); }); }

  std::set<std::string> added, changed, removed;
  MetadataIndex& Index() { return *index_; }

 private:
  void Drain() {
    IndexChanges c;
    bool more = true;
    while (more) {
      more = index_->Take(1000, c);
      added.insert(c.added.begin(), c.added.end());
      changed.insert(c.changed.begin(), c.changed.end());
      removed.insert(c.removed.begin(), c.removed.end());
    }
  }

  std::mutex mutex_;
  std::condition_variable cv_;
  int notified_ = 0, seen_ = 0;
  std::unique_ptr<MetadataIndex> index_;
};

std::set<std::string> Under(const TempDir& root, std::initializer_list<const char*> relative) {
  std::set<std::string> out;
  for (const char* r : relative) out.insert(root / r);
  return out;
}

}  // namespace

TEST(MetadataIndex, FindsBundlesAndApplicationFilesAtAnyDepthWithoutFollowingLinks) {
  TempDir root;
  fs::create_directories(root / "Applications/Mail.app/Contents/MacOS");
  fs::create_directories(root / "Applications/Outer.app/Contents/Helpers/Inner.APP");
  fs::create_directories(root / "Users/a/b/c/d/e/f/g/Deep.app");
  fs::create_directories(root / "Applications/.app");     // no name before the suffix
  fs::create_directories(root / "Applications/Notes.apps");
  WriteFile(root / "Applications/Plain.app", "a file is no bundle");
  WriteFile(root / "Applications/Classic/SimpleText", "");
  WriteFile(root / "Applications/Classic/._SimpleText", AppleDouble("APPL"));
  WriteFile(root / "Applications/Classic/ReadMe", "");
  WriteFile(root / "Applications/Classic/._ReadMe", AppleDouble("TEXT"));
  WriteFile(root / "Applications/Classic/Tagged", "");
  const bool attributes = SetFinderInfo(root / "Applications/Classic/Tagged", "APPL");
  WriteFile(root / "Applications/Classic/Pipe", "");
  ASSERT_EQ(mkfifo((root / "Applications/Classic/._Pipe").c_str(), 0600), 0);  // no sidecar, blocks nothing
  // Links stand for aliases: neither a linked bundle nor a linked folder is entered or reported.
  fs::create_directories(root / "Elsewhere/Hidden.app");
  fs::create_directory_symlink(root / "Elsewhere", root / "Applications/Link");
  fs::create_directory_symlink(root / "Elsewhere/Hidden.app", root / "Applications/Alias.app");
  fs::remove_all(root / "Elsewhere");  // the links now dangle, and lead nowhere either way
  fs::create_directories(root / "Other/Hidden.app");
  fs::create_directory_symlink(root / "Other", root / "Applications/Link2");

  Watcher w(root.path());
  ASSERT_TRUE(w.Gathered());
  std::set<std::string> expected = Under(root, {"Applications/Mail.app", "Applications/Outer.app",
                                                "Applications/Outer.app/Contents/Helpers/Inner.APP",
                                                "Users/a/b/c/d/e/f/g/Deep.app", "Other/Hidden.app",
                                                "Applications/Classic/SimpleText"});
  if (attributes) expected.insert(root / "Applications/Classic/Tagged");
  EXPECT_EQ(w.added, expected);
}

TEST(MetadataIndex, LooksOnlyForTheKindsAsked) {
  TempDir root;
  fs::create_directories(root / "Applications/Mail.app");
  WriteFile(root / "Applications/SimpleText", "");
  WriteFile(root / "Applications/._SimpleText", AppleDouble("APPL"));
  struct Case {
    unsigned kinds;
    std::set<std::string> found;
  } cases[] = {
      {machine::kApplicationBundle, Under(root, {"Applications/Mail.app"})},
      {machine::kApplicationFile, Under(root, {"Applications/SimpleText"})},
  };
  for (const Case& c : cases) {
    MetadataIndex::Options options;
    options.kinds = c.kinds;
    Watcher w(root.path(), options);
    ASSERT_TRUE(w.Gathered());
    EXPECT_EQ(w.added, c.found) << c.kinds;
  }
}

TEST(MetadataIndex, ReportsItemsCreatedRenamedOrCopiedInLaterAndTheirRemoval) {
  TempDir root;
  fs::create_directories(root / "Applications");
  fs::create_directories(root / "Outside/Staged.app/Contents");
  // The bundles made here stay bare folders: they are reported once they have been left alone for
  // a while, shortened here.
  MetadataIndex::Options options;
  options.bareSettleTime = std::chrono::milliseconds(500);
  Watcher w(root.path() + "/Applications", options);
  ASSERT_TRUE(w.Gathered());
  EXPECT_TRUE(w.added.empty());

  const std::string apps = root / "Applications";
  fs::create_directories(apps + "/New.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/New.app"); }));
  // A folder made, then filled: what lands inside it is seen too.
  fs::create_directories(apps + "/Tools");
  EXPECT_TRUE(w.WaitFor([&] { return w.Index().WatchCount() >= 3; }));
  fs::create_directories(apps + "/Tools/Inside/Later.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Tools/Inside/Later.app"); }));
  // Renamed into place from outside the watched folder.
  fs::rename(root / "Outside/Staged.app", apps + "/Staged.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Staged.app"); }));
  // Copied in, then given its type by an AppleDouble file.
  WriteFile(apps + "/SimpleText", "");
  WriteFile(apps + "/._SimpleText", AppleDouble("APPL"));
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/SimpleText"); }));
  // Removed, and renamed away with what is inside.
  fs::remove_all(apps + "/New.app");
  fs::rename(apps + "/Tools", root / "Outside/Tools");
  EXPECT_TRUE(w.WaitFor([&] {
    return w.removed.count(apps + "/New.app") && w.removed.count(apps + "/Tools/Inside/Later.app");
  }));
  EXPECT_FALSE(w.removed.count(apps + "/Staged.app"));
  // The folder renamed away is no longer watched.
  fs::create_directories(root / "Outside/Tools/Gone.app");
  fs::create_directories(apps + "/Last.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Last.app"); }));
  EXPECT_FALSE(w.added.count(root / "Outside/Tools/Gone.app"));
}

TEST(MetadataIndex, WatchesNoMoreFoldersThanItsBoundAndStillGathersThemAll) {
  TempDir root;
  for (int i = 0; i < 10; ++i) fs::create_directories(root / ("f" + std::to_string(i) + "/X.app"));
  MetadataIndex::Options options;
  options.maxWatches = 4;
  Watcher w(root.path(), options);
  ASSERT_TRUE(w.Gathered());
  EXPECT_EQ(w.added.size(), 10u);
  EXPECT_EQ(w.Index().WatchCount(), 4u);
  EXPECT_GT(MetadataIndex::WatchBound(), 0u);
}

TEST(MetadataIndex, StoppingMidGatheringEndsEveryThreadAndReportsNothingMore) {
  TempDir root;
  for (int a = 0; a < 40; ++a)
    for (int b = 0; b < 40; ++b) fs::create_directories(root / ("a" + std::to_string(a) + "/b" + std::to_string(b)));
  const int before = ThreadCount();
  std::atomic<int> notified{0};
  MetadataIndex::Options options;
  options.root = root.path();
  options.gatherThreads = 4;
  MetadataIndex index(options, [&] { ++notified; });
  index.Start();
  index.Stop();
  EXPECT_EQ(ThreadCount(before), before);
  EXPECT_EQ(index.WatchCount(), 0u);
  const int after = notified;
  IndexChanges c;
  EXPECT_FALSE(index.Take(100, c));
  fs::create_directories(root / "a0/Late.app");
  usleep(100 * 1000);
  EXPECT_EQ(notified, after);
  index.Stop();  // harmless when repeated
}

// A bundle that arrives is reported once it is there to be read: not while its folder is empty, nor
// while its files are still being written, but once it has stopped changing, and where it ends.
TEST(MetadataIndex, ReportsABundleThatArrivesOnceItsContentsAreThere) {
  TempDir root;
  const std::string apps = root / "Applications";
  fs::create_directories(apps);
  Watcher w(apps);
  ASSERT_TRUE(w.Gathered());

  // The folder first, its files a second later.
  fs::create_directories(apps + "/Later.app");
  EXPECT_FALSE(w.WaitFor([&] { return !w.added.empty(); }, 1000)) << "reported while still empty";
  WriteFile(apps + "/Later.app/Contents/Info.plist", "<plist/>");
  WriteFile(apps + "/Later.app/Contents/MacOS/Later", "exec");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Later.app"); }));

  // Files written one after the other, and a large one in pieces, with pauses shorter than the
  // index waits for: reported once the last piece is written, with all of it there.
  std::atomic<bool> written{false};
  std::thread copy([&] {
    const std::string bundle = apps + "/Growing.app/Contents";
    fs::create_directories(bundle + "/MacOS");
    WriteFile(bundle + "/Info.plist", "<plist/>");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    std::ofstream exec(bundle + "/MacOS/Growing", std::ios::binary);
    for (int piece = 0; piece < 8; ++piece) {
      exec << std::string(64 * 1024, 'x') << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    exec.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    WriteFile(bundle + "/Resources/Icon.icns", "icon");
    written = true;
  });
  const bool reported = w.WaitFor([&] { return w.added.count(apps + "/Growing.app"); });
  const bool wholeWhenReported = written;
  copy.join();
  EXPECT_TRUE(reported);
  EXPECT_TRUE(wholeWhenReported) << "reported while its files were still being written";

  // One renamed into place arrives like any other.
  fs::create_directories(root / "Outside/Moved.app/Contents");
  WriteFile(root / "Outside/Moved.app/Contents/Info.plist", "<plist/>");
  fs::rename(root / "Outside/Moved.app", apps + "/Moved.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Moved.app"); }));

  // One that goes away before it has settled is never reported; one renamed while it arrives is
  // reported once, under its last name.
  WriteFile(apps + "/Gone.app/Contents/Info.plist", "<plist/>");
  WriteFile(apps + "/First.app/Contents/Info.plist", "<plist/>");
  fs::remove_all(apps + "/Gone.app");
  fs::rename(apps + "/First.app", apps + "/Second.app");
  EXPECT_TRUE(w.WaitFor([&] { return w.added.count(apps + "/Second.app"); }));
  EXPECT_EQ(w.added, Under(root, {"Applications/Later.app", "Applications/Growing.app", "Applications/Moved.app",
                                  "Applications/Second.app"}));
  EXPECT_TRUE(w.removed.empty());
}
