// Menus are model objects. A window shows its own menu bar, or the application's when it has
// none. A chosen item is routed by its Name: the focused control, then the front window, then
// the application. What none of them takes is the framework's: a QuitMenuItem quits, an item named
// "FileClose" closes the front window. A shortcut text "Cmd+X" means Ctrl+X here; an item whose Text is "-" is a
// separator.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Object.h"
#include "framework/Property.h"

namespace fw {

// Handlers of menu commands by item name, as the application, a window or a control keeps them.
class MenuHandlers {
 public:
  void Add(const std::string& itemName, std::function<bool()> handler) {
    handlers_.emplace_back(itemName, std::move(handler));
  }
  // Runs the handler registered for the item; False when there is none.
  bool Handle(const std::string& itemName) {
    for (auto& [name, handler] : handlers_)
      if (name == itemName) return handler();
    return false;
  }

 private:
  std::vector<std::pair<std::string, std::function<bool()>>> handlers_;
};

class MenuItem : public Object {
 public:
  MenuItem();
  ~MenuItem() override;

  Property<std::string> Name;
  Property<std::string> Text;
  Property<std::string> KeyboardShortcut;
  Property<bool> AutoEnable{true};
  Property<bool> Enabled{true};

  void Append(const Ref<MenuItem>& item);
  int Count() const noexcept { return static_cast<int>(children_.size()); }
  Ref<MenuItem> Item(int index) const;               // 0-based; nil out of range
  Ref<MenuItem> Child(const std::string& name) const;  // a direct child by Name; nil when none
  // An item of this name anywhere below this one; nil when none.
  Ref<MenuItem> Lookup(const std::string& name) const;
  bool IsSeparator() const;
  MenuItem* ParentItem() const noexcept { return parent_; }

  // Raised when the menu model changes, so that the shown menu bars follow it.
  void Changed();
  // Counts changes to any menu model: a shown menu bar is rebuilt when it moved on.
  unsigned Generation() const noexcept;

 private:
  std::vector<Ref<MenuItem>> children_;
  MenuItem* parent_ = nullptr;
};

// An item of the application menu.
class AppleMenuItem : public MenuItem {};
// The item that quits the application when no handler takes its command.
class QuitMenuItem : public MenuItem {};

// A menu bar is the root item; its children are the menus.
class MenuBar : public MenuItem {};

}  // namespace fw
