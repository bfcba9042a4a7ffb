#include "framework/HTMLViewer.h"

#include <QOpenGLContext>
#include <dlfcn.h>

#include <filesystem>

#include "Internal.h"
#include "Native.h"
#include "PrivateHome.h"
#include "WebEngine.h"
#include "framework/Dialogs.h"
#include "framework/Runtime.h"

// Qt's own, exported by its GUI library, without a public header.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace fw {

namespace detail {
namespace {

// The web engine draws with OpenGL contexts shared through a global one. Qt makes that at start
// when asked before the application exists, which would cost every start the making of an OpenGL
// context; so it is made here, before the engine is loaded, as Qt would have made it. It lives as
// long as the process. Where OpenGL fails (no display) the engine draws without it.
void ShareOpenGLContexts() {
  if (QOpenGLContext::globalShareContext()) return;
  auto* context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  context->create();
  qt_gl_set_global_share_context(context);
}

// The web engine library lies beside the framework's own. Opened once, at the first web view;
// a failure raises, and the next web view tries again.
web::Engine& WebEngine() {
  static web::Engine* engine = [] {
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&WebEngine), &self) || !self.dli_fname)
      throw RuntimeException("Die Webansicht ist nicht verfügbar: der Ort des Frameworks ist unbekannt.");
    const std::string path = (std::filesystem::path(self.dli_fname).parent_path() / web::kEngineLibrary).string();
    UsePrivateHome();
    ShareOpenGLContexts();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) throw RuntimeException(std::string("Die Webansicht ist nicht verfügbar: ") + dlerror());
    auto entry = reinterpret_cast<web::EngineEntry>(dlsym(library, web::kEngineEntry));
    if (!entry) throw RuntimeException("Die Webansicht ist nicht verfügbar: " + path + " ist unvollständig.");
    return entry();
  }();
  return *engine;
}

}  // namespace
}  // namespace detail

// Takes the engine's calls into the program: each one an event through the dispatch boundary.
struct HTMLViewer::Engine final : detail::web::Events {
  Engine() : view(detail::WebEngine().NewView(*this)) {}

  // The view the engine answers for, while it is in an open window: a web view that is gone or
  // not in an open window is inert, it raises nothing and asks nobody.
  Ref<HTMLViewer> Live() const {
    Ref<HTMLViewer> view = owner.Lock();
    return view && view->TrueWindow() && !view->TrueWindow()->IsClosed() ? view : nullptr;
  }

  template <class F>
  void Raise(const char* event, F&& raise) {
    Ref<HTMLViewer> view = Live();  // held: the handler may close the window
    if (!view) return;
    detail::Dispatch(*view, event, [&] { raise(*view); });
  }

  void DocumentBegin(const std::string& url) override {
    Raise("DocumentBegin", [&](HTMLViewer& v) { v.DocumentBegin.Raise(v, url); });
  }
  void DocumentProgressChanged(const std::string& url, int32_t percent) override {
    Raise("DocumentProgressChanged", [&](HTMLViewer& v) { v.DocumentProgressChanged.Raise(v, url, percent); });
  }
  void DocumentComplete(const std::string& url) override {
    Raise("DocumentComplete", [&](HTMLViewer& v) { v.DocumentComplete.Raise(v, url); });
  }
  void StatusChanged(const std::string& text) override {
    Raise("StatusChanged", [&](HTMLViewer& v) { v.StatusChanged.Raise(v, text); });
  }
  void TitleChanged(const std::string& title) override {
    Raise("TitleChanged", [&](HTMLViewer& v) { v.TitleChanged.Raise(v, title); });
  }
  void Error(int32_t number, const std::string& message) override {
    Raise("Error", [&](HTMLViewer& v) { v.Error.Raise(v, number, message); });
  }
  void SecurityChanged(bool secure) override {
    Raise("SecurityChanged", [&](HTMLViewer& v) { v.SecurityChanged.Raise(v, secure); });
  }
  detail::web::View* NewWindow() override {
    Ref<HTMLViewer> target;
    Raise("NewWindow", [&](HTMLViewer& v) { target = v.NewWindow.Raise(v); });
    // The new view must stay: one placed in an open window takes the page, any other none.
    if (!target || target.Get() == owner.Get() || !target->TrueWindow() || target->TrueWindow()->IsClosed()) return nullptr;
    return target->engine_->view.get();
  }
  bool CancelLoad(const std::string& url) override {
    bool cancel = false;
    Raise("CancelLoad", [&](HTMLViewer& v) { cancel = v.CancelLoad.Raise(v, url); });
    return cancel;
  }

  void Alert(const std::string& message) override { PageDialog(message, false, false); }
  bool Confirm(const std::string& message) override { return PageDialog(message, true, false).Button == 0; }
  std::optional<std::string> Prompt(const std::string& message) override {
    DialogResult r = PageDialog(message, true, true);
    if (r.Button != 0) return std::nullopt;
    return r.Comment;
  }
  DialogResult PageDialog(const std::string& message, bool cancel, bool entry) {
    if (!Live()) return {};
    DialogSpec d;
    d.Id = "WebPage";
    d.Message = message;
    d.CommentField = entry;
    d.Buttons.emplace_back().Caption = "OK";
    if (cancel) {
      d.Buttons.emplace_back().Caption = "Abbrechen";
      d.CancelButton = 1;
    }
    return RunDialog(d);
  }

  WeakRef<HTMLViewer> owner;  // set once the view is made
  std::unique_ptr<detail::web::View> view;
};

HTMLViewer::HTMLViewer() : HTMLViewer(std::make_unique<Engine>()) {}

HTMLViewer::HTMLViewer(std::unique_ptr<Engine> engine)
    : Control(std::make_unique<detail::ControlNative>(engine->view->Widget())), engine_(std::move(engine)) {
  engine_->owner = this;
}

HTMLViewer::~HTMLViewer() {
  // The view goes first, so that its widget, deleted later, raises nothing.
  engine_->view.reset();
}

void HTMLViewer::WindowClosed() {
  // The page goes with its window; the view, should it be held, stays blank and inert.
  engine_->view->Load("about:blank");
}

void HTMLViewer::LoadURL(const std::string& url) {
  if (!IsClosed()) engine_->view->Load(url);
}

bool HTMLViewer::Edit(detail::web::EditAction action) { return !IsClosed() && engine_->view->Edit(action); }
bool HTMLViewer::Clear() { return Edit(detail::web::EditAction::Clear); }
bool HTMLViewer::Copy() { return Edit(detail::web::EditAction::Copy); }
bool HTMLViewer::Cut() { return Edit(detail::web::EditAction::Cut); }
bool HTMLViewer::Paste() { return Edit(detail::web::EditAction::Paste); }
bool HTMLViewer::SelectAll() { return Edit(detail::web::EditAction::SelectAll); }

}  // namespace fw
