// The OpenCL row with the bundle's plug-ins and an OpenCL helper: a helper that fails gives "Nein"
// and the main window finishes its checks; the real helper keeps OpenCL out of the program.
// An executable of its own, so that no other test maps an OpenCL library into this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "app/Startup.h"
#include "checks/Rows.h"
#include "framework/Testing.h"
#include "kit/Binding.h"
#include "kit/OpenCL.h"
#include "machine/Machine.h"
#include "support/ProgramState.h"

namespace ft = fw::testing;
using fw::Ref;
using machine::testing::TempDir;
using machine::testing::WriteFile;

namespace {

const std::string kExecutable = WENDRIK_BUNDLE "/Contents/MacOS/Wendrik";

// The described MacBook Pro, but with this machine's OpenCL devices.
machine::Profile MacWithoutDescribedGpus() {
  std::ifstream in(WENDRIK_SOURCE_DIR "/tests/fixtures/macs/MacBookPro8-1.machine");
  std::string text, line;
  while (std::getline(in, line))
    if (line.rfind("opencl_gpus", 0) != 0) text += line + "\n";
  return machine::Profile::FromText(text);
}

class OpenCLHelperTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ft::SetExecutableFile(kExecutable);
    ASSERT_GE(kit::LoadPlugIns(WENDRIK_BUNDLE "/Contents/PlugIns"), 3);
  }
  void SetUp() override {
    ft::ResetFramework();
    ResetPictureHolders();
    ft::SetExecutableFile(kExecutable);
    ft::CaptureLog(true);
    kit::UnbindAll();
    kit::BindAll(ProgramKitOperations());
    machine::SetProfileForTesting(MacWithoutDescribedGpus());
  }
  void TearDown() override {
    ResetProgramState();
    machine::StartOpenCLHelper("");
  }
};

// The rows of the described MacBook Pro, with the OpenCL row as given.
std::vector<std::string> MacBookProRows(const std::string& openCL) {
  return {"MacBookPro8,1 / green", "Intel 2.3 GHz / green", "4.0 GB / green", "500/123 GB / green", "512 MB / green",
          openCL,                  "Ja / green",            "10.7.4 / green", "Fehlt / red"};
}

TEST_F(OpenCLHelperTest, AHelperThatCrashesHangsOrPrintsGarbageGivesNeinAndTheWindowFinishes) {
  TempDir dir;
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"crashes", "kill -SEGV $$"}, {"hangs", "exec sleep 30"}, {"prints garbage", "echo 'OpenCL: yes, 3 GPUs'"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string helper = dir / c.what;
    WriteFile(helper, std::string("#!/bin/sh\n") + c.script + "\n");
    std::filesystem::permissions(helper, std::filesystem::perms::owner_all);
    machine::StartOpenCLHelper(helper, 1000);

    Ref<MainWindow> w = MainWindow::Instance();
    EXPECT_EQ(Rows(*w), MacBookProRows("Nein / yellow"));
    ASSERT_FALSE(ft::LoggedLines().empty());
    EXPECT_EQ(ft::LoggedLines().back(), "Mac Modell: MacBookPro8,1") << "the last check ran";
    w->Close();
    ft::ResetFramework();
    ResetPictureHolders();
  }
}

TEST_F(OpenCLHelperTest, TheProgramMapsNoOpenCLLibrary) {
  if (!std::filesystem::exists("/etc/OpenCL/vendors/pocl.icd")) GTEST_SKIP() << "no OpenCL CPU driver";
  machine::StartOpenCLHelper(WENDRIK_BUNDLE "/Contents/MacOS/WendrikOpenCL");
  Ref<MainWindow> w = MainWindow::Instance();
  EXPECT_EQ(Rows(*w), MacBookProRows("Nein / yellow")) << "the CPU driver has no graphics device";
  EXPECT_FALSE(OpenCLMBS::AllDevices(OpenCLMBS::kDeviceTypeCPU).empty()) << "the helper did ask the driver";

  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  for (const char* library : {"libOpenCL", "libpocl", "libLLVM"})
    EXPECT_EQ(text.str().find(library), std::string::npos) << library << " is mapped:\n" << text.str();
}

}  // namespace
