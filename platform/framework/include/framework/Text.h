// Text functions. Texts are UTF-8; positions and lengths count characters (code points),
// starting at 1. Comparison and search ignore letter case, as everywhere in the framework.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

bool Equals(std::string_view a, std::string_view b);           // ignores case
int Compare(std::string_view a, std::string_view b);           // ignores case; <0, 0, >0
int InStr(std::string_view source, std::string_view find);     // 1-based position, 0 when absent
int InStr(int start, std::string_view source, std::string_view find);

// Formats a number with a pattern of the framework ("0", "0.0", "#,##0.00", ...): digits after the
// point are the pattern's '0' and '#' places; the decimal and group separators follow the user's locale.
std::string Format(double value, std::string_view pattern);
std::string Str(int64_t value);
inline std::string Str(int32_t value) { return Str(static_cast<int64_t>(value)); }
std::string Str(double value);
std::string Str(bool value);  // "True" or "False"
// Reads the leading number of a text, stopping at the first character that cannot continue it:
// Val("8,1") is 8, Val("2.5GHz") is 2.5, Val("abc") is 0. Always '.' as the decimal point.
double Val(std::string_view text);
std::string Hex(int64_t value);   // upper-case, no padding; negative numbers as 64-bit two's complement
std::string Hex(int32_t value);   // negative numbers as 32-bit two's complement

int Len(std::string_view text);
std::string Left(std::string_view text, int count);
std::string Right(std::string_view text, int count);
std::string Mid(std::string_view text, int start);
std::string Mid(std::string_view text, int start, int length);
int Asc(std::string_view text);  // code point of the first character, 0 for the empty text
std::string Chr(int codePoint);
std::string Lowercase(std::string_view text);
std::string Uppercase(std::string_view text);
std::string Trim(std::string_view text);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter);
std::vector<std::string> Split(std::string_view text, std::string_view delimiter);
// Takes bytes whose encoding is named (only "ASCII", "UTF-8" and "MacRoman"/"Latin-1" are known) and
// answers them as UTF-8; bytes that do not belong to the encoding become U+FFFD.
std::string DefineEncoding(std::string_view bytes, std::string_view encoding);

}  // namespace fw
