// The styled text of a text area: its runs of equally styled characters and its paragraphs, and
// RTFData, which fills it from an RTF text.
#pragma once

#include <string>

#include "framework/Color.h"
#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

class TextArea;

// Where the lines of a text sit across its box. Label.TextAlign, TextArea.Alignment and a
// paragraph's Alignment all hold one of these; justified lines come only from a styled text.
struct TextAlignment {
  static constexpr int kLeft = 0;
  static constexpr int kCentre = 1;
  static constexpr int kRight = 2;
  static constexpr int kJustified = 3;
};

// A stretch of text in one style, as the text area shows it.
struct StyleRun {
  std::string Text;
  std::string Font;
  double Size = 0;  // in the framework's text unit: points, one point a pixel
  bool Bold = false, Italic = false, Underline = false;
  Color TextColor;
  bool HasBackColor = false;
  Color BackColor;
};

struct Paragraph {
  std::string Text;
  int Alignment = TextAlignment::kLeft;
};

class StyledText : public Object {
 public:
  // Writing it replaces the whole text with what the RTF says. A text that does not begin with
  // "{\rtf", the empty text included, leaves the text area empty; that is no error. Reading it
  // answers the RTF last written.
  Property<std::string> RTFData;

  // The text, paragraphs separated by a line feed.
  std::string Text() const;
  int StyleRunCount() const;
  fw::StyleRun StyleRun(int index) const;  // OutOfBoundsException outside 0..StyleRunCount-1
  int ParagraphCount() const;
  fw::Paragraph Paragraph(int index) const;  // OutOfBoundsException outside 0..ParagraphCount-1

  // Only a text area makes its styled text; a styled text outlives its text area as an empty one.
  explicit StyledText(TextArea* area);

 private:
  friend class TextArea;
  TextArea* area_;
};

}  // namespace fw
