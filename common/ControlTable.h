// How the program's windows declare themselves: the window's properties, then a table of its
// controls in creation order, one row a control. A row names only what sets its control apart from
// what every control of its kind has; the builder makes the controls row by row, each in the same
// three steps: what is set in code when the control is made (a canvas's picture, the text unit and
// a text size), then its declared properties, then the bindings of its events to the window.
//
//   const ControlRow kControls[] = {
//       Label("StaticText1", {42, 181, 150, 20}, 0, "CPU"),
//       Button("PushButton1", {42, 437, 187, 20}, 25, "PPC-Programme suchen").OnAction(&W::PushButton1_Action),
//   };
//   BuildControls(*this, kControls);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "framework/Event.h"
#include "framework/Window.h"

// ---- the window -------------------------------------------------------------------------------

// A window's declared properties. Every window of the program has a plain frame, a close box and
// no zoom box, is placed by the system, and shows its menu bar; each names what else it has.
struct WindowProperties {
  std::string title;
  int width = 0, height = 0;
  int minWidth = 64, minHeight = 64, maxWidth = 32000, maxHeight = 32000;
  bool composite = false;
  bool hasBackColor = false;
  uint32_t backColor = 0xFFFFFF;
  bool visible = true;
  bool resizeable = false;
  bool liveResize = true;
};
void DeclareWindow(fw::Window& w, const WindowProperties& p);

// ---- its controls -----------------------------------------------------------------------------

enum class ControlKind {
  kLabel,
  kCanvas,    // shows a picture, or draws itself; takes no focus
  kBanner,    // the publisher's banner
  kButton,
  kList,
  kBar,       // a progress bar
  kTimer,     // no widget: only its period; off until its window turns it on
  kQuery,     // a metadata query; no widget, no settings
  kWebView,
  kTextArea,
};

// Edges held to the window's.
enum Lock : unsigned { kLockLeft = 1, kLockTop = 2, kLockRight = 4, kLockBottom = 8, kLockAll = 15 };

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

// How a control's text looks. Texts are plain, in the font "System", black and left-aligned unless
// their look says otherwise. A size other than 0 is set in code when the control is made.
struct TextLook {
  const char* font = "System";
  double size = 0;
  uint32_t color = 0x000000;
  bool bold = false;
  int align = fw::TextAlignment::kLeft;
  bool multiline = false;
};

// Binds one event of a control to a method of its window.
using EventBinding = std::function<void(fw::Window&, fw::Control&)>;

struct ControlRow {
  ControlKind kind;
  const char* name;
  Bounds at;
  int tabIndex = 0;
  unsigned locks = 0;
  const char* text = "";  // a label's text, a button's caption, a list's headings, a text area's text
  std::optional<TextLook> look;  // none: the look the table gives its texts
  fw::Ref<fw::Picture> (*backdrop)() = nullptr;  // a canvas's picture, set when it is made
  bool visible = true;
  bool enabled = true;
  // True for every control but labels and text areas, unless the row says otherwise.
  std::optional<bool> autoDeactivate;
  const char* initialParent = "";
  int columns = 1;              // a list's columns
  const char* columnWidths = "";
  int period = 0;               // a timer's, in milliseconds
  std::vector<EventBinding> events;

  ControlRow& Locked(unsigned edges) {
    locks = edges;
    return *this;
  }
  ControlRow& Looks(const TextLook& l) {
    look = l;
    return *this;
  }
  ControlRow& Hidden() {
    visible = false;
    return *this;
  }
  ControlRow& Disabled() {
    enabled = false;
    return *this;
  }
  ControlRow& AutoDeactivate(bool value) {
    autoDeactivate = value;
    return *this;
  }
  ControlRow& InParent(const char* parent) {
    initialParent = parent;
    return *this;
  }
  ControlRow& Picture(fw::Ref<fw::Picture> (*picture)()) {
    backdrop = picture;
    return *this;
  }
  ControlRow& Columns(int count, const char* widths) {
    columns = count;
    columnWidths = widths;
    return *this;
  }
  // Binds the control's event to the window's method; the window is the method's class.
  template <class C, class Signature, class W, class R, class... A>
  ControlRow& On(fw::Event<Signature> C::*event, R (W::*handler)(A...)) {
    events.push_back([event, handler](fw::Window& w, fw::Control& c) {
      (static_cast<C&>(c).*event).Bind(&static_cast<W&>(w), handler);
    });
    return *this;
  }
  // The events the program's controls have, each bound to a method taking the control's class.
  template <class W, class C>
  ControlRow& OnAction(void (W::*handler)(C&)) {
    return On(&C::Action, handler);
  }
  template <class W, class C>
  ControlRow& OnOpen(void (W::*handler)(C&)) {
    return On(&C::Open, handler);
  }
  template <class W, class C>
  ControlRow& OnChange(void (W::*handler)(C&)) {
    return On(&C::Change, handler);
  }
  // A click: MouseDown, which answers True to have the MouseUp, and MouseUp.
  template <class W>
  ControlRow& OnClick(bool (W::*down)(fw::Canvas&, int, int), void (W::*up)(fw::Canvas&, int, int)) {
    return On(&fw::Canvas::MouseDown, down).On(&fw::Canvas::MouseUp, up);
  }
  // A binding of its own (menu handlers of the control, say).
  ControlRow& On(EventBinding binding) {
    events.push_back(std::move(binding));
    return *this;
  }
};

// Rows of each kind, with what every row of the kind needs.
ControlRow Label(const char* name, Bounds at, int tabIndex, const char* text);
ControlRow Canvas(const char* name, Bounds at, int tabIndex, fw::Ref<fw::Picture> (*backdrop)());
// The banner at the top of the window, 640 × 58 pixels.
ControlRow Banner(const char* name, int tabIndex);
// The help icon: a 13 × 13 canvas showing button_fragezeichen.
ControlRow HelpIcon(const char* name, int left, int top, int tabIndex);
ControlRow Button(const char* name, Bounds at, int tabIndex, const char* caption);
// A list of hits: several rows may be selected, no sort column, headings shown.
ControlRow List(const char* name, Bounds at, int tabIndex, const char* headings);
ControlRow Bar(const char* name, Bounds at, int tabIndex);
ControlRow Timer(const char* name, int period);
ControlRow Query(const char* name);
ControlRow WebView(const char* name, Bounds at, int tabIndex);
// Styled text for reading: read-only, without border, scroll bars or focus ring.
ControlRow TextArea(const char* name, Bounds at, int tabIndex);

// Makes the rows' controls in their order and adds each to the window under its name; texts whose
// row names no look of its own look as `texts` says.
void BuildControls(fw::Window& window, std::span<const ControlRow> rows, const TextLook& texts = {});
