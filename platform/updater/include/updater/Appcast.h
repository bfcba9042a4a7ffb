// The update feed: an RSS appcast whose items name a version, a display version and a link, and
// the comparison of version strings.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updater {

// Compares version strings by their numeric parts ("1.10" has the parts 1 and 10); a missing
// part counts as 0, so "1.0" equals "1.0.0". Text between the numbers is ignored. Answers <0, 0
// or >0.
int CompareVersions(std::string_view a, std::string_view b);
// Whether the text has a numeric part at all.
bool HasVersionNumber(std::string_view version);

struct AppcastItem {
  std::string title;
  std::string version;         // the build version, compared with CFBundleVersion
  std::string displayVersion;  // shown to the user
  std::string link;            // the item's web page
  std::string releaseNotesLink;
  std::string enclosureURL;

  // The version to compare: `version`, else `displayVersion`.
  const std::string& ComparedVersion() const { return version.empty() ? displayVersion : version; }
  // The version to show: `displayVersion`, else `version`.
  const std::string& ShownVersion() const { return displayVersion.empty() ? version : displayVersion; }
  // The page to open for the download: the first http or https address of link, release notes,
  // enclosure; empty when there is none.
  std::string DownloadPage() const;
};

struct Appcast {
  std::vector<AppcastItem> items;
  std::string error;  // why the feed could not be read; empty when it could
  bool Ok() const { return error.empty(); }
};

// Reads an RSS feed. Elements and attributes are matched by their local names, whatever their
// namespace prefix ("sparkle:version"). Malformed XML or a root other than <rss> give an error.
Appcast ParseAppcast(std::string_view xml);

// The item with the highest version, among those whose version has a numeric part.
std::optional<AppcastItem> NewestItem(const Appcast& feed);

// Whether the address is an absolute http or https URL with a host.
bool IsWebAddress(std::string_view url);

}  // namespace updater
