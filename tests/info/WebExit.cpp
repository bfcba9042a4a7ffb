// A whole process with a web view, for the test of how such a process ends: it shows the forum
// window on a page from a loopback server, waits until the page has loaded, quits as the program
// does and leaves main with the framework's shutdown. How the web view is left at the quit is the
// argument: "closed" (its window closed first), "open" (the window left open), "held" (the web view
// kept by the program past its window's close and past the shutdown, as a module's variable would).
// A second argument "https" serves the page over TLS with a certificate made here, which the engine
// refuses (run it with FW_DIALOG_ANSWERS set, for the error message): the engine has checked a
// certificate, as it does for every page over https.
// Exit code 0; 2 when the page did not load within a minute; 3 when the web engine still runs after
// the shutdown, where it would race the process's exit handlers.
#include <filesystem>
#include <fstream>
#include <string>

#include "app/MenuBar1.h"
#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "framework/Testing.h"
#include "info/ForumFenster.h"
#include "support/FakeBundle.h"
#include "support/LoopbackServer.h"
#include "support/TlsLoopback.h"

namespace {

fw::Ref<fw::HTMLViewer> g_held;  // destroyed by the process's exit handlers, after the shutdown

// The web engine's browser side runs on a thread of this name from its start to its end.
bool WebEngineRunning() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    if (name == "Chrome_IOThread") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "closed";
  const bool https = argc > 2 && std::string(argv[2]) == "https";
  fw::Runtime::Initialise(argc, argv);
  TlsLoopback tls;
  LoopbackServer server(https ? tls.Wrapper() : LoopbackServer::Wrapper(), https ? "https" : "http");
  server.Serve("/lib/service/wendrik.php",
               LoopbackServer::Response::Page(200, "<!DOCTYPE html><html><head><title>Forum</title></head>"
                                                   "<body><p>Forum</p><textarea></textarea></body></html>"));
  FakeBundle bundle("127.0.0.1:" + std::to_string(server.Port()));
  fw::Ref<fw::Application> app = fw::New<fw::Application>();
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);
  bool loaded = false;
  fw::Runtime::Start([&] {
    fw::Ref<ForumFenster> forum = ForumFenster::Instance();
    forum->Show();
    forum->web()->LoadURL(https ? server.URL("/lib/service/wendrik.php") : ForumPageAddress());
    loaded = fw::testing::WaitFor([&] { return !forum->bar()->Visible.Get(); }, 60000);
    if (mode == "held") g_held = forum->web();
    if (mode != "open") forum->Close();
    fw::Application::Quit(0);
  });
  fw::Runtime::RunEventLoop();
  const int code = fw::Runtime::Shutdown();
  if (!loaded) return 2;
  return WebEngineRunning() ? 3 : code;
}
