/*
 * Checks the OpenCL device list that the platform reports, both from the loader in this process
 * and from a helper process. Answers travel as text, a "devices N" line followed by one line per
 * device. The tests cover that text in both directions and how the helper is started, kept, and
 * refused on failure. A profile's opencl_gpus count adds simulated GPUs that take the place of
 * real ones. Requests pass a device-type mask, and only devices with a matching bit come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedProfile;
using testing::WriteFile;

// Device-type bits that requests and device types are masked with. kAll sets every bit of the
// 32-bit field, so it matches any type.
constexpr uint64_t kCpu = 2;
constexpr uint64_t kGpu = 4;
constexpr uint64_t kAccelerator = 8;
constexpr uint64_t kAll = 0xFFFFFFFF;

// Tests that need a real CPU device run only where a loader is present and the pocl ICD is
// registered in the standard vendors folder.
bool HasCpuDriver() {
  return OpenCLLoaderAvailable() && std::filesystem::exists("/etc/OpenCL/vendors/pocl.icd");
}

// Counts the devices that a profile's opencl_gpus added, recognised by the name prefix they are
// given.
size_t CountSimulated(const std::vector<OpenCLDevice>& devices) {
  return static_cast<size_t>(std::count_if(devices.begin(), devices.end(), [](const OpenCLDevice& d) {
    return d.name.starts_with("Simulated GPU ");
  }));
}

// The helper's side: the loader in this process.
TEST(OpenCLTest, FindsTheCpuDevice) {
  // Each device found for the CPU mask must have a name, a vendor and the CPU bit. Asking for
  // every type can only find as many or more.
  if (!HasCpuDriver()) GTEST_SKIP() << "no OpenCL loader or CPU driver";
  const auto devices = OpenCLDevicesOfThisProcess(kCpu);
  ASSERT_FALSE(devices.empty());
  for (const auto& d : devices) {
    EXPECT_FALSE(d.name.empty());
    EXPECT_FALSE(d.vendor.empty());
    EXPECT_NE(d.type & kCpu, 0u) << d.name;
  }
  EXPECT_GE(OpenCLDevicesOfThisProcess(kAll).size(), devices.size());
}

// A type of kGpu | 1 shows that bits beyond the named ones survive the round trip. Empty names and
// empty vendors survive it too.
TEST(OpenCLTest, TheAnswerReadsBackAsItWasWritten) {
  const std::vector<OpenCLDevice> devices = {
      {"pthread-cpu", "GenuineIntel", kCpu}, {"Odd\tname\nhere", "", kGpu | 1}, {"", "Vendor", kAccelerator}};
  const auto back = ParseOpenCLAnswer(FormatOpenCLAnswer(devices));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 3u);
  EXPECT_EQ((*back)[0].name, "pthread-cpu");
  EXPECT_EQ((*back)[0].vendor, "GenuineIntel");
  EXPECT_EQ((*back)[1].name, "Odd name here") << "tabs and line breaks inside a name read as spaces";
  EXPECT_EQ((*back)[1].type, kGpu | 1);
  EXPECT_EQ((*back)[2].vendor, "Vendor");
  // A count of zero is a valid answer that gives an empty list, not a refusal.
  EXPECT_EQ(ParseOpenCLAnswer("devices 0\n")->size(), 0u);
}

TEST(OpenCLTest, AnythingButAWellFormedAnswerIsRefused) {
  // Each text breaks one rule. Examples: a missing count or final newline, trailing lines, a
  // negative or overflowing count, too few or too many tab-separated fields, a count above the
  // lines given, a negative or non-numeric type, or a capitalised header.
  for (const char* text : {"", "garbage\n", "devices\n", "devices 1\n", "devices 1\n4\tV\tN", "devices 0\nextra\n",
                           "devices -1\n", "devices 99999999999999999999999\n", "devices 1\n4\tV\n",
                           "devices 1\nfour\tV\tN\n", "devices 1\n4\tV\tN\tmore\n", "devices 2\n4\tV\tN\n",
                           "devices 1\n-4\tV\tN\n", "Devices 0\n", "devices 0"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    EXPECT_FALSE(ParseOpenCLAnswer(text));
  }
}

// A helper made of a shell script: each kind of failure gives no devices, within the deadline.
class OpenCLHelperTest : public ::testing::Test {
 protected:
  // Each call writes a fresh numbered script that the owner can run, so the cases of one test
  // never share a file.
  std::string Helper(const std::string& body) {
    const std::string path = dir_ / ("helper" + std::to_string(++n_));
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }
  // Ends each test by passing an empty helper path, so the next test does not begin with this
  // one's script.
  void TearDown() override { StartOpenCLHelper(""); }
  testing::TempDir dir_;
  int n_ = 0;
};

TEST_F(OpenCLHelperTest, TheHelpersAnswerGivesTheDevicesOfTheMask) {
  ScopedProfile none("");
  // Answer lines read type, vendor, name. Mask kGpu (4) picks only the second line, whose type is
  // 4.
  StartOpenCLHelper(Helper("printf 'devices 2\\n2\\tCPU Inc\\tcpu0\\n4\\tGPU Inc\\tgpu0\\n'"));
  const auto gpus = OpenCLDevices(kGpu);
  ASSERT_EQ(gpus.size(), 1u);
  EXPECT_EQ(gpus[0].name, "gpu0");
  EXPECT_EQ(gpus[0].vendor, "GPU Inc");
  EXPECT_EQ(OpenCLDevices(kAll).size(), 2u) << "the answer is kept for later requests";
  EXPECT_TRUE(OpenCLDevices(0).empty());
}

TEST_F(OpenCLHelperTest, AFailingHelperGivesNoDevices) {
  ScopedProfile none("");
  const std::string good = "printf 'devices 1\\n4\\tV\\tgpu\\n'";
  const struct {
    const char* what;
    std::string body;
  } cases[] = {
      {"crashes", "kill -SEGV $$"},
      {"crashes after answering", good + "; kill -SEGV $$"},
      {"exits with an error", good + "; exit 3"},
      {"hangs", "exec sleep 30"},
      {"answers, then hangs", good + "; exec sleep 30"},
      {"prints garbage", "echo 'no OpenCL here'"},
      {"prints too much", "yes devices | head -c 2000000"},
      {"is missing", "#"},
  };
  // "is missing" points at a path that was never written. The 500 ms deadline must cut off the
  // cases that sleep for 30 seconds, well inside the 3-second bound.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Helper(c.body);
    if (std::string(c.what) == "is missing") path += ".missing";
    const auto start = std::chrono::steady_clock::now();
    StartOpenCLHelper(path, 500);
    EXPECT_TRUE(OpenCLDevices(kGpu).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "the deadline ends a hang";
  }
}

TEST_F(OpenCLHelperTest, StartingTheSameHelperAgainKeepsTheOneStarted) {
  ScopedProfile none("");
  const std::string runs = dir_ / "runs";
  // The script appends a line to runs each time it runs. After three starts and two requests, that
  // one line proves a single process answered.
  const std::string helper = Helper("echo run >> '" + runs + "'; printf 'devices 1\\n4\\tV\\tgpu\\n'");
  StartOpenCLHelper(helper);
  StartOpenCLHelper(helper);
  EXPECT_EQ(OpenCLDevices(kGpu).size(), 1u);
  StartOpenCLHelper(helper);
  EXPECT_EQ(OpenCLDevices(kGpu).size(), 1u) << "the answer stays";
  std::ifstream in(runs);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "run\n") << "one helper process";
}

TEST_F(OpenCLHelperTest, ADescribedMacsGpusNeedNoHelper) {
  const std::string marker = dir_ / "started";
  // With two GPUs described, a GPU-only request is answered from the profile. The marker shows
  // whether the helper ran at all.
  ScopedProfile mac("opencl_gpus = 2");
  StartOpenCLHelper(Helper("touch '" + marker + "'; printf 'devices 1\\n2\\tV\\tcpu\\n'"));
  EXPECT_EQ(OpenCLDevices(kGpu).size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(marker)) << "the described GPUs answer alone";
  EXPECT_EQ(OpenCLDevices(kCpu).size(), 1u) << "a request for other devices starts the helper";
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(OpenCLTest, ProfileGpuCountAnswersForGpus) {
  const struct {
    const char* profile;
    uint64_t mask;
    size_t simulated;
  } cases[] = {
      {"opencl_gpus = 1", kGpu, 1},
      {"opencl_gpus = 0", kGpu, 0},
      {"opencl_gpus = 3", kGpu, 3},
      {"opencl_gpus = 2", kCpu, 0},
      {"opencl_gpus = 2", kAccelerator, 0},
      {"opencl_gpus = 2", kAll, 2},
      {"opencl_gpus = 2", kCpu | kGpu, 2},
  };
  // Masks without the GPU bit get no simulated devices. For a GPU-only mask, the whole list is the
  // simulated devices, since they replace every real GPU.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.profile << " mask " << c.mask);
    ScopedProfile profile(c.profile);
    const auto devices = OpenCLDevices(c.mask);
    EXPECT_EQ(CountSimulated(devices), c.simulated);
    // The described GPUs replace the real ones.
    for (const auto& d : devices) {
      if (d.type & kGpu) {
        EXPECT_TRUE(d.name.starts_with("Simulated GPU ")) << d.name;
      }
    }
    if (c.mask == kGpu) {
      EXPECT_EQ(devices.size(), c.simulated);
    }
  }
}

TEST(OpenCLTest, SimulatedGpusAreNumberedAfterRealDevices) {
  // The simulated GPUs come last, numbered from 0, with vendor "Simulated" and a type of exactly
  // kGpu. With a CPU driver, the full list is the CPU devices plus these two.
  ScopedProfile profile("opencl_gpus = 2");
  const auto devices = OpenCLDevices(kAll);
  ASSERT_GE(devices.size(), 2u);
  const auto& a = devices[devices.size() - 2];
  const auto& b = devices.back();
  EXPECT_EQ(a.name, "Simulated GPU 0");
  EXPECT_EQ(b.name, "Simulated GPU 1");
  EXPECT_EQ(a.type, kGpu);
  EXPECT_EQ(a.vendor, "Simulated");
  if (HasCpuDriver()) {
    EXPECT_EQ(devices.size(), OpenCLDevices(kCpu).size() + 2);
  }
}

TEST(OpenCLTest, UnusableGpuCountIsIgnored) {
  // A non-number, a negative count, and a count above the 64 that loading refuses all add no
  // simulated GPUs.
  for (const char* text : {"opencl_gpus = many", "opencl_gpus = -1", "opencl_gpus = 1000000"}) {
    SCOPED_TRACE(text);
    ScopedProfile profile(text);
    EXPECT_EQ(CountSimulated(OpenCLDevices(kGpu)), 0u);
  }
}

TEST(OpenCLTest, MasksWithoutDevicesGiveNothing) {
  ScopedProfile profile("");
  EXPECT_TRUE(OpenCLDevices(0).empty());
  // Whatever an accelerator request returns must carry the accelerator bit.
  if (HasCpuDriver()) {
    // The CPU driver provides no accelerators.
    for (const auto& d : OpenCLDevices(kAccelerator)) {
      EXPECT_NE(d.type & kAccelerator, 0u);
    }
  }
}

}  // namespace
}  // namespace machine
