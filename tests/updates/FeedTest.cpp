// Fetching the feed from a loopback server: what arrives, and every way a fetch fails, bounded in
// time and size. Then the updater's dialogs for what the feed says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "framework/Testing.h"
#include "support/LoopbackServer.h"
#include "updater/Updater.h"

namespace ft = fw::testing;
using namespace updater;

namespace {

// Fetches once and waits for the answer (a hang, not a speed limit, ends the wait).
std::optional<FetchResult> FetchFeed(const std::string& url, Limits limits = {}) {
  // Stays empty until the fetch's callback stores the result in it.
  std::optional<FetchResult> result;
  FeedFetch fetch(url, limits, [&](FetchResult r) { result = std::move(r); });
  // The bound of 30000 lies far above the 300 ms timeout used below, so only a hang leaves
  // `result` empty. In that case the empty optional is returned, and callers assert on it.
  ft::WaitFor([&] { return result.has_value(); }, 30000);
  return result;
}

}  // namespace

TEST(FeedFetchTest, AnswersTheBodyOfTheFeed) {
  // The server is bound to the loopback address; server.URL turns a path into a full address on
  // it.
  LoopbackServer server;
  const std::string feed = AppcastXml({{"1.1", "1.1"}});
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(feed));
  auto r = FetchFeed(server.URL("/appcast.xml"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->failure, Failure::None) << r->detail;
  // The body must come back byte for byte as it was served.
  EXPECT_EQ(r->body, feed);
}

TEST(FeedFetchTest, EveryFailureEndsTheFetchWithItsKind) {
  LoopbackServer server;
  const std::string big(5000, 'x');
  server.Serve("/missing", LoopbackServer::Response::Page(404, "nope"));
  server.Serve("/error", LoopbackServer::Response::Page(500, "oops"));
  server.Serve("/big", LoopbackServer::Response::Feed(big));
  server.Serve("/big-unannounced", LoopbackServer::Response::Unannounced(big));
  server.Serve("/hang", LoopbackServer::Response::Hang());
  server.Serve("/to-ftp", LoopbackServer::Response::Redirect(302, "ftp://127.0.0.1/appcast.xml"));
  server.Serve("/to-elsewhere", LoopbackServer::Response::Redirect(302, "http://www.example.org/appcast.xml"));
  // With a 1000-byte cap, both 5000-byte bodies are too large, whether or not the server announces
  // their length. The 300 ms timeout ends the hanging route quickly.
  Limits small;
  small.maxBytes = 1000;
  small.timeoutMs = 300;
  // UnusedPort gives a port nobody listens on, so its case fails as Network rather than Refused.
  // Addresses that are not http, or that point off this machine, are refused before or during the
  // fetch, redirects included.
  struct Case {
    std::string url;
    Failure failure;
  } cases[] = {
      {server.URL("/missing"), Failure::HttpStatus},
      {server.URL("/error"), Failure::HttpStatus},
      {server.URL("/big"), Failure::TooLarge},
      {server.URL("/big-unannounced"), Failure::TooLarge},
      {server.URL("/hang"), Failure::Timeout},
      {server.URL("/to-ftp"), Failure::Refused},
      {server.URL("/to-elsewhere"), Failure::Refused},  // FW_LOOPBACK_ONLY holds for redirects too
      {"http://127.0.0.1:" + std::to_string(LoopbackServer::UnusedPort()) + "/appcast.xml", Failure::Network},
      {"http://www.example.org/appcast.xml", Failure::Refused},  // tests never leave this machine
      {"ftp://127.0.0.1/appcast.xml", Failure::Refused},
      {"not an address", Failure::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = FetchFeed(c.url, small);
    ASSERT_TRUE(r) << "the fetch must end";
    EXPECT_EQ(r->failure, c.failure) << r->detail;
    // No failure kind carries a partial body.
    EXPECT_TRUE(r->body.empty());
  }
}

// A 301 to another loopback address is followed, and the body of the target arrives.
TEST(FeedFetchTest, FollowsARedirectOnTheSameTerms) {
  LoopbackServer server;
  server.Serve("/old", LoopbackServer::Response::Redirect(301, server.URL("/new")));
  server.Serve("/new", LoopbackServer::Response::Feed(AppcastXml({{"2.0", "2.0"}})));
  auto r = FetchFeed(server.URL("/old"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->failure, Failure::None) << r->detail;
  EXPECT_NE(r->body.find("2.0"), std::string::npos);
}

TEST(FeedFetchTest, TheDefaultLimitsAreFifteenSecondsAndOneMebibyte) {
  Limits limits;
  EXPECT_EQ(limits.timeoutMs, 15000);
  EXPECT_EQ(limits.maxBytes, 1024 * 1024);
  LoopbackServer server;
  // 1024 * 1024 + 1 = 1048577 bytes: one byte over the default cap is already TooLarge.
  std::string justTooBig(1024 * 1024 + 1, ' ');
  server.Serve("/big", LoopbackServer::Response::Feed(justTooBig));
  auto r = FetchFeed(server.URL("/big"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->failure, Failure::TooLarge);
}

namespace {

// SetUp and TearDown set and clear the same three pieces of shared test state, so no test sees
// dialogs, log lines or URLs left over from another.
class UpdaterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ft::ScriptDialogAnswers({});
    ft::CaptureLog(true);
    ft::RecordShownURLs(true);
  }
  void TearDown() override {
    ft::SetDialogScript(nullptr);
    ft::CaptureLog(false);
    ft::RecordShownURLs(false);
  }
  // Builds the settings of an installed 1.0.0 that reads its feed from `feed`.
  Settings Installed(const std::string& feed) { return {"Wendrik", feed, "1.0.0", "1.0.0"}; }
  // Returns whether the check has ended. The extra ProcessEvents lets any dialog that the finished
  // check queues be shown before the caller counts dialogs.
  static bool Idle(const Updater& u) {
    ft::WaitFor([&] { return !u.Checking(); }, 30000);
    ft::ProcessEvents(20);
    return !u.Checking();
  }
};

}  // namespace

TEST_F(UpdaterDialogTest, ACheckJoinsOneRunningAndTheUsersWishToHearWins) {
  LoopbackServer server;
  server.Serve("/appcast.xml", LoopbackServer::Response::Feed(AppcastXml({{"1.0.0", "1.0.0"}})));
  // FeedFetch::Start is handed in as the way the updater starts its fetches.
  Updater u(Installed(server.URL("/appcast.xml")), &FeedFetch::Start);
  u.CheckInBackground();
  // Check is called while the background check is still running, so it joins that check instead of
  // starting a second one.
  u.Check();
  EXPECT_TRUE(u.Checking());
  EXPECT_TRUE(ft::ShownDialogs().empty()) << "both return at once";
  ASSERT_TRUE(Idle(u));
  // One request for two calls proves the join. The dialog shown afterwards shows that the user's
  // check decided the outcome, since a background check alone stays silent.
  EXPECT_EQ(server.Requests(), 1);
  ASSERT_EQ(ft::ShownDialogs().size(), 1u);
  EXPECT_EQ(ft::ShownDialogs()[0].Id, "UpdateNone");

  u.CheckInBackground();  // a later check fetches again
  ASSERT_TRUE(Idle(u));
  // The server's request count runs on across the test, so 2 means the later check fetched again.
  EXPECT_EQ(server.Requests(), 2);
  EXPECT_EQ(ft::ShownDialogs().size(), 1u) << "the background check is silent when there is nothing new";
}

TEST_F(UpdaterDialogTest, TheUpdaterCanGoWhileAFetchIsUnderWay) {
  LoopbackServer server;
  server.Serve("/hang", LoopbackServer::Response::Hang());
  {
    // The inner scope destroys the updater while its fetch to the hanging route is still open.
    Updater u(Installed(server.URL("/hang")), &FeedFetch::Start);
    u.Check();
    // Waiting for the request makes sure the destruction happens during the fetch, not before it
    // starts.
    ft::WaitFor([&] { return server.Requests() == 1; }, 30000);
  }
  // Events are processed after the destruction, so a late callback would have its chance to show a
  // dialog; the test expects none.
  ft::ProcessEvents(50);
  EXPECT_TRUE(ft::ShownDialogs().empty());
}
