// Controls. Each control is a model object with properties; a write updates its native widget.
// A class's own events are virtual Event_ methods; control events (Action, MouseDown, ...) are
// bound to methods of the window that created the control.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Color.h"
#include "framework/Event.h"
#include "framework/Menu.h"
#include "framework/Object.h"
#include "framework/Picture.h"
#include "framework/Property.h"
#include "framework/StyledText.h"

namespace fw {

class Window;

namespace detail {
struct ControlNative;
}

class Control : public Object {
 public:
  ~Control() override;

  const std::string& Name() const noexcept { return name_; }
  // The window the control was added to; nil before that and once the window has closed.
  fw::Window* TrueWindow() const noexcept { return window_.Get(); }
  // True once the control's window has closed. A closed control may still be held and written,
  // but it is inert: writes are kept and change nothing native, its events no longer fire.
  bool IsClosed() const noexcept { return closed_; }

  Property<int> Left, Top, Width, Height;
  Property<bool> LockLeft, LockTop, LockRight, LockBottom;
  Property<bool> Visible{true};
  Property<bool> Enabled{true};
  Property<bool> TabStop{true};
  Property<int> TabIndex;
  Property<int> TabPanelIndex;
  Property<bool> AutoDeactivate;
  Property<std::string> HelpTag;
  Property<std::string> InitialParent;

  void Refresh();
  // Whether the control, or a part of it, has the keyboard focus.
  bool HasFocus() const;

  // A handler for the menu item of that name while this control has the focus; True: handled.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HandleMenuCommand(const std::string& itemName);

  // Raised once when the control opens with its window.
  virtual void Event_Open() {}

  detail::ControlNative& Native() const noexcept { return *native_; }

  // Its window adds it under a name, and lets go of it when the window closes: the control then
  // lets go of the window and of its native events.
  void AddedTo(Badge<Window>, Window& window, const std::string& name);
  void CloseWithWindow(Badge<Window>);

 protected:
  explicit Control(std::unique_ptr<detail::ControlNative> native);
  // Called when the control has been added to its window.
  virtual void AttachedToWindow() {}
  // Called once when the control's window closes, after the control has let go of it.
  virtual void WindowClosed() {}

  // What a write of the property does natively; nothing once the control is closed.
  template <class T, class Apply>
  void OnWrite(Property<T>& property, Apply apply) {
    property.OnSet([this, apply](const T& value) {
      if (!closed_) apply(value);
    });
  }

 private:
  std::string name_;
  WeakRef<Window> window_;
  bool closed_ = false;
  std::unique_ptr<detail::ControlNative> native_;
  MenuHandlers menuHandlers_;
};

// Text settings shared by labels and buttons. TextUnit 0 is the framework's default unit (points);
// a TextSize of 0 is the default size of the font. "System" and "SmallSystem" are the system fonts.
struct TextStyle {
  Property<std::string> TextFont{"System"};
  Property<int> TextUnit;
  Property<double> TextSize;
  Property<bool> Bold, Italic, Underline;
};

class Label : public Control, public TextStyle {
 public:
  Label();
  Property<std::string> Text;
  Property<int> TextAlign{TextAlignment::kLeft};  // a TextAlignment
  Property<Color> TextColor;
  Property<bool> Multiline, Selectable, Transparent;
  Property<std::string> DataSource, DataField;

  Event<void(Label&)> Open;
  void Event_Open() override { Open.Raise(*this); }
};

class Canvas : public Control {
 public:
  Canvas();

  // Drawn from the canvas's top-left corner at its own size; nil shows none. The picture's name,
  // underscores read as spaces, is the canvas's name for screen readers.
  Property<Ref<Picture>> Backdrop;
  Property<bool> AcceptFocus, AcceptTabs;
  Property<bool> UseFocusRing{true};
  Property<bool> DoubleBuffer;
  Property<bool> EraseBackground{true};

  Event<void(Canvas&)> Open;
  Event<void(Canvas&, Graphics&)> Paint;
  Event<bool(Canvas&, int, int)> MouseDown;
  Event<void(Canvas&, int, int)> MouseDrag;
  Event<void(Canvas&, int, int)> MouseUp;

  void Event_Open() override { Open.Raise(*this); }
  virtual void Event_Paint(Graphics& g) { Paint.Raise(*this, g); }
  // True claims the click: the matching MouseUp then arrives wherever the button is released.
  virtual bool Event_MouseDown(int x, int y) { return MouseDown.Raise(*this, x, y); }
  virtual void Event_MouseDrag(int x, int y) { MouseDrag.Raise(*this, x, y); }
  virtual void Event_MouseUp(int x, int y) { MouseUp.Raise(*this, x, y); }
};

class PushButton : public Control, public TextStyle {
 public:
  PushButton();
  Property<std::string> Caption;
  Property<int> ButtonStyle;
  Property<bool> Default, Cancel;

  Event<void(PushButton&)> Action;
  Event<void(PushButton&)> Open;
  void Event_Open() override { Open.Raise(*this); }
  virtual void Event_Action() { Action.Raise(*this); }
  // Presses the button as a click would.
  void Push();
};

class ProgressBar : public Control {
 public:
  ProgressBar();
  Property<int> Value;
  Property<int> Maximum{100};
};

// A timer is a control without a widget. Its Mode says whether it is off, fires once or fires
// repeatedly, every Period milliseconds. Its Action runs on the event loop like every other event.
class Timer : public Control {
 public:
  static constexpr int kModeOff = 0;
  static constexpr int kModeOnce = 1;  // and then turns itself off
  static constexpr int kModeMultiple = 2;

  Timer();
  ~Timer() override;
  Property<int> Period{1000};
  Property<int> Mode{kModeMultiple};

  Event<void(Timer&)> Action;
  virtual void Event_Action() { Action.Raise(*this); }

 protected:
  void AttachedToWindow() override;
  void WindowClosed() override;

 private:
  struct Clock;
  std::unique_ptr<Clock> clock_;
};

// A text field of one or more lines. Styled text comes in through StyledText()->RTFData; Text is the
// plain text, and writing it replaces everything.
class TextArea : public Control, public TextStyle {
 public:
  TextArea();
  ~TextArea() override;

  Property<std::string> Text;
  Property<bool> Styled{true}, ReadOnly;
  Property<bool> Border{true};
  Property<bool> ScrollbarHorizontal, ScrollbarVertical{true};
  Property<bool> UseFocusRing{true};
  Property<bool> HideSelection{true};  // no selection shown while the area is not focused
  Property<bool> AcceptTabs;
  Property<int> Alignment{TextAlignment::kLeft};  // a TextAlignment, of paragraphs that do not set their own
  Property<Color> TextColor;
  Property<Color> BackColor{Color::FromHex(0xFFFFFF)};

  Ref<fw::StyledText> StyledText() const { return styled_; }

  Event<void(TextArea&)> Open;
  void Event_Open() override { Open.Raise(*this); }

 private:
  Ref<fw::StyledText> styled_;
};

}  // namespace fw
