// Shared by the kit's plug-ins: how an entry point keeps foreign exceptions inside.
#pragma once

#include <utility>

#include "framework/Object.h"

// The symbol every plug-in publishes; the kit looks it up by this name.
#define WENDRIK_KIT_EXPORT extern "C" __attribute__((visibility("default")))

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
