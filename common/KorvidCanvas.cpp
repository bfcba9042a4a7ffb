#include "common/KorvidCanvas.h"

#include "common/Pictures.h"
#include "framework/Application.h"
#include "framework/System.h"

std::string PublisherHomePage() { return "http://" + fw::BundleInfoString("KorvidPublisherHost") + "/"; }

void KorvidCanvas::Event_Open() {
  Backdrop = Banner_Logo();
  LockLeft = true;
  LockTop = true;
  LockRight = true;
  LockBottom = false;
}

void KorvidCanvas::Event_Paint(fw::Graphics& g) {
  // The picture is 640 wide; a widened banner is black to the right of it.
  g.ForeColor = fw::Color::RGB(0, 0, 0);
  g.FillRect(640, 0, g.Width(), g.Height());
}

bool KorvidCanvas::Event_MouseDown(int, int) { return true; }

void KorvidCanvas::Event_MouseUp(int, int) { fw::ShowURL(PublisherHomePage()); }
