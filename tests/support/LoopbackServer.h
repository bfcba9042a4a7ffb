// A small HTTP server on 127.0.0.1 for tests: each path answers with the response set for it.
// It runs on its own thread, so the test's event loop can fetch from it; it ends with the object.
// Connections are plain; a test may wrap each one (support/TlsLoopback.h serves HTTPS).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The constructor binds a listener on a free loopback port and starts a thread running Loop, which
// accepts one connection at a time and passes it to Answer, so requests are served one after
// another. responses_ and paths_ are shared with the test's thread under mutex_, and requests_ is
// atomic. The destructor sets stop_, joins the thread, and only then closes the held connections
// and the listener.
class LoopbackServer {
 public:
  // One accepted connection: how its bytes are read and written.
  class Connection {
   public:
    // The Connection does not close the descriptor; Answer closes it after the Connection is
    // destroyed.
    explicit Connection(int fd) : fd_(fd) {}
    virtual ~Connection() = default;
    // Whether the connection may carry a request (a wrapped one completes its handshake here).
    virtual bool Open() { return true; }
    virtual ssize_t Read(char* buffer, size_t size) { return recv(fd_, buffer, size, 0); }
    // MSG_NOSIGNAL makes a write to a peer that has gone away fail with an error instead of
    // raising SIGPIPE.
    virtual ssize_t Write(const char* data, size_t size) { return send(fd_, data, size, MSG_NOSIGNAL); }
    int Fd() const { return fd_; }

   protected:
    int fd_;
  };
  using Wrapper = std::function<std::unique_ptr<Connection>(int fd)>;

  struct Response {
    int status = 200;
    std::string body;
    std::string contentType = "application/rss+xml";
    bool announceLength = true;  // send Content-Length
    // The socket is kept in hanging_ until the destructor, so the client waits with the connection
    // open.
    bool hang = false;           // accept, read the request, answer nothing
    std::string location;        // a Location header (for redirects)

    static Response Feed(std::string body) {
      Response r;
      r.body = std::move(body);
      return r;
    }
    static Response Page(int status, std::string body, std::string contentType = "text/html") {
      Response r;
      r.status = status;
      r.body = std::move(body);
      r.contentType = std::move(contentType);
      return r;
    }
    // Without Content-Length, the client can only find the end of the body when the server closes
    // the connection.
    static Response Unannounced(std::string body) {
      Response r = Feed(std::move(body));
      r.announceLength = false;
      return r;
    }
    static Response Hang() {
      Response r;
      r.hang = true;
      return r;
    }
    // An empty text/plain body with a Location header and the given status.
    static Response Redirect(int status, std::string location) {
      Response r = Page(status, "", "text/plain");
      r.location = std::move(location);
      return r;
    }
  };

  // A null wrapper gives plain Connection objects; the scheme is used only to build URL.
  explicit LoopbackServer(Wrapper wrap = nullptr, std::string scheme = "http") : wrap_(std::move(wrap)), scheme_(std::move(scheme)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname reads back below.
    a.sin_port = 0;
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // If bind or listen fails, the constructor returns with port_ still 0 and no thread, and the
    // destructor's joinable check skips the join.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener_, 16) != 0) return;
    socklen_t size = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Loop(); });
  }
  ~LoopbackServer() {
    // Every loop in Loop and Answer checks stop_ between polls of at most 50 ms, so the join
    // returns soon.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : hanging_) close(fd);
    close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int Port() const { return port_; }
  std::string URL(const std::string& path) const {
    return scheme_ + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Replaces any earlier response for the same path and may be called while the server runs. The
  // key must match the request target exactly, so "/feed?x=1" is not "/feed".
  void Serve(const std::string& path, Response response) {
    std::lock_guard<std::mutex> lock(mutex_);
    responses_[path] = std::move(response);
  }
  // Counts every connection that gets past Open, including 404 answers, hangs and requests that
  // sent nothing.
  int Requests() const { return requests_; }
  // The paths asked for, in order.
  std::vector<std::string> RequestedPaths() {
    std::lock_guard<std::mutex> lock(mutex_);
    return paths_;
  }

  // A loopback port on which nothing listens.
  static int UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
  }

 private:
  void Loop() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      // The 50 ms timeout makes the loop check stop_ again even when no client connects.
      if (poll(&p, 1, 50) <= 0) continue;
      int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Answer(client);
    }
  }

  void Answer(int client) {
    std::unique_ptr<Connection> connection = wrap_ ? wrap_(client) : std::make_unique<Connection>(client);
    // A connection whose Open fails is closed without being counted or answered.
    if (!connection->Open()) {
      close(client);
      return;
    }
    std::string request;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Reads until the blank line ending the headers, 64 KiB, five seconds, or stop. Any request
    // body is left unread.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536 &&
           std::chrono::steady_clock::now() < deadline && !stop_) {
      pollfd p{client, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buffer[4096];
      ssize_t n = connection->Read(buffer, sizeof buffer);
      // Zero means the peer closed; a negative value means an error. Either way the request so far
      // is answered.
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    ++requests_;
    std::string path;
    // The path is the text between the first two spaces: "GET /feed HTTP/1.1" gives "/feed". An
    // empty request leaves the path empty, which gets a 404 unless a test serves "".
    if (auto space = request.find(' '); space != std::string::npos)
      path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    Response r;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      paths_.push_back(path);
      auto it = responses_.find(path);
      if (it == responses_.end()) r = Response::Page(404, "not found", "text/plain");
      else r = it->second;
    }
    if (r.hang) {
      hanging_.push_back(client);
      return;
    }
    // The reason phrase is always "X"; clients go by the number.
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: " + r.contentType + "\r\n";
    if (r.announceLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
    // Connection: close, so each connection carries exactly one request.
    head += "Connection: close\r\n\r\n";
    std::string all = head + r.body;
    size_t sent = 0;
    while (sent < all.size() && !stop_) {
      ssize_t n = connection->Write(all.data() + sent, all.size() - sent);
      if (n <= 0) break;  // the client went away
      sent += static_cast<size_t>(n);
    }
    // The wrapper is destroyed while the descriptor is still open, before shutdown and close.
    connection.reset();
    // SHUT_WR sends the end of the stream before close releases the descriptor.
    shutdown(client, SHUT_WR);
    close(client);
  }

  Wrapper wrap_;
  std::string scheme_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, Response> responses_;
  std::vector<std::string> paths_;
  std::vector<int> hanging_;
};

// An appcast with one item per (version, display version) pair, each linking to a download page.
inline std::string AppcastXml(const std::vector<std::pair<std::string, std::string>>& versions,
                           const std::string& link = "https://www.example.org/wendrik/download.html") {
  // Each pair gives one item: the first string goes into sparkle:version, the second into the
  // title and shortVersionString, so {"120", "1.2"} gives the title "Wendrik 1.2". Nothing is
  // XML-escaped.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<rss version=\"2.0\" xmlns:sparkle=\"http://www.example.org/xml-namespaces/appcast\">\n"
      "<channel><title>Wendrik</title>\n";
  for (const auto& [version, display] : versions)
    xml += "<item><title>Wendrik " + display + "</title><sparkle:version>" + version +
           "</sparkle:version><sparkle:shortVersionString>" + display + "</sparkle:shortVersionString><link>" +
           link + "</link></item>\n";
  return xml + "</channel></rss>\n";
}
