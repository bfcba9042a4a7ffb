// A window's native menu bar, built from the menu bar model it shows: its own, or the
// application's when it has none.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "Internal.h"
#include "Native.h"
#include "framework/Application.h"
#include "framework/Menu.h"
#include "framework/Runtime.h"

namespace fw::detail {

void WindowNative::RebuildMenuBar() {
  if (!frame || !owner->IsBuilt()) return;
  Window& w = *owner;
  Ref<fw::MenuBar> bar = w.MenuBar.Get();
  if (!bar) {
    if (Ref<Application> app = Application::Current()) bar = app->MenuBar.Get();
  }
  if (bar.Get() == shownMenuBar && bar && bar->Generation() == menuGeneration) return;
  shownMenuBar = bar.Get();
  menuGeneration = bar ? bar->Generation() : 0;
  QMenuBar* qbar = frame->menuBar();
  qbar->clear();
  qbar->setVisible(w.MenuBarVisible && bar);
  for (int m = 0; bar && m < bar->Count(); ++m) {
    Ref<MenuItem> menu = bar->Item(m);
    QMenu* qmenu = qbar->addMenu(QString::fromStdString(menu->Text));
    for (int i = 0; i < menu->Count(); ++i) {
      Ref<MenuItem> item = menu->Item(i);
      if (item->IsSeparator()) {
        qmenu->addSeparator();
        continue;
      }
      QAction* action = qmenu->addAction(QString::fromStdString(item->Text));
      std::string shortcut = item->KeyboardShortcut;
      if (!shortcut.empty()) {
        // "Cmd+W" on the Mac is Ctrl+W here.
        QString keys = QString::fromStdString(shortcut);
        keys.replace(QStringLiteral("Cmd"), QStringLiteral("Ctrl"), Qt::CaseInsensitive);
        action->setShortcut(QKeySequence(keys, QKeySequence::PortableText));
        action->setShortcutContext(Qt::WindowShortcut);
      }
      action->setEnabled(item->Enabled);
      action->setMenuRole(QAction::NoRole);
      std::string name = item->Name;
      QObject::connect(action, &QAction::triggered, [name] {
        Runtime::Dispatch(("Menu." + name).c_str(), [&name] { DoMenuCommand(name); });
      });
    }
  }
  ApplyFrameLimit();  // the menu bar's height is known once it holds its menus
}

}  // namespace fw::detail
