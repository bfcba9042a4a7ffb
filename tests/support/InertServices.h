// Stand-ins for the error reporter and the update framework, published for every test so that
// start-up binds without trapping the test's signals or reaching for a feed. A test that wants
// the real ones loads the bundle's plug-ins, which publish over these.
#pragma once

#include "framework/FolderItem.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/NSException.h"

inline void PublishInertServices() {
  static const KitExport exports[] = {
      // No update framework anywhere.
      {kit::decl::kUpdaterLoadFramework, reinterpret_cast<void*>(+[](const fw::Ref<fw::FolderItem>&) { return false; })},
      {kit::decl::kUpdaterConstructor, reinterpret_cast<void*>(+[]() -> fw::Ref<fw::Object> {
         throw kit::NSExceptionMBS("no update framework in tests");
       })},
      {kit::decl::kUpdaterCheckInBackground, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) {})},
      {kit::decl::kUpdaterCheck, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) {})},
      // No signal trap; an unhandled exception goes on to the framework's own handling.
      {kit::decl::kBugReporterInit, reinterpret_cast<void*>(+[] {})},
      {kit::decl::kBugReporterUnhandledException,
       reinterpret_cast<void*>(+[](const fw::RuntimeException&, const std::string&) { return false; })},
  };
  kit::RegisterExports(exports, sizeof exports / sizeof exports[0]);
}
