// The error reporter: the report form for an unhandled exception with its save and copy buttons,
// the question that follows, and the crash trap that shows the form from a helper process.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "framework/Application.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/BugReporter.h"
#include "kit/Declarations.h"
#include "support/DialogRecord.h"

namespace fs = std::filesystem;
namespace ft = fw::testing;

namespace {

fs::path TempPath(const std::string& name) {
  return fs::temp_directory_path() / ("wendrik-report-" + std::to_string(::getpid()) + "-" + name);
}

// Each test starts from a reset framework with only the reporter's unhandled-exception entry
// bound, and with the executable placed inside the built bundle, whose program name and version
// the "Programm:" line of the details is checked against.
class BugReporterTest : public ::testing::Test {
 protected:
  // The plug-ins are loaded once for the whole suite, before any SetUp binds a declaration from
  // them.
  static void SetUpTestSuite() { kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"); }
  void SetUp() override {
    ft::ResetFramework();
    kit::Bind(kit::decl::kBugReporterUnhandledException);
    ft::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
    ft::CaptureLog(true);
    ft::ResetClipboard();
  }
  // Undoes each setting a test may have changed (dialog script, save-file answer, log capture,
  // executable, bindings), so the next test starts from the defaults.
  void TearDown() override {
    ft::ResetFramework();
    ft::SetDialogScript(nullptr);
    ft::SetSaveFileAnswer(std::nullopt);
    ft::CaptureLog(false);
    ft::SetExecutableFile(std::nullopt);
    kit::UnbindAll();
  }
  // The message and Where set here are the strings the tests look for in the form's message, its
  // "Meldung:" and "Ort:" lines, and the log line.
  static fw::NilObjectException Raised() {
    fw::NilObjectException e("This object is nil (Updater).");
    e.Where = "Menu.AboutUpdate";
    return e;
  }
};

}  // namespace

TEST_F(BugReporterTest, TheFormShowsTheExceptionThenContinueGoesOn) {
  // The scripted answers are used in order: the first closes the report form, the second answers
  // the question that follows it.
  ft::ScriptDialogAnswers({"Schließen", "Continue"});
  EXPECT_TRUE(BugReporter::UnhandledException(Raised(), "beim Prüfen"));
  // A quit code of -1 means nothing asked the application to quit.
  EXPECT_EQ(ft::QuitCode(), -1);
  auto shown = ft::ShownDialogs();
  ASSERT_EQ(shown.size(), 2u);

  const fw::DialogSpec& form = shown[0];
  EXPECT_EQ(form.Id, "BugReport");
  EXPECT_TRUE(form.CommentField);
  std::vector<std::string> captions;
  for (const auto& b : form.Buttons) captions.push_back(b.Caption);
  // The button order matters: the dialog script in the save test presses index 2 to close the
  // form.
  EXPECT_EQ(captions, (std::vector<std::string>{"Bericht sichern...", "Kopieren", "Schließen"}));
  for (const char* part : {"NilObjectException", "This object is nil (Updater).", "Menu.AboutUpdate"})
    EXPECT_NE(form.Message.find(part), std::string::npos) << part << " in " << form.Message;
  for (const char* part : {"Fehler:    NilObjectException\n", "Meldung:   This object is nil (Updater).\n",
                           "Ort:       Menu.AboutUpdate\n", "Kontext:   beim Prüfen\n", "Programm:  Wendrik 1.0.0\n",
                           "\nAufrufliste:\n"})
    EXPECT_NE(form.Details.find(part), std::string::npos) << part << " in " << form.Details;

  const fw::DialogSpec& question = shown[1];
  EXPECT_EQ(question.Id, "BugReportQuit");
  ASSERT_EQ(question.Buttons.size(), 2u);
  EXPECT_EQ(question.Buttons[0].Caption, "Quit");
  EXPECT_EQ(question.Buttons[1].Caption, "Continue");
  // CancelButton is an index into Buttons; it names "Continue", so dismissing the question without
  // a choice keeps the program running.
  EXPECT_EQ(question.Buttons[static_cast<size_t>(question.CancelButton)].Caption, "Continue")
      << "closing the question goes on";

  // Exactly one log line per report, naming the exception, where it happened and its message.
  EXPECT_EQ(ft::LoggedLines(),
            std::vector<std::string>{"BugReporter: NilObjectException in Menu.AboutUpdate: This object is nil (Updater)."});
}

TEST_F(BugReporterTest, QuitEndsTheApplicationWithCodeOne) {
  ft::ScriptDialogAnswers({"Schließen", "Quit"});
  EXPECT_TRUE(BugReporter::UnhandledException(Raised(), ""));
  // "Quit" both sets exit code 1 and puts the application into its quitting state.
  EXPECT_EQ(ft::QuitCode(), 1);
  EXPECT_TRUE(fw::Application::Quitting());
}

TEST_F(BugReporterTest, TheReportIsSavedAndCopiedWithTheCommentOnlyWhenAsked) {
  const fs::path file = TempPath("saved.txt");
  fs::remove(file);
  ft::SetSaveFileAnswer(file.string());
  // The user writes a comment, saves, copies, then closes the form and goes on.
  ft::SetDialogScript([](const fw::DialogSpec& request) {
    fw::DialogResult r;
    if (request.Id == "BugReport") {
      request.Buttons[0].Action("Ich habe nach Aktualisierungen gesucht.");
      request.Buttons[1].Action("Ich habe nach Aktualisierungen gesucht.");
      // Index 2 closes the form; on the question, index 1 is "Continue".
      r.Button = 2;
    } else {
      r.Button = 1;
    }
    return r;
  });
  EXPECT_TRUE(BugReporter::UnhandledException(Raised(), ""));
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("Fehler:    NilObjectException"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\nKommentar:\nIch habe nach Aktualisierungen gesucht.\n"), std::string::npos) << saved;
  // Copy and save both carry the comment, so the clipboard holds exactly the text of the saved
  // file.
  EXPECT_EQ(ft::ClipboardText(), saved);
  fs::remove(file);

  // Cancelling the file chooser writes nothing; a file that cannot be written says so.
  for (const std::string& answer : {std::string(), (TempPath("no-such-folder") / "report.txt").string()}) {
    SCOPED_TRACE(answer);
    ft::SetSaveFileAnswer(answer);
    ft::ScriptDialogAnswers({"Bericht sichern...", "Schließen", "Continue"});
    EXPECT_TRUE(BugReporter::UnhandledException(Raised(), ""));
    std::vector<std::string> ids;
    for (const auto& d : ft::ShownDialogs()) ids.push_back(d.Id);
    if (answer.empty()) {
      EXPECT_EQ(ids, (std::vector<std::string>{"BugReport", "BugReportQuit"}));
    } else {
      // A failed save shows a message box between the form and the question, and leaves no file
      // behind.
      EXPECT_EQ(ids, (std::vector<std::string>{"BugReport", "MsgBox", "BugReportQuit"}));
      EXPECT_NE(ft::ShownDialogs()[1].Message.find("konnte nicht gesichert werden"), std::string::npos);
      EXPECT_FALSE(fs::exists(answer));
    }
  }
}

// ---- the crash trap, in child processes ----------------------------------------------------

namespace {

// Each test crashes inside a death-test child; the report helper that child starts learns its
// scripted answer and its record file through the environment set here.
class CrashTrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With the threadsafe style the child re-executes the test binary and runs SetUp again, so the
    // record path must come from the test's name rather than the pid.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised test names contain '/', which would otherwise make the name a path with
    // folders.
    for (char& c : name)
      if (c == '/') c = '-';
    // The same path in this process and in the death test's child, which has another pid.
    record_ = fs::temp_directory_path() / ("wendrik-crash-record-" + name);
    fs::remove(record_);
    // The report helper answers its form by script and writes down what it showed.
    setenv("FW_DIALOG_ANSWERS", "Schließen", 1);
    setenv("FW_DIALOG_RECORD", record_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FW_DIALOG_ANSWERS");
    unsetenv("FW_DIALOG_RECORD");
    fs::remove(record_);
  }
  // In the child: the bundle's error reporter, trapping for the bundle's executable.
  static void InitTrap(const std::string& executable = std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik") {
    // The fixture has no suite-level setup, so the child loads the plug-ins itself before binding
    // the reporter's init.
    kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns");
    kit::Bind(kit::decl::kBugReporterInit);
    ft::SetExecutableFile(executable);
    BugReporter::init();
  }
  // The helper outlives the crashed process: its record may come after the process has ended.
  std::vector<std::vector<std::string>> Recorded(std::size_t rows = 1) const { return AwaitDialogRecord(record_, rows); }
  fs::path record_;
};

// A nil pointer the compiler cannot see through, so that the write really happens; the crash is
// the point, so the undefined-behaviour checker stays out of its way.
int* volatile g_nowhere = nullptr;
__attribute__((no_sanitize("undefined"))) void WriteThroughNil() { *g_nowhere = 1; }


struct Crash {
  const char* name;
  void (*crash)();
  const char* stderrSays;
  std::vector<std::string> formSays;
  bool hasAddress = false;  // only a signal the kernel raises has a faulting address
};

// For each crash: how to cause it, what standard error must show, and what the form's details must
// contain. Only the real nil write is a fault raised by the kernel; the signals from raise() or
// from another process carry no faulting address.
const Crash kCrashes[] = {
    {"NullPointer", &WriteThroughNil, "Fatal signal 11", {"SIGSEGV (Speicherzugriffsfehler)", "Adresse 0x0"}, true},
    {"Abort", [] { std::abort(); }, "Fatal signal 6", {"SIGABRT (Programmabbruch)"}},
    {"Bus", [] { raise(SIGBUS); }, "Fatal signal 7", {"SIGBUS (Busfehler)"}},
    {"IllegalInstruction", [] { raise(SIGILL); }, "Fatal signal 4", {"SIGILL"}},
    {"FloatingPoint", [] { raise(SIGFPE); }, "Fatal signal 8", {"SIGFPE"}},
    {"SentByAnotherProcess",
     [] {
       const pid_t self = getpid();
       // The forked child sends SIGSEGV to its parent and leaves through _exit, so none of the
       // test's exit handlers run in it; the parent sleeps in pause() until the signal arrives.
       if (fork() == 0) {
         kill(self, SIGSEGV);
         _exit(0);
       }
       for (;;) pause();
     },
     "Fatal signal 11", {"SIGSEGV (Speicherzugriffsfehler)"}},
    {"Terminate", [] { std::terminate(); }, "std::terminate in ", {"Fehler:    std::terminate"}},
    {"UncaughtException",
     [] {
       // The exception is still current when std::terminate runs, so the form can name its type
       // and message.
       try {
         throw std::runtime_error("Datei kaputt");
       } catch (...) {
         std::terminate();
       }
     },
     "std::terminate in ", {"Nicht abgefangene Ausnahme std::runtime_error", "Meldung:   Datei kaputt"}},
    {"ExceptionLeavesAThread", [] { std::thread([] { throw fw::NilObjectException("im Hintergrund"); }).join(); },
     "std::terminate in ", {"Nicht abgefangene Ausnahme fw::NilObjectException", "Meldung:   im Hintergrund"}},
};

// Failure messages show the crash's name instead of the raw bytes of the struct.
void PrintTo(const Crash& crash, std::ostream* out) { *out << crash.name; }

class FatalErrorTest : public CrashTrapTest, public ::testing::WithParamInterface<Crash> {};

}  // namespace

// Each record row holds five fields: the dialog id, then at index 2 the message, at index 3 the
// details, and at index 4 the button that was pressed.
TEST_P(FatalErrorTest, ShowsTheFormFromTheHelperAndExitsWithCodeOne) {
  const Crash& c = GetParam();
  EXPECT_EXIT(
      {
        InitTrap();
        c.crash();
      },
      ::testing::ExitedWithCode(1), c.stderrSays);
  auto lines = Recorded();
  ASSERT_EQ(lines.size(), 1u) << "the helper showed the form once";
  ASSERT_EQ(lines[0].size(), 5u);
  EXPECT_EQ(lines[0][0], "BugReport");
  EXPECT_NE(lines[0][2].find("Wendrik wurde wegen eines schweren Fehlers beendet."), std::string::npos) << lines[0][2];
  for (const std::string& part : c.formSays) EXPECT_NE(lines[0][3].find(part), std::string::npos) << part << " in " << lines[0][3];
  // "Adresse" must appear exactly when the crash has a faulting address.
  EXPECT_EQ(lines[0][3].find("Adresse") != std::string::npos, c.hasAddress) << lines[0][3];
  EXPECT_NE(lines[0][3].find("Aufrufliste:"), std::string::npos) << "the crashed program's stack reaches the form";
  EXPECT_EQ(lines[0][4], "Schließen");
}

// Test names come from the crash names, e.g. Crashes/FatalErrorTest.NullPointer.
INSTANTIATE_TEST_SUITE_P(Crashes, FatalErrorTest, ::testing::ValuesIn(kCrashes),
                         [](const ::testing::TestParamInfo<Crash>& info) { return std::string(info.param.name); });

// The executable lies in a temporary folder outside the bundle, so no report helper can be
// started; the child still exits with code 1, and the record stays empty.
TEST_F(CrashTrapTest, WithoutTheHelperTheProcessStillEndsWithCodeOne) {
  const fs::path lonely = TempPath("lonely") / "MacOS" / "Wendrik";
  EXPECT_EXIT(
      {
        InitTrap(lonely.string());
        WriteThroughNil();
      },
      ::testing::ExitedWithCode(1), "Fatal signal 11");
  EXPECT_TRUE(ReadDialogRecord(record_).empty());
}
