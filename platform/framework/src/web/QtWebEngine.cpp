// The framework's web engine library, on Qt WebEngine. Loaded by the framework at its first web
// view; nothing else links it.
#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <unistd.h>

#include <optional>
#include <utility>
#include <vector>

#include "../WebEngine.h"

namespace fw::detail::web {
namespace {

std::string S(const QString& s) { return s.toStdString(); }
std::string S(const QUrl& u) { return u.toString().toStdString(); }

// What the engine makes and owns: one profile for every view, off the record (cookies, cache and
// history stay in memory), and the views. All of them go before the web engine winds down with the
// native application: first any view still there, which takes its page with it, then the profile
// the pages used. Qt runs its post routines newest first, and the web engine registers its own when
// the first profile is made, just before this one.
struct Owned {
  QPointer<QWebEngineProfile> profile;
  std::vector<QPointer<QWebEngineView>> views;
};

Owned& Objects() {
  static Owned owned;
  return owned;
}

void TearDown() {
  Owned& owned = Objects();
  for (const QPointer<QWebEngineView>& view : std::exchange(owned.views, {})) delete view.data();
  delete owned.profile.data();
}

QWebEngineProfile* Profile() {
  Owned& owned = Objects();
  if (!owned.profile) {
    owned.profile = new QWebEngineProfile;
    owned.profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    owned.profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // A load that fails reaches the program as an error event, and the view keeps what it showed:
    // no error page of the engine's own, in its own language, titled after the host.
    owned.profile->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    qAddPostRoutine(TearDown);
  }
  return owned.profile;
}

QWebEngineView* NewWidget() {
  std::vector<QPointer<QWebEngineView>>& views = Objects().views;
  std::erase_if(views, [](const QPointer<QWebEngineView>& v) { return v.isNull(); });
  return views.emplace_back(new QWebEngineView);
}

// The title the engine shows for a page that has none of its own: the page's address, with or
// without its scheme and trailing slash.
bool IsAddressTitle(const QString& title, const QUrl& url) {
  for (const QString& form : {url.toString(), url.toDisplayString()}) {
    QString bare = form;
    if (qsizetype scheme = bare.indexOf(QStringLiteral("://")); scheme >= 0) bare = bare.mid(scheme + 3);
    for (const QString& candidate : {form, bare}) {
      if (title == candidate) return true;
      if (candidate.endsWith(u'/') && title == candidate.chopped(1)) return true;
    }
  }
  return false;
}

class ViewImpl;

class Page final : public QWebEnginePage {
 public:
  explicit Page(QObject* parent) : QWebEnginePage(Profile(), parent) {}
  Events* events = nullptr;  // none once the view's control is gone
  ViewImpl* view = nullptr;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    return events && !events->CancelLoad(S(url));
  }
  QWebEnginePage* createWindow(WebWindowType) override;
  void javaScriptAlert(const QUrl&, const QString& message) override {
    if (events) events->Alert(S(message));
  }
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    return events && events->Confirm(S(message));
  }
  bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString* result) override {
    std::optional<std::string> answer = events ? events->Prompt(S(message)) : std::nullopt;
    if (answer && result) *result = QString::fromStdString(*answer);
    return answer.has_value();
  }
  // What a page's scripts write to their console is the page's business, not the program's log.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

class ViewImpl final : public View {
 public:
  explicit ViewImpl(Events& events) : events_(&events) {
    widget_ = NewWidget();
    page_ = new Page(widget_);
    page_->events = events_;
    page_->view = this;
    widget_->setPage(page_);
    widget_->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(page_, &QWebEnginePage::loadingChanged, &context_,
                     [this](const QWebEngineLoadingInfo& info) { LoadingChanged(info); });
    QObject::connect(page_, &QWebEnginePage::loadProgress, &context_,
                     [this](int percent) { events_->DocumentProgressChanged(S(loadUrl_), percent); });
    QObject::connect(page_, &QWebEnginePage::linkHovered, &context_,
                     [this](const QString& url) { events_->StatusChanged(S(url)); });
    QObject::connect(page_, &QWebEnginePage::titleChanged, &context_, [this](const QString& t) { Title(t); });
  }

  ~ViewImpl() override {
    // The widget, deleted by its window later, raises nothing from here on.
    if (page_) {
      page_->events = nullptr;
      page_->view = nullptr;
    }
    *alive_ = false;
  }

  QWidget* Widget() override { return widget_; }
  QWebEnginePage* WebPage() const { return page_; }

  void Load(const std::string& url) override {
    if (page_) page_->load(QUrl(QString::fromStdString(url)));
  }

  bool Edit(EditAction action) override {
    if (!page_) return false;
    switch (action) {
      case EditAction::Clear:
        // No engine action deletes the selection; the page's own editing command does.
        if (!page_->hasSelection()) return false;
        page_->runJavaScript(QStringLiteral("document.execCommand('delete')"));
        return true;
      case EditAction::Copy: return Trigger(QWebEnginePage::Copy);
      case EditAction::Cut: return Trigger(QWebEnginePage::Cut);
      case EditAction::Paste: return Trigger(QWebEnginePage::Paste);
      case EditAction::SelectAll: return Trigger(QWebEnginePage::SelectAll);
    }
    return false;
  }

 private:
  bool Trigger(QWebEnginePage::WebAction action) {
    QAction* a = page_->action(action);
    if (!a || !a->isEnabled()) return false;
    page_->triggerAction(action);
    return true;
  }

  void LoadingChanged(const QWebEngineLoadingInfo& info) {
    const std::shared_ptr<bool> alive = alive_;  // each event may take this view away
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        loading_ = true;
        loadUrl_ = info.url();
        events_->DocumentBegin(S(loadUrl_));
        return;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
      case QWebEngineLoadingInfo::LoadFailedStatus:
      case QWebEngineLoadingInfo::LoadStoppedStatus:
        break;
    }
    loading_ = false;
    const bool failed = info.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    // An HTTP status (404, 500, ...) is an answer of the server, shown as its page; failures of
    // the connection, the certificate and the engine are errors. A refused certificate is never
    // accepted: the engine refuses it unless told otherwise, and nothing here tells it.
    if (failed && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain) {
      events_->Error(info.errorCode(), S(info.errorString()));
      if (!*alive) return;
    }
    const bool secure = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus &&
                        info.url().scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    if (secure != secure_) {
      secure_ = secure;
      events_->SecurityChanged(secure);
      if (!*alive) return;
    }
    // A page without a title of its own: the title, reported empty once the page has loaded. A
    // failed load shows no page, and the title stays as it was.
    if (!failed && IsAddressTitle(page_->title(), page_->url()) && lastTitle_ != std::string()) {
      Report(std::string());
      if (!*alive) return;
    }
    events_->DocumentComplete(S(info.url()));
  }

  void Title(const QString& title) {
    if (!IsAddressTitle(title, page_->url())) return Report(S(title));
    // The engine shows the address while a page has no title: during a load its own title may
    // still come; otherwise the page has just given up its title.
    if (!loading_ && lastTitle_ != std::string()) Report(std::string());
  }

  void Report(const std::string& title) {
    lastTitle_ = title;
    events_->TitleChanged(title);
  }

  Events* events_;
  QPointer<QWebEngineView> widget_;
  QPointer<Page> page_;
  QObject context_;  // the connections end with the view
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loading_ = false;
  QUrl loadUrl_;
  std::optional<bool> secure_;
  std::optional<std::string> lastTitle_;
};

QWebEnginePage* Page::createWindow(WebWindowType) {
  if (!events) return nullptr;
  View* target = events->NewWindow();
  return target ? static_cast<ViewImpl*>(target)->WebPage() : nullptr;
}

class QtEngine final : public Engine {
 public:
  QtEngine() {
    // The engine's sandbox refuses to start as root: there it runs without one (see README).
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine speaks German, as the program does: its own texts, and the language pages see.
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--lang=")) qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --lang=de").trimmed());
  }
  std::unique_ptr<View> NewView(Events& events) override { return std::make_unique<ViewImpl>(events); }
};

}  // namespace
}  // namespace fw::detail::web

extern "C" __attribute__((visibility("default"))) fw::detail::web::Engine* WendrikWebEngine() {
  static fw::detail::web::QtEngine engine;
  return &engine;
}
