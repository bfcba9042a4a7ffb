// Windows. Window::Constructor builds a window: Layout, CreateControls, AddMenuHandlers, then,
// when Visible, it is shown; the controls' Open events follow, then the window's. A window built
// hidden opens its controls at once and raises its own Open event when it is first shown.
//
// Each window class has one implicit instance: ImplicitInstance<W>() answers the window that naming
// the class built, or builds one when there is none. The slot empties when that window closes; a
// window built otherwise (New<W>() and Constructor) never takes it. A closed window is gone.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/Color.h"
#include "framework/Controls.h"
#include "framework/Menu.h"
#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

namespace detail {
struct WindowNative;
struct WindowAccess;
}

class Window : public Object {
 public:
  Window();
  ~Window() override;

  // Builds the window and, when it is visible, opens it.
  void Constructor();

  Property<std::string> Title;
  Property<int> Left, Top;
  Property<int> Width{300}, Height{300};
  Property<int> MinWidth{64}, MinHeight{64};
  Property<int> MaxWidth{32000}, MaxHeight{32000};
  Property<int> Frame, Placement, MacProcID;
  Property<bool> Composite, HasBackColor;
  Property<Color> BackColor{Color::FromHex(0xFFFFFF)};
  Property<bool> Visible{true};
  Property<bool> FullScreen;
  Property<bool> MenuBarVisible{true};
  Property<bool> CloseButton{true};
  Property<bool> Resizeable{true};
  Property<bool> LiveResize{true};
  Property<bool> MaximizeButton, MinimizeButton{true};
  Property<Ref<fw::MenuBar>> MenuBar;

  // Brings the window to the front and activates it, showing it when it is hidden and restoring
  // it when it is minimised.
  void Show();
  void Hide();
  // Closes the window: its Close event runs and the window is gone.
  void Close();
  // Redraws the whole window; with eraseBackground the content area's background is painted
  // afresh under the controls, without it only the controls are redrawn.
  void Refresh(bool eraseBackground = true);
  bool IsOpen() const noexcept { return open_; }
  bool IsClosed() const noexcept { return closed_; }

  // Adds a control under its name; the window finds it by that name from then on.
  void AddControl(const std::string& name, const Ref<Control>& control);
  // The control of that name; nil when there is none.
  Ref<Control> ControlNamed(const std::string& name) const;
  // The control of that name cast to its class with a run-time class test (IllegalCastException).
  template <class T>
  Ref<T> ControlAs(const std::string& name) const {
    return Cast<T>(ControlNamed(name));
  }
  int ControlCount() const noexcept { return static_cast<int>(controls_.size()); }
  Ref<Control> ControlAt(int index) const;

  // A handler for the menu item of that name while this window is in front.
  void AddMenuHandler(const std::string& itemName, std::function<bool()> handler);
  bool HandleMenuCommand(const std::string& itemName);

  detail::WindowNative& Native() const noexcept { return *native_; }
  // Whether Constructor has built the window.
  bool IsBuilt() const noexcept { return built_; }
  // The content area now has this size, by the program's doing or the user's: the controls follow
  // their lock flags, then the window's Resized event runs.
  void NativeResized(Badge<detail::WindowAccess>, int width, int height);

 protected:
  // The building events, raised by Constructor in this order.
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers() {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  virtual void Event_Resized() {}

 private:
  void OpenWindow();
  void OpenControls();
  void CloseControls();
  void ApplyLocks(int dx, int dy);

  std::unique_ptr<detail::WindowNative> native_;
  std::vector<Ref<Control>> controls_;
  MenuHandlers menuHandlers_;
  bool built_ = false, open_ = false, closed_ = false, controlsOpen_ = false;
  // The content size the controls were last placed for; lock flags move and stretch from it.
  int appliedWidth_ = 0, appliedHeight_ = 0;
};

// The open windows, front to back.
class WindowList {
 public:
  static void Add(const Ref<Window>& w);
  static void Remove(Window* w);
  static std::vector<Ref<Window>> All();
  static Ref<Window> Front();
  static void CloseAll();
  // The implicit instance of exactly this class; nil when there is none.
  static Ref<Window> Implicit(const std::type_index& type);

 private:
  template <class W>
  friend Ref<W> ImplicitInstance();
  // Builds a window of the class into its implicit slot.
  static Ref<Window> BuildImplicit(const std::type_index& type, Ref<Window> w);
};

template <class W>
Ref<W> ImplicitInstance() {
  if (Ref<Window> w = WindowList::Implicit(typeid(W))) return Cast<W>(w);
  return Cast<W>(WindowList::BuildImplicit(typeid(W), New<W>()));
}

}  // namespace fw
