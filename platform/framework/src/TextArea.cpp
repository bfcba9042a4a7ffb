// The text area (a QTextEdit) and its styled text. RTF goes through the framework's own reader
// straight into the Qt document, run by run: no HTML or other format in between.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <optional>

#include "Native.h"
#include "framework/Controls.h"
#include "rtf/RtfReader.h"

namespace fw {

namespace {

// The native widget is the QTextEdit that NewTextEdit made, so the cast is unchecked; callers that
// may run after the widget is gone test the result for null.
QTextEdit* EditOf(const TextArea& area) { return static_cast<QTextEdit*>(area.Native().widget.data()); }

// Channels are copied one by one and alpha is not carried, so every QColor made here is opaque.
QColor ToQColor(const Color& c) { return QColor(c.Red, c.Green, c.Blue); }
Color FromQColor(const QColor& c) { return Color::RGB(c.red(), c.green(), c.blue()); }
QColor ToQColor(const rtf::Rgb& c) { return QColor(c.red, c.green, c.blue); }

Qt::Alignment ToQt(rtf::Alignment a) {
  switch (a) {
    case rtf::Alignment::Center: return Qt::AlignHCenter;
    case rtf::Alignment::Right: return Qt::AlignRight;
    case rtf::Alignment::Justified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
  }
}

// Checks the horizontal flags in a fixed order: centre, then right, then justified. A block with
// no horizontal flag, or with only AlignLeft, reads as kLeft.
int FromQt(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return TextAlignment::kCentre;
  if (a & Qt::AlignRight) return TextAlignment::kRight;
  if (a & Qt::AlignJustify) return TextAlignment::kJustified;
  return TextAlignment::kLeft;
}

// The family of an RTF font name. Mac files name fonts by their PostScript names
// ("Helvetica-Bold": the style is in \b and \i as well); a name beginning with "." is the Mac's
// system font, which here is the text area's own.
QString FamilyOf(const std::string& fontName) {
  // An empty result tells FormatOf to keep the base font's family.
  if (fontName.empty() || fontName[0] == '.') return {};
  QString name = QString::fromStdString(fontName).trimmed();
  // "Helvetica-Bold" has its dash at 9 and becomes "Helvetica"; a name that starts with '-' has
  // its dash at 0 and stays whole.
  if (qsizetype dash = name.indexOf(QLatin1Char('-')); dash > 0) name.truncate(dash);
  return name;
}

// A run keeps the family its document names; the Mac's interface faces are drawn in the face that
// stands in for them here, never in the desktop's wider sans-serif.
QStringList FamiliesOf(const QString& family) {
  // The second family is the fallback Qt tries when the first is not installed.
  if (detail::IsMacInterfaceFamily(family.toStdString())) return {family, detail::SystemFamily()};
  return {family};
}

QTextCharFormat FormatOf(const rtf::CharStyle& style, const QFont& base) {
  QFont font = base;
  if (QString family = FamilyOf(style.font); !family.isEmpty()) font.setFamilies(FamiliesOf(family));
  // One point, one pixel, as everywhere in the framework; half points round up.
  font.setPixelSize(std::max(1, (style.halfPoints + 1) / 2));
  font.setBold(style.bold);
  font.setItalic(style.italic);
  font.setUnderline(style.underline);
  QTextCharFormat format;
  // FontPropertiesAll writes every property of the merged font, the base's included, into the
  // format, so runs do not follow later changes to the widget's default font.
  format.setFont(font, QTextCharFormat::FontPropertiesAll);
  // A run without its own colour gets no foreground property; StyleRun reads that absence as the
  // area's TextColor.
  if (style.hasColor) format.setForeground(ToQColor(style.color));
  if (style.hasBackColor) format.setBackground(ToQColor(style.backColor));
  return format;
}

// Replaces the whole document. The edit is done in one block, and the undo history is cleared
// afterwards, so the user cannot undo back to the old text.
void Fill(QTextEdit& edit, const rtf::Document& doc) {
  QTextDocument& target = *edit.document();
  target.clear();
  QTextCursor cursor(&target);
  cursor.beginEditBlock();
  const QFont base = edit.font();
  for (size_t p = 0; p < doc.paragraphs.size(); ++p) {
    const rtf::Paragraph& paragraph = doc.paragraphs[p];
    QTextBlockFormat block;
    block.setAlignment(ToQt(paragraph.alignment));
    // clear() leaves one empty block. The first paragraph reuses it and each later one inserts a
    // new block, so N paragraphs give N blocks.
    if (p == 0) cursor.setBlockFormat(block);
    else cursor.insertBlock(block);
    for (const rtf::Run& run : paragraph.runs) cursor.insertText(QString::fromStdString(run.text), FormatOf(run.style, base));
  }
  cursor.endEditBlock();
  target.clearUndoRedoStacks();
}

QTextEdit* NewTextEdit() {
  // It starts with Tab moving the focus; AcceptTabs turns that off.
  auto* edit = new QTextEdit(detail::Nursery());
  edit->setFocusPolicy(Qt::StrongFocus);
  edit->setTabChangesFocus(true);
  return edit;
}

template <class F>
void ForEachBlock(const TextArea* area, F&& f) {
  // A StyledText whose area has been destroyed has a null area_ and visits no blocks.
  if (!area) return;
  for (QTextBlock b = EditOf(*area)->document()->begin(); b.isValid(); b = b.next()) f(b);
}

}  // namespace

// ---- TextArea -------------------------------------------------------------------------------

TextArea::TextArea()
    : Control(std::make_unique<detail::ControlNative>(NewTextEdit())), styled_(New<fw::StyledText>(this)) {
  QTextEdit* edit = EditOf(*this);
  // The handler ignores the value it is given and rebuilds the whole font from the area's
  // properties. Because it is generic, the one lambda serves the bool properties and the others
  // alike.
  auto font = [this](const auto&) {
    if (QTextEdit* e = EditOf(*this)) e->setFont(detail::FontFor(*this));
  };
  for (Property<bool>* p : {&Bold, &Italic, &Underline}) p->OnSet(font);
  TextFont.OnSet(font);
  TextUnit.OnSet(font);
  TextSize.OnSet(font);
  // Runs the handler once, so the widget starts from the properties' current values.
  font(0);

  auto colours = [this](const auto&) {
    QTextEdit* e = EditOf(*this);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, ToQColor(BackColor));
    pal.setColor(QPalette::Text, ToQColor(TextColor));
    // Selection shows only while the area has the focus.
    QColor inactive = HideSelection ? pal.color(QPalette::Active, QPalette::Base) : pal.color(QPalette::Active, QPalette::Highlight);
    pal.setColor(QPalette::Inactive, QPalette::Highlight, inactive);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 HideSelection ? ToQColor(TextColor) : pal.color(QPalette::Active, QPalette::HighlightedText));
    e->setPalette(pal);
  };
  BackColor.OnSet(colours);
  TextColor.OnSet(colours);
  HideSelection.OnSet(colours);
  colours(0);

  // setPlainText also fires textChanged, so Text is reflected back from the widget's plain text
  // just as it is when the user types.
  Text.OnSet([this](const std::string& t) { EditOf(*this)->setPlainText(QString::fromStdString(t)); });
  QObject::connect(edit, &QTextEdit::textChanged, [this] {
    if (QTextEdit* e = EditOf(*this)) Text.Reflect(e->toPlainText().toStdString());
  });
  // With this off, Qt turns pasted or dropped rich text into plain text.
  Styled.OnSet([this](const bool& s) { EditOf(*this)->setAcceptRichText(s); });
  ReadOnly.OnSet([this](const bool& r) { EditOf(*this)->setReadOnly(r); });
  Border.OnSet([this](const bool& b) { EditOf(*this)->setFrameShape(b ? QFrame::StyledPanel : QFrame::NoFrame); });
  ScrollbarHorizontal.OnSet([this](const bool& s) {
    EditOf(*this)->setHorizontalScrollBarPolicy(s ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  });
  ScrollbarVertical.OnSet([this](const bool& s) {
    EditOf(*this)->setVerticalScrollBarPolicy(s ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  });
  // The scroll-bar properties are assigned their current values so that the handlers just
  // registered can apply them to the widget.
  ScrollbarHorizontal = ScrollbarHorizontal.Get();
  ScrollbarVertical = ScrollbarVertical.Get();
  UseFocusRing.OnSet([this](const bool& f) { EditOf(*this)->setAttribute(Qt::WA_MacShowFocusRect, f); });
  // Accepting tabs means Tab inserts a tab character instead of moving the focus, hence the
  // inverted flag.
  AcceptTabs.OnSet([this](const bool& a) { EditOf(*this)->setTabChangesFocus(!a); });
  TabStop.OnSet([this](const bool& t) { EditOf(*this)->setFocusPolicy(t ? Qt::StrongFocus : Qt::ClickFocus); });
  Alignment.OnSet([this](const int& a) {
    QTextDocument* d = EditOf(*this)->document();
    QTextOption option = d->defaultTextOption();
    // This sets only the document's default alignment; blocks that Fill gave their own alignment
    // keep it.
    option.setAlignment(detail::HorizontalAlignment(a));
    d->setDefaultTextOption(option);
  });

  // Setting RTF parses it and replaces the whole text; the resulting textChanged updates Text.
  styled_->RTFData.OnSet([this](const std::string& rtf) { Fill(*EditOf(*this), rtf::Read(rtf)); });
}

TextArea::~TextArea() {
  // The StyledText can outlive the area. Clearing area_ makes its readers answer empty or throw,
  // and removing the handler stops RTF sets from reaching the destroyed area.
  styled_->area_ = nullptr;
  styled_->RTFData.OnSet(nullptr);
}

// ---- StyledText -----------------------------------------------------------------------------

StyledText::StyledText(TextArea* area) : area_(area) {}

std::string StyledText::Text() const {
  std::string out;
  bool first = true;
  // Blocks are joined with '\n' and no newline is added at the end: blocks "a" and "b" give
  // "a\nb".
  ForEachBlock(area_, [&](const QTextBlock& b) {
    if (!first) out += '\n';
    first = false;
    out += b.text().toStdString();
  });
  return out;
}

int StyledText::ParagraphCount() const {
  if (!area_) return 0;
  const QTextDocument* d = EditOf(*area_)->document();
  // A QTextDocument always has at least one block, so an empty one counts as 0 paragraphs, not 1.
  return d->isEmpty() ? 0 : d->blockCount();
}

fw::Paragraph StyledText::Paragraph(int index) const {
  // The bound comes from ParagraphCount, so a missing area or an empty document throws for every
  // index.
  if (index < 0 || index >= ParagraphCount()) throw OutOfBoundsException("Paragraph " + std::to_string(index));
  QTextBlock b = EditOf(*area_)->document()->findBlockByNumber(index);
  return fw::Paragraph{b.text().toStdString(), FromQt(b.blockFormat().alignment())};
}

int StyledText::StyleRunCount() const {
  int n = 0;
  ForEachBlock(area_, [&](const QTextBlock& b) {
    // Each fragment is a stretch with one character format. Qt merges neighbouring text that has
    // equal formats, so this count can be lower than the number of runs in the RTF.
    for (auto it = b.begin(); !it.atEnd(); ++it) n += it.fragment().isValid();
  });
  return n;
}

fw::StyleRun StyledText::StyleRun(int index) const {
  std::optional<fw::StyleRun> found;
  int n = 0;
  ForEachBlock(area_, [&](const QTextBlock& b) {
    // Runs are numbered across blocks in the same order StyleRunCount counts them; the loop stops
    // once the run is found.
    for (auto it = b.begin(); !it.atEnd() && !found; ++it) {
      QTextFragment fragment = it.fragment();
      if (!fragment.isValid() || n++ != index) continue;
      QTextCharFormat format = fragment.charFormat();
      QFont font = format.font();
      fw::StyleRun run;
      run.Text = fragment.text().toStdString();
      run.Font = font.family().toStdString();
      // FormatOf always sets a pixel size. Text without one, such as typed text in the widget's
      // default font, reports -1 here and falls back to its point size.
      run.Size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
      run.Bold = font.bold();
      run.Italic = font.italic();
      run.Underline = font.underline();
      run.TextColor = format.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(format.foreground().color())
                                                                        : area_->TextColor.Get();
      run.HasBackColor = format.hasProperty(QTextFormat::BackgroundBrush);
      if (run.HasBackColor) run.BackColor = FromQColor(format.background().color());
      found = run;
    }
  });
  // Reached when there is no area or when the index is negative or not below StyleRunCount.
  if (!found) throw OutOfBoundsException("StyleRun " + std::to_string(index));
  return *found;
}

}  // namespace fw
