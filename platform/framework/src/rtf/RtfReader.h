// The framework's RTF reader: RTF text in, paragraphs of styled runs out. Plain C++, no Qt, so
// that it can be fuzzed on its own; the text area turns its result into a Qt document.
//
// It reads groups and their state, the font and colour tables, \b \i \ul \ulnone \fs \f \cf \cb,
// \par \line \tab, \pard \plain, \ql \qc \qr \qj, \'hh in the document's code page (\ansicpg,
// \mac, \pc, \pca, or a font's \fcharset), \uN with its \ucN fallback and the common symbol words.
// Ignorable destinations ({\*\...}) and destinations that hold no text (style sheet, pictures,
// headers, ...) are skipped, as is every control word it does not know.
//
// Hostile input is read in time and memory linear in its length: groups deeper than kMaxDepth
// are skipped whole, \binN skips at most what is left of the input, numbers saturate, and an
// unterminated group simply ends with the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fw::rtf {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

// How a run of text looks. Empty font: the text area's own; no colour: the text area's own.
struct CharStyle {
  std::string font;
  int halfPoints = 24;  // \fs: the size in half points
  bool bold = false, italic = false, underline = false;
  bool hasColor = false, hasBackColor = false;
  Rgb color, backColor;
  bool operator==(const CharStyle&) const = default;
};

enum class Alignment { Left, Center, Right, Justified };

struct Run {
  std::string text;  // UTF-8; U+2028 for \line, a tab for \tab
  CharStyle style;
};

struct Paragraph {
  Alignment alignment = Alignment::Left;
  std::vector<Run> runs;
};

struct Document {
  std::vector<Paragraph> paragraphs;  // none for an empty text or one that is not RTF
};

inline constexpr int kMaxDepth = 100;
// Limits of the tables; entries beyond them are read and dropped.
inline constexpr int kMaxFonts = 1000;
inline constexpr int kMaxColors = 1000;
inline constexpr size_t kMaxFontName = 200;
// \fs is kept between these sizes (in half points).
inline constexpr int kMinHalfPoints = 2;
inline constexpr int kMaxHalfPoints = 800;

// A text that does not begin with "{\rtf" gives an empty document.
Document Read(std::string_view rtf);

}  // namespace fw::rtf
