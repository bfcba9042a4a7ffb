// Shows the forum window on a display, as "Fehler melden" will: the forum page of a publisher
// whose host is a loopback server serving a sample page. For looking at the window (screenshots);
// it quits after the seconds given (default 20).
#include <cstdlib>
#include <string>

#include "app/MenuBar1.h"
#include "framework/Framework.h"
#include "framework/Runtime.h"
#include "info/ForumFenster.h"
#include "support/FakeBundle.h"
#include "support/LoopbackServer.h"

namespace {

const char* const kSamplePage = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Korvid-Forum: Wendrik</title>
<style>
body { font-family: sans-serif; margin: 0; color: #222; }
header { background: #2b4c7e; color: white; padding: 10px 16px; font-size: 18px; }
.post { border-bottom: 1px solid #ddd; padding: 10px 16px; }
.who { color: #666; font-size: 12px; }
textarea { width: 95%; height: 60px; }
</style></head>
<body><header>Korvid-Forum &rsaquo; Wendrik</header>
<div class="post"><div class="who">Anja, 12.03.2012</div>Auf meinem MacBook Pro meldet Wendrik 4 GB RAM, alles grün.</div>
<div class="post"><div class="who">Bernd, 14.03.2012</div>Die Extensions-Suche findet bei mir zwei alte Treiber. <a href="/hilfe" target="_blank">Mehr dazu</a></div>
<div class="post"><div class="who">Ihr Kommentar</div><textarea></textarea><br><button>Absenden</button></div>
</body></html>)";

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
  fw::Runtime::Initialise(argc, argv);
  LoopbackServer server;
  server.Serve("/lib/service/wendrik.php", LoopbackServer::Response::Page(200, kSamplePage));
  FakeBundle bundle("127.0.0.1:" + std::to_string(server.Port()));
  fw::Ref<fw::Application> app = fw::New<fw::Application>();
  app->MenuBar = MenuBar1::Instance();
  fw::Application::Register(app);
  fw::Runtime::Start([seconds] {
    fw::Ref<ForumFenster> forum = ForumFenster::Instance();
    forum->Show();
    ForumFenster::Instance()->web()->LoadURL(ForumPageAddress());
    fw::Ref<fw::Timer> quit = fw::New<fw::Timer>();
    quit->Mode = 0;
    quit->Period = seconds * 1000;
    quit->Action.Bind([](fw::Timer&) { fw::Application::Quit(0); });
    forum->AddControl("quit", quit);
    quit->Mode = 1;
  });
  fw::Runtime::RunEventLoop();
  return fw::Runtime::Shutdown();
}
