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
      kit::Export(kit::decl::kUpdaterLoadFramework, +[](const fw::Ref<fw::FolderItem>&) { return false; }),
      kit::Export(kit::decl::kUpdaterConstructor, +[]() -> fw::Ref<fw::Object> {
         throw kit::NSExceptionMBS("no update framework in tests");
       }),
      kit::Export(kit::decl::kUpdaterCheckInBackground, +[](const fw::Ref<fw::Object>&) {}),
      kit::Export(kit::decl::kUpdaterCheck, +[](const fw::Ref<fw::Object>&) {}),
      // No signal trap; an unhandled exception goes on to the framework's own handling.
      kit::Export(kit::decl::kBugReporterInit, +[] {}),
      kit::Export(kit::decl::kBugReporterUnhandledException,
       +[](const fw::RuntimeException&, const std::string&) { return false; }),
      // No bundles, no icons, nothing revealed.
      kit::Export(kit::decl::kNewCFURLMBSFile, +[](const fw::Ref<fw::FolderItem>&) { return Nil(); }),
      kit::Export(kit::decl::kCreateBundleFromURL, +[](const fw::Ref<fw::Object>&) { return Nil(); }),
      kit::Export(kit::decl::kCreateBundleFromFile, +[](const fw::Ref<fw::FolderItem>&) { return Nil(); }),
      kit::Export(kit::decl::kBundleIdentifier, +[](const fw::Ref<fw::Object>&) { return Nil(); }),
      kit::Export(kit::decl::kBundleExecutableFile, +[](const fw::Ref<fw::Object>&) { return Nil(); }),
      kit::Export(kit::decl::kStringStr, +[](const fw::Ref<fw::Object>&) { return std::string(); }),
      kit::Export(kit::decl::kURLFile,
       +[](const fw::Ref<fw::Object>&) { return fw::Ref<fw::FolderItem>(); }),
      kit::Export(kit::decl::kUnixpath, +[](const fw::FolderItem& f) { return f.POSIXPath(); }),
      kit::Export(kit::decl::kDisplayPath,
       +[](const fw::FolderItem& f, const std::string&) { return f.POSIXPath(); }),
      kit::Export(kit::decl::kIcon, +[](const fw::FolderItem&, int, int) { return fw::Ref<fw::Picture>(); }),
      kit::Export(kit::decl::kSelectFile, +[](const fw::Ref<fw::FolderItem>&) { return false; }),
  };
  kit::RegisterExports(exports, sizeof exports / sizeof exports[0]);
}
