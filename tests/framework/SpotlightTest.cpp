/*
 * Tests a SpotlightQuery control against a fake boot volume, a temporary folder that MACSIM_ROOT
 * points at. It checks which query texts the control accepts, which messages it gives for texts it
 * refuses, which bundles and typed files it reports, and how it hands them over. QueryWindow owns
 * a query as a control, starts it asynchronously and records the additions of each Changed event
 * as one batch, so tests can count batches and compare POSIX paths. Items arrive through the event
 * loop, so tests poll with WaitFor and ProcessEvents. They count threads before and after to show
 * that a closed window or a dropped query leaves no worker running.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "TestSupport.h"
#include "framework/Framework.h"
#include "framework/Testing.h"

using namespace fw;
namespace ft = fw::testing;
namespace fs = std::filesystem;
using machine::testing::AppleDouble;
using machine::testing::ScopedEnv;
using machine::testing::TempDir;
using machine::testing::ThreadCount;
using machine::testing::WriteFile;

namespace {

// The query text of the application scan.
const char* const kApplications =
    "kMDItemContentType=\"com.apple.application-bundle\" or kMDItemContentType=\"com.apple.application\" or "
    "kMDItemContentType=\"com.apple.application-file\"";

class QueryWindow : public Window {
 public:
  // Yields null once the window is closed, because a closed window has no controls; the closing
  // test relies on this.
  Ref<SpotlightQuery> Query() const { return ControlAs<SpotlightQuery>("SpotlightQuery1"); }
  void Start() {
    // Asynchronous, so Run returns at once and results come through Changed; in synchronous mode
    // Run throws, as the first test checks.
    Query()->Synchronous = false;
    Query()->Query = kApplications;
    Query()->Run();
  }
  std::vector<size_t> batches;  // the number of items added by each event
  std::set<std::string> added;  // POSIX paths, as the program sees them
  bool closeOnFirstBatch = false;

 protected:
  void CreateControls() override {
    Ref<SpotlightQuery> query = New<SpotlightQuery>();
    AddControl("SpotlightQuery1", query);
    query->Changed.Bind(this, &QueryWindow::SpotlightQuery1_Changed);
  }

 private:
  // Only the added items are recorded; the other two item lists are ignored.
  void SpotlightQuery1_Changed(SpotlightQuery&, const SpotlightQuery::Items& add, const SpotlightQuery::Items&,
                               const SpotlightQuery::Items&) {
    batches.push_back(add.size());
    for (const auto& item : add) added.insert(item->File.Get()->POSIXPath());
    // Closing from inside the handler ends the query in the middle of delivery; no later batch may
    // reach this window.
    if (closeOnFirstBatch) Close();
  }
};

class SpotlightTest : public ::testing::Test {
 protected:
  // Resetting before and after keeps windows, implicit instances and running queries of one test
  // from leaking into the next.
  void SetUp() override { ft::ResetFramework(); }
  void TearDown() override { ft::ResetFramework(); }
  TempDir root;
  // Members are built in declaration order, so root exists before env points MACSIM_ROOT at it.
  // Paths under root are reported from the fake volume's top, e.g. root/Applications/Suite.app as
  // /Applications/Suite.app.
  ScopedEnv env{"MACSIM_ROOT", root.path()};
};

}  // namespace

TEST_F(SpotlightTest, QueryTextsAreReadOrRefusedWithAClearMessage) {
  Ref<SpotlightQuery> query = New<SpotlightQuery>();
  // Accepted forms: = or ==, double or single quotes, "or" in either case or as ||, surrounding
  // spaces, and the same type twice.
  for (const char* text : {kApplications, "kMDItemContentType == 'com.apple.application-bundle'",
                           "  kMDItemContentType=\"com.apple.application-file\"||kMDItemContentType="
                           "\"com.apple.application\"  ",
                           "kMDItemContentType=\"com.apple.application\" OR kMDItemContentType=\"com.apple.application\""}) {
    query->Query = text;
    EXPECT_NO_THROW(query->Run()) << text;
    EXPECT_TRUE(query->Running());
  }
  // Each message names a 1-based character position and what was expected there.
  // "kMDItemContentType" has 18 characters, so the missing "=" is at position 19. In the trailing
  // "or" case, 18 + 1 + 23 for the quoted type + 1 space + 2 for "or" = 45, so the missing type is
  // expected at 46.
  struct Case {
    const char* text;
    const char* says;
  } refused[] = {
      {"", "an Stelle 1 wird \"kMDItemContentType\" erwartet"},
      {"kMDItemContentType", "an Stelle 19 wird \"=\" erwartet"},
      {"kMDItemContentType=com.apple.application", "ein Text in Anführungszeichen"},
      {"kMDItemContentType=\"com.apple.application", "das schließende Anführungszeichen"},
      {"kMDItemFSName=\"Mail.app\"", "an Stelle 1"},
      {"kMDItemContentType=\"com.apple.application\" and kMDItemContentType=\"com.apple.application\"",
       "wird \"or\" erwartet"},
      {"kMDItemContentType=\"com.apple.application\" or", "an Stelle 46 wird \"kMDItemContentType\" erwartet"},
      {"kMDItemContentType=\"public.plain-text\"", "den Inhaltstyp \"public.plain-text\", den der Index nicht kennt"},
  };
  for (const Case& c : refused) {
    query->Query = c.text;
    try {
      query->Run();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const RuntimeException& e) {
      EXPECT_NE(e.Message.find(c.says), std::string::npos) << e.Message << " -- " << c.says;
      // Every refusal, whatever its cause, also names the Spotlight query.
      EXPECT_NE(e.Message.find("Spotlight-Abfrage"), std::string::npos) << e.Message;
    }
  }
  query->Query = kApplications;
  // Synchronous mode is refused even with a valid query text.
  query->Synchronous = true;
  EXPECT_THROW(query->Run(), RuntimeException);
}

// Expected: a bundle nested inside another bundle, one deep under a user folder, and a plain file
// that its AppleDouble sidecar types as APPL. The untyped ReadMe and the ._ sidecar itself are not
// expected.
TEST_F(SpotlightTest, FindsNestedAndDeepApplicationsOnTheBootVolume) {
  fs::create_directories(root / "Applications/Utilities/Mail.app/Contents/MacOS");
  fs::create_directories(root / "Applications/Suite.app/Contents/Helpers/Helper.app");
  fs::create_directories(root / "Users/kim/a/b/c/d/e/Deep.app");
  WriteFile(root / "Applications/SimpleText", "");
  WriteFile(root / "Applications/._SimpleText", AppleDouble("APPL"));
  WriteFile(root / "Applications/ReadMe", "");
  Ref<QueryWindow> w = ImplicitInstance<QueryWindow>();
  w->Start();
  const std::set<std::string> expected{"/Applications/Utilities/Mail.app", "/Applications/Suite.app",
                                       "/Applications/Suite.app/Contents/Helpers/Helper.app",
                                       "/Users/kim/a/b/c/d/e/Deep.app", "/Applications/SimpleText"};
  EXPECT_TRUE(ft::WaitFor([&] { return w->added == expected; }, 10000));
  // Once the set matches, more events are processed, so a late duplicate or extra item would still
  // show up.
  ft::ProcessEvents(50);
  EXPECT_EQ(w->added, expected);
}

TEST_F(SpotlightTest, ALargeTreeArrivesInSeveralBatches) {
  // 30 × 25 = 750 bundles.
  for (int a = 0; a < 30; ++a)
    for (int b = 0; b < 25; ++b) fs::create_directories(root / ("d" + std::to_string(a) + "/App" + std::to_string(b) + ".app"));
  Ref<QueryWindow> w = ImplicitInstance<QueryWindow>();
  w->Start();
  ASSERT_TRUE(ft::WaitFor([&] { return w->added.size() == 750; }, 20000));
  // 750 items at no more than 256 per batch need at least 3 batches.
  EXPECT_GE(w->batches.size(), 3u);
  for (size_t n : w->batches) EXPECT_LE(n, 256u);
}

TEST_F(SpotlightTest, AnApplicationCreatedAfterTheGatheringArrivesInALaterBatch) {
  fs::create_directories(root / "Applications/Mail.app");
  Ref<QueryWindow> w = ImplicitInstance<QueryWindow>();
  w->Start();
  ASSERT_TRUE(ft::WaitFor([&] { return w->added.count("/Applications/Mail.app"); }, 10000));
  ft::ProcessEvents(100);
  // Counted after the first gathering has settled, so the later bundle must come in a new batch;
  // this shows the query keeps watching the tree.
  const size_t first = w->batches.size();
  fs::create_directories(root / "Applications/Later.app");
  EXPECT_TRUE(ft::WaitFor([&] { return w->added.count("/Applications/Later.app"); }, 10000));
  EXPECT_GT(w->batches.size(), first);
}

TEST_F(SpotlightTest, ClosingTheWindowEndsTheQueryAndItsThreadsAndDeliversNothingMore) {
  for (int a = 0; a < 40; ++a)
    for (int b = 0; b < 40; ++b) fs::create_directories(root / ("d" + std::to_string(a) + "/App" + std::to_string(b) + ".app"));
  // The closing loop expects the thread count to return to this figure after each window goes.
  const int before = ThreadCount();
  // Closed by the program right after starting the query, and by its own handler in the midst of
  // the batches.
  for (bool fromTheHandler : {false, true}) {
    Ref<QueryWindow> w = ImplicitInstance<QueryWindow>();
    w->closeOnFirstBatch = fromTheHandler;
    w->Start();
    if (fromTheHandler) ASSERT_TRUE(ft::WaitFor([&] { return w->IsClosed(); }, 10000));
    else w->Close();
    EXPECT_FALSE(w->Query());  // the closed window has no controls
    EXPECT_EQ(ThreadCount(before), before);
    fs::create_directories(root / "d0/Late.app");
    ft::ProcessEvents(200);
    // Closed by its handler, the window saw exactly the batch that closed it; closed by the
    // program right after Start, it saw none. Late.app, made after the close, adds nothing in
    // either case.
    EXPECT_EQ(w->batches.size(), fromTheHandler ? 1u : 0u);
    // Removed so that the second round starts from the same tree.
    fs::remove_all(root / "d0/Late.app");
  }
}

TEST_F(SpotlightTest, AQueryThatGoesTakesItsThreadsWithIt) {
  fs::create_directories(root / "Applications/Mail.app");
  const int before = ThreadCount();
  {
    Ref<SpotlightQuery> query = New<SpotlightQuery>();
    query->Query = kApplications;
    query->Run();
    // Both runs' threads must end when the last Ref drops at the end of the block.
    query->Run();  // starts again
    EXPECT_GT(ThreadCount(), before);
  }
  EXPECT_EQ(ThreadCount(before), before);
  ft::ProcessEvents(50);  // a batch posted before the end finds nobody and does nothing
}
