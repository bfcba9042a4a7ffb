/*
 * Tests the framework's text functions, which use 1-based character positions, return 0 for "not
 * found", compare without regard to case and count lengths in characters rather than bytes. Bytes
 * that are not well-formed UTF-8 count one character each, and every cut returns the text's own
 * bytes, so pieces rejoin exactly. Val reads only a leading number. Format follows the locale that
 * the testing hook sets.
 */
#include <gtest/gtest.h>

#include "framework/Testing.h"
#include "framework/Text.h"

using namespace fw;

TEST(Text, ComparisonAndSearchIgnoreCase) {
  struct Case { const char* a; const char* b; bool equal; };
  for (const Case& c : std::initializer_list<Case>{
           {"MacBook", "macbook", true}, {"Xserve", "XServe", true}, {"Macmini", "MacMini", true},
           {"MacBookPro", "MacBook", false}, {"", "", true}, {"", "a", false}, {"Größe", "GRÖSSE", false},
           {"Äpfel", "äpfel", true}}) {
    // The caseless match does not expand ß to SS, so those two texts differ.
    EXPECT_EQ(Equals(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  // "Mach-O" is 6 characters, a space is 7, "executable" is 8–17 and a space is 18, so "PowerPC"
  // starts at 19.
  EXPECT_EQ(InStr("Mach-O executable PowerPC", "powerpc"), 19);
  EXPECT_EQ(InStr("x86_64 i386", "I386"), 8);
  EXPECT_EQ(InStr("x86_64", "ppc"), 0);
  // Starting at 3 skips the "ppc" at 1 and finds the one at 5.
  EXPECT_EQ(InStr(3, "ppc ppc", "PPC"), 5);
  EXPECT_EQ(InStr("äöü ppc", "PPC"), 5) << "positions count characters, not bytes";
}

TEST(Text, ValReadsTheLeadingNumber) {
  struct Case { const char* text; double value; };
  // A comma is not a decimal separator, so "8,1" gives 8. Leading spaces are skipped and no digits
  // gives 0. A complete exponent is read ("1e3x" is 1000), while one without digits is dropped
  // ("7e" is 7).
  for (const Case& c : std::initializer_list<Case>{{"8,1", 8}, {"12,2", 12}, {"2.5GHz", 2.5}, {"  42", 42},
                                                   {"-3", -3}, {"abc", 0}, {"", 0}, {",1", 0}, {"1e3x", 1000},
                                                   {"7e", 7}, {".5", 0.5}}) {
    EXPECT_DOUBLE_EQ(Val(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(Text, CharacterFunctionsCountCharacters) {
  const std::string decomposed = "gru\xCC\x88n";  // u + combining diaeresis: two characters
  EXPECT_EQ(Len(decomposed), 5);
  EXPECT_EQ(Len("grün"), 4);
  // "MacBookPro" has 10 characters, so position 11 is "8"; without a length, Mid runs to the end.
  EXPECT_EQ(Mid("MacBookPro8,1", 11, 1), "8");
  EXPECT_EQ(Mid("MacBookPro8,1", 11), "8,1");
  // A start past the end, or a start of 0, gives an empty text.
  EXPECT_EQ(Mid("abc", 4, 1), "");
  EXPECT_EQ(Mid("abc", 0, 1), "");
  EXPECT_EQ(Left("System.kext", 6), "System");
  EXPECT_EQ(Right("Foo.KEXT", 5), ".KEXT");
  EXPECT_EQ(Right("ab", 5), "ab");
  EXPECT_EQ(Asc("8"), 56);
  EXPECT_EQ(Asc(""), 0);
  // Asc gives the code point of the first character, not its first byte.
  EXPECT_EQ(Asc("Ü"), 0xDC);
  EXPECT_EQ(Asc("\xF0\x9F\x8D\x8E"), 0x1F34E);
  // Positions count characters: with ä and ö at 1 and 2, two characters from 3 are ü and €, which
  // span several bytes.
  EXPECT_EQ(Mid("äöü€x", 3, 2), "ü€");
  EXPECT_EQ(Right("MacBookPro8,1 ü€", 3), " ü€");
  EXPECT_EQ(Left("\xF0\x9F\x8D\x8E\xF0\x9F\x8D\x8E", 1), "\xF0\x9F\x8D\x8E");
}

// Bytes that are no well-formed UTF-8 count one character each, and every piece a character function cuts is the
// text's own bytes, so that the pieces join back to the whole.
TEST(Text, BytesThatAreNoCharacterCountOneEach) {
  struct Case {
    const char* label;
    std::string text;
    int length;
  };
  const Case cases[] = {
      {"ascii longer than a word", "MacBookPro8,1 and then some", 27},
      {"stray continuation bytes", "a\x80\x80" "b", 4},
      {"lead byte without its continuation", "\xC3" "x\xE2\x82", 4},
      {"character then a stray continuation", "\xC3\xA9\xA9", 2},
      {"overlong slash", "\xC0\xAF/", 3},
      {"surrogate", "\xED\xA0\x80", 3},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", 4},
      {"truncated four-byte sequence at the end", "abcdefgh\xF0\x9F\x8D", 11},
      {"NUL inside", std::string("a\0b", 3), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(Len(c.text), c.length);
    std::string joined;
    // Joining the one-character pieces must rebuild the text, so no byte is dropped or replaced.
    for (int i = 1; i <= c.length; ++i) joined += Mid(c.text, i, 1);
    EXPECT_EQ(joined, c.text);
    // k runs one past the length, so cuts beyond the end must rejoin too.
    for (int k = 0; k <= c.length + 1; ++k) {
      EXPECT_EQ(Left(c.text, k) + Mid(c.text, k + 1), c.text) << k;
      EXPECT_EQ(Left(c.text, c.length - k) + Right(c.text, k), c.text) << k;
    }
  }
  // Asc of a stray byte gives the replacement code point, while Mid still returns the raw byte.
  EXPECT_EQ(Asc("\x80"), 0xFFFD);
  EXPECT_EQ(Mid("a\x80\x80" "b", 2, 1), "\x80");
}

TEST(Text, StrAndHex) {
  EXPECT_EQ(Str(int64_t{10}), "10");
  EXPECT_EQ(Str(int64_t{-7}), "-7");
  EXPECT_EQ(Hex(int32_t{0x5490B78C}), "5490B78C");
  // Hex shows the 32-bit two's-complement bits, in upper case, with no sign and no leading zeros.
  EXPECT_EQ(Hex(int32_t{-1}), "FFFFFFFF");
  EXPECT_EQ(Hex(int32_t{0}), "0");
}

TEST(Text, FormatFollowsTheUsersLocale) {
  struct Case { const char* locale; double value; const char* pattern; const char* text; };
  for (const Case& c : std::initializer_list<Case>{
           {"C", 2.3, "0.0", "2.3"},          {"C", 1.83, "0.0", "1.8"},    {"C", 2.0, "0.0", "2.0"},
           {"C", 499.6, "0", "500"},          {"C", 123.0, "0", "123"},     {"C", 0.0, "0.0", "0.0"},
           {"C", -0.01, "0.0", "0.0"},        {"de_DE", 2.3, "0.0", "2,3"}, {"de_DE", 4.0, "0.0", "4,0"},
           {"de_DE", 1024, "0", "1024"},      {"en_US", 1234.5, "#,##0.0", "1,234.5"}}) {
    fw::testing::SetLocale(c.locale);
    // "0.0" rounds to one decimal, so 1.83 gives 1.8; "0" rounds 499.6 to 500; -0.01 gives "0.0"
    // with no minus sign.
    EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.locale << ' ' << c.value << ' ' << c.pattern;
  }
  // Restored so that later tests see the default locale.
  fw::testing::SetLocale("");
}

TEST(Text, SplitJoinAndEncoding) {
  EXPECT_EQ(Join(Split(" \tName\tim Ordner", "\t"), "|"), " |Name|im Ordner");
  // Splitting an empty text gives one empty element, not none.
  EXPECT_EQ(Split("", ",").size(), 1u);
  // The byte outside ASCII is replaced and the ASCII bytes stay as they are.
  EXPECT_EQ(DefineEncoding("ppc\xFF", "ASCII"), "ppc\xEF\xBF\xBD");
}
