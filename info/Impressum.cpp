#include "info/Impressum.h"

#include "app/App.h"
#include "framework/FolderItem.h"

namespace {

bool loaded = false;

std::string& PermaText() {
  static std::string text;
  return text;
}

}  // namespace

std::string Impressum() {
  if (!loaded) {
    loaded = true;  // from here on a failure is never retried
    fw::Ref<fw::FolderItem> contents = App::Instance()->ExecutableFile()->Parent()->Parent();
    if (fw::Ref<fw::FolderItem> resources = contents->Child("Resources")) {
      fw::Ref<fw::FolderItem> file = resources->Child("Impressum.rtf");
      PermaText() = file->ReadAll();  // empty when it cannot be read; a nil item raises here
    }
  }
  return PermaText();
}

void ReleaseImpressum() { std::string().swap(PermaText()); }

void ResetImpressumForTesting() {
  loaded = false;
  ReleaseImpressum();
}
