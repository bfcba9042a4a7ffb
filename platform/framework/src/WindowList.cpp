// The open windows, front to back, and the implicit instance of each window class.
#include <algorithm>
#include <unordered_map>

#include "Native.h"
#include "framework/Window.h"

namespace fw {

namespace {
std::vector<Ref<Window>>& OpenWindows() {
  static std::vector<Ref<Window>> windows;
  return windows;
}
// One implicit instance per class, from the moment the class name builds it until it closes.
std::unordered_map<std::type_index, Ref<Window>>& ImplicitSlots() {
  static std::unordered_map<std::type_index, Ref<Window>> implicitSlots;
  return implicitSlots;
}
}  // namespace

void WindowList::Add(const Ref<Window>& w) {
  auto& list = OpenWindows();
  auto it = std::find(list.begin(), list.end(), w);
  if (it != list.end()) list.erase(it);
  list.insert(list.begin(), w);
}

void WindowList::Remove(Window* w) {
  auto& list = OpenWindows();
  auto it = std::find_if(list.begin(), list.end(), [w](const Ref<Window>& r) { return r.Get() == w; });
  Ref<Window> keep;  // released after the lists are consistent again
  if (it != list.end()) {
    keep = *it;
    list.erase(it);
  }
  auto& implicitSlots = ImplicitSlots();
  auto slot = std::find_if(implicitSlots.begin(), implicitSlots.end(), [w](const auto& s) { return s.second.Get() == w; });
  if (slot != implicitSlots.end()) {
    if (!keep) keep = slot->second;
    implicitSlots.erase(slot);
  }
}

std::vector<Ref<Window>> WindowList::All() { return OpenWindows(); }

Ref<Window> WindowList::Front() {
  for (const auto& w : OpenWindows())
    if (w->IsOpen() && w->Native().frame && w->Native().frame->isVisible()) return w;
  return nullptr;
}

void WindowList::CloseAll() {
  auto list = OpenWindows();
  for (auto& w : list) w->Close();
  OpenWindows().clear();
  ImplicitSlots().clear();
}

Ref<Window> WindowList::Implicit(const std::type_index& type) {
  auto slot = ImplicitSlots().find(type);
  return slot == ImplicitSlots().end() ? nullptr : slot->second;
}

Ref<Window> WindowList::BuildImplicit(const std::type_index& type, Ref<Window> w) {
  // The slot is taken before building, so that the window's own building events reach it by its
  // class name; a window that fails to build leaves the slot empty.
  ImplicitSlots()[type] = w;
  try {
    w->Constructor();
  } catch (...) {
    if (Implicit(type) == w) ImplicitSlots().erase(type);
    throw;
  }
  return w;
}

}  // namespace fw
