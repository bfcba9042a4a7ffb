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
    EXPECT_EQ(Equals(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
  EXPECT_EQ(InStr("Mach-O executable PowerPC", "powerpc"), 19);
  EXPECT_EQ(InStr("x86_64 i386", "I386"), 8);
  EXPECT_EQ(InStr("x86_64", "ppc"), 0);
  EXPECT_EQ(InStr(3, "ppc ppc", "PPC"), 5);
  EXPECT_EQ(InStr("äöü ppc", "PPC"), 5) << "positions count characters, not bytes";
}

TEST(Text, ValReadsTheLeadingNumber) {
  struct Case { const char* text; double value; };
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
  EXPECT_EQ(Mid("MacBookPro8,1", 11, 1), "8");
  EXPECT_EQ(Mid("MacBookPro8,1", 11), "8,1");
  EXPECT_EQ(Mid("abc", 4, 1), "");
  EXPECT_EQ(Mid("abc", 0, 1), "");
  EXPECT_EQ(Left("System.kext", 6), "System");
  EXPECT_EQ(Right("Foo.KEXT", 5), ".KEXT");
  EXPECT_EQ(Right("ab", 5), "ab");
  EXPECT_EQ(Asc("8"), 56);
  EXPECT_EQ(Asc(""), 0);
  EXPECT_EQ(Asc("Ü"), 0xDC);
}

TEST(Text, StrAndHex) {
  EXPECT_EQ(Str(int64_t{10}), "10");
  EXPECT_EQ(Str(int64_t{-7}), "-7");
  EXPECT_EQ(Hex(int32_t{0x5490B78C}), "5490B78C");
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
    EXPECT_EQ(Format(c.value, c.pattern), c.text) << c.locale << ' ' << c.value << ' ' << c.pattern;
  }
  fw::testing::SetLocale("");
}

TEST(Text, SplitJoinAndEncoding) {
  EXPECT_EQ(Join(Split(" \tName\tim Ordner", "\t"), "|"), " |Name|im Ordner");
  EXPECT_EQ(Split("", ",").size(), 1u);
  EXPECT_EQ(DefineEncoding("ppc\xFF", "ASCII"), "ppc\xEF\xBF\xBD");
}
