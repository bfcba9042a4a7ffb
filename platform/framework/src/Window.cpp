#include "framework/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cxxabi.h>

#include "Internal.h"
#include "Native.h"
#include "framework/Application.h"
#include "framework/Runtime.h"

namespace fw {

namespace detail {

std::string ClassNameOf(const Object& object) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : typeid(object).name();
  std::free(name);
  if (auto pos = out.rfind("::"); pos != std::string::npos) out = out.substr(pos + 2);
  return out;
}

std::string Where(const Window& window, const char* event) { return ClassNameOf(window) + "." + event; }

std::string Where(const Control& control, const char* event) {
  std::string owner = control.TrueWindow() ? ClassNameOf(*control.TrueWindow()) + "." : std::string();
  return owner + control.Name() + "." + event;
}

void ApplyVisibility(Control& control, bool visible) {
  if (QWidget* w = control.Native().widget) w->setVisible(visible);
}

void ApplyTabOrder(Window& window) {
  std::vector<Control*> chain;
  for (int i = 0; i < window.ControlCount(); ++i) {
    Control* c = window.ControlAt(i).Get();
    QWidget* w = c->Native().widget;
    if (w && (w->focusPolicy() & Qt::TabFocus)) chain.push_back(c);
  }
  std::stable_sort(chain.begin(), chain.end(), [](Control* a, Control* b) { return a->TabIndex < b->TabIndex; });
  for (size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1]->Native().widget, chain[i]->Native().widget);
}

// The content area: controls are placed on it in pixels from its top-left corner.
class ContentWidget : public QWidget {
 public:
  explicit ContentWidget(Window* owner) : owner_(owner) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Ref<Window> w = owner_.Lock();
    if (!w) return;
    // Measured from the size last applied, not from the event's old size: a resize while the
    // window was hidden arrives when it is shown, with no old size.
    QSize size = e->size();
    Dispatch(*w, "Resized", [&] { WindowAccess::Resized(*w, size.width(), size.height()); });
  }

 private:
  WeakRef<Window> owner_;
};

class FrameWidget : public QMainWindow {
 public:
  explicit FrameWidget(Window* owner) : owner_(owner) { setAttribute(Qt::WA_DeleteOnClose, false); }
  bool AwaitsDrawing() const { return isVisible() && !drawn_; }

 protected:
  // The frame paints first, its controls in the same pass: once that pass is over the window is drawn.
  void paintEvent(QPaintEvent* e) override {
    QMainWindow::paintEvent(e);
    if (drawn_) return;
    drawn_ = true;
    RunAfterDrawingWhenDrawn();
  }

  void closeEvent(QCloseEvent* e) override {
    if (Ref<Window> w = owner_.Lock()) WindowAccess::CloseRequested(*w);
    e->accept();
  }

  void changeEvent(QEvent* e) override {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    if (Ref<Window> w = owner_.Lock()) WindowList::Add(w);
  }

 private:
  WeakRef<Window> owner_;
  bool drawn_ = false;
};

bool WindowsAwaitDrawing() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* frame = dynamic_cast<FrameWidget*>(w); frame && frame->AwaitsDrawing()) return true;
  return false;
}

WindowNative::WindowNative(Window* w) : owner(w) {
  frame = new FrameWidget(w);
  content = new ContentWidget(w);
  frame->setCentralWidget(content);
}

WindowNative::~WindowNative() {
  if (frame) {
    frame->hide();
    frame->deleteLater();
  }
}

void WindowNative::ApplyGeometry() {
  // While the window is being built its size is applied once, at the end.
  if (!frame || !owner->IsBuilt()) return;
  Window& w = *owner;
  QSize size(w.Width, w.Height);
  // The frame fits itself around a content area of exactly this size; a resizable window then
  // gets its limits back.
  content->setFixedSize(size);
  frame->adjustSize();
  if (w.Resizeable) {
    content->setMinimumSize(w.MinWidth, w.MinHeight);
    content->setMaximumSize(std::max<int>(w.MinWidth, w.MaxWidth), std::max<int>(w.MinHeight, w.MaxHeight));
  }
  ApplyFrameLimit();
  // A hidden window gets its resize event only when shown: its controls follow now.
  if (!frame->isVisible()) WindowAccess::Resized(w, size.width(), size.height());
}

// The frame's layout passes the content area's minimum on to the frame, but not its maximum: the
// frame gets it here, with room for the menu bar, so that the user cannot drag it larger. The
// layout's total minimum counts a menu bar that is to be shown also while the frame is hidden, so
// the two limits the window manager gets agree from the first showing on.
void WindowNative::ApplyFrameLimit() {
  if (!frame || !owner->IsBuilt()) return;
  frame->layout()->activate();
  QSize extra = frame->layout()->totalMinimumSize() - content->minimumSize();
  QSize limit = content->maximumSize() + extra.expandedTo(QSize(0, 0));
  frame->setMaximumSize(limit.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)));
}

void WindowNative::ApplyFlags() {
  if (!frame) return;
  Window& w = *owner;
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (w.CloseButton) flags |= Qt::WindowCloseButtonHint;
  if (w.MinimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (w.MaximizeButton && w.Resizeable) flags |= Qt::WindowMaximizeButtonHint;
  bool visible = frame->isVisible();
  frame->setWindowFlags(flags);
  if (visible) frame->show();
}

void WindowAccess::Resized(Window& w, int width, int height) { w.NativeResized({}, width, height); }

void WindowAccess::CloseRequested(Window& w) { w.Close(); }

}  // namespace detail

// ---- Window -----------------------------------------------------------------------------

Window::Window() : native_(std::make_unique<detail::WindowNative>(this)) {
  Title.OnSet([this](const std::string& t) {
    if (native_->frame) native_->frame->setWindowTitle(QString::fromStdString(t));
  });
  auto geometry = [this](const int&) { native_->ApplyGeometry(); };
  for (Property<int>* p : {&Width, &Height, &MinWidth, &MinHeight, &MaxWidth, &MaxHeight}) p->OnSet(geometry);
  Left.OnSet([this](const int&) {
    if (native_->frame) native_->frame->move(Left, Top);
  });
  Top.OnSet([this](const int&) {
    if (native_->frame) native_->frame->move(Left, Top);
  });
  auto flags = [this](const bool&) { native_->ApplyFlags(); };
  for (Property<bool>* p : {&CloseButton, &MinimizeButton, &MaximizeButton}) p->OnSet(flags);
  Resizeable.OnSet([this](const bool&) {
    native_->ApplyFlags();
    native_->ApplyGeometry();
  });
  auto backColor = [this](const auto&) {
    if (!native_->content) return;
    native_->content->setAutoFillBackground(HasBackColor);
    QPalette pal = native_->content->palette();
    if (HasBackColor) pal.setColor(QPalette::Window, QColor(BackColor.Get().Red, BackColor.Get().Green, BackColor.Get().Blue));
    native_->content->setPalette(pal);
  };
  HasBackColor.OnSet(backColor);
  BackColor.OnSet(backColor);
  MenuBar.OnSet([this](const Ref<fw::MenuBar>&) { native_->RebuildMenuBar(); });
  MenuBarVisible.OnSet([this](const bool&) { native_->RebuildMenuBar(); });
  Visible.OnSet([this](const bool& v) {
    if (!built_) return;
    if (v) Show();
    else Hide();
  });
  native_->ApplyFlags();
}

Window::~Window() {
  CloseControls();
  native_.reset();
}

void Window::Constructor() {
  WindowList::Add(Ref<Window>(this));
  Layout();
  CreateControls();
  AddMenuHandlers();
  appliedWidth_ = Width;
  appliedHeight_ = Height;
  built_ = true;
  native_->RebuildMenuBar();
  native_->ApplyGeometry();
  detail::ApplyTabOrder(*this);
  if (Visible) OpenWindow();
  else OpenControls();
}

void Window::OpenWindow() {
  if (closed_) return;
  Ref<Window> keep(this);
  native_->RebuildMenuBar();
  // A minimised window comes back as it was before, maximised or not.
  QMainWindow* frame = native_->frame;
  if (frame->windowState() & Qt::WindowMinimized) frame->setWindowState(frame->windowState() & ~Qt::WindowMinimized);
  frame->show();
  frame->raise();
  frame->activateWindow();
  WindowList::Add(keep);
  if (open_) return;
  open_ = true;
  OpenControls();
  if (!closed_) detail::Dispatch(*this, "Open", [this] { Event_Open(); });
}

void Window::OpenControls() {
  if (controlsOpen_) return;
  controlsOpen_ = true;
  Ref<Window> keep(this);
  // Controls open once, in creation order, before the window's own Open event. Building events
  // run in the caller's context; Open events that raise are handed to the application like every
  // other event.
  for (size_t i = 0; i < controls_.size() && !closed_; ++i) {
    Ref<Control> c = controls_[i];
    detail::Dispatch(*c, "Open", [&] { c->Event_Open(); });
  }
}

void Window::Show() {
  if (closed_) return;
  Visible.Reflect(true);
  if (!built_) return;
  OpenWindow();
}

void Window::Hide() {
  Visible.Reflect(false);
  if (native_->frame) native_->frame->hide();
}


void Window::NativeResized(Badge<detail::WindowAccess>, int width, int height) {
  // The size may have come from the program (Width = ...) or from the user: take the size now shown.
  if (!built_ || (width == appliedWidth_ && height == appliedHeight_)) return;
  int dx = width - appliedWidth_, dy = height - appliedHeight_;
  appliedWidth_ = width;
  appliedHeight_ = height;
  Width.Reflect(width);
  Height.Reflect(height);
  ApplyLocks(dx, dy);
  Event_Resized();
}

void Window::Close() {
  if (closed_) return;
  Ref<Window> keep(this);
  closed_ = true;
  bool wasOpen = open_;
  open_ = false;
  if (wasOpen) detail::Dispatch(*this, "Close", [this] { Event_Close(); });
  WindowList::Remove(this);
  if (native_->frame) native_->frame->hide();
  CloseControls();
}

void Window::CloseControls() {
  // A closed window is gone: its controls (timers among them) stop with it, and those the
  // program still holds are inert.
  auto controls = std::move(controls_);
  controls_.clear();
  for (const auto& c : controls) c->CloseWithWindow({});
}

void Window::Refresh(bool eraseBackground) {
  if (!native_->content) return;
  if (eraseBackground) {
    native_->content->update();
    return;
  }
  for (const auto& c : controls_)
    if (QWidget* w = c->Native().widget) w->update();
}

void Window::AddControl(const std::string& name, const Ref<Control>& control) {
  if (!control) RaiseNilObject(typeid(Control).name());
  if (QWidget* w = control->Native().widget) {
    w->setParent(native_->content);
    w->setGeometry(control->Left, control->Top, control->Width, control->Height);
    w->setEnabled(control->Enabled);
    w->setVisible(control->Visible);
  }
  controls_.push_back(control);
  control->AddedTo({}, *this, name);
}

Ref<Control> Window::ControlNamed(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->Name() == name) return c;
  return nullptr;
}

Ref<Control> Window::ControlAt(int index) const {
  if (index < 0 || index >= ControlCount()) return nullptr;
  return controls_[static_cast<size_t>(index)];
}

void Window::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_.Add(itemName, std::move(handler));
}

bool Window::HandleMenuCommand(const std::string& itemName) { return menuHandlers_.Handle(itemName); }

void Window::ApplyLocks(int dx, int dy) {
  for (const auto& c : controls_) {
    if (c->LockRight) {
      if (c->LockLeft) c->Width = c->Width + dx;
      else c->Left = c->Left + dx;
    }
    if (c->LockBottom) {
      if (c->LockTop) c->Height = c->Height + dy;
      else c->Top = c->Top + dy;
    }
  }
}

}  // namespace fw
