#include "framework/Text.h"

#include <QLocale>
#include <QString>
#include <QStringConverter>
#include <cmath>
#include <cstdio>

namespace fw {

namespace {

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string S(const QString& q) { return q.toStdString(); }

// Code points of a UTF-8 text; texts are counted in characters, not bytes.
std::u32string Chars(std::string_view s) { return Q(s).toStdU32String(); }
std::string FromChars(const std::u32string& cps) { return S(QString::fromStdU32String(cps)); }

}  // namespace

bool Equals(std::string_view a, std::string_view b) { return Compare(a, b) == 0; }

int Compare(std::string_view a, std::string_view b) {
  return QString::compare(Q(a), Q(b), Qt::CaseInsensitive);
}

int InStr(std::string_view source, std::string_view find) { return InStr(1, source, find); }

int InStr(int start, std::string_view source, std::string_view find) {
  std::u32string src = Q(source).toCaseFolded().toStdU32String();
  std::u32string what = Q(find).toCaseFolded().toStdU32String();
  if (start < 1) start = 1;
  if (static_cast<size_t>(start - 1) > src.size()) return 0;
  if (what.empty()) return start;
  size_t pos = src.find(what, static_cast<size_t>(start - 1));
  return pos == std::u32string::npos ? 0 : static_cast<int>(pos) + 1;
}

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
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<int64_t>(value));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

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
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(value));
  return buf;
}

std::string Hex(int32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(value));
  return buf;
}

int Len(std::string_view text) { return static_cast<int>(Chars(text).size()); }

std::string Left(std::string_view text, int count) {
  if (count <= 0) return {};
  std::u32string c = Chars(text);
  return FromChars(c.substr(0, static_cast<size_t>(count)));
}

std::string Right(std::string_view text, int count) {
  if (count <= 0) return {};
  std::u32string c = Chars(text);
  size_t n = std::min(c.size(), static_cast<size_t>(count));
  return FromChars(c.substr(c.size() - n));
}

std::string Mid(std::string_view text, int start) { return Mid(text, start, -1); }

std::string Mid(std::string_view text, int start, int length) {
  std::u32string c = Chars(text);
  if (start < 1 || static_cast<size_t>(start) > c.size() || length == 0) return {};
  size_t from = static_cast<size_t>(start - 1);
  return FromChars(length < 0 ? c.substr(from) : c.substr(from, static_cast<size_t>(length)));
}

int Asc(std::string_view text) {
  std::u32string c = Chars(text);
  return c.empty() ? 0 : static_cast<int>(c[0]);
}

std::string Chr(int codePoint) { return FromChars(std::u32string(1, static_cast<char32_t>(codePoint))); }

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
