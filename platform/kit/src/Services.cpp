// The program's side of the update framework, the error reporter and the kit's exception; every
// operation goes through the table of entry points.
#include "kit/Binding.h"
#include "kit/BugReporter.h"
#include "kit/Declarations.h"
#include "kit/NSException.h"
#include "kit/Updater.h"

namespace kit {

NSExceptionMBS::NSExceptionMBS(std::string message) : fw::RuntimeException(std::move(message)) {}
NSExceptionMBS::~NSExceptionMBS() = default;
NSExceptionMBS::NSExceptionMBS(const NSExceptionMBS&) = default;
NSExceptionMBS& NSExceptionMBS::operator=(const NSExceptionMBS&) = default;
std::string NSExceptionMBS::ClassName() const { return "NSExceptionMBS"; }

bool SUUpdaterMBS::LoadFramework(const fw::Ref<fw::FolderItem>& file) {
  return decl::kUpdaterLoadFramework(file);
}

SUUpdaterMBS::SUUpdaterMBS() : native_(decl::kUpdaterConstructor()) {}

SUUpdaterMBS::~SUUpdaterMBS() = default;

void SUUpdaterMBS::checkForUpdatesInBackground() {
  decl::kUpdaterCheckInBackground(native_);
}

void SUUpdaterMBS::checkForUpdates() {
  decl::kUpdaterCheck(native_);
}

namespace BugReporter {

void init() { decl::kBugReporterInit(); }

bool UnhandledException(const fw::RuntimeException& error, const std::string& context) {
  using Fn = bool (*)(const fw::RuntimeException&, const std::string&);
  return decl::kBugReporterUnhandledException(error, context);
}

}  // namespace BugReporter

}  // namespace kit
