// The kit's table of entry points. Plug-ins are shared libraries in the bundle's PlugIns folder;
// each publishes its operations under their declaration text ("SystemInformationMBS.CPUSpeed as
// double"). Start-up binds every operation the program uses into one table, and every call goes
// through that table. Tests bind their own entry points into the same table.
#pragma once

#include <string>
#include <vector>

#include "framework/Object.h"

// What a plug-in exports: an array of these, answered by its function `WendrikKitExports`.
extern "C" {
struct KitExport {
  const char* declaration;
  void* entry;
};
typedef const KitExport* (*KitExportsFunction)(unsigned* count);
// What a plug-in may also export as `WendrikKitStart`: called once it is loaded, to start work early.
typedef void (*KitStartFunction)(void);
}

namespace kit {

// Loads every plug-in (*.so) of the folder and runs its start function, if it has one; a library that does not load
// is logged and skipped. A program in a bundle has its bundle's plug-ins loaded before its native application is
// made (fw::Runtime::BeforeApplication), and loaded again by start-up: a start function may run twice.
// Answers the number of plug-ins loaded.
int LoadPlugIns(const std::string& folder);
// Registers the exports of a plug-in that is linked in rather than loaded.
void RegisterExports(const KitExport* exports, unsigned count);

// Binds one declaration to the entry point a plug-in published for it; raises RuntimeException
// naming the declaration when no plug-in publishes it.
void Bind(const std::string& declaration);
// Binds every declaration; the first one that cannot be bound raises.
void BindAll(const std::vector<std::string>& declarations);
// Binds an entry point directly (tests, and fakes).
void BindEntry(const std::string& declaration, void* entry);
void UnbindAll();
// Forgets what the plug-ins published, as in a process that loaded none (tests).
void ForgetPublished();

// The bound entry point; raises RuntimeException naming the declaration when it is not bound.
void* Entry(const std::string& declaration);

template <class Fn>
Fn EntryAs(const std::string& declaration) {
  return reinterpret_cast<Fn>(Entry(declaration));
}

}  // namespace kit
