/*
 * Reads the program's update settings from its Info.plist, runs at most one feed fetch at a time
 * through the injected starter, judges the feed against the installed version and tells the user.
 * Start decides when a fetch begins: a background check waits until the windows are drawn, a
 * user's check starts at once, and either one joins a fetch already running. The fetch calls
 * Finished, which queues the fetch for deletion, evaluates the result and dispatches Tell.
 * userWaiting_ carries along that path whether anyone asked, which decides whether the quiet
 * outcomes get a dialog.
 */
#include "updater/Updater.h"

#include <QCoreApplication>
#include <QTimer>

#include "framework/Dialogs.h"
#include "framework/Runtime.h"
#include "framework/System.h"
#include "framework/Text.h"
#include "machine/Machine.h"

namespace updater {

namespace {

// A key for which String gives no value reads as the empty string, and ReadSettings treats that as
// absent.
std::string Value(const machine::InfoPlist& plist, const char* key) {
  return plist.String(key).value_or(std::string());
}

// A text from the feed as a dialog or a log line shows it: on one line, cut after kShownCharacters characters.
std::string Shown(std::string_view text) {
  constexpr int kShownCharacters = 80;
  std::string shown = fw::Left(text, kShownCharacters);
  // Measured before any character is replaced, so only a real cut adds the dots: a 100-character
  // text becomes its first 80 plus "...", and an 80-character one stays whole.
  const bool cut = shown.size() < text.size();
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return cut ? shown + "..." : shown;
}

std::string LogText(Failure failure) {
  switch (failure) {
    case Failure::None: return "no failure";
    case Failure::Network: return "the feed could not be fetched";
    case Failure::Timeout: return "the feed did not arrive in time";
    case Failure::TooLarge: return "the feed is too large";
    case Failure::HttpStatus: return "the server answered with an error";
    case Failure::Refused: return "the feed address was refused";
    case Failure::Malformed: return "the feed could not be read";
  }
  return "unknown failure";
}

}  // namespace

// Throws UpdaterError with a German message when Info.plist is unreadable, lacks SUFeedURL, holds
// a feed address that is not http or https, or has no usable version.
Settings ReadSettings(const std::string& contentsFolder) {
  auto strings = machine::InfoPlist::Read(contentsFolder + "/Info.plist");
  if (!strings) throw UpdaterError("Die Einstellungen des Programms (Info.plist) können nicht gelesen werden.");
  Settings s;
  s.appName = Value(*strings, "CFBundleName");
  if (s.appName.empty()) s.appName = Value(*strings, "CFBundleExecutable");
  s.feedURL = Value(*strings, "SUFeedURL");
  if (s.feedURL.empty())
    throw UpdaterError("In den Einstellungen des Programms fehlt die Adresse für Aktualisierungen (SUFeedURL).");
  if (!IsWebAddress(s.feedURL))
    throw UpdaterError("Die Adresse für Aktualisierungen ist keine http- oder https-Adresse: " + s.feedURL);
  s.version = Value(*strings, "CFBundleVersion");
  s.displayVersion = Value(*strings, "CFBundleShortVersionString");
  // Each version falls back on the other, in this order: an unusable CFBundleVersion with a short
  // version of 2.1 makes both 2.1, and with both unusable the check below throws.
  if (!HasVersionNumber(s.version)) s.version = s.displayVersion;
  if (!HasVersionNumber(s.displayVersion)) s.displayVersion = s.version;
  if (!HasVersionNumber(s.version))
    throw UpdaterError("In den Einstellungen des Programms fehlt seine Version (CFBundleVersion).");
  return s;
}

// A fetch failure passes through with its detail, and an unreadable feed becomes Malformed; in
// these cases the outcome is not set here. Otherwise the newest item decides.
CheckResult Evaluate(const Settings& settings, const FetchResult& fetched) {
  CheckResult result;
  if (fetched.failure != Failure::None) {
    result.failure = fetched.failure;
    result.detail = fetched.detail;
    return result;
  }
  Appcast feed = ParseAppcast(fetched.body);
  if (!feed.Ok()) {
    result.failure = Failure::Malformed;
    result.detail = feed.error;
    return result;
  }
  std::optional<AppcastItem> newest = NewestItem(feed);
  // Only a strictly greater version counts as newer, so an equal version, an older one or a feed
  // with no item reads as up to date.
  if (newest && CompareVersions(newest->ComparedVersion(), settings.version) > 0) {
    result.outcome = Outcome::NewerVersion;
    result.item = *newest;
  } else {
    result.outcome = Outcome::UpToDate;
  }
  return result;
}

// Only HttpStatus carries the detail, shortened by Shown; None gives the empty string.
std::string FailureText(Failure failure, const std::string& detail) {
  switch (failure) {
    case Failure::None: return {};
    case Failure::Network: return "Der Server für Aktualisierungen ist nicht erreichbar.";
    case Failure::Timeout: return "Der Server für Aktualisierungen hat nicht rechtzeitig geantwortet.";
    case Failure::TooLarge: return "Die Antwort des Servers für Aktualisierungen ist zu groß.";
    case Failure::HttpStatus: return "Der Server für Aktualisierungen meldet einen Fehler (" + Shown(detail) + ").";
    case Failure::Refused: return "Die Adresse für Aktualisierungen wurde nicht angenommen.";
    case Failure::Malformed: return "Die Liste der Aktualisierungen ist fehlerhaft.";
  }
  return {};
}

// Finished calls this from inside the fetch's own callback, so the fetch is deleted on a later
// turn of the event loop, after that callback has returned.
void Fetch::DisposeLater(std::unique_ptr<Fetch> fetch) {
  if (!fetch) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;  // destroyed here and now
  QTimer::singleShot(0, app, [gone = fetch.release()] { delete gone; });
}

Updater::Updater(Settings settings, FetchStarter startFetch, Limits limits)
    : settings_(std::move(settings)), startFetch_(std::move(startFetch)), limits_(limits) {}

Updater::~Updater() = default;

void Updater::CheckInBackground() { Start(false); }

void Updater::Check() { Start(true); }

void Updater::Start(bool userInitiated) {
  // Only Finished clears this flag, so once a user asks, the running or next fetch reports to
  // them. A call that arrives while a fetch runs only joins it.
  userWaiting_ = userWaiting_ || userInitiated;
  if (fetch_) return;
  if (userInitiated) {
    StartFetch();  // a background check that waits starts now with it
    return;
  }
  if (waiting_) return;
  // Nothing of the check is needed for the windows' first picture, and the network part costs time and memory.
  waiting_ = true;
  fw::Runtime::AfterWindowsDrawn([self = fw::WeakRef<Updater>(this)] {
    Updater* updater = self.Get();  // gone when the program let go of it meanwhile
    // waiting_ is false when a user's check started the fetch in the meantime, so the deferred
    // start does not begin a second fetch.
    if (updater && updater->waiting_) updater->StartFetch();
  });
}

void Updater::StartFetch() {
  waiting_ = false;
  // Start reaches this only with fetch_ empty, and the fetch stays owned here until Finished hands
  // it to DisposeLater.
  fetch_ = startFetch_(settings_.feedURL, limits_, [this](FetchResult r) { Finished(r); });
}

void Updater::Finished(const FetchResult& fetched) {
  Fetch::DisposeLater(std::move(fetch_));
  // Read and reset before Tell, so the next check is a background one unless a user asks again.
  const bool userInitiated = userWaiting_;
  userWaiting_ = false;
  CheckResult result = Evaluate(settings_, fetched);
  fw::Runtime::Dispatch("Updater", [&] { Tell(result, userInitiated); });
}

void Updater::Tell(const CheckResult& result, bool userInitiated) {
  const std::string& name = settings_.appName.empty() ? std::string("Wendrik") : settings_.appName;
  switch (result.outcome) {
    // A newer version gets a dialog whether or not a user asked. The other outcomes only log
    // unless a user is waiting.
    case Outcome::NewerVersion: {
      const AppcastItem& item = result.item;
      const std::string version = Shown(item.ShownVersion());
      fw::System::DebugLog("Update check: version " + version + " of " + name + " is available (installed: " +
                           settings_.displayVersion + ")");
      fw::DialogSpec request;
      request.Id = "UpdateAvailable";
      request.Title = "Aktualisierung";
      request.Icon = fw::DialogIcon::Information;
      request.Message = "Eine neue Version von " + name + " ist verfügbar.\n\nVersion " + version +
                     " ist verfügbar – Sie haben Version " + settings_.displayVersion + ".";
      const std::string page = item.DownloadPage();
      if (!page.empty())
        request.Buttons.push_back({"Download-Seite öffnen", true, [page](const std::string&) { fw::ShowURL(page); }});
      request.Buttons.push_back({"Schließen", true, {}});
      request.DefaultButton = 0;
      // Cancel is the last button, which is always Schließen. With a download page there are 2
      // buttons, default 0 opens the page and cancel is 1; without one, both are 0.
      request.CancelButton = static_cast<int>(request.Buttons.size()) - 1;
      fw::RunDialog(request);
      return;
    }
    case Outcome::UpToDate: {
      fw::System::DebugLog("Update check: " + name + " " + settings_.displayVersion + " is up to date");
      if (!userInitiated) return;
      fw::DialogSpec request;
      request.Id = "UpdateNone";
      request.Title = "Aktualisierung";
      request.Icon = fw::DialogIcon::Information;
      request.Message = name + " ist auf dem neuesten Stand.\n\nVersion " + settings_.displayVersion +
                     " ist die neueste verfügbare Version.";
      request.Buttons = {{"OK", true, {}}};
      request.CancelButton = 0;
      fw::RunDialog(request);
      return;
    }
    case Outcome::Failed: {
      fw::System::DebugLog("Update check failed: " + LogText(result.failure) + " (" + Shown(result.detail) + ")");
      if (!userInitiated) return;
      fw::DialogSpec request;
      request.Id = "UpdateError";
      request.Title = "Aktualisierung";
      request.Icon = fw::DialogIcon::Warning;
      request.Message = "Die Suche nach Aktualisierungen ist fehlgeschlagen.\n\n" + FailureText(result.failure, result.detail);
      request.Buttons = {{"OK", true, {}}};
      request.CancelButton = 0;
      fw::RunDialog(request);
      return;
    }
  }
}

}  // namespace updater
