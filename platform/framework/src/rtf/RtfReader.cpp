/*
 * Reads an RTF text in one forward pass over its bytes and builds paragraphs of styled runs. Read
 * hands each byte to the group, control-sequence or literal handlers. Control words become a Word
 * through Lookup, and Apply sets them on the current GroupState, which OpenGroup pushes and
 * CloseGroup restores. The font and colour tables fill maps that last for the whole document. Char
 * starts a new run whenever the group's format changes, resolving it against those tables at that
 * moment. EndParagraph moves each finished paragraph into the document.
 */
#include "rtf/RtfReader.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "rtf/CodePages.h"

namespace fw::rtf {

namespace {

// Where Char sends characters: Text into runs, FontTable into the open font's name, and nowhere
// for ColorTable and Skip.
enum class Destination { Text, FontTable, ColorTable, Skip };

// The character formatting a group carries, before the tables resolve font and colours.
struct Format {
  int font = -1;  // -1: the document's default font (\deff)
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false;
  int color = 0, backColor = 0;  // indexes into the colour table
  // Char compares formats to decide where a new run begins.
  bool operator==(const Format&) const = default;
};

// Everything a group changes; '{' copies it onto the stack and '}' restores it.
struct GroupState {
  Format format;
  Alignment alignment = Alignment::Left;
  int unicodeSkip = 1;  // \uc: characters of fallback after each \uN
  Destination destination = Destination::Text;
};

struct Font {
  std::string name;
  // CodePage falls back to the document's code page when this is 0.
  int codePage = 0;  // 0: the document's
};

enum class Word {
  Unknown,
  // destinations
  FontTable, ColorTable, SkippedDestination,
  // document
  Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, Bin,
  // font and colour tables
  Charset, Red, Green, Blue,
  // characters
  Par, Line, Tab, Unicode, UnicodeSkip, EmDash, EnDash, Bullet, LeftQuote, RightQuote, LeftDoubleQuote,
  RightDoubleQuote, EmSpace, EnSpace, QuarterEmSpace,
  // character formatting
  Plain, Bold, Italic, Underline, UnderlineNone, FontSize, FontNumber, Color, BackColor,
  // paragraph formatting
  Pard, AlignLeft, AlignCenter, AlignRight, AlignJustified,
};

// Names match exactly and case-sensitively; any other name gives Unknown, which Apply ignores.
Word Lookup(std::string_view name) {
  static const std::unordered_map<std::string_view, Word> words = {
      {"fonttbl", Word::FontTable}, {"colortbl", Word::ColorTable},
      // Destinations that hold no text of the document.
      {"stylesheet", Word::SkippedDestination}, {"info", Word::SkippedDestination},
      {"pict", Word::SkippedDestination}, {"object", Word::SkippedDestination},
      {"header", Word::SkippedDestination}, {"headerl", Word::SkippedDestination},
      {"headerr", Word::SkippedDestination}, {"headerf", Word::SkippedDestination},
      {"footer", Word::SkippedDestination}, {"footerl", Word::SkippedDestination},
      {"footerr", Word::SkippedDestination}, {"footerf", Word::SkippedDestination},
      {"footnote", Word::SkippedDestination}, {"annotation", Word::SkippedDestination},
      {"fldinst", Word::SkippedDestination}, {"listtable", Word::SkippedDestination},
      {"listoverridetable", Word::SkippedDestination}, {"revtbl", Word::SkippedDestination},
      {"rsidtbl", Word::SkippedDestination}, {"filetbl", Word::SkippedDestination},
      {"generator", Word::SkippedDestination}, {"xmlnstbl", Word::SkippedDestination},
      {"themedata", Word::SkippedDestination}, {"colorschememapping", Word::SkippedDestination},
      {"latentstyles", Word::SkippedDestination}, {"datastore", Word::SkippedDestination},
      {"nonshppict", Word::SkippedDestination},
      {"ansi", Word::Ansi}, {"mac", Word::Mac}, {"pc", Word::Pc}, {"pca", Word::Pca},
      {"ansicpg", Word::AnsiCodePage}, {"deff", Word::DefaultFont}, {"bin", Word::Bin},
      {"fcharset", Word::Charset}, {"red", Word::Red}, {"green", Word::Green}, {"blue", Word::Blue},
      {"par", Word::Par}, {"line", Word::Line}, {"tab", Word::Tab},
      {"u", Word::Unicode}, {"uc", Word::UnicodeSkip},
      {"emdash", Word::EmDash}, {"endash", Word::EnDash}, {"bullet", Word::Bullet},
      {"lquote", Word::LeftQuote}, {"rquote", Word::RightQuote},
      {"ldblquote", Word::LeftDoubleQuote}, {"rdblquote", Word::RightDoubleQuote},
      {"emspace", Word::EmSpace}, {"enspace", Word::EnSpace}, {"qmspace", Word::QuarterEmSpace},
      {"plain", Word::Plain}, {"b", Word::Bold}, {"i", Word::Italic}, {"ul", Word::Underline},
      {"ulnone", Word::UnderlineNone}, {"fs", Word::FontSize}, {"f", Word::FontNumber},
      {"cf", Word::Color}, {"cb", Word::BackColor},
      {"pard", Word::Pard}, {"ql", Word::AlignLeft}, {"qc", Word::AlignCenter},
      {"qr", Word::AlignRight}, {"qj", Word::AlignJustified},
  };
  auto it = words.find(name);
  return it == words.end() ? Word::Unknown : it->second;
}

// The single character a symbol word stands for; 0 for any other word.
char32_t SymbolOf(Word w) {
  switch (w) {
    case Word::Line: return 0x2028;
    case Word::Tab: return U'\t';
    case Word::EmDash: return 0x2014;
    case Word::EnDash: return 0x2013;
    case Word::Bullet: return 0x2022;
    case Word::LeftQuote: return 0x2018;
    case Word::RightQuote: return 0x2019;
    case Word::LeftDoubleQuote: return 0x201C;
    case Word::RightDoubleQuote: return 0x201D;
    case Word::EmSpace: return 0x2003;
    case Word::EnSpace: return 0x2002;
    case Word::QuarterEmSpace: return 0x2005;
    default: return 0;
  }
}

// A font's \fcharset, as a code page; 0 for the document's own.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 77: return 10000;
    case 204: return 1251;
    case 238: return 1250;
    default: return 0;
  }
}

// For example, U+2014 is below 0x10000 and becomes the three bytes E2 80 94.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// -1 marks a byte that is not a hex digit; HexByte stops on it.
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  // The loop stops at the end of the input or once the document's outermost group closes; bytes
  // after that are not read.
  Document Read() {
    while (pos_ < in_.size() && !done_) {
      unsigned char c = static_cast<unsigned char>(in_[pos_++]);
      switch (c) {
        case '{': OpenGroup(); break;
        case '}': CloseGroup(); break;
        case '\\': ControlSequence(); break;
        case '\r':
        case '\n': break;  // line ends in RTF source are layout, not text
        default: Literal(c);
      }
    }
    // At the end of the input, the last paragraph is kept only if it has runs.
    EndParagraph(false);
    return std::move(doc_);
  }

 private:
  // ---- groups ----------------------------------------------------------------------------

  void OpenGroup() {
    unicodeSkipLeft_ = 0;
    // Once one group overflows, every nested '{' counts too, so each '}' can unwind the count
    // before the stack is touched again.
    if (overflow_ > 0 || stack_.size() >= static_cast<size_t>(kMaxDepth)) {
      ++overflow_;  // too deep: the group is read for its end and otherwise skipped
      return;
    }
    // The document's own '{' pushes the initial state, so the stack holds one entry while the
    // document's top level is read.
    stack_.push_back(state_);
  }

  void CloseGroup() {
    unicodeSkipLeft_ = 0;
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    // For "{\rtf1 {\b x} y}": the inner '}' pops back to one entry, and the last '}' ends the
    // document. A '}' with an empty stack also ends it.
    if (stack_.size() <= 1) {
      done_ = true;  // the document's own group ends the document
      return;
    }
    state_ = stack_.back();
    stack_.pop_back();
  }

  bool Skipping() const { return overflow_ > 0 || state_.destination == Destination::Skip; }

  // A character of fallback text after \uN is left out; braces end the fallback.
  bool TakeFallback() {
    // Each literal, hex byte, control symbol or control word counts as one character of fallback.
    if (unicodeSkipLeft_ == 0) return false;
    --unicodeSkipLeft_;
    return true;
  }

  // ---- tokens ----------------------------------------------------------------------------

  void Literal(unsigned char c) {
    if (Skipping() || TakeFallback()) return;
    // ';' ends a font entry: its name takes no more characters until the next \f.
    if (c == ';' && state_.destination == Destination::FontTable) {
      fontNameOpen_ = false;
      return;
    }
    if (c == ';' && state_.destination == Destination::ColorTable) {
      EndColor();
      return;
    }
    // Control characters other than tab show nothing.
    if (c < 0x20 && c != '\t') return;
    Char(DecodeByte(CodePage(), c));
  }

  void ControlSequence() {
    // A backslash at the very end of the input is dropped.
    if (pos_ >= in_.size()) return;
    unsigned char c = static_cast<unsigned char>(in_[pos_]);
    if (IsLetter(c)) return ControlWord();
    ++pos_;
    // \' comes before the skip test, so that its two hex digits are always consumed.
    if (c == '\'') return HexByte();
    if (c == '*') {
      // {\*\dest ...}: a destination we may ignore; we read none of them.
      if (!Skipping()) state_.destination = Destination::Skip;
      return;
    }
    if (Skipping() || TakeFallback()) return;
    switch (c) {
      case '\\':
      case '{':
      case '}': Char(c); break;
      case '~': Char(0xA0); break;
      case '_': Char(0x2011); break;
      case '\r':
      // A backslash before a line end acts as \par.
      case '\n': Apply(Word::Par, false, 0); break;
      default: break;  // \- (optional hyphen) and other symbols show nothing
    }
  }

  // For \'e9 the value is 14*16+9 = 233, decoded in the current code page. If only the first digit
  // is valid, it is consumed and the byte is dropped.
  void HexByte() {
    int value = 0;
    for (int n = 0; n < 2; ++n) {
      int digit = pos_ < in_.size() ? HexValue(static_cast<unsigned char>(in_[pos_])) : -1;
      if (digit < 0) return;  // a broken \'h: dropped
      value = value * 16 + digit;
      ++pos_;
    }
    if (Skipping() || TakeFallback() || state_.destination == Destination::ColorTable) return;
    Char(DecodeByte(CodePage(), static_cast<unsigned char>(value)));
  }

  void ControlWord() {
    size_t start = pos_;
    while (pos_ < in_.size() && IsLetter(static_cast<unsigned char>(in_[pos_]))) ++pos_;
    std::string_view name = in_.substr(start, pos_ - start);
    bool hasParam = false, negative = false;
    int64_t param = 0;
    // '-' counts as a sign only when a digit follows it.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(static_cast<unsigned char>(in_[pos_ + 1]))) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(static_cast<unsigned char>(in_[pos_]))) {
      hasParam = true;
      // At most INT32_MAX, so the negation below still fits an int.
      param = std::min<int64_t>(param * 10 + (in_[pos_] - '0'), INT32_MAX);  // saturates
      ++pos_;
    }
    // So "\b text" adds "text" with no leading space.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word
    int value = static_cast<int>(negative ? -param : param);

    Word w = Lookup(name);
    // \bin comes before the skip test, so its data is stepped over in skipped destinations too;
    // the word and its data count as a single fallback character.
    if (w == Word::Bin) {
      // Binary data follows; it is never text. Never more than is left of the input.
      if (value > 0) pos_ += std::min<size_t>(static_cast<size_t>(value), in_.size() - pos_);
      TakeFallback();
      return;
    }
    if (Skipping() || TakeFallback()) return;
    Apply(w, hasParam, value);
  }

  // The first switch holds words that count in every destination; the others act only in the
  // destination they belong to.
  void Apply(Word w, bool hasParam, int value) {
    Format& f = state_.format;
    // "\b" and "\b1" turn a flag on; "\b0" turns it off.
    auto flag = [&] { return !hasParam || value != 0; };
    switch (w) {
      case Word::FontTable:
        state_.destination = Destination::FontTable;
        return;
      case Word::ColorTable:
        state_.destination = Destination::ColorTable;
        // Each \colortbl starts its table afresh.
        colors_.clear();
        return;
      case Word::SkippedDestination: state_.destination = Destination::Skip; return;
      case Word::Unicode:
        if (!hasParam) return;
        UnicodeChar(value < 0 ? value + 0x10000 : value);
        unicodeSkipLeft_ = state_.unicodeSkip;
        return;
      case Word::UnicodeSkip: state_.unicodeSkip = std::clamp(value, 0, 255); return;
      default: break;
    }
    if (state_.destination == Destination::FontTable) return FontTableWord(w, value);
    if (state_.destination == Destination::ColorTable) return ColorTableWord(w, value);
    // Symbols appear as text only outside the tables.
    if (char32_t symbol = SymbolOf(w)) return Char(symbol);
    switch (w) {
      case Word::Ansi: codePage_ = 1252; break;
      case Word::Mac: codePage_ = 10000; break;
      case Word::Pc: codePage_ = 437; break;
      case Word::Pca: codePage_ = 850; break;
      case Word::AnsiCodePage:
        // \ansicpg0 or a negative value leaves the code page as it was.
        if (value > 0) codePage_ = value;
        break;
      case Word::DefaultFont: defaultFont_ = value; break;
      case Word::Par: EndParagraph(true); break;
      // \plain resets font, size, flags and colours, but not alignment.
      case Word::Plain: f = Format{}; break;
      case Word::Bold: f.bold = flag(); break;
      case Word::Italic: f.italic = flag(); break;
      case Word::Underline: f.underline = flag(); break;
      case Word::UnderlineNone: f.underline = false; break;
      // \fs0 or a bare \fs gives 24; \fs1000 is cut to 800.
      case Word::FontSize: f.halfPoints = value > 0 ? std::clamp(value, kMinHalfPoints, kMaxHalfPoints) : 24; break;
      case Word::FontNumber: f.font = value; break;
      case Word::Color: f.color = value; break;
      case Word::BackColor: f.backColor = value; break;
      // Alignment is the only paragraph property kept, so \pard only resets it.
      case Word::Pard: state_.alignment = Alignment::Left; break;
      case Word::AlignLeft: state_.alignment = Alignment::Left; break;
      case Word::AlignCenter: state_.alignment = Alignment::Center; break;
      case Word::AlignRight: state_.alignment = Alignment::Right; break;
      case Word::AlignJustified: state_.alignment = Alignment::Justified; break;
      default: break;  // a word we do not know, or one that does not belong here
    }
  }

  // ---- tables ----------------------------------------------------------------------------

  void FontTableWord(Word w, int value) {
    if (w == Word::FontNumber) {
      fontNameOpen_ = fonts_.size() < static_cast<size_t>(kMaxFonts) || fonts_.count(value) > 0;
      if (fontNameOpen_) {
        fontId_ = value;
        fonts_[value] = Font{};
      }
    } else if (w == Word::Charset && fontNameOpen_) {
      // Applies to the font that the last accepted \f opened.
      fonts_[fontId_].codePage = CodePageOfCharset(value);
    }
  }

  void ColorTableWord(Word w, int value) {
    // Parts are clamped to 0..255; any one of them makes the entry a given colour.
    uint8_t part = static_cast<uint8_t>(std::clamp(value, 0, 255));
    if (w == Word::Red) color_.red = part;
    else if (w == Word::Green) color_.green = part;
    else if (w == Word::Blue) color_.blue = part;
    else return;
    colorGiven_ = true;
  }

  // For "{\colortbl;\red255\green0\blue0;}" the table becomes [auto, red], so \cf0 is auto and
  // \cf1 is red. Past kMaxColors an entry is dropped, but its parts are still reset.
  void EndColor() {
    // An entry without parts is "auto": the text area's own colour.
    if (colors_.size() < static_cast<size_t>(kMaxColors)) colors_.push_back(colorGiven_ ? std::optional<Rgb>(color_) : std::nullopt);
    color_ = Rgb{};
    colorGiven_ = false;
  }

  // A negative id stands for \deff; nullptr when the table has no such font.
  const Font* FontOf(int id) const {
    auto it = fonts_.find(id < 0 ? defaultFont_ : id);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  // Looked up for each character, so a \f switch changes how later bytes decode.
  int CodePage() const {
    const Font* font = FontOf(state_.format.font);
    return font && font->codePage ? font->codePage : codePage_;
  }

  std::optional<Rgb> ColorAt(int index) const {
    // An index outside the table gives no colour, so the text area's own applies.
    if (index < 0 || static_cast<size_t>(index) >= colors_.size()) return std::nullopt;
    return colors_[static_cast<size_t>(index)];
  }

  // Called only when a run starts, with the tables as they are then; a font missing from the table
  // leaves the name empty.
  CharStyle Resolve(const Format& f) const {
    CharStyle s;
    if (const Font* font = FontOf(f.font)) s.font = font->name;
    s.halfPoints = f.halfPoints;
    s.bold = f.bold;
    s.italic = f.italic;
    s.underline = f.underline;
    if (auto c = ColorAt(f.color)) {
      s.hasColor = true;
      s.color = *c;
    }
    if (auto c = ColorAt(f.backColor)) {
      s.hasBackColor = true;
      s.backColor = *c;
    }
    return s;
  }

  // ---- text ------------------------------------------------------------------------------

  // \uN: UTF-16 code units; a surrogate pair makes one character, a lone half is U+FFFD.
  void UnicodeChar(int unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high half after another pending high half turns the first into U+FFFD.
      FlushSurrogate();
      highSurrogate_ = static_cast<char32_t>(unit);
      return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF && highSurrogate_) {
      char32_t c = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + static_cast<char32_t>(unit - 0xDC00);
      highSurrogate_ = 0;
      return Char(c);
    }
    // A lone low half, a negative unit or one above 0x10FFFF becomes U+FFFD.
    Char(unit >= 0 && unit <= 0x10FFFF && !(unit >= 0xDC00 && unit <= 0xDFFF) ? static_cast<char32_t>(unit) : 0xFFFD);
  }

  void FlushSurrogate() {
    if (!highSurrogate_) return;
    highSurrogate_ = 0;
    Char(0xFFFD);
  }

  // Any other character first turns a pending high half into U+FFFD.
  void Char(char32_t c) {
    FlushSurrogate();
    if (c == 0) return;
    if (state_.destination == Destination::FontTable) {
      std::string* name = fontNameOpen_ ? &fonts_[fontId_].name : nullptr;
      // Leading spaces are dropped. The length is checked before appending, so a name can end up
      // to three bytes past kMaxFontName.
      if (name && name->size() < kMaxFontName && !(name->empty() && c == ' ')) AppendUtf8(*name, c);
      return;
    }
    if (state_.destination != Destination::Text) return;
    // Formats are compared rather than resolved styles, so a change to the tables alone does not
    // split a run.
    if (paragraph_.runs.empty() || runFormat_ != state_.format) {
      paragraph_.runs.push_back(Run{{}, Resolve(state_.format)});
      runFormat_ = state_.format;
    }
    AppendUtf8(paragraph_.runs.back().text, c);
  }

  // \par ends a paragraph, empty or not; the end of the text keeps the last one if it holds text.
  void EndParagraph(bool explicitEnd) {
    FlushSurrogate();
    if (!explicitEnd && paragraph_.runs.empty()) return;
    // The alignment in force at the paragraph's end applies to the whole paragraph.
    paragraph_.alignment = state_.alignment;
    doc_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = Paragraph{};
  }

  std::string_view in_;
  size_t pos_ = 0;
  bool done_ = false;

  std::vector<GroupState> stack_;  // the states of the enclosing groups
  GroupState state_;
  // While this is nonzero, Skipping holds and braces only adjust the count.
  size_t overflow_ = 0;  // open groups beyond kMaxDepth
  int unicodeSkipLeft_ = 0;
  // A pending high surrogate, or 0 when none is pending.
  char32_t highSurrogate_ = 0;

  // 1252 until \ansi, \mac, \pc, \pca or \ansicpg sets it.
  int codePage_ = 1252;
  int defaultFont_ = 0;
  std::map<int, Font> fonts_;
  int fontId_ = 0;
  bool fontNameOpen_ = false;
  // nullopt entries are "auto" colours.
  std::vector<std::optional<Rgb>> colors_;
  // The parts of the colour entry being read, kept until its ';'.
  Rgb color_;
  bool colorGiven_ = false;

  Document doc_;
  Paragraph paragraph_;
  // The format of the current paragraph's last run.
  Format runFormat_;
};

}  // namespace

Document Read(std::string_view rtf) {
  // The check is case-sensitive, and it runs before any Reader is made.
  if (!rtf.starts_with("{\\rtf")) return {};
  return Reader(rtf).Read();
}

}  // namespace fw::rtf
