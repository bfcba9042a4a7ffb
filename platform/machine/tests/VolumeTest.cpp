/*
 * Tests the volume size and free-space queries. With an empty profile they read this machine
 * through statvfs. With a profile giving disk_total_kb and disk_free_kb, those values answer only
 * for paths inside the boot volume named by MACSIM_ROOT. Each test builds a scratch "mac" volume
 * beside a sibling "macother", and sets the profile and environment through scoped objects that
 * undo themselves at the end of the test.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace machine {
namespace {

using testing::ScopedEnv;
using testing::ScopedProfile;
using testing::TempDir;

class VolumeTest : public ::testing::Test {
 protected:
  // The nested System/Library gives the inside cases a deep path, and "macother" shares the
  // volume's name as a prefix without lying inside it.
  VolumeTest() {
    std::filesystem::create_directories(dir_ / "mac/System/Library");
    std::filesystem::create_directories(dir_ / "macother");
  }
  TempDir dir_;
};

TEST_F(VolumeTest, ThisMachineThroughStatvfs) {
  ScopedProfile profile("");
  const int64_t size = VolumeSizeKB("/");
  const int64_t free = VolumeFreeKB("/");
  EXPECT_GT(size, 0);
  EXPECT_GE(free, 0);
  EXPECT_LE(free, size);
  EXPECT_GT(VolumeSizeKB(dir_.path()), 0);
}

TEST_F(VolumeTest, UnreadablePathsGiveZero) {
  ScopedProfile profile("disk_total_kb = 1000\ndisk_free_kb = 400\n");
  ScopedEnv root("MACSIM_ROOT", dir_ / "mac");
  // An empty path and missing paths give zero, whether or not they would lie in the boot volume,
  // even though the profile holds values.
  for (const std::string& path : {std::string(), dir_ / "missing", dir_ / "mac/missing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(VolumeSizeKB(path), 0);
    EXPECT_EQ(VolumeFreeKB(path), 0);
  }
}

TEST_F(VolumeTest, ProfileAnswersInsideTheBootVolumeOnly) {
  int64_t outsideSize = 0;
  {
    ScopedProfile noProfile("");
    outsideSize = VolumeSizeKB(dir_ / "macother");
  }
  ASSERT_GT(outsideSize, 0);
  // Outside paths are expected to keep the statvfs answer, so it must differ from the profile's
  // 1000 or the outside cases could not tell the two sources apart.
  ASSERT_NE(outsideSize, 1000);

  ScopedProfile profile("disk_total_kb = 1000\ndisk_free_kb = 400\n");
  ScopedEnv root("MACSIM_ROOT", dir_ / "mac/");
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {dir_ / "mac", true},
      {dir_ / "mac/", true},
      {dir_ / "mac/System/Library", true},
      {dir_ / "mac/System/../System", true},
      {dir_ / "macother", false},  // shares the prefix, but is a sibling
      {dir_ / "mac/../macother", false},
      {dir_.path(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    if (c.inside) {
      EXPECT_EQ(VolumeSizeKB(c.path), 1000);
      EXPECT_EQ(VolumeFreeKB(c.path), 400);
    } else {
      EXPECT_EQ(VolumeSizeKB(c.path), outsideSize);
      // Free space can change between calls, so an outside path is only checked not to take the
      // profile's 400.
      EXPECT_NE(VolumeFreeKB(c.path), 400);
    }
  }
}

TEST_F(VolumeTest, UnusableProfileValuesFallBackToStatvfs) {
  ScopedEnv root("MACSIM_ROOT", dir_ / "mac");
  int64_t real = 0;
  {
    ScopedProfile noProfile("");
    real = VolumeSizeKB(dir_ / "mac");
  }
  // None of these texts changes the reported size: a non-numeric total, a negative total, and a
  // free value with no total.
  for (const char* text : {"disk_total_kb = big", "disk_total_kb = -5", "disk_free_kb = 10"}) {
    SCOPED_TRACE(text);
    ScopedProfile profile(text);
    EXPECT_EQ(VolumeSizeKB(dir_ / "mac"), real);
  }
}

}  // namespace
}  // namespace machine
