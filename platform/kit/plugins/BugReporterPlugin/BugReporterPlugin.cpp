// The error reporter on Linux: the report form for unhandled exceptions, and the crash trap whose
// report helper (Contents/MacOS/WendrikCrashReporter) shows the same form after a fatal error.
#include <string>

#include "../PluginSupport.h"
#include "ReportForm.h"
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "framework/Runtime.h"
#include "framework/System.h"
#include "kit/Binding.h"
#include "kit/Declarations.h"

namespace {

using fw::Ref;

// The text on one line, for the log.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// The platform traps fatal errors from the start already; the error reporter traps them for the
// executable the framework knows (a test names another) and says when the helper is missing.
void Init() {
  std::string program;
  try {
    if (Ref<fw::FolderItem> executable = fw::ExecutableFile()) program = executable->NativePath();
  } catch (const fw::RuntimeException&) {
    // Without the bundle's folders the trap still ends the process with code 1.
  }
  if (fw::Runtime::TrapFatalErrors(program).empty())
    fw::System::DebugLog("Crash report helper missing beside " + (program.empty() ? std::string("?") : program));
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
    kit::Export(kit::decl::kBugReporterInit, &Init),
    kit::Export(kit::decl::kBugReporterUnhandledException, &UnhandledException),
};

}  // namespace

WENDRIK_KIT_PUBLISH(kExports)
