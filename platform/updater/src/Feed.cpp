// Fetching the feed with Qt Network, bounded in time and size: the update framework's network part.
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <cstdlib>

#include "updater/Updater.h"

namespace updater {

namespace {

bool LoopbackOnly() {
  const char* v = std::getenv("FW_LOOPBACK_ONLY");
  // The variable counts only when it is set, non-empty and not "0".
  return v && *v && std::string(v) != "0";
}

bool IsLoopbackHost(const QUrl& url) {
  const QString host = url.host();
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress address;
  // setAddress succeeds only for a literal IP address, so a host name other than localhost is
  // never counted as loopback.
  return address.setAddress(host) && address.isLoopback();
}

bool IsHttp(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

}  // namespace

struct FeedFetch::Impl {
  Limits limits;
  std::function<void(FetchResult)> done;
  QObject context;  // owns the timer and the queued hand-over; gone with the fetch
  QNetworkAccessManager* network = nullptr;
  // The QPointer becomes null once the reply is deleted, which is why every handler tests it
  // first.
  QPointer<QNetworkReply> reply;
  QTimer* deadline = nullptr;
  QByteArray body;
  Failure failure = Failure::None;  // set when the fetch is stopped on our side
  std::string detail;
  // Makes sure `done` is scheduled at most once.
  bool finished = false;

  // Stops the transfer with a failure of our own; the reply then finishes.
  void Stop(Failure why, std::string text) {
    // The first reason is kept. A timeout that follows a size stop does not overwrite it.
    if (failure == Failure::None) {
      failure = why;
      detail = std::move(text);
    }
    if (reply) reply->abort();
  }

  void Append() {
    if (!reply || failure != Failure::None) return;
    body += reply->readAll();
    // The size is checked after appending, so the body may pass the limit by one read before the
    // transfer is aborted.
    if (body.size() > limits.maxBytes) Stop(Failure::TooLarge, "the answer exceeds " + std::to_string(limits.maxBytes) + " bytes");
  }

  void Finish(FetchResult result) {
    if (finished) return;
    finished = true;
    if (deadline) deadline->stop();
    // Hand over from the event loop, so that the receiver may destroy this fetch.
    QTimer::singleShot(0, &context, [this, result = std::move(result)]() mutable { done(std::move(result)); });
  }

  void OnFinished() {
    if (finished || !reply) return;
    Append();
    FetchResult result;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Our own stop reason is checked first. An abort after a timeout also shows up as a network
    // error, and this order reports Timeout instead.
    if (failure != Failure::None) {
      result.failure = failure;
      result.detail = detail;
    } else if (status.isValid() && status.toInt() >= 300 && status.toInt() <= 399) {
      result.failure = Failure::Refused;  // a redirect that was not followed
      result.detail = "redirect not followed (HTTP " + std::to_string(status.toInt()) + ")";
    } else if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) {
      result.failure = Failure::HttpStatus;
      result.detail = "HTTP " + std::to_string(status.toInt());
    } else if (reply->error() != QNetworkReply::NoError) {
      result.failure = Failure::Network;
      result.detail = reply->errorString().toStdString();
    } else {
      result.body = body.toStdString();
    }
    // deleteLater, because this code runs inside the reply's own finished signal.
    reply->deleteLater();
    Finish(std::move(result));
  }
};

FeedFetch::FeedFetch(const std::string& url, const Limits& limits, std::function<void(FetchResult)> done)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.limits = limits;
  d.done = std::move(done);
  const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
  // A refused address still finishes through Finish, so `done` arrives from the event loop like
  // any other answer.
  if (!IsWebAddress(url) || !IsHttp(target)) {
    d.Finish({{}, Failure::Refused, "not an http or https address: " + url});
    return;
  }
  if (LoopbackOnly() && !IsLoopbackHost(target)) {
    d.Finish({{}, Failure::Refused, "only loopback addresses are fetched (FW_LOOPBACK_ONLY)"});
    return;
  }
  d.network = new QNetworkAccessManager(&d.context);
  QNetworkRequest request(target);
  // Under this policy each redirect waits until the redirected handler emits redirectAllowed. The
  // handler calls Stop instead when it refuses.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
  request.setMaximumRedirectsAllowed(limits.maxRedirects);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setRawHeader("Accept", "application/rss+xml, application/xml, text/xml");
  request.setRawHeader("Accept-Encoding", "identity");  // the size limit counts what we read
  d.reply = d.network->get(request);
  QNetworkReply* reply = d.reply;
  // The lambdas capture `d` by reference. This holds because their receiver is `d.context`, which
  // dies with Impl and breaks the connections.
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &d.context, [&d] {
    if (!d.reply) return;
    const QVariant length = d.reply->header(QNetworkRequest::ContentLengthHeader);
    // The announced Content-Length is checked before any body arrives. An answer without one is
    // bounded by Append.
    if (length.isValid() && length.toLongLong() > d.limits.maxBytes)
      d.Stop(Failure::TooLarge, "the announced answer of " + std::to_string(length.toLongLong()) + " bytes is too large");
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &d.context, [&d] { d.Append(); });
  QObject::connect(reply, &QNetworkReply::redirected, &d.context, [&d](const QUrl& next) {
    if (!d.reply) return;
    const QUrl from = d.reply->url();
    // A redirect from https to http is refused, while one from http to https is allowed.
    const bool downgrade = from.scheme().toLower() == QLatin1String("https") && next.scheme().toLower() != QLatin1String("https");
    if (!IsHttp(next) || downgrade) {
      d.Stop(Failure::Refused, "redirect refused: " + next.toString().toStdString());
    } else if (LoopbackOnly() && !IsLoopbackHost(next)) {
      d.Stop(Failure::Refused, "redirect to a host other than loopback refused (FW_LOOPBACK_ONLY)");
    } else {
      emit d.reply->redirectAllowed();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &d.context, [&d] { d.OnFinished(); });
  d.deadline = new QTimer(&d.context);
  d.deadline->setSingleShot(true);
  QObject::connect(d.deadline, &QTimer::timeout, &d.context, [&d] {
    d.Stop(Failure::Timeout, "no complete answer within " + std::to_string(d.limits.timeoutMs) + " ms");
  });
  // A single timer covers the whole fetch, including any redirects.
  d.deadline->start(limits.timeoutMs);
}

FeedFetch::~FeedFetch() {
  Impl& d = *impl_;
  // Setting `finished` keeps any later OnFinished from doing anything, so `done` is never called
  // after destruction. Disconnecting before the abort keeps the abort's finished signal away from
  // Impl.
  d.finished = true;
  if (d.reply) {
    QObject::disconnect(d.reply, nullptr, &d.context, nullptr);
    d.reply->abort();
  }
  if (d.network) {
    // The manager may still be inside one of its own signals: let the event loop delete it.
    d.network->setParent(nullptr);
    d.network->deleteLater();
  }
}

std::unique_ptr<Fetch> FeedFetch::Start(const std::string& url, const Limits& limits,
                                        std::function<void(FetchResult)> done) {
  // Has the signature of FetchStartFunction.
  return std::make_unique<FeedFetch>(url, limits, std::move(done));
}

}  // namespace updater
