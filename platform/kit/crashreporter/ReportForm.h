// The error reporter's report form, shared by the in-process report of an unhandled exception
// and the helper process that reports a crash.
#pragma once

#include <string>

namespace report {

struct Report {
  std::string heading;  // the form's first line
  std::string kind;     // the exception's class, or the signal
  std::string message;
  std::string where;    // where it was raised
  std::string context;
  std::string stack;    // one frame a line
  std::string program;  // name and version of the running program
  std::string system;
  std::string time;
};

// The program's name from its bundle's Info.plist ("Wendrik" when it names none).
std::string ProgramName();
// Fills program, system and time from the running bundle, this machine and the clock.
void FillEnvironment(Report& report);
// The report as text, with the user's comment when there is one.
std::string FormatReport(const Report& report, const std::string& comment);
// "module(_ZN2fw3Foo3BarEv+0x12) [0x...]" with the C++ name readable.
std::string DemangleFrame(const std::string& line);

// Shows the report form: the report, a field for a comment, and buttons that save the report
// to a file the user chooses or copy it to the clipboard. Returns when the form is closed.
// Nothing is written anywhere the user did not choose.
void ShowReportForm(const Report& report);

}  // namespace report
