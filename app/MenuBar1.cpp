/*
 * Builds the one menu bar lazily and keeps it in a function-local static holder, so every Instance
 * call returns the same bar until ReleaseInstance empties the holder. Constructor adds the two
 * menus in order. Each menu is first appended to the bar, then fetched back by name with Child,
 * and only then filled with its items.
 */
#include "app/MenuBar1.h"

using fw::New;
using fw::Ref;

namespace {

Ref<MenuBar1>& Holder() {
  static Ref<MenuBar1> implicitInstance;
  return implicitInstance;
}

// Sets an item up in the order the menus are built: name, AutoEnable, text, then the shortcut
// (a separator leaves its shortcut at the framework's default).
template <class Item>
Ref<fw::MenuItem> MakeItem(const char* name, const char* text, const char* shortcut) {
  Ref<Item> item = New<Item>();
  item->Name = name;
  item->AutoEnable = true;
  item->Text = text;
  // A null shortcut skips the assignment, so separators keep the framework's default; every other
  // item gets the text passed.
  if (shortcut) item->KeyboardShortcut = shortcut;
  return item;
}

}  // namespace

Ref<MenuBar1> MenuBar1::Instance() {
  Ref<MenuBar1>& holder = Holder();
  if (!holder) {
    Ref<MenuBar1> bar = New<MenuBar1>();
    // The bar is stored only after Constructor returns, so if building throws, the holder stays
    // empty and the next call starts again.
    bar->Constructor();
    holder = bar;
  }
  return holder;
}

void MenuBar1::ReleaseInstance() { Holder() = nullptr; }

void MenuBar1::Constructor() {
  Untitled0();
  Untitled1();
}

void MenuBar1::Untitled0() {
  Append(MakeItem<fw::MenuItem>("FileMenu", "Ablage", ""));
  // Looks up the item just appended, by the Name that MakeItem gave it.
  Ref<fw::MenuItem> menu = Child("FileMenu");
  // These two names are the ones ApplicationAddMenuHandlers registers handlers for, so renaming
  // either item breaks its command.
  menu->Append(MakeItem<fw::AppleMenuItem>("AppleAbout", "Über Wendrik...", ""));
  menu->Append(MakeItem<fw::AppleMenuItem>("AboutUpdate", "Nach Aktualisierung suchen...", ""));
  menu->Append(MakeItem<fw::MenuItem>("FileClose", "Schließen", "Cmd+W"));
  menu->Append(MakeItem<fw::QuitMenuItem>("FileQuit", "E&xit", "Cmd+Q"));
}

void MenuBar1::Untitled1() {
  Append(MakeItem<fw::MenuItem>("BearbeitenMenu", "Bearbeiten", ""));
  Ref<fw::MenuItem> menu = Child("BearbeitenMenu");
  menu->Append(MakeItem<fw::MenuItem>("EditUndo", "Rückgängig", "Cmd+Z"));
  menu->Append(MakeItem<fw::MenuItem>("UntitledSeparator0", "-", nullptr));
  menu->Append(MakeItem<fw::MenuItem>("EditCut", "Ausschneiden", "Cmd+X"));
  menu->Append(MakeItem<fw::MenuItem>("EditCopy", "Kopieren", "Cmd+C"));
  menu->Append(MakeItem<fw::MenuItem>("EditPaste", "Einfügen", "Cmd+V"));
  menu->Append(MakeItem<fw::MenuItem>("EditClear", "Löschen", ""));
  menu->Append(MakeItem<fw::MenuItem>("UntitledSeparator1", "-", nullptr));
  menu->Append(MakeItem<fw::MenuItem>("EditSelectAll", "Alles auswählen", "Cmd+A"));
}
