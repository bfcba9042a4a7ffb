/*
 * BASIC-style text functions over UTF-8 strings, with positions counted from 1 and comparisons
 * ignoring case. Counting and slicing walk the bytes with the utf8 helpers, where any byte that
 * starts no valid sequence is one character, so slices always join back to the text; comparison,
 * search, case changes and trimming go through QString. Format follows the default QLocale, while
 * Str, Val and Hex use the C library. DefineEncoding turns bytes in a named encoding into UTF-8.
 */
#include "framework/Text.h"

#include <QLocale>
#include <QString>
#include <QStringConverter>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fw {

namespace {

// The explicit size lets views without a terminating NUL convert; malformed bytes become
// replacement characters.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& q) { return q.toStdString(); }

// Characters of a UTF-8 text, read where they are, never by decoding the whole text: a well-formed sequence is one
// character, and so is any byte that starts none. The character functions answer the bytes of the characters they
// select, so that the pieces of a text always join back to it, and cost in proportion to the characters they pass.
namespace utf8 {

// Continuation bytes have the form 10xxxxxx.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the well-formed sequence at `at`, 0 when the byte there starts none.
size_t SequenceLength(std::string_view s, size_t at) {
  // The caller must pass an offset inside the text.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range, narrower after some leads
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the text's end counts as none. Only the second byte's range varies with
  // the lead; later bytes need only be continuations. With C3 A9, lead C3 gives length 2 and A9
  // lies in 80..BF, so the answer is 2.
  if (s.size() - at < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (!IsContinuation(byte(i))) return 0;
  return length;
}

size_t CharLength(std::string_view s, size_t at) {
  const size_t length = SequenceLength(s, at);
  // A lone byte such as A9 counts as one character.
  return length ? length : 1;
}

// Eight bytes at `at`, all ASCII: eight characters at once.
bool EightAscii(std::string_view s, size_t at) {
  uint64_t word;
  std::memcpy(&word, s.data() + at, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

// The byte offset `count` characters after `from` (a character's start), or the text's end.
size_t Skip(std::string_view s, size_t from, size_t count) {
  size_t at = from;
  while (count && at < s.size()) {
    // The eight-byte step is taken only while at least eight characters remain: skipping 10 in
    // plain ASCII takes one step of 8, then two single steps. Fewer characters than asked stop at
    // the end.
    if (count >= 8 && s.size() - at >= 8 && EightAscii(s, at)) {
      at += 8;
      count -= 8;
    } else {
      at += CharLength(s, at);
      --count;
    }
  }
  return at;
}

// The byte offset of the character `count` characters before the end, or 0. Going backwards, the last character is
// the well-formed sequence that ends the text exactly, else its last byte alone, as reading forwards would find.
size_t SkipBack(std::string_view s, size_t count) {
  size_t end = s.size();
  for (; count && end; --count) {
    size_t lead = end - 1;
    while (lead > 0 && end - lead < 4 && IsContinuation(static_cast<unsigned char>(s[lead]))) --lead;
    // With 61 C3 A9 and count 1, lead 1 gives a length of 2, which equals end minus lead, so end
    // becomes 1. With 61 A9, lead 0 gives length 1, not 2, so only the A9 byte is taken.
    end = SequenceLength(s, lead) == end - lead ? lead : end - 1;
  }
  return end;
}

char32_t CodePoint(std::string_view s, size_t at) {
  const size_t length = SequenceLength(s, at);
  // A malformed character reads as U+FFFD.
  if (!length) return 0xFFFD;
  // Indexed by the sequence length: the payload bits of the lead byte. With C3 A9: 0x03, then
  // (0x03 << 6) | 0x29 = 0xE9.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = static_cast<unsigned char>(s[at]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  return c;
}

size_t Count(std::string_view s) {
  size_t count = 0;
  for (size_t at = 0; at < s.size(); ++count) {
    if (s.size() - at >= 8 && EightAscii(s, at)) {
      at += 8;
      // Seven, not eight: the loop's own ++count supplies the eighth.
      count += 7;
    } else {
      at += CharLength(s, at);
    }
  }
  return count;
}

}  // namespace utf8

}  // namespace

bool Equals(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }

// Only the sign of the result means anything.
int Compare(std::string_view a, std::string_view b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive);
}

int InStr(std::string_view source, std::string_view find) { return InStr(1, source, find); }

// Both texts are case-folded and compared as code points, and the result counts from 1. A start
// below 1 counts as 1, a start past the end plus one gives 0, and an empty find gives start.
// InStr("Hallo", "LL") is 3.
int InStr(int start, std::string_view source, std::string_view find) {
  std::u32string src = Q(source).toCaseFolded().toStdU32String();
  std::u32string what = Q(find).toCaseFolded().toStdU32String();
  if (start < 1) start = 1;
  if (static_cast<size_t>(start - 1) > src.size()) return 0;
  if (what.empty()) return start;
  size_t pos = src.find(what, static_cast<size_t>(start - 1));
  return pos == std::u32string::npos ? 0 : static_cast<int>(pos) + 1;
}

// Only the number of places after the point and the presence of a comma before it are read; '#'
// counts like '0', so "#,##0.0#" gives two decimals with grouping.
std::string Format(double value, std::string_view pattern) {
  int decimals = 0;
  bool grouping = false, inFraction = false;
  for (char c : pattern) {
    if (c == '.') inFraction = true;
    else if ((c == '0' || c == '#') && inFraction) ++decimals;
    else if (c == ',' && !inFraction) grouping = true;
  }
  QLocale locale;
  if (!grouping) locale.setNumberOptions(QLocale::OmitGroupSeparator);
  QString text = locale.toString(value, 'f', decimals);
  // "-0" and "-0.0" read as zero.
  if (text.startsWith(locale.negativeSign()) && std::fabs(value) < 0.5 * std::pow(10.0, -decimals))
    text = text.mid(locale.negativeSign().size());
  return S(text);
}

std::string Str(int64_t value) { return std::to_string(value); }
std::string Str(bool value) { return value ? "True" : "False"; }

std::string Str(double value) {
  // Whole numbers below 1e15 print without a fraction, 3.0 giving "3"; others take seven
  // significant digits, 0.1 giving "0.1".
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<int64_t>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

// Reads leading blanks, a sign, digits with at most one point, and an exponent only when digits
// follow it, stopping at the first other character. " 12.5e3kg" gives 12500, "1e" gives 1, and
// text with no digits gives 0.
double Val(std::string_view text) {
  size_t i = 0, n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t begin = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < n && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < n && text[j] >= '0' && text[j] <= '9') {
      while (j < n && text[j] >= '0' && text[j] <= '9') ++j;
      i = j;
    }
  }
  return std::strtod(std::string(text.substr(begin, i - begin)).c_str(), nullptr);
}

std::string Hex(int64_t value) {
  char buf[32];
  // Negative values print in two's complement: Hex(int64_t(-1)) is sixteen Fs.
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
  return buf;
}

std::string Hex(int32_t value) {
  char buf[16];
  // Hex(int32_t(-1)) is "FFFFFFFF".
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
  return buf;
}

// Stray bytes each count as one character, as in Left, Right and Mid.
int Len(std::string_view text) { return static_cast<int>(utf8::Count(text)); }

std::string Left(std::string_view text, int count) {
  if (count <= 0) return {};
  // A count beyond the text's length gives the whole text.
  return std::string(text.substr(0, utf8::Skip(text, 0, static_cast<size_t>(count))));
}

std::string Right(std::string_view text, int count) {
  if (count <= 0) return {};
  return std::string(text.substr(utf8::SkipBack(text, static_cast<size_t>(count))));
}

std::string Mid(std::string_view text, int start) { return Mid(text, start, -1); }

// A negative length runs to the end, and a start beyond the last character gives nothing:
// Mid("Straße", 5, 2) is "ße".
std::string Mid(std::string_view text, int start, int length) {
  if (start < 1 || length == 0) return {};
  const size_t from = utf8::Skip(text, 0, static_cast<size_t>(start - 1));
  if (from >= text.size()) return {};
  const size_t to = length < 0 ? text.size() : utf8::Skip(text, from, static_cast<size_t>(length));
  return std::string(text.substr(from, to - from));
}

// A malformed first character gives 0xFFFD; empty text gives 0.
int Asc(std::string_view text) { return text.empty() ? 0 : static_cast<int>(utf8::CodePoint(text, 0)); }

std::string Chr(int codePoint) { return S(QString::fromStdU32String(std::u32string(1, static_cast<char32_t>(codePoint)))); }

std::string Lowercase(std::string_view text) { return S(Q(text).toLower()); }
std::string Uppercase(std::string_view text) { return S(Q(text).toUpper()); }
std::string Trim(std::string_view text) { return S(Q(text).trimmed()); }

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += delimiter;
    out += parts[i];
  }
  return out;
}

// An empty delimiter gives the text as its only part. Adjacent delimiters give empty parts: "a,,b"
// splits into "a", "" and "b".
std::vector<std::string> Split(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> parts;
  if (delimiter.empty()) {
    parts.emplace_back(text);
    return parts;
  }
  size_t from = 0;
  for (;;) {
    size_t at = text.find(delimiter, from);
    if (at == std::string_view::npos) break;
    parts.emplace_back(text.substr(from, at - from));
    from = at + delimiter.size();
  }
  parts.emplace_back(text.substr(from));
  return parts;
}

// Encoding names are compared ignoring case. UTF-8 decoding replaces malformed bytes, ASCII turns
// each byte from 0x80 up into U+FFFD, and every other name, unknown ones included, is read as
// Latin-1.
std::string DefineEncoding(std::string_view bytes, std::string_view encoding) {
  QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (Equals(encoding, "UTF-8") || Equals(encoding, "UTF8")) {
    QStringDecoder dec(QStringConverter::Utf8);
    return S(dec.decode(data));
  }
  if (Equals(encoding, "ASCII")) {
    std::string out;
    for (unsigned char c : bytes) out += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xEF\xBF\xBD");
    return out;
  }
  QStringDecoder dec(QStringConverter::Latin1);
  return S(dec.decode(data));
}

}  // namespace fw
