/*
 * Turns an RSS appcast into items and picks the newest one. ParseAppcast walks the XML with
 * QXmlStreamReader and counts element depth, so it reads only the direct children of each <item>
 * plus the attributes of its <enclosure>. NewestItem ranks the items through CompareVersions,
 * which sees a version only as its runs of digits. DownloadPage uses IsWebAddress to choose the
 * first usable address.
 */
#include "updater/Appcast.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>

namespace updater {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The runs of digits, leading zeros dropped ("007" is "7", "0" is "").
std::vector<std::string_view> NumericParts(std::string_view v) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < v.size()) {
    if (!IsDigit(v[i])) {
      ++i;
      continue;
    }
    while (i < v.size() && v[i] == '0') ++i;
    size_t from = i;
    while (i < v.size() && IsDigit(v[i])) ++i;
    parts.push_back(v.substr(from, i - from));
    // A run of zeros alone ends here too: it is the part 0.
  }
  return parts;
}

// Compares two numbers written without leading zeros, of any length.
int CompareNumbers(std::string_view a, std::string_view b) {
  // Without leading zeros, the longer run is the larger number, so "10" beats "9" with no integer
  // conversion and no overflow. Runs of equal length compare character by character, which is
  // numeric order for digits.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string Trimmed(const QString& s) { return s.trimmed().toStdString(); }

}  // namespace

int CompareVersions(std::string_view a, std::string_view b) {
  std::vector<std::string_view> pa = NumericParts(a), pb = NumericParts(b);
  for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
    // A missing part is an empty view, the same as a zero part. For "1.10" against "1.9", the
    // parts are (1,10) and (1,9): "10" is longer than "9", so the answer is 1.
    int c = CompareNumbers(i < pa.size() ? pa[i] : std::string_view(), i < pb.size() ? pb[i] : std::string_view());
    if (c != 0) return c;
  }
  return 0;
}

bool HasVersionNumber(std::string_view version) {
  for (char c : version)
    if (IsDigit(c)) return true;
  return false;
}

bool IsWebAddress(std::string_view url) {
  if (url.empty()) return false;
  // A space, any control byte or DEL rejects the address before QUrl parses it.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7F) return false;
  QUrl u(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())), QUrl::StrictMode);
  if (!u.isValid() || u.isRelative()) return false;
  const QString scheme = u.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

std::string AppcastItem::DownloadPage() const {
  // The order is link, then release notes, then enclosure, and the first valid address wins.
  for (const std::string* candidate : {&link, &releaseNotesLink, &enclosureURL})
    if (IsWebAddress(*candidate)) return *candidate;
  return {};
}

Appcast ParseAppcast(std::string_view text) {
  Appcast feed;
  if (text.empty()) {
    feed.error = "the feed is empty";
    return feed;
  }
  // fromRawData does not copy, so `text` must outlive the reader.
  QXmlStreamReader xml(QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())));
  int depth = 0;
  int itemDepth = 0;  // depth of the open <item>, 0 when none is open
  bool sawRoot = false;
  AppcastItem item;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      ++depth;
      const QStringView name = xml.name();
      if (!sawRoot) {
        sawRoot = true;
        if (name != QLatin1String("rss")) {
          feed.error = "the feed is no RSS document (root element <" + name.toString().toStdString() + ">)";
          return feed;
        }
        continue;
      }
      if (itemDepth == 0) {
        if (name == QLatin1String("item")) {
          itemDepth = depth;
          item = AppcastItem{};
        }
        continue;
      }
      // Only direct children of the open item are read. With rss at depth 1 and channel at 2, an
      // item sits at 3 and its fields at 4. Anything deeper is skipped.
      if (depth != itemDepth + 1) continue;
      std::string* field = nullptr;
      if (name == QLatin1String("title")) field = &item.title;
      else if (name == QLatin1String("version")) field = &item.version;
      else if (name == QLatin1String("shortVersionString")) field = &item.displayVersion;
      else if (name == QLatin1String("link")) field = &item.link;
      else if (name == QLatin1String("releaseNotesLink")) field = &item.releaseNotesLink;
      if (field) {
        // readElementText consumes the end element as well, so no isEndElement follows for this
        // element. Without the decrement, depth would drift upward.
        std::string value = Trimmed(xml.readElementText(QXmlStreamReader::SkipChildElements));
        --depth;  // the element's end has been read with its text
        // The first value seen wins, whether it comes from an element or from an enclosure
        // attribute, because every field is filled only while it is empty.
        if (field->empty()) *field = std::move(value);
        continue;
      }
      if (name == QLatin1String("enclosure")) {
        for (const QXmlStreamAttribute& a : xml.attributes()) {
          const QStringView attr = a.name();
          if (attr == QLatin1String("url") && item.enclosureURL.empty()) item.enclosureURL = Trimmed(a.value().toString());
          else if (attr == QLatin1String("version") && item.version.empty()) item.version = Trimmed(a.value().toString());
          else if (attr == QLatin1String("shortVersionString") && item.displayVersion.empty())
            item.displayVersion = Trimmed(a.value().toString());
        }
      }
    } else if (xml.isEndElement()) {
      // An end element at the item's own depth closes the item.
      if (itemDepth != 0 && depth == itemDepth) {
        feed.items.push_back(std::move(item));
        itemDepth = 0;
      }
      --depth;
    }
  }
  if (xml.hasError()) {
    // A malformed feed yields no items, even those read before the error.
    feed.items.clear();
    feed.error = "the feed is malformed (line " + std::to_string(xml.lineNumber()) + ": " +
                 xml.errorString().toStdString() + ")";
  } else if (!sawRoot) {
    feed.error = "the feed holds no document";
  }
  return feed;
}

std::optional<AppcastItem> NewestItem(const Appcast& feed) {
  std::optional<AppcastItem> newest;
  for (const AppcastItem& item : feed.items) {
    // Items without digits are skipped. Only a strictly greater version replaces the current one,
    // so of two equal versions the earlier item stays.
    if (!HasVersionNumber(item.ComparedVersion())) continue;
    if (!newest || CompareVersions(item.ComparedVersion(), newest->ComparedVersion()) > 0) newest = item;
  }
  return newest;
}

}  // namespace updater
