// The update framework's updater: reads the application's feed address and version from its
// Info.plist, fetches the feed on the event loop and tells the user about a newer version.
// It never downloads or runs anything: the user gets the download page in the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "framework/Object.h"
#include "updater/Appcast.h"

namespace updater {

// A failure to start, with a message for the user.
class UpdaterError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Settings {
  std::string appName;         // CFBundleName
  std::string feedURL;         // SUFeedURL: an http or https address
  std::string version;         // CFBundleVersion, compared with the feed's versions
  std::string displayVersion;  // CFBundleShortVersionString, shown to the user
};

// Reads the settings from <contentsFolder>/Info.plist; raises UpdaterError when the file cannot
// be read, or names no http or https feed or no version.
Settings ReadSettings(const std::string& contentsFolder);

struct Limits {
  int timeoutMs = 15000;           // for the whole fetch, redirects included
  int64_t maxBytes = 1024 * 1024;  // a larger answer is refused
  int maxRedirects = 5;
};

enum class Failure { None, Network, Timeout, TooLarge, HttpStatus, Refused, Malformed };

struct FetchResult {
  std::string body;
  Failure failure = Failure::None;
  std::string detail;  // for the log
};

// A fetch of a feed under way; destroying it stops it.
class Fetch {
 public:
  virtual ~Fetch() = default;
  // Destroys a fetch from the event loop: for the receiver of its answer, which runs inside it.
  static void DisposeLater(std::unique_ptr<Fetch> fetch);
};

// Starts a fetch of the feed at the address; `done` is called once, from the event loop, unless the fetch is destroyed
// first. The update framework loads its network part (Qt Network) only when it starts its first fetch.
using FetchStarter = std::function<std::unique_ptr<Fetch>(const std::string& url, const Limits& limits,
                                                          std::function<void(FetchResult)> done)>;

// What the update framework's network part (a library of its own) hands out: FeedFetch::Start.
using FetchStartFunction = std::unique_ptr<Fetch> (*)(const std::string& url, const Limits& limits,
                                                      std::function<void(FetchResult)> done);

// One fetch of a feed with Qt Network, on the event loop. Only http and https, redirects only to http or https and
// never from https down to http. With the environment variable FW_LOOPBACK_ONLY set (tests), any host but the loopback
// one is refused.
class FeedFetch : public Fetch {
 public:
  FeedFetch(const std::string& url, const Limits& limits, std::function<void(FetchResult)> done);
  ~FeedFetch() override;
  FeedFetch(const FeedFetch&) = delete;
  FeedFetch& operator=(const FeedFetch&) = delete;
  // A FetchStarter that makes a FeedFetch.
  static std::unique_ptr<Fetch> Start(const std::string& url, const Limits& limits,
                                      std::function<void(FetchResult)> done);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

enum class Outcome { NewerVersion, UpToDate, Failed };

struct CheckResult {
  Outcome outcome = Outcome::Failed;
  AppcastItem item;    // the newest item, for NewerVersion
  Failure failure = Failure::None;
  std::string detail;  // for the log
};

// What a fetched feed means for the installed version.
CheckResult Evaluate(const Settings& settings, const FetchResult& fetched);

// The user's words for a failure.
std::string FailureText(Failure failure, const std::string& detail);

class Updater : public fw::Object {
 public:
  Updater(Settings settings, FetchStarter startFetch, Limits limits = {});
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // Start a check and return at once. The background check tells the user only of a newer
  // version; the user's check also says when there is none or the feed cannot be read. A check
  // asked for while one runs joins it (and a user's check makes it speak). The background check
  // fetches once the windows have been drawn, the user's at once (with a background check that
  // waits).
  void CheckInBackground();
  void Check();
  bool Checking() const { return waiting_ || fetch_ != nullptr; }
  const Settings& settings() const { return settings_; }

 private:
  void Start(bool userInitiated);
  void StartFetch();
  void Finished(const FetchResult& fetched);
  void Tell(const CheckResult& result, bool userInitiated);

  Settings settings_;
  FetchStarter startFetch_;
  Limits limits_;
  std::unique_ptr<Fetch> fetch_;
  bool waiting_ = false;  // a background check waits for the windows to be drawn
  bool userWaiting_ = false;
};

}  // namespace updater
