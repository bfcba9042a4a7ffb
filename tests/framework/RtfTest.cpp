// The RTF reader, seen where it matters: in the text area's document after RTFData was set.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>

#include <QFont>

#include "framework/Framework.h"
#include "framework/Testing.h"

using namespace fw;

namespace {

// Setting RTFData parses at once, and the tests read the result back through StyledText.
Ref<TextArea> AreaWith(const std::string& rtf) {
  Ref<TextArea> area = New<TextArea>();
  area->StyledText()->RTFData = rtf;
  return area;
}

// Returns the first run whose text equals the given text exactly. A text split into runs
// differently than expected gives nullopt.
std::optional<StyleRun> RunWithText(const TextArea& area, const std::string& text) {
  Ref<StyledText> st = area.StyledText();
  for (int i = 0; i < st->StyleRunCount(); ++i)
    if (st->StyleRun(i).Text == text) return st->StyleRun(i);
  return std::nullopt;
}

// Lists every run in brackets, for example "[a ][fett][ b]", for failure messages.
std::string Runs(const TextArea& area) {
  std::string out;
  Ref<StyledText> st = area.StyledText();
  for (int i = 0; i < st->StyleRunCount(); ++i) out += "[" + st->StyleRun(i).Text + "]";
  return out;
}

constexpr Color kBlack = Color::FromHex(0x000000);
constexpr Color kRed = Color::FromHex(0xFF0000);
constexpr Color kBlue = Color::FromHex(0x0000FF);

struct Expected {
  // The defaults describe the area's own style: 12 points, black, no back colour.
  double size = 12;
  bool bold = false, italic = false, underline = false;
  Color color = kBlack;
  std::optional<Color> back;
  std::string font;  // empty: not looked at
};

Expected Plain() { return {}; }
Expected Bold() { Expected e; e.bold = true; return e; }
Expected Italic() { Expected e; e.italic = true; return e; }
Expected Underlined() { Expected e; e.underline = true; return e; }
Expected Sized(double s) { Expected e; e.size = s; return e; }
Expected Coloured(Color c) { Expected e; e.color = c; return e; }
Expected OnBack(Color c) { Expected e; e.back = c; return e; }
Expected InFont(std::string f, bool bold = false) { Expected e; e.font = std::move(f); e.bold = bold; return e; }

struct Case {
  const char* what;
  std::string rtf;
  std::string text;  // the whole text, paragraphs separated by line feeds
  std::string run;   // the run looked at
  Expected style;
};

// Colour 0 is the empty entry before the first semicolon, so \cf1 is red and \cb2 is blue. Font 2
// declares charset 238, which changes how \'hh bytes in that font are read.
const std::string kTables =
    "{\\fonttbl{\\f0\\fswiss\\fcharset0 Helvetica;}{\\f1\\froman\\fcharset0 Times;}"
    "{\\f2\\fswiss\\fcharset238 Arial CE;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

const Case kCases[] = {
    {"plain text", "{\\rtf1 Hallo}", "Hallo", "Hallo", Plain()},
    {"bold on and off", "{\\rtf1 a \\b fett\\b0  b}", "a fett b", "fett", Bold()},
    {"italic on and off", "{\\rtf1 \\i kursiv\\i0  b}", "kursiv b", "kursiv", Italic()},
    {"underline and ulnone", "{\\rtf1 \\ul unter\\ulnone  b}", "unter b", "unter", Underlined()},
    {"ul0 ends underline", "{\\rtf1 \\ul a\\ul0 b}", "ab", "b", Plain()},
    {"font size in half points", "{\\rtf1 \\fs36 gro\\'df}", "groß", "groß", Sized(18)},
    {"font from the table", "{\\rtf1" + kTables + "\\f1 Serifen}", "Serifen", "Serifen", InFont("Times")},
    {"PostScript font name", "{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica-Bold;}\\f0\\b Kopf}", "Kopf", "Kopf",
     InFont("Helvetica", true)},
    {"text colour", "{\\rtf1" + kTables + "\\cf1 rot\\cf0  schwarz}", "rot schwarz", "rot", Coloured(kRed)},
    {"cf0 is the area's own colour", "{\\rtf1" + kTables + "\\cf1 rot\\cf0  schwarz}", "rot schwarz", " schwarz", Plain()},
    {"background colour", "{\\rtf1" + kTables + "\\cb2 hinterlegt}", "hinterlegt", "hinterlegt", OnBack(kBlue)},
    {"a group keeps its state to itself", "{\\rtf1 {\\b\\fs40 fett} normal}", "fett normal", " normal", Plain()},
    {"plain resets character formatting", "{\\rtf1" + kTables + "\\b\\i\\ul\\fs40\\cf1 a\\plain b}", "ab", "b", Plain()},
    {"\\'hh in code page 1252", "{\\rtf1\\ansi\\ansicpg1252 Gr\\'fc\\'dfe \\'80}", "Grüße €", "Grüße €", Plain()},
    {"\\mac: Mac Roman", "{\\rtf1\\mac Gr\\'9f\\'a7e \\'db}", "Grüße €", "Grüße €", Plain()},
    {"\\ansicpg10000: Mac Roman", "{\\rtf1\\ansi\\ansicpg10000 \\'8a\\'9a\\'80}", "äöÄ", "äöÄ", Plain()},
    {"a font's \\fcharset", "{\\rtf1" + kTables + "\\f2 \\'b9}", "ą", "ą", InFont("Arial CE")},
    {"\\u with one fallback character", "{\\rtf1 \\u8364?uro}", "€uro", "€uro", Plain()},
    {"\\uc2 skips two, \\'hh counting as one", "{\\rtf1\\uc2 \\u228\\'61\\'65 x}", "ä x", "ä x", Plain()},
    {"\\uc0 skips nothing", "{\\rtf1\\uc0 \\u252 ber}", "über", "über", Plain()},
    {"\\uc is the group's", "{\\rtf1 {\\uc0 \\u252 a}\\u252?b}", "üaüb", "üaüb", Plain()},
    {"negative \\u, a surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?!}", "\xF0\x9F\x98\x80!", "\xF0\x9F\x98\x80!", Plain()},
    {"lone surrogate", "{\\rtf1 \\u-10179?x}", "\xEF\xBF\xBDx", "\xEF\xBF\xBDx", Plain()},
    {"\\line breaks the line, not the paragraph", "{\\rtf1 a\\line b}", "a\xE2\x80\xA8" "b", "a\xE2\x80\xA8" "b", Plain()},
    {"\\tab", "{\\rtf1 a\\tab b}", "a\tb", "a\tb", Plain()},
    {"\\par", "{\\rtf1 \\b eins\\par zwei}", "eins\nzwei", "zwei", Bold()},
    {"backslash before a line end is \\par", "{\\rtf1 eins\\\nzwei}", "eins\nzwei", "zwei", Plain()},
    {"line ends in the source are no text", "{\\rtf1 ei\r\nns}", "eins", "eins", Plain()},
    {"ignorable destination", "{\\rtf1 {\\*\\unbekannt geheim {\\b auch}}sichtbar}", "sichtbar", "sichtbar", Plain()},
    {"destinations without text", "{\\rtf1{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}{\\pict\\pngblip 89ab}sichtbar}",
     "sichtbar", "sichtbar", Plain()},
    {"unknown words are skipped", "{\\rtf1 \\foo\\expndtw-20\\kerning1 Text}", "Text", "Text", Plain()},
    {"field result shows, instruction not", "{\\rtf1 {\\field{\\*\\fldinst{HYPERLINK \"x\"}}{\\fldrslt \\ul Link}}}", "Link",
     "Link", Underlined()},
    {"escaped braces and backslash", "{\\rtf1 \\{a\\}\\\\}", "{a}\\", "{a}\\", Plain()},
    {"symbol words", "{\\rtf1 \\ldblquote a\\rdblquote\\~\\emdash\\_b\\-c}", "\u201Ca\u201D\u00A0\u2014\u2011" "bc", "\u201Ca\u201D\u00A0\u2014\u2011" "bc", Plain()},
    {"\\bin data is skipped, braces in it too", "{\\rtf1 a\\bin3 {}}b}", "ab", "ab", Plain()},
};

// Test names, and the runner's listing of them, name each case rather than show its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

// Parameterised over kCases; PrintTo above makes messages name each case.
class RtfFeature : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(RtfFeature, TextAndStyleOfTheRun) {
  const Case& c = GetParam();
  Ref<TextArea> area = AreaWith(c.rtf);
  EXPECT_EQ(area->StyledText()->Text(), c.text);
  std::optional<StyleRun> run = RunWithText(*area, c.run);
  // On failure, the message shows how the text was actually split into runs.
  ASSERT_TRUE(run) << "no run \"" << c.run << "\" in " << Runs(*area);
  EXPECT_EQ(run->Size, c.style.size);
  EXPECT_EQ(run->Bold, c.style.bold);
  EXPECT_EQ(run->Italic, c.style.italic);
  EXPECT_EQ(run->Underline, c.style.underline);
  EXPECT_EQ(run->TextColor, c.style.color);
  // The test checks whether a back colour is set and, where the case expects one, its value.
  EXPECT_EQ(run->HasBackColor, c.style.back.has_value());
  if (c.style.back) {
    EXPECT_EQ(run->BackColor, *c.style.back);
  }
  // The font is compared only where the case names one.
  if (!c.style.font.empty()) {
    EXPECT_EQ(run->Font, c.style.font);
  }
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_';
// for example, the description \tab gives "_tab".
INSTANTIATE_TEST_SUITE_P(Reader, RtfFeature, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
});

TEST(Rtf, ParagraphAlignment) {
  // \pard resets paragraph formatting to left alignment, and each other alignment word applies to
  // the paragraph it starts.
  Ref<TextArea> area = AreaWith("{\\rtf1\\qc Mitte\\par\\pard Links\\par\\qr Rechts\\par\\qj Block\\par}");
  Ref<StyledText> st = area->StyledText();
  ASSERT_EQ(st->ParagraphCount(), 4);
  EXPECT_EQ(st->Paragraph(0).Alignment, TextAlignment::kCentre);
  EXPECT_EQ(st->Paragraph(1).Alignment, TextAlignment::kLeft);
  EXPECT_EQ(st->Paragraph(2).Alignment, TextAlignment::kRight);
  EXPECT_EQ(st->Paragraph(3).Alignment, TextAlignment::kJustified);
  EXPECT_EQ(st->Paragraph(3).Text, "Block");
  // Paragraph and StyleRun raise past their last index.
  EXPECT_THROW(st->Paragraph(4), OutOfBoundsException);
  EXPECT_THROW(st->StyleRun(st->StyleRunCount()), OutOfBoundsException);
}

TEST(Rtf, TextThatIsNotRtfLeavesTheAreaEmpty) {
  // Only text beginning exactly with {\rtf in lower case is read. Any byte before the brace, a
  // missing backslash or upper case makes the text count as not RTF.
  for (const char* text : {"", "Hallo", "{rtf1 x}", " {\\rtf1 x}", "{\\RTF1 x}", "\xEF\xBB\xBF{\\rtf1 x}"}) {
    // Each text replaces a document that already had content, showing that a rejected text empties
    // the area rather than keeping the old document.
    Ref<TextArea> area = AreaWith("{\\rtf1 vorher}");
    area->StyledText()->RTFData = text;
    EXPECT_EQ(area->StyledText()->Text(), "") << text;
    EXPECT_EQ(area->StyledText()->StyleRunCount(), 0) << text;
    EXPECT_EQ(area->StyledText()->ParagraphCount(), 0) << text;
  }
}

TEST(Rtf, NewRtfReplacesTheText) {
  Ref<TextArea> area = AreaWith("{\\rtf1 \\b alt\\par alt}");
  // New RTF discards the old runs and paragraphs, and the bold goes with them.
  area->StyledText()->RTFData = "{\\rtf1 neu}";
  EXPECT_EQ(area->StyledText()->Text(), "neu");
  ASSERT_EQ(area->StyledText()->StyleRunCount(), 1);
  EXPECT_FALSE(area->StyledText()->StyleRun(0).Bold);
  // The area's plain Text follows its styled text.
  EXPECT_EQ(area->Text.Get(), "neu");
}

TEST(Rtf, AStyledTextOutlivesItsAreaAsAnEmptyOne) {
  // The area is a temporary that is gone after this line, yet the StyledText stays usable: setting
  // RTFData then leaves it empty instead of failing.
  Ref<StyledText> st = AreaWith("{\\rtf1 x}")->StyledText();
  st->RTFData = "{\\rtf1 y}";
  EXPECT_EQ(st->Text(), "");
  EXPECT_EQ(st->StyleRunCount(), 0);
  EXPECT_EQ(st->ParagraphCount(), 0);
}

// Broken and hostile texts: each reads to what its intact part says, in time and memory that
// follow its length.
TEST(Rtf, HostileInputIsReadToItsIntactPart) {
  // Nesting 200000 levels deep must be dropped as a whole, leaving the text around it.
  const std::string deep = std::string(200000, '{') + "\\b tief" + std::string(200000, '}');
  const struct {
    const char* what;
    std::string rtf;
    std::string text;
  } cases[] = {
      {"nesting far beyond the limit is skipped", "{\\rtf1 a" + deep + " b}", "a b"},
      {"unterminated nesting", "{\\rtf1 a" + std::string(100000, '{') + "x", "a"},
      {"unterminated group", "{\\rtf1 {\\b fett", "fett"},
      {"text after the document's end", "{\\rtf1 a}b}", "a"},
      {"more closing braces than opening", "{\\rtf1 a}}}}", "a"},
      {"\\bin beyond the end", "{\\rtf1 a\\bin2147483647 xyz", "a"},
      {"\\bin with an oversized number", "{\\rtf1 a\\bin99999999999999999999999 xyz", "a"},
      {"negative \\bin", "{\\rtf1 a\\bin-5 b}", "ab"},
      {"oversized \\uc", "{\\rtf1\\uc2147483647 \\u65 abc}b}", "A"},
      {"\\u beyond Unicode", "{\\rtf1 \\u2147483647?x}", "\xEF\xBF\xBDx"},
      {"broken \\'", "{\\rtf1 a\\'zz\\'4", "azz"},
      {"backslash at the end", "{\\rtf1 a\\", "a"},
      {"NUL and control bytes", std::string("{\\rtf1 a\0b\x01" "c}", 13), "abc"},
      {"a control word of any length", "{\\rtf1 \\" + std::string(100000, 'x') + "123 a}", "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(AreaWith(c.rtf)->StyledText()->Text(), c.text) << c.what;
}

TEST(Rtf, SizesAndTablesStayWithinLimits) {
  // Sizes are clamped: \fs2147483647 gives 400 points, and \fs1, half a point, gives 1.
  Ref<TextArea> huge = AreaWith("{\\rtf1 \\fs2147483647 a\\fs1 b}");
  EXPECT_EQ(RunWithText(*huge, "a")->Size, 400);
  EXPECT_EQ(RunWithText(*huge, "b")->Size, 1);

  // Thousands of fonts and colours: those within the limit work, the rest fall back.
  std::string fonts = "{\\fonttbl", colors = "{\\colortbl;";
  // Each table gets 5000 entries. Index 7 is within the limit and works, while index 4999 is not
  // and falls back. Every colour has red 255 and defaults for green and blue, so a working \cf is
  // red.
  for (int i = 0; i < 5000; ++i) {
    fonts += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    colors += "\\red255;";
  }
  // The extra closing braces end the font table and the colour table before the text starts.
  Ref<TextArea> many = AreaWith("{\\rtf1" + fonts + "}" + colors + "}\\f7\\cf7 a\\f4999\\cf4999 b}");
  EXPECT_EQ(RunWithText(*many, "a")->Font, "F7");
  EXPECT_EQ(RunWithText(*many, "a")->TextColor, kRed);
  EXPECT_NE(RunWithText(*many, "b")->Font, "F4999");
  EXPECT_EQ(RunWithText(*many, "b")->TextColor, kBlack);
}

// A Mac document names the Mac's faces (Helvetica, Lucida Grande); they are drawn in the face that
// stands in for them here, the one of the area's own text, whatever face the desktop would
// substitute for the name (one with other widths or a taller line would overflow a text laid out
// for the Mac's). Other names keep the desktop's choice.
TEST(Rtf, TheMacsFacesAreDrawnInTheSystemFaceWhateverTheDesktopSubstitutes) {
  // These substitutions would make the desktop draw both names in a serif face. The test checks
  // that they are drawn like the area's own text anyway, and removes the substitutions at the end.
  QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("DejaVu Serif"));
  QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Serif"));
  // The text lacks the opening {\rtf1 and a font table; each call prepends its own, and the
  // closing brace ends both.
  const std::string text = "\\fs24 Verantwortlich f\\'fcr den Inhalt}";
  auto drawn = [](const std::string& rtf) {
    Ref<TextArea> area = New<TextArea>();
    area->Width = 300;
    area->Height = 40;
    area->StyledText()->RTFData = rtf;
    // Renders the area into a picture for pixel comparison.
    return fw::testing::Grab(*area);
  };
  Ref<Picture> own = drawn("{\\rtf1 " + text);
  // Times is not one of the Mac's faces, so its drawing must differ, which proves the comparison
  // can see a change of face.
  Ref<Picture> other = drawn("{\\rtf1{\\fonttbl\\f0\\fswiss Times;}\\f0" + text);
  bool differs = false;
  for (int y = 0; y < own->Height(); ++y)
    for (int x = 0; x < own->Width(); ++x) differs |= own->PixelAt(x, y) != other->PixelAt(x, y);
  EXPECT_TRUE(differs) << "a face of another name is another face";
  for (const char* face : {"Helvetica", "Helvetica-Bold", "LucidaGrande", "Lucida Grande"}) {
    SCOPED_TRACE(face);
    const bool bold = std::string(face).find("Bold") != std::string::npos;
    Ref<Picture> mac = drawn("{\\rtf1{\\fonttbl\\f0\\fswiss " + std::string(face) + ";}\\f0" + (bold ? "\\b" : "") + text);
    // A bold Mac face must match the area's own face drawn in bold, and a regular one must match
    // the unstyled drawing.
    Ref<Picture> expected = bold ? drawn("{\\rtf1\\b" + text) : own;
    int different = 0;
    for (int y = 0; y < mac->Height(); ++y)
      for (int x = 0; x < mac->Width(); ++x) different += mac->PixelAt(x, y) != expected->PixelAt(x, y);
    // Not a single pixel may differ.
    EXPECT_EQ(different, 0);
  }
  QFont::removeSubstitutions(QStringLiteral("Helvetica"));
  QFont::removeSubstitutions(QStringLiteral("Lucida Grande"));
}
