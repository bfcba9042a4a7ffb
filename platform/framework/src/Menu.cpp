/*
 * Menu items form a tree of named children. Any change to an item's name, text, shortcut or
 * enabled state, and any append, bumps one process-wide counter. Generation returns that counter,
 * so a reader that compares it with a stored value sees that some menu changed.
 */
#include "framework/Menu.h"

namespace fw {

namespace {
unsigned g_menuGeneration = 0;  // any change of any menu model
}

MenuItem::MenuItem() {
  auto changed = [this](const auto&) { Changed(); };
  Name.OnSet(changed);
  Text.OnSet(changed);
  KeyboardShortcut.OnSet(changed);
  Enabled.OnSet(changed);
}

MenuItem::~MenuItem() {
  // Children that outlive their parent are left with no dangling parent pointer.
  for (auto& child : children_) child->parent_ = nullptr;
}

void MenuItem::Append(const Ref<MenuItem>& item) {
  if (!item) RaiseNilObject(typeid(MenuItem).name());
  item->parent_ = this;
  children_.push_back(item);
  Changed();
}

Ref<MenuItem> MenuItem::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Ref<MenuItem> MenuItem::Child(const std::string& name) const {
  for (const auto& child : children_)
    if (child->Name.Get() == name) return child;
  return nullptr;
}

// Depth-first: a child is matched before its descendants, and an earlier child's subtree before
// later siblings.
Ref<MenuItem> MenuItem::Lookup(const std::string& name) const {
  for (const auto& child : children_) {
    if (child->Name.Get() == name) return child;
    if (Ref<MenuItem> found = child->Lookup(name)) return found;
  }
  return nullptr;
}

bool MenuItem::IsSeparator() const { return Text.Get() == "-"; }

void MenuItem::Changed() {
  ++g_menuGeneration;
}

unsigned MenuItem::Generation() const noexcept { return g_menuGeneration; }

}  // namespace fw
