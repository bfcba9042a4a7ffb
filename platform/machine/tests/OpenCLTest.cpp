#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedProfile;

constexpr uint64_t kCpu = 2;
constexpr uint64_t kGpu = 4;
constexpr uint64_t kAccelerator = 8;
constexpr uint64_t kAll = 0xFFFFFFFF;

bool HasCpuDriver() {
  return OpenCLLoaderAvailable() && std::filesystem::exists("/etc/OpenCL/vendors/pocl.icd");
}

size_t CountSimulated(const std::vector<OpenCLDevice>& devices) {
  return static_cast<size_t>(std::count_if(devices.begin(), devices.end(), [](const OpenCLDevice& d) {
    return d.name.starts_with("Simulated GPU ");
  }));
}

TEST(OpenCLTest, FindsTheCpuDevice) {
  if (!HasCpuDriver()) GTEST_SKIP() << "no OpenCL loader or CPU driver";
  ScopedProfile profile("");
  const auto devices = OpenCLDevices(kCpu);
  ASSERT_FALSE(devices.empty());
  for (const auto& d : devices) {
    EXPECT_FALSE(d.name.empty());
    EXPECT_FALSE(d.vendor.empty());
    EXPECT_NE(d.type & kCpu, 0u) << d.name;
  }
  EXPECT_GE(OpenCLDevices(kAll).size(), devices.size());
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
  for (const char* text : {"opencl_gpus = many", "opencl_gpus = -1", "opencl_gpus = 1000000"}) {
    SCOPED_TRACE(text);
    ScopedProfile profile(text);
    EXPECT_EQ(CountSimulated(OpenCLDevices(kGpu)), 0u);
  }
}

TEST(OpenCLTest, MasksWithoutDevicesGiveNothing) {
  ScopedProfile profile("");
  EXPECT_TRUE(OpenCLDevices(0).empty());
  if (HasCpuDriver()) {
    // The CPU driver provides no accelerators.
    for (const auto& d : OpenCLDevices(kAccelerator)) {
      EXPECT_NE(d.type & kAccelerator, 0u);
    }
  }
}

}  // namespace
}  // namespace machine
