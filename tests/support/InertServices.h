// Stand-ins for the error reporter, the update framework and the kit's file operations, published
// for every test so that start-up binds without trapping the test's signals, reaching for a feed
// or touching the desktop. A test that wants the real ones loads the bundle's plug-ins, which
// publish over these.
#pragma once

#include "framework/FolderItem.h"
#include "framework/Picture.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"
#include "kit/NSException.h"

inline fw::Ref<fw::Object> Nil() { return nullptr; }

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
      // No bundles, no icons, nothing revealed.
      {kit::decl::kNewCFURLMBSFile, reinterpret_cast<void*>(+[](const fw::Ref<fw::FolderItem>&) { return Nil(); })},
      {kit::decl::kCreateBundleFromURL, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) { return Nil(); })},
      {kit::decl::kCreateBundleFromFile, reinterpret_cast<void*>(+[](const fw::Ref<fw::FolderItem>&) { return Nil(); })},
      {kit::decl::kBundleIdentifier, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) { return Nil(); })},
      {kit::decl::kBundleExecutableFile, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) { return Nil(); })},
      {kit::decl::kStringStr, reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) { return std::string(); })},
      {kit::decl::kURLFile,
       reinterpret_cast<void*>(+[](const fw::Ref<fw::Object>&) { return fw::Ref<fw::FolderItem>(); })},
      {kit::decl::kUnixpath, reinterpret_cast<void*>(+[](const fw::FolderItem& f) { return f.POSIXPath(); })},
      {kit::decl::kDisplayPath,
       reinterpret_cast<void*>(+[](const fw::FolderItem& f, const std::string&) { return f.POSIXPath(); })},
      {kit::decl::kIcon, reinterpret_cast<void*>(+[](const fw::FolderItem&, int, int) { return fw::Ref<fw::Picture>(); })},
      {kit::decl::kSelectFile, reinterpret_cast<void*>(+[](const fw::Ref<fw::FolderItem>&) { return false; })},
  };
  kit::RegisterExports(exports, sizeof exports / sizeof exports[0]);
}
