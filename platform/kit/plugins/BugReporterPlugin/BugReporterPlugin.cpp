// The error reporter on Linux: the report form for unhandled exceptions, and the crash trap whose
// report helper (Contents/MacOS/WendrikCrashReporter) shows the same form after a fatal error.
#include <unistd.h>

#include <string>

#include "../PluginSupport.h"
#include "CrashTrap.h"
#include "ReportForm.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/System.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"

namespace {

using fw::Ref;

constexpr const char* kHelperName = "WendrikCrashReporter";

// The text on one line, for the log.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

void Init() {
  std::string helper, program;
  try {
    if (Ref<fw::FolderItem> executable = fw::ExecutableFile()) {
      program = executable->NativePath();
      if (Ref<fw::FolderItem> folder = executable->Parent()) {
        std::string candidate = folder->Child(kHelperName)->NativePath();
        if (access(candidate.c_str(), X_OK) == 0) helper = candidate;
        else fw::System::DebugLog("Crash report helper missing: " + candidate);
      }
    }
  } catch (const fw::RuntimeException&) {
    // Without the bundle's folders the trap still ends the process with code 1.
  }
  crashtrap::Install(helper, program);
}

bool UnhandledException(const fw::RuntimeException& error, const std::string& context) {
  report::Report r;
  const std::string name = report::ProgramName();
  r.heading = "In " + name + " ist ein unerwarteter Fehler aufgetreten.";
  r.kind = error.ClassName();
  r.message = error.Message;
  r.where = error.Where;
  r.context = context;
  r.stack = error.StackText();
  report::FillEnvironment(r);
  fw::System::DebugLog("BugReporter: " + r.kind + " in " + (r.where.empty() ? std::string("?") : r.where) + ": " +
                       OneLine(r.message));
  report::ShowReportForm(r);

  fw::DialogSpec question;
  question.Id = "BugReportQuit";
  question.Title = name;
  question.Icon = fw::DialogIcon::Warning;
  question.Message = "Möchten Sie " + name + " beenden oder fortfahren?\n\n"
                     "Nach einem unerwarteten Fehler arbeitet das Programm womöglich nicht mehr zuverlässig.";
  question.Buttons = {{"Quit", true, {}}, {"Continue", true, {}}};
  question.DefaultButton = 1;
  question.CancelButton = 1;
  if (fw::RunDialog(question).Button == 0) fw::Application::Quit(1);
  return true;
}

const KitExport kExports[] = {
    {kit::decl::kBugReporterInit, reinterpret_cast<void*>(&Init)},
    {kit::decl::kBugReporterUnhandledException, reinterpret_cast<void*>(&UnhandledException)},
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
