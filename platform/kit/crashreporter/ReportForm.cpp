/*
 * Builds the crash or exception report as a Report, turns it into text and shows it in a dialog
 * from which the user can save it to a chosen file or copy it. ProgramName and FillEnvironment
 * fill the program, system and time fields from the bundle's Info.plist strings, uname and the
 * local clock. FormatReport writes the labelled text used both for the dialog's details and, with
 * the user's comment, for saving and copying. DemangleFrame makes the mangled C++ name in one
 * stack line readable and returns any line it cannot parse unchanged.
 */
#include "ReportForm.h"

#include <cxxabi.h>
#include <sys/utsname.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>

#include "framework/Application.h"
#include "framework/Dialogs.h"

namespace report {

namespace {

std::string TimeText(const char* format) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[64] = {};
  std::strftime(text, sizeof text, format, &local);
  return text;
}

// Empty values add nothing, so a report without a context shows no "Kontext" line at all.
void Line(std::string& out, const char* label, const std::string& value) {
  if (value.empty()) return;
  out += label;
  out += value;
  out += '\n';
}

// Writes the report to the file; false when it cannot be written completely.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  file << text;
  // The stream is closed before the check, so a failure while flushing the buffered text also
  // counts as not written.
  file.close();
  return !file.fail();
}

}  // namespace

std::string ProgramName() {
  std::string name = fw::BundleInfoString("CFBundleName");
  return name.empty() ? std::string("Wendrik") : name;
}

void FillEnvironment(Report& report) {
  std::string shortVersion = fw::BundleInfoString("CFBundleShortVersionString");
  std::string build = fw::BundleInfoString("CFBundleVersion");
  report.program = ProgramName();
  if (!shortVersion.empty()) report.program += " " + shortVersion;
  // The build is added only when it differs: "1.2" with build "345" gives "Wendrik 1.2 (345)",
  // with build "1.2" just "Wendrik 1.2".
  if (!build.empty() && build != shortVersion) report.program += " (" + build + ")";
  utsname u{};
  if (uname(&u) == 0) report.system = std::string(u.sysname) + " " + u.release + " " + u.machine;
  report.time = TimeText("%Y-%m-%d %H:%M:%S");
}

std::string FormatReport(const Report& r, const std::string& comment) {
  std::string out;
  Line(out, "Programm:  ", r.program);
  Line(out, "System:    ", r.system);
  Line(out, "Zeit:      ", r.time);
  Line(out, "Fehler:    ", r.kind);
  Line(out, "Meldung:   ", r.message);
  Line(out, "Ort:       ", r.where);
  Line(out, "Kontext:   ", r.context);
  if (!r.stack.empty()) {
    out += "\nAufrufliste:\n";
    out += r.stack;
    // out always holds the heading just appended, so back() has a character to read; a stack
    // without a final newline gets one.
    if (out.back() != '\n') out += '\n';
  }
  if (!comment.empty()) {
    out += "\nKommentar:\n";
    out += comment;
    if (out.back() != '\n') out += '\n';
  }
  return out;
}

std::string DemangleFrame(const std::string& line) {
  auto open = line.find('(');
  if (open == std::string::npos) return line;
  auto plus = line.find('+', open);
  // At least one character must sit between "(" and "+"; "lib(+0x12)" or a line without "(" comes
  // back as it is.
  if (plus == std::string::npos || plus <= open + 1) return line;
  std::string mangled = line.substr(open + 1, plus - open - 1);
  int status = 0;
  // __cxa_demangle allocates the name with malloc, so the unique_ptr releases it with std::free; a
  // nonzero status means the text is not a valid mangled name.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !name) return line;
  // "lib.so(_ZN2fw3Foo3BarEv+0x12) [0x1]" becomes "lib.so(fw::Foo::Bar()+0x12) [0x1]": the prefix
  // through "(", the readable name, then everything from "+" on.
  return line.substr(0, open + 1) + name.get() + line.substr(plus);
}

void ShowReportForm(const Report& r) {
  const std::string name = ProgramName();
  fw::DialogSpec request;
  request.Id = "BugReport";
  request.Title = name + " – Fehlerbericht";
  request.Icon = fw::DialogIcon::Critical;
  request.Message = r.heading + "\n\nFehler: " + r.kind + (r.message.empty() ? std::string() : "\nMeldung: " + r.message) +
                 (r.where.empty() ? std::string() : "\nOrt: " + r.where) +
                 "\n\nSie können den Bericht sichern oder kopieren und dem Hersteller schicken.";
  // The details show the report without a comment; each button formats it again with whatever the
  // comment field holds when it is pressed.
  request.Details = FormatReport(r, {});
  request.CommentField = true;
  request.CommentPrompt = "Was haben Sie zuletzt getan? (freiwillig)";
  const std::string suggested = name + "-Fehlerbericht-" + TimeText("%Y%m%d-%H%M%S") + ".txt";
  request.Buttons = {
      {"Bericht sichern...", false,
       [r, suggested](const std::string& comment) {
         std::string path = fw::ChooseSaveFile("Fehlerbericht sichern", suggested);
         // An empty path means the save dialog was cancelled, and nothing is written.
         if (path.empty()) return;
         if (!WriteFile(path, FormatReport(r, comment)))
           fw::MsgBox("Der Fehlerbericht konnte nicht gesichert werden:\n" + path);
       }},
      {"Kopieren", false, [r](const std::string& comment) { fw::SetClipboardText(FormatReport(r, comment)); }},
      {"Schließen", true, {}},
  };
  // Index 2 is "Schließen", so both the default and the cancel choice are that button.
  request.DefaultButton = 2;
  request.CancelButton = 2;
  fw::RunDialog(request);
}

}  // namespace report
