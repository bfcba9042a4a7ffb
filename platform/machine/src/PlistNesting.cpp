#include "PlistNesting.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace machine::internal {

namespace {

// ---- Binary form ----------------------------------------------------------------------------------------------------

constexpr std::string_view kBinaryMagic = "bplist00";
constexpr std::size_t kTrailerSize = 32;

// The unsigned big-endian number of `width` bytes at `at`, when all of them lie before `end`.
std::optional<uint64_t> BigEndian(std::string_view bytes, uint64_t at, uint64_t width, uint64_t end) {
  if (width == 0 || width > 8 || end > bytes.size() || at > end || end - at < width) return std::nullopt;
  uint64_t value = 0;
  for (uint64_t i = 0; i < width; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

class BinaryPlist {
 public:
  explicit BinaryPlist(std::string_view bytes) : bytes_(bytes) {}

  bool Within(int limit, uint64_t maxValues) {
    if (bytes_.size() < kBinaryMagic.size() + kTrailerSize) return false;
    const uint64_t trailer = bytes_.size() - kTrailerSize;
    offsetSize_ = static_cast<uint8_t>(bytes_[trailer + 6]);
    refSize_ = static_cast<uint8_t>(bytes_[trailer + 7]);
    const auto count = BigEndian(bytes_, trailer + 8, 8, bytes_.size());
    const auto top = BigEndian(bytes_, trailer + 16, 8, bytes_.size());
    const auto table = BigEndian(bytes_, trailer + 24, 8, bytes_.size());
    if (!count || !top || !table) return false;
    if (offsetSize_ == 0 || offsetSize_ > 8 || refSize_ == 0 || refSize_ > 8) return false;
    if (*table < kBinaryMagic.size() || *table >= trailer) return false;
    if (*count == 0 || *count > (trailer - *table) / offsetSize_ || *top >= *count) return false;
    count_ = *count;
    table_ = *table;
    return Walk(*top, limit, maxValues);
  }

 private:
  // An array, set or dictionary: `refs` object references of refSize_ bytes each, from `at`. Anything else has none.
  struct Object {
    bool container = false;
    uint64_t at = 0;
    uint64_t refs = 0;
  };

  // Where object `index` begins, from the offset table; nullopt when that lies outside the objects.
  std::optional<uint64_t> OffsetOf(uint64_t index) const {
    const auto offset = BigEndian(bytes_, table_ + index * offsetSize_, offsetSize_, bytes_.size() - kTrailerSize);
    if (!offset || *offset < kBinaryMagic.size() || *offset >= table_) return std::nullopt;
    return offset;
  }

  std::optional<Object> ObjectAt(uint64_t index) const {
    const auto offset = OffsetOf(index);
    if (!offset) return std::nullopt;
    const uint8_t marker = static_cast<uint8_t>(bytes_[*offset]);
    const unsigned type = marker >> 4;
    const bool isDictionary = type == 0xD;
    if (type != 0xA && type != 0xC && !isDictionary) return Object{};
    uint64_t at = *offset + 1;
    uint64_t size = marker & 0x0F;
    if (size == 0x0F) {
      // The count follows as an integer object of 1, 2, 4 or 8 bytes.
      if (at >= table_) return std::nullopt;
      const uint8_t countMarker = static_cast<uint8_t>(bytes_[at]);
      if ((countMarker >> 4) != 0x1 || (countMarker & 0x0F) > 3) return std::nullopt;
      const uint64_t width = uint64_t{1} << (countMarker & 0x0F);
      const auto count = BigEndian(bytes_, at + 1, width, table_);
      if (!count) return std::nullopt;
      size = *count;
      at += 1 + width;
    }
    const uint64_t perEntry = (isDictionary ? 2 : 1) * uint64_t{refSize_};
    if (at > table_ || size > (table_ - at) / perEntry) return std::nullopt;
    return Object{true, at, size * (isDictionary ? 2 : 1)};
  }

  std::optional<uint64_t> Reference(const Object& object, uint64_t i) const {
    const auto index = BigEndian(bytes_, object.at + i * refSize_, refSize_, table_);
    if (!index || *index >= count_) return std::nullopt;
    return index;
  }

  // Depth-first from the top object, without recursion. Every object's height (the most containers on a path down
  // from it, itself included) and the number of values libplist makes of it (one per reference: it copies an object
  // that many containers share) are kept once known, so each object is walked once.
  bool Walk(uint64_t top, int limit, uint64_t maxValues) {
    constexpr int32_t kUnseen = -1;
    constexpr int32_t kOnPath = -2;
    std::vector<int32_t> height(count_, kUnseen);
    std::vector<uint64_t> values(count_, 0);
    struct Frame {
      uint64_t index;
      Object object;
      uint64_t next = 0;
      int32_t tallest = 0;  // the greatest height among the children done so far
      uint64_t values = 1;  // itself and the children done so far, up to maxValues + 1
    };
    std::vector<Frame> path;
    auto done = [&](uint64_t child) {
      Frame& parent = path.back();
      parent.tallest = std::max(parent.tallest, height[child]);
      parent.values = std::min(parent.values + values[child], maxValues + 1);
    };

    // Starts on object `index`: a container goes on the path, anything else is one value of height 0.
    auto enter = [&](uint64_t index) -> bool {
      const auto object = ObjectAt(index);
      if (!object) return false;
      if (!object->container) {
        height[index] = 0;
        values[index] = 1;
        return true;
      }
      if (path.size() >= static_cast<std::size_t>(limit)) return false;
      height[index] = kOnPath;
      path.push_back(Frame{index, *object});
      return true;
    };

    if (!enter(top)) return false;
    while (!path.empty()) {
      Frame& frame = path.back();
      if (frame.next < frame.object.refs) {
        const auto child = Reference(frame.object, frame.next++);
        if (!child) return false;
        if (height[*child] == kOnPath) return false;  // a loop
        if (height[*child] == kUnseen && !enter(*child)) return false;
        if (height[*child] >= 0) done(*child);
        continue;
      }
      const uint64_t index = frame.index;
      height[index] = frame.tallest + 1;
      values[index] = frame.values;
      // Every path through this object: the containers above it, then its own height.
      if (static_cast<int64_t>(path.size()) - 1 + height[index] > limit || values[index] > maxValues) return false;
      path.pop_back();
      if (!path.empty()) done(index);
    }
    return true;
  }

  std::string_view bytes_;
  uint8_t offsetSize_ = 0;
  uint8_t refSize_ = 0;
  uint64_t count_ = 0;
  uint64_t table_ = 0;
};

// ---- XML form -------------------------------------------------------------------------------------------------------

// Reads the document as libplist's XML reader does, token for token, and counts the open <array> and <dict>
// elements. Where libplist would stop with an error this answers false at once: such a document is unreadable anyway.
class XmlPlist {
 public:
  explicit XmlPlist(std::string_view text) : text_(text) {}

  bool NestingWithin(int limit) {
    int depth = 0;
    for (;;) {
      SkipSpace();
      if (AtEnd()) return true;
      if (text_[pos_] != '<') return false;
      if (++pos_ >= text_.size()) return false;
      const std::string_view rest = text_.substr(pos_);
      if (rest.front() == '?') {
        if (!Find("?>", true)) return false;
        pos_ += 2;
        continue;
      }
      if (rest.front() == '!') {
        if (rest.size() > 3 && rest.starts_with("!--")) {
          pos_ += 3;
          if (!Find("-->", false)) return false;
          pos_ += 3;
        } else if (rest.size() > 8 && rest.starts_with("!DOCTYPE")) {
          pos_ += 8;
          if (!SkipDocumentType()) return false;
        } else {
          return false;
        }
        continue;
      }

      const std::size_t nameStart = pos_;
      if (!FindAny(" \r\n\t<>", false)) return false;
      std::string_view name = text_.substr(nameStart, pos_ - nameStart);
      if (text_[pos_] != '>' && !FindAny("<>", true)) return false;
      if (text_[pos_] != '>') return false;
      const bool empty = text_[pos_ - 1] == '/';
      if (empty && name.size() == pos_ - nameStart) name.remove_suffix(1);
      ++pos_;

      if (name == "plist" || name == "/plist") continue;
      if (name == "array" || name == "dict") {
        if (depth + 1 > limit) return false;  // an empty one is a level too
        if (!empty) ++depth;
        else if (depth == 0) return true;  // the whole list: libplist reads no further
        continue;
      }
      if (name == "/array" || name == "/dict") {
        if (depth == 0) return false;
        if (--depth == 0) return true;  // the top level closed: libplist reads no further
        continue;
      }
      if (!IsValueTag(name)) return false;
      if (depth == 0) return true;  // a single value: libplist reads no further
      if (!empty && !SkipText(name)) return false;
    }
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  static bool IsValueTag(std::string_view name) {
    for (std::string_view tag : {"key", "string", "integer", "real", "true", "false", "data", "date"})
      if (name == tag) return true;
    return false;
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(text_[pos_])) ++pos_;
  }

  // At an opening double quote: moves past its closing one; false when there is none.
  bool SkipQuoted() {
    const std::size_t close = text_.find('"', pos_ + 1);
    if (close == std::string_view::npos) return false;
    pos_ = close + 1;
    return true;
  }

  // Moves to the next `what`, passing over quoted text when asked; false when the end comes first.
  bool Find(std::string_view what, bool skipQuotes) {
    while (pos_ + what.size() <= text_.size()) {
      if (text_.substr(pos_, what.size()) == what) return true;
      if (skipQuotes && text_[pos_] == '"') {
        if (!SkipQuoted()) return false;
        continue;
      }
      ++pos_;
    }
    return false;
  }

  // Moves to the next of `chars`, passing over quoted text when asked; false when the end comes first.
  bool FindAny(std::string_view chars, bool skipQuotes) {
    while (!AtEnd()) {
      if (skipQuotes && text_[pos_] == '"') {
        if (!SkipQuoted()) return false;
        continue;
      }
      if (chars.find(text_[pos_]) != std::string_view::npos) return true;
      ++pos_;
    }
    return false;
  }

  // After "<!DOCTYPE": through its end, an internal subset in brackets included.
  bool SkipDocumentType() {
    for (;;) {
      if (!FindAny(" \t\r\n[>", true)) return false;
      if (text_[pos_] == '[') {
        if (!Find("]>", true)) return false;
        pos_ += 2;
        return true;
      }
      if (text_[pos_] == '>') {
        ++pos_;
        return true;
      }
      SkipSpace();
    }
  }

  // After a value's opening tag: its text, comments and CDATA sections included, through the closing tag.
  bool SkipText(std::string_view name) {
    for (;;) {
      const std::size_t open = text_.find('<', pos_);
      if (open == std::string_view::npos) return false;
      pos_ = open + 1;
      if (AtEnd()) return false;
      if (text_[pos_] == '!') {
        ++pos_;
        if (pos_ + 1 >= text_.size()) return false;
        if (text_[pos_] == '-' && text_[pos_ + 1] == '-') {
          pos_ += 2;
          if (!Find("-->", false)) return false;
          pos_ += 3;
          continue;
        }
        if (text_[pos_] == '[' && pos_ + 1 + 8 < text_.size() && text_.substr(pos_ + 1, 6) == "CDATA[") {
          pos_ += 7;
          if (!Find("]]>", false)) return false;
          pos_ += 3;
          continue;
        }
        return false;
      }
      if (text_[pos_] != '/') return false;
      ++pos_;
      if (pos_ + name.size() >= text_.size() || text_.substr(pos_, name.size()) != name) return false;
      pos_ += name.size();
      SkipSpace();
      if (AtEnd() || text_[pos_] != '>') return false;
      ++pos_;
      return true;
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

bool PlistShapeWithin(std::string_view bytes, int maxNesting, uint64_t maxValues) {
  // libplist takes bytes that begin with the binary magic as a binary list, and any others as XML.
  if (bytes.starts_with(kBinaryMagic)) return BinaryPlist(bytes).Within(maxNesting, maxValues);
  return XmlPlist(bytes).NestingWithin(maxNesting);
}

}  // namespace machine::internal
