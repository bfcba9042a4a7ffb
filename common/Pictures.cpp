#include "common/Pictures.h"

#include "framework/Application.h"
#include "framework/FolderItem.h"

namespace {

using Accessor = fw::Ref<fw::Picture> (*)();

// The holders live until the process ends; nothing releases them, also not at shutdown.
struct Holders {
  fw::Ref<fw::Picture> green, yellow, red, barAlpha, grey, greyAlpha, banner, help, helpAlpha, lettering;
};

Holders& Held() {
  static Holders* holders = new Holders;
  return *holders;
}

// Loads the picture into its holder unless it is held already. A masked picture gets its mask
// drawn from the mask source once, right after its file was read.
fw::Ref<fw::Picture> Load(fw::Ref<fw::Picture>& holder, const char* fileName, Accessor maskSource = nullptr) {
  if (holder) return holder;
  if (fw::Ref<fw::FolderItem> resources = fw::GetApplicationBundleResources()) {
    fw::Ref<fw::FolderItem> file = resources->Child(fileName);
    holder = file->OpenAsPicture();  // a nil child raises here
  }
  if (holder && maskSource) {
    fw::Ref<fw::Picture> mask = holder->Mask(true);
    fw::Ref<fw::Graphics> g = mask->Graphics();
    g->DrawPicture(maskSource(), 0, 0);  // a missing mask source draws nothing
  }
  return holder;
}

}  // namespace

fw::Ref<fw::Picture> Anzeigebalken_grün() {
  return Load(Held().green, "Anzeigebalken_grün.png", &Anzeigebalken_alpha);
}

fw::Ref<fw::Picture> Anzeigebalken_gelb() { return Load(Held().yellow, "Anzeigebalken_gelb.png", &Anzeigebalken_alpha); }

fw::Ref<fw::Picture> Anzeigebalken_rot() { return Load(Held().red, "Anzeigebalken_rot.png", &Anzeigebalken_alpha); }

fw::Ref<fw::Picture> Anzeigebalken_alpha() { return Load(Held().barAlpha, "Anzeigebalken_alpha.png"); }

fw::Ref<fw::Picture> Grauer_Balken() { return Load(Held().grey, "Grauer_Balken.png", &Grauer_Balken_alpha); }

fw::Ref<fw::Picture> Grauer_Balken_alpha() { return Load(Held().greyAlpha, "Grauer_Balken_alpha.png"); }

fw::Ref<fw::Picture> Banner_Logo() { return Load(Held().banner, "Banner_Logo.png"); }

fw::Ref<fw::Picture> button_fragezeichen() {
  return Load(Held().help, "button_fragezeichen.png", &button_fragezeichen_alpha);
}

fw::Ref<fw::Picture> button_fragezeichen_alpha() { return Load(Held().helpAlpha, "button_fragezeichen_alpha.png"); }

fw::Ref<fw::Picture> SchriftZRV() { return Load(Held().lettering, "Schrift-ZRV.png"); }

void ResetPictureHolders() { Held() = Holders{}; }
