#include "framework/Controls.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "Internal.h"
#include "Native.h"
#include "framework/Runtime.h"
#include "framework/Window.h"

namespace fw {

namespace detail {

// Cuts the connections the framework made from the widget's signals to its control: those have no
// receiver but the widget itself. Qt's own watchers of the widget (the accessibility cache, which
// must hear of its destruction) keep theirs.
void CutWayBack(QWidget* w) { QObject::disconnect(w, nullptr, w, nullptr); }

ControlNative::~ControlNative() {
  if (QWidget* w = widget) {
    // The widget may be inside one of its own events right now: hide it and let the event loop
    // delete it, with no way back to the control that is going away.
    CutWayBack(w);
    w->hide();
    w->deleteLater();
  }
}

// Widgets wait here, hidden, until their window takes them, and come back when it closes.
QWidget* Nursery() {
  static QPointer<QWidget> nursery;
  if (!nursery) nursery = new QWidget;
  return nursery;
}

namespace {

class CanvasWidget : public QWidget {
 public:
  CanvasWidget() : QWidget(Nursery()) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
  }
  // Set once the canvas is made: the widget is made before it.
  void AnswerFor(Canvas& owner) { owner_ = &owner; }

 protected:
  void paintEvent(QPaintEvent*) override {
    Ref<Canvas> owner = Owner();
    if (!owner) return;
    QPainter painter(this);
    if (Ref<Picture> backdrop = owner->Backdrop.Get()) painter.drawImage(0, 0, ToImage(backdrop));
    Graphics g(std::make_unique<PainterTarget>(&painter, width(), height()));
    Dispatch(*owner, "Paint", [&] { owner->Event_Paint(g); });
  }

  void mousePressEvent(QMouseEvent* e) override {
    Ref<Canvas> owner = Owner();
    if (!owner || e->button() != Qt::LeftButton) return QWidget::mousePressEvent(e);
    bool claimed = false;
    QPoint p = e->position().toPoint();
    Dispatch(*owner, "MouseDown", [&] { claimed = owner->Event_MouseDown(p.x(), p.y()); });
    pressed_ = claimed;
    if (claimed) e->accept();
    else e->ignore();
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    Ref<Canvas> owner = Owner();
    if (!owner || !pressed_) return QWidget::mouseMoveEvent(e);
    QPoint p = e->position().toPoint();
    Dispatch(*owner, "MouseDrag", [&] { owner->Event_MouseDrag(p.x(), p.y()); });
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    Ref<Canvas> owner = Owner();  // held: the handler may close the window
    if (!owner || !pressed_ || e->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(e);
    pressed_ = false;
    QPoint p = e->position().toPoint();
    Dispatch(*owner, "MouseUp", [&] { owner->Event_MouseUp(p.x(), p.y()); });
  }

 private:
  // The canvas the widget answers for: none once it is gone or closed with its window.
  Ref<Canvas> Owner() const {
    Ref<Canvas> owner = owner_.Lock();
    return owner && !owner->IsClosed() ? owner : nullptr;
  }

  WeakRef<Canvas> owner_;
  bool pressed_ = false;
};

std::unique_ptr<ControlNative> NewCanvasNative() { return std::make_unique<ControlNative>(new CanvasWidget); }

QLabel* NewLabel() {
  auto* l = new QLabel(Nursery());
  l->setFocusPolicy(Qt::NoFocus);
  l->setAutoFillBackground(false);
  l->setTextFormat(Qt::PlainText);
  l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return l;
}

QPushButton* NewButton() {
  auto* b = new QPushButton(Nursery());
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::StrongFocus);
  return b;
}

QProgressBar* NewProgressBar() {
  auto* p = new QProgressBar(Nursery());
  p->setTextVisible(false);
  p->setFocusPolicy(Qt::NoFocus);
  return p;
}

template <class W>
W* As(Control& c) {
  return static_cast<W*>(c.Native().widget.data());
}

}  // namespace

static void ApplyFont(Control& c, const TextStyle& style) {
  if (QWidget* w = c.Native().widget; w && !c.IsClosed()) w->setFont(FontFor(style));
}

void WatchTextStyle(Control& c, TextStyle& s) {
  auto apply = [&c, &s](const auto&) { ApplyFont(c, s); };
  s.TextFont.OnSet(apply);
  s.TextUnit.OnSet(apply);
  s.TextSize.OnSet(apply);
  s.Bold.OnSet(apply);
  s.Italic.OnSet(apply);
  s.Underline.OnSet(apply);
  ApplyFont(c, s);
}

void RaiseEvent(Control& c, const char* event, const std::function<void()>& fn) {
  if (c.IsClosed()) return;
  Ref<Control> keep(&c);  // the handler may close the window
  Dispatch(c, event, fn);
}

// The Mac's interface faces (Lucida Grande, Helvetica) are not installed here. Liberation Sans has
// Helvetica's widths, so a text takes the room it took on the Mac: the longest model identifiers
// ("MacBookPro10,1") fit their 100-pixel label at 13 pixels, as they did there. The face is asked
// for by name; the desktop's sans-serif is wider and would cut such texts.
QString SystemFamily() { return QStringLiteral("Liberation Sans"); }

bool IsMacInterfaceFamily(const std::string& name) {
  // By family name, and by PostScript name as Mac documents give it ("LucidaGrande-Bold" reaches
  // here without its style).
  for (const char* mac : {"", "System", "SmallSystem", "Lucida Grande", "Lucida Grande Bold", "LucidaGrande",
                          "Helvetica", "Helvetica Neue", "HelveticaNeue"})
    if (name == mac) return true;
  return false;
}

QFont FontFor(const TextStyle& style) {
  const std::string& name = style.TextFont.Get();
  double size = style.TextSize.Get();
  QFont font(SystemFamily());
  bool bold = style.Bold.Get();
  if (name == "SmallSystem") {
    if (size <= 0) size = 11;
  } else if (IsMacInterfaceFamily(name)) {
    // The system face stands in for the Mac's, and the weight comes from Bold alone, so that a
    // text set in "Lucida Grande Bold" reads regular beside a bold heading.
  } else {
    font.setFamily(QString::fromStdString(name));
  }
  if (size <= 0) size = 13;
  // The framework's default text unit is the point at 72 dots per inch: one point, one pixel.
  font.setPixelSize(static_cast<int>(size + 0.5));
  font.setBold(bold);
  font.setItalic(style.Italic.Get());
  font.setUnderline(style.Underline.Get());
  return font;
}

Qt::Alignment HorizontalAlignment(int textAlignment) {
  switch (textAlignment) {
    case TextAlignment::kCentre: return Qt::AlignHCenter;
    case TextAlignment::kRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

}  // namespace detail

Control::Control(std::unique_ptr<detail::ControlNative> native) : native_(std::move(native)) {
  auto geometry = [this](const int&) {
    if (QWidget* w = native_->widget) w->setGeometry(Left, Top, Width, Height);
  };
  OnWrite(Left, geometry);
  OnWrite(Top, geometry);
  OnWrite(Width, geometry);
  OnWrite(Height, geometry);
  OnWrite(Visible, [this](const bool& v) {
    if (window_) detail::ApplyVisibility(*this, v);
  });
  OnWrite(Enabled, [this](const bool& v) {
    if (QWidget* w = native_->widget) w->setEnabled(v);
  });
  OnWrite(HelpTag, [this](const std::string& t) {
    if (QWidget* w = native_->widget) w->setToolTip(QString::fromStdString(t));
  });
  OnWrite(TabIndex, [this](const int&) {
    if (Window* w = window_.Get()) detail::ApplyTabOrder(*w);
  });
}

Control::~Control() = default;

void Control::AddedTo(Badge<Window>, Window& window, const std::string& name) {
  name_ = name;
  window_ = &window;
  AttachedToWindow();
}

void Control::CloseWithWindow(Badge<Window>) {
  if (closed_) return;
  closed_ = true;
  window_ = nullptr;
  // The widget stays with the control, hidden and out of the window, and no longer answers for
  // it: a control held past its window's close reaches nothing freed and raises nothing.
  if (QWidget* w = native_->widget) {
    detail::CutWayBack(w);
    w->hide();
    w->setParent(detail::Nursery());
  }
  WindowClosed();
}

void Control::Refresh() {
  if (QWidget* w = native_->widget; w && !closed_) w->update();
}

bool Control::HasFocus() const {
  QWidget* w = native_->widget;
  if (!w || closed_) return false;
  QWidget* focus = QApplication::focusWidget();
  return w->hasFocus() || (focus && w->isAncestorOf(focus));
}

void Control::AddMenuHandler(const std::string& itemName, std::function<bool()> handler) {
  menuHandlers_.Add(itemName, std::move(handler));
}

bool Control::HandleMenuCommand(const std::string& itemName) { return !closed_ && menuHandlers_.Handle(itemName); }

namespace {
// A carriage return alone breaks a line as a line feed does; CR LF is one break.
QString LabelText(const std::string& text) {
  QString t = QString::fromStdString(text);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}
}  // namespace

Label::Label() : Control(std::make_unique<detail::ControlNative>(detail::NewLabel())) {
  detail::WatchTextStyle(*this, *this);
  OnWrite(Text, [this](const std::string& t) { detail::As<QLabel>(*this)->setText(LabelText(t)); });
  OnWrite(TextColor, [this](const Color& c) {
    QLabel* l = detail::As<QLabel>(*this);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(c.Red, c.Green, c.Blue));
    l->setPalette(pal);
  });
  // A multi-line label starts at the top of its box.
  auto align = [this](const auto&) {
    detail::As<QLabel>(*this)->setAlignment(detail::HorizontalAlignment(TextAlign) |
                                            (Multiline ? Qt::AlignTop : Qt::AlignVCenter));
  };
  OnWrite(TextAlign, align);
  OnWrite(Multiline, [this, align](const bool& m) {
    detail::As<QLabel>(*this)->setWordWrap(m);
    align(m);
  });
  OnWrite(Selectable, [this](const bool& s) {
    detail::As<QLabel>(*this)->setTextInteractionFlags(s ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
  });
}

Canvas::Canvas() : Control(detail::NewCanvasNative()) {
  static_cast<detail::CanvasWidget*>(Native().widget.data())->AnswerFor(*this);
  OnWrite(Backdrop, [this](const Ref<Picture>& picture) {
    // A screen reader names the canvas after its picture, the underscores read as spaces.
    QString name = picture ? QString::fromStdString(picture->Name()) : QString();
    Native().widget->setAccessibleName(name.replace(u'_', u' '));
    Refresh();
  });
  OnWrite(AcceptFocus, [this](const bool& f) { Native().widget->setFocusPolicy(f ? Qt::StrongFocus : Qt::NoFocus); });
}

PushButton::PushButton() : Control(std::make_unique<detail::ControlNative>(detail::NewButton())) {
  detail::WatchTextStyle(*this, *this);
  OnWrite(Caption, [this](const std::string& t) { detail::As<QPushButton>(*this)->setText(QString::fromStdString(t)); });
  OnWrite(Default, [this](const bool& d) { detail::As<QPushButton>(*this)->setDefault(d); });
  QObject::connect(detail::As<QPushButton>(*this), &QPushButton::clicked, [this] { Push(); });
}

void PushButton::Push() {
  detail::RaiseEvent(*this, "Action", [this] { Event_Action(); });
}

ProgressBar::ProgressBar() : Control(std::make_unique<detail::ControlNative>(detail::NewProgressBar())) {
  OnWrite(Value, [this](const int& v) { detail::As<QProgressBar>(*this)->setValue(v); });
  OnWrite(Maximum, [this](const int& m) {
    auto* bar = detail::As<QProgressBar>(*this);
    bar->setMaximum(std::max(0, m));
    bar->setValue(Value);
  });
  detail::As<QProgressBar>(*this)->setRange(0, Maximum);
}

struct Timer::Clock {
  QTimer* timer = new QTimer;
  ~Clock() {
    // The timer may be firing right now: stop it and let the event loop delete it.
    timer->stop();
    QObject::disconnect(timer, nullptr, nullptr, nullptr);
    timer->deleteLater();
  }
};

Timer::Timer() : Control(std::make_unique<detail::ControlNative>(nullptr)), clock_(std::make_unique<Clock>()) {
  Visible.Reflect(false);
  auto apply = [this](const int&) { AttachedToWindow(); };
  OnWrite(Period, apply);
  OnWrite(Mode, apply);
  QObject::connect(clock_->timer, &QTimer::timeout, [this] {
    if (Mode == kModeOnce) Mode.Reflect(kModeOff);
    detail::RaiseEvent(*this, "Action", [this] { Event_Action(); });
  });
}

Timer::~Timer() = default;

void Timer::AttachedToWindow() {
  clock_->timer->stop();
  if (Mode > kModeOff && TrueWindow()) {
    clock_->timer->setSingleShot(Mode == kModeOnce);
    clock_->timer->start(std::max(0, Period.Get()));
  }
}

void Timer::WindowClosed() { clock_->timer->stop(); }

}  // namespace fw
