// The update feed: version comparison, the appcast reader, the updater's settings and what a
// fetched feed means for the installed version.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/LoopbackServer.h"
#include "updater/Appcast.h"
#include "updater/Updater.h"

using namespace updater;

// Every case is checked in both argument orders, so the table also demands antisymmetry: "1.9" vs
// "1.10" compares 9 with 10 as numbers and gives -1, so the swapped call must give +1. Missing
// trailing parts count as zero, which is why "1.0.0" and "1" are equal.
TEST(VersionTest, ComparesByNumericParts) {
  // `expected` is the sign that CompareVersions(a, b) must return, one of -1, 0 or 1.
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.0", "1.0.1", -1},
      {"1.9", "1.10", -1},
      {"1.0", "1.0.0", 0},
      {"1.0.0", "1", 0},
      {"2", "1.99.99", 1},
      {"1.01", "1.1", 0},  // leading zeros do not count
      {"1.0b2", "1.0", 1},  // text between the numbers is ignored: 1.0.2
      {"v1.2", "1.2", 0},
      {"10", "9", 1},
      {"123456789012345678901234567890", "123456789012345678901234567891", -1},  // longer than any integer
      {"1.0", "abc", 1},   // garbage has no parts: it reads as 0
      {"", "", 0},
      {"0", "", 0},
  };
  for (const Case& c : cases) {
    // Labels any failing expectation with the pair being compared, since all rows share one test
    // body.
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(CompareVersions(c.a, c.b), c.expected);
    // Negating the expectation for the swapped call also covers the 0 rows, because -0 is 0.
    EXPECT_EQ(CompareVersions(c.b, c.a), -c.expected);
  }
  // HasVersionNumber tells "no numeric part at all" apart from zero: "garbage" compares equal to
  // "" in CompareVersions, yet it has no version number.
  EXPECT_TRUE(HasVersionNumber("1.0"));
  EXPECT_FALSE(HasVersionNumber("garbage"));
  EXPECT_FALSE(HasVersionNumber(""));
}

// Two item forms must both yield items: version data in prefixed child elements, and version data
// in attributes of an enclosure. The channel's own link must not become an item.
TEST(AppcastTest, ReadsItemsFromElementsAndEnclosureAttributes) {
  const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:s="http://www.example.org/xml-namespaces/appcast">
 <channel>
  <title>Wendrik</title>
  <link>https://www.example.org/channel-link-is-no-item</link>
  <item>
   <title>Wendrik 1.1</title>
   <s:version> 110 </s:version>
   <s:shortVersionString>1.1</s:shortVersionString>
   <s:releaseNotesLink>https://www.example.org/notes-1.1.html</s:releaseNotesLink>
   <link>https://www.example.org/download</link>
  </item>
  <item>
   <title>Wendrik 1.2 &amp; more</title>
   <enclosure url="https://www.example.org/Wendrik-1.2.zip" s:version="120" s:shortVersionString="1.2" length="1" type="application/octet-stream"/>
  </item>
 </channel>
</rss>)";
  Appcast feed = ParseAppcast(xml);
  // ASSERT stops the test here, so the indexing below never runs on a failed or short parse.
  ASSERT_TRUE(feed.Ok()) << feed.error;
  ASSERT_EQ(feed.items.size(), 2u);
  EXPECT_EQ(feed.items[0].title, "Wendrik 1.1");
  // The element text " 110 " is read without its surrounding spaces.
  EXPECT_EQ(feed.items[0].version, "110");
  // ShownVersion answers the short version string rather than the build version "110".
  EXPECT_EQ(feed.items[0].ShownVersion(), "1.1");
  // With no enclosure, the item's link is the download page; the second item takes the enclosure
  // url instead.
  EXPECT_EQ(feed.items[0].DownloadPage(), "https://www.example.org/download");
  // The entity "&amp;" in the title comes back decoded as "&".
  EXPECT_EQ(feed.items[1].title, "Wendrik 1.2 & more");
  EXPECT_EQ(feed.items[1].version, "120");
  EXPECT_EQ(feed.items[1].ShownVersion(), "1.2");
  EXPECT_EQ(feed.items[1].DownloadPage(), "https://www.example.org/Wendrik-1.2.zip");
  // NewestItem answers something testable as a bool, and it is checked before it is dereferenced.
  ASSERT_TRUE(NewestItem(feed));
  EXPECT_EQ(NewestItem(feed)->version, "120") << "the highest version wins, not the first item";
}

// Nothing partial survives a failed parse: even the truncated feed, whose item has a title, must
// give no items. The binary case is built with an explicit length of 9, because a std::string made
// from a char pointer would stop at the leading NUL byte.
TEST(AppcastTest, AFeedThatCannotBeReadIsAnErrorWithNoItems) {
  struct Case {
    const char* name;
    std::string xml;
  } cases[] = {
      {"empty", ""},
      {"truncated", "<rss><channel><item><title>1.1</title>"},
      {"not XML", "HTTP error page, not a feed"},
      {"an HTML page", "<html><body>Wartungsarbeiten</body></html>"},
      {"undeclared prefix", "<rss><channel><item><sparkle:version>2</sparkle:version></item></channel></rss>"},
      {"two roots", "<rss/><rss/>"},
      {"binary", std::string("\0\x01\x02\xff<rss>", 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Appcast feed = ParseAppcast(c.xml);
    EXPECT_FALSE(feed.Ok());
    EXPECT_TRUE(feed.items.empty());
  }
}

// The items cover three gaps: no version, a version with no number ("beta"), and links whose
// schemes are not http(s).
TEST(AppcastTest, ItemsWithoutAUsableVersionOrLinkAreHandledSoberly) {
  Appcast feed = ParseAppcast(
      "<rss><channel>"
      "<item><title>no version at all</title><link>https://www.example.org/a</link></item>"
      "<item><version>beta</version><link>javascript:alert(1)</link>"
      "<releaseNotesLink>file:///etc/passwd</releaseNotesLink></item>"
      "<item><version>1.5</version><link>javascript:alert(1)</link>"
      "<releaseNotesLink>http://www.example.org/notes</releaseNotesLink></item>"
      "<item><version>1.4</version><link>ftp://www.example.org/x</link></item>"
      "</channel></rss>");
  ASSERT_TRUE(feed.Ok()) << feed.error;
  ASSERT_EQ(feed.items.size(), 4u);
  ASSERT_TRUE(NewestItem(feed));
  // "beta" has no number and is skipped; between "1.5" and "1.4", the numeric comparison picks
  // 1.5.
  EXPECT_EQ(NewestItem(feed)->version, "1.5") << "items without a number are passed over";
  // The item's javascript: link is passed over, and DownloadPage falls back to its http
  // release-notes link.
  EXPECT_EQ(NewestItem(feed)->DownloadPage(), "http://www.example.org/notes") << "only web addresses are opened";
  // An ftp link with no usable fallback gives an empty download page rather than the link.
  EXPECT_EQ(feed.items[3].DownloadPage(), "");
  EXPECT_FALSE(NewestItem(ParseAppcast("<rss><channel></channel></rss>"))) << "an empty feed has nothing new";
}

TEST(AppcastTest, OnlyAbsoluteHttpAddressesWithAHostAreWebAddresses) {
  for (const char* good : {"http://127.0.0.1:8080/appcast.xml", "https://www.example.org/", "HTTPS://www.example.org/x"})
    EXPECT_TRUE(IsWebAddress(good)) << good;
  for (const char* bad : {"", "ftp://www.example.org/", "file:///tmp/appcast.xml", "javascript:alert(1)",
                          "/relative/path", "http://", "http:///path", "http://www.example.org/a b"})
    EXPECT_FALSE(IsWebAddress(bad)) << bad;
}

namespace {

// Each instance creates its own temporary bundle folder, named after the process id and a counter,
// so instances in one run and runs in parallel processes get different paths.
class InfoPlistDir {
 public:
  explicit InfoPlistDir(const std::string& entries) {
    path_ = std::filesystem::temp_directory_path() / ("wendrik-plist-" + std::to_string(::getpid()) + "-" + std::to_string(n_++));
    std::filesystem::create_directories(path_);
    // The entries "-" mean that no Info.plist is written at all; any other text is placed between
    // <dict> and </dict> as it stands.
    if (entries != "-")
      std::ofstream(path_ / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                          << entries << "</dict></plist>\n";
  }
  // The destructor removes the folder with everything in it, so each case leaves nothing behind in
  // the temporary directory.
  ~InfoPlistDir() { std::filesystem::remove_all(path_); }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
  // One counter is shared by all instances and incremented on each construction; it is what makes
  // two folders in one process distinct.
  static inline int n_ = 0;
};

// Builds one plist key/string pair; neither the key nor the value is escaped.
std::string Key(const std::string& key, const std::string& value) {
  return "<key>" + key + "</key><string>" + value + "</string>";
}

}  // namespace

// ReadSettings takes the bundle folder, reads the Info.plist inside it, and fills the four fields
// from the bundle keys shown.
TEST(UpdaterSettingsTest, TheFeedAndTheVersionComeFromTheBundlesInfoPlist) {
  InfoPlistDir good(Key("CFBundleName", "Wendrik") + Key("SUFeedURL", "https://www.example.org/appcast.xml") +
                    Key("CFBundleVersion", "100") + Key("CFBundleShortVersionString", "1.0.0"));
  Settings s = ReadSettings(good.path());
  EXPECT_EQ(s.appName, "Wendrik");
  EXPECT_EQ(s.feedURL, "https://www.example.org/appcast.xml");
  EXPECT_EQ(s.version, "100");
  EXPECT_EQ(s.displayVersion, "1.0.0");

  InfoPlistDir shortOnly(Key("SUFeedURL", "http://127.0.0.1/a") + Key("CFBundleShortVersionString", "2.1"));
  // With no CFBundleVersion present, the version falls back to the display version "2.1".
  EXPECT_EQ(ReadSettings(shortOnly.path()).version, "2.1") << "the display version stands in for a missing build";

  // Each bad bundle must throw an UpdaterError whose message contains `says`.
  struct Case {
    const char* name;
    std::string entries;
    const char* says;
  } bad[] = {
      {"no Info.plist", "-", "Info.plist"},
      {"no feed", Key("CFBundleVersion", "1.0"), "SUFeedURL"},
      {"ftp feed", Key("SUFeedURL", "ftp://www.example.org/a.xml") + Key("CFBundleVersion", "1.0"), "ftp://"},
      {"file feed", Key("SUFeedURL", "file:///tmp/a.xml") + Key("CFBundleVersion", "1.0"), "keine http"},
      {"no version", Key("SUFeedURL", "https://www.example.org/a.xml"), "Version"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.name);
    InfoPlistDir dir(c.entries);
    try {
      ReadSettings(dir.path());
      // Reached only if ReadSettings returned normally. An exception of any type other than
      // UpdaterError escapes the catch and fails the test as well.
      ADD_FAILURE() << "no UpdaterError";
    } catch (const UpdaterError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

namespace {

// Only the body is set; every other field keeps its default. The "newer" case below shows that
// Evaluate treats that default as a successful fetch.
FetchResult Body(std::string body) {
  FetchResult r;
  r.body = std::move(body);
  return r;
}

// The body stays empty, so Evaluate has only the failure kind and the detail to work with.
FetchResult FailedWith(Failure failure) {
  FetchResult r;
  r.failure = failure;
  r.detail = "for the log";
  return r;
}

}  // namespace

// The installed build and display versions are both "1.0.0". AppcastXml takes {version, shown
// version} pairs, as the "build and display differ" case shows.
TEST(UpdaterEvaluateTest, ANewerVersionIsOnlyOneWithAHigherNumber) {
  Settings installed{"Wendrik", "http://127.0.0.1/a", "1.0.0", "1.0.0"};
  struct Case {
    const char* name;
    FetchResult fetched;
    Outcome outcome;
    const char* shown;
  } cases[] = {
      {"newer", Body(AppcastXml({{"1.0.1", "1.0.1"}})), Outcome::NewerVersion, "1.0.1"},
      {"newest of several", Body(AppcastXml({{"0.9", "0.9"}, {"1.10", "1.10"}, {"1.9", "1.9"}})), Outcome::NewerVersion,
       "1.10"},
      {"build and display differ", Body(AppcastXml({{"1.0.0.5", "1.0 Service Pack"}})), Outcome::NewerVersion,
       "1.0 Service Pack"},
      {"same", Body(AppcastXml({{"1.0", "1.0"}})), Outcome::UpToDate, ""},
      {"older", Body(AppcastXml({{"0.9.9", "0.9.9"}})), Outcome::UpToDate, ""},
      {"garbage versions", Body(AppcastXml({{"neu", "neu"}})), Outcome::UpToDate, ""},
      {"empty feed", Body(AppcastXml({})), Outcome::UpToDate, ""},
      {"malformed", Body("<rss><channel>"), Outcome::Failed, ""},
      {"fetch failed", FailedWith(Failure::Timeout), Outcome::Failed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult r = Evaluate(installed, c.fetched);
    EXPECT_EQ(r.outcome, c.outcome);
    // The item is only meaningful for NewerVersion, so it is only inspected then.
    if (c.outcome == Outcome::NewerVersion) {
      EXPECT_EQ(r.item.ShownVersion(), c.shown);
    }
    if (c.outcome == Outcome::Failed) {
      EXPECT_NE(r.failure, Failure::None);
    }
  }
  // Text after the root element makes the body unreadable, and that failure is reported as
  // Malformed.
  EXPECT_EQ(Evaluate(installed, Body("<rss/>x")).failure, Failure::Malformed);
  // A failure from the fetch itself reaches the result with its kind unchanged.
  EXPECT_EQ(Evaluate(installed, FailedWith(Failure::TooLarge)).failure, Failure::TooLarge);
}
