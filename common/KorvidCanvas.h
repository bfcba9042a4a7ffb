// The publisher's banner across the top of a window: it shows Banner_Logo, keeps to the window's
// left, top and right edges, paints black beyond the picture when widened, and a click on it
// opens the publisher's home page.
#pragma once

#include <string>

#include "framework/Controls.h"

class KorvidCanvas : public fw::Canvas {
 public:
  void Event_Open() override;
  void Event_Paint(fw::Graphics& g) override;
  bool Event_MouseDown(int x, int y) override;
  void Event_MouseUp(int x, int y) override;
};

// The publisher's home page: "http://" + the host from the bundle's Info.plist
// (KorvidPublisherHost) + "/".
std::string PublisherHomePage();
