// A kit plug-in for tests of the whole program: it answers the model identifier by writing through
// a nil pointer, so that the bundle crashes in the middle of its checks. Loaded after the kit's own
// plug-ins (its name sorts last), its entry replaces theirs.
#include "PluginSupport.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"

namespace {

int* volatile g_nowhere = nullptr;

// The crash is the point: kept out of the undefined-behaviour checker's way.
__attribute__((no_sanitize("undefined"))) std::string MacModel() {
  *g_nowhere = 1;
  return {};
}

const KitExport kExports[] = {kit::Export(kit::decl::kMacModel, &MacModel)};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
