// Shared by the kit's plug-ins: how an entry point keeps foreign exceptions inside.
#pragma once

#include <utility>

#include "framework/Object.h"

// The symbol every plug-in publishes; the kit looks it up by this name.
#define WENDRIK_KIT_EXPORT extern "C" __attribute__((visibility("default")))

// Publishes a plug-in's table of entry points (an array of KitExport) under that symbol.
#define WENDRIK_KIT_PUBLISH(table)                                      \
  WENDRIK_KIT_EXPORT const KitExport* WendrikKitExports(unsigned* count) { \
    if (count) *count = sizeof(table) / sizeof((table)[0]);             \
    return table;                                                       \
  }

// Names the plug-in's start function (void, no arguments), run once as soon as the plug-in is loaded.
#define WENDRIK_KIT_START(function) \
  WENDRIK_KIT_EXPORT void WendrikKitStart(void) { function(); }

namespace kit::plugin {

// Runs a probe for an entry point. Only the framework's own exceptions may reach the caller; any
// other failure (an allocation that fails, a library that throws) gives the neutral answer.
template <class Result, class Probe>
Result Guarded(Result neutral, Probe&& probe) {
  try {
    return std::forward<Probe>(probe)();
  } catch (const fw::RuntimeException&) {
    throw;
  } catch (...) {
    return neutral;
  }
}

}  // namespace kit::plugin
