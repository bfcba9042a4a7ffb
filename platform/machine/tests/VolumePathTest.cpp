#include "machine/VolumePath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"

namespace machine {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// Links resolve as in a chroot at the volume's root; the rest of the path stays as it is once a
// name is missing.
TEST(VolumePathTest, LinksResolveInsideTheVolume) {
  TempDir dir;
  const std::string root = dir / "Macintosh HD";
  testing::WriteFile(root + "/a/b/file", "x");
  testing::WriteFile(dir / "outside/a/secret", "x");
  auto link = [&](const std::string& at, const std::string& target) { fs::create_symlink(target, root + "/" + at); };
  link("abs", "/a");
  link("rel", "a/b");
  link("a/b/up", "../../../../outside/a");  // ".." past the root stays at the root
  link("host", root + "/a");                // a path of this machine means nothing on the Mac
  link("loop", "loop");
  link("ping", "pong");
  link("pong", "ping");
  link("dangling", "/nothing");
  // A chain of 33 links: L1 -> L2 -> ... -> L33 -> /a.
  for (int i = 1; i <= kMaxLinkHops; ++i) link("L" + std::to_string(i), "L" + std::to_string(i + 1));
  link("L" + std::to_string(kMaxLinkHops + 1), "/a");

  using Opt = std::optional<std::string>;
  const struct {
    const char* path;
    LastLink last;
    Opt expected;
  } cases[] = {
      {"/", LastLink::Follow, "/"},
      {"a/b", LastLink::Follow, "/a/b"},
      {"/a/../../..", LastLink::Follow, "/"},
      {"/abs", LastLink::Follow, "/a"},
      {"/abs", LastLink::Keep, "/abs"},
      {"/abs/b/file", LastLink::Keep, "/a/b/file"},
      {"/rel/file", LastLink::Follow, "/a/b/file"},
      {"/abs/b/up", LastLink::Follow, "/outside/a"},
      {"/abs/b/up/secret", LastLink::Follow, "/outside/a/secret"},
      {"/host", LastLink::Follow, root + "/a"},
      {"/abs/../rel/..", LastLink::Follow, "/a"},  // ".." after a link leaves the place it leads to
      {"/dangling", LastLink::Follow, "/nothing"},
      {"/dangling", LastLink::Keep, "/dangling"},
      {"/missing/x/../y", LastLink::Follow, "/missing/y"},
      {"/a/b/file/x", LastLink::Follow, "/a/b/file/x"},  // a file is no folder
      {"/loop", LastLink::Follow, std::nullopt},
      {"/loop", LastLink::Keep, "/loop"},
      {"/loop/x", LastLink::Keep, std::nullopt},
      {"/ping", LastLink::Follow, std::nullopt},
      {"/L1", LastLink::Follow, std::nullopt},
      {"/L2", LastLink::Follow, "/a"},
      {"/L2/b", LastLink::Follow, "/a/b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ResolveInVolume(root, c.path, c.last), c.expected);
  }

  // Paths of this machine: resolved in the volume that holds them, anything else in "/".
  EXPECT_EQ(ResolveNative(root, root + "/rel/file", LastLink::Follow), root + "/a/b/file");
  EXPECT_EQ(ResolveNative(root, root, LastLink::Follow), root);
  EXPECT_EQ(ResolveNative(root, dir / "outside/a", LastLink::Follow), dir / "outside/a");
  EXPECT_EQ(ResolveNative("/", root + "/abs", LastLink::Follow), "/a");
  EXPECT_EQ(NativePathOf(root, "/"), root);
  EXPECT_EQ(NativePathOf("/", "/a"), "/a");
  EXPECT_TRUE(LiesInVolume(root, root + "/a"));
  EXPECT_FALSE(LiesInVolume(root, root + " 2/a"));
}

// A relative MACSIM_ROOT is taken from the current folder; settled, it stays the same volume
// whatever the current folder becomes.
TEST(VolumePathTest, ARelativeBootVolumeIsSettledAsItsAbsoluteForm) {
  TempDir dir;
  fs::create_directories(dir / "mac");
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  {
    ScopedEnv env("MACSIM_ROOT", "./mac/../mac/");
    EXPECT_EQ(BootVolumeRoot(), dir / "mac");
    SettleBootVolumeRoot();
    EXPECT_EQ(std::string(std::getenv("MACSIM_ROOT")), dir / "mac");
    fs::current_path("/");
    EXPECT_EQ(BootVolumeRoot(), dir / "mac");
  }
  {
    ScopedEnv env("MACSIM_ROOT", std::nullopt);
    SettleBootVolumeRoot();
    EXPECT_EQ(std::getenv("MACSIM_ROOT"), nullptr);
  }
  fs::current_path(before);
}

}  // namespace
}  // namespace machine
