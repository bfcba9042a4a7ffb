#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/FolderItem.h"

namespace fs = std::filesystem;
using fw::FolderItem;
using fw::Ref;

namespace {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/wendrik-items-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

std::string RunShell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::array<char, 256> buffer;
  size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

}  // namespace

TEST(FolderItem, ShellPathReachesACommandAsOneUnchangedArgument) {
  TempFolder folder;
  for (const char* name : {"plain", "with space", "it's", "a\"b", "$(touch pwned)", "back\\slash", "semi;colon",
                           "new\nline", "*", "-n", "tab\there", "über"}) {
    SCOPED_TRACE(name);
    fs::path file = folder.Path() / name;
    std::ofstream(file) << "x";
    Ref<FolderItem> item = FolderItem::FromNativePath(file.string());
    // printf prints its one argument back between markers; a second argument would print nothing.
    std::string echoed = RunShell("printf '<%s>' " + item->ShellPath());
    EXPECT_EQ(echoed, "<" + file.string() + ">");
    // On a volume standing in for a Mac, the command is given the Mac's path, from the volume's root.
    setenv("MACSIM_ROOT", folder.Path().c_str(), 1);
    echoed = RunShell("printf '<%s>' " + item->ShellPath());
    unsetenv("MACSIM_ROOT");
    EXPECT_EQ(echoed, "</" + std::string(name) + ">");
  }
  EXPECT_FALSE(fs::exists(folder.Path() / "pwned"));
}

TEST(FolderItem, ChildrenByIndexDoNotResolveLinks) {
  TempFolder folder;
  fs::create_directory(folder.Path() / "B.app");
  std::ofstream(folder.Path() / "a.txt") << "x";
  fs::create_directory_symlink(folder.Path() / "B.app", folder.Path() / "C alias");
  Ref<FolderItem> dir = FolderItem::FromNativePath(folder.Path().string());
  ASSERT_EQ(dir->Count(), 3);
  EXPECT_EQ(dir->TrueItem(1)->Name(), "B.app");
  EXPECT_EQ(dir->TrueItem(1)->DisplayName(), "B");
  EXPECT_TRUE(dir->TrueItem(1)->Directory());
  // Name order, byte by byte: "B.app", "C alias", "a.txt".
  Ref<FolderItem> alias = dir->TrueItem(2);
  EXPECT_TRUE(alias->IsAlias());
  EXPECT_FALSE(alias->Directory()) << "an alias is examined as itself";
  EXPECT_EQ(dir->Item(2)->Name(), "B.app") << "Item resolves it";
  EXPECT_FALSE(dir->TrueItem(0));
  EXPECT_FALSE(dir->TrueItem(4));
  Ref<FolderItem> missing = dir->Child("nothing here");
  ASSERT_TRUE(missing);
  EXPECT_FALSE(missing->Exists());
  EXPECT_FALSE(dir->Child("../escape"));
  EXPECT_FALSE(FolderItem::FromNativePath("/")->Parent());
}

TEST(FolderItem, NamesThatAreNoUtf8KeepTheirBytes) {
  TempFolder folder;
  const std::string latin1 = "Caf\xe9.app", other = "Caf\xe8.app";
  fs::create_directory(folder.Path() / latin1);
  fs::create_directory(folder.Path() / other);
  Ref<FolderItem> dir = FolderItem::FromNativePath(folder.Path().string());
  ASSERT_EQ(dir->Count(), 2);
  Ref<FolderItem> item = dir->TrueItem(2);
  EXPECT_EQ(item->Name(), latin1);
  EXPECT_EQ(item->DisplayName(), "Caf\xe9");
  EXPECT_TRUE(item->Exists());
  EXPECT_EQ(item->Parent()->NativePath(), folder.Path().string());
  // The URL is the key under which a scan remembers an item: two names must never share one.
  EXPECT_NE(item->URLPath(), dir->TrueItem(1)->URLPath());
  EXPECT_EQ(item->URLPath(), "file://" + folder.Path().string() + "/Caf%E9.app/");
  EXPECT_EQ(FolderItem::FromNativePath("/a b/%/#?/x")->URLPath(), "file:///a%20b/%25/%23%3F/x");
}

TEST(FolderItem, NumberingStaysStableWhileAWalkGoesDownAndBackUp) {
  TempFolder folder;
  for (const char* name : {"c", "a", "b"}) {
    fs::create_directories(folder.Path() / name / "inner");
    std::ofstream(folder.Path() / name / "inner" / "file") << "x";
  }
  Ref<FolderItem> dir = FolderItem::FromNativePath(folder.Path().string());
  std::vector<std::string> seen;
  for (int i = 1; i <= dir->Count(); ++i) {
    Ref<FolderItem> child = dir->TrueItem(i);
    seen.push_back(child->Name());
    Ref<FolderItem> inner = child->TrueItem(1);
    EXPECT_EQ(inner->Count(), 1);
    EXPECT_EQ(inner->TrueItem(1)->Name(), "file");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
  std::ofstream(folder.Path() / "0 new") << "x";
  EXPECT_EQ(dir->Count(), 4) << "a changed folder is listed anew";
  EXPECT_EQ(dir->TrueItem(1)->Name(), "0 new");
}

TEST(FolderItem, TypeCodeComesFromFinderInfoOrAnAppleDoubleFile) {
  TempFolder folder;
  fs::path app = folder.Path() / "Old App";
  std::ofstream(app) << "";
  // AppleDouble: magic, version, 16 filler bytes, one entry (id 9, offset 38, length 32).
  std::string header("\x00\x05\x16\x07\x00\x02\x00\x00", 8);
  header += std::string(16, '\0');
  header += std::string("\x00\x01", 2);
  header += std::string("\x00\x00\x00\x09\x00\x00\x00\x26\x00\x00\x00\x20", 12);
  std::string finderInfo = "APPLaplt" + std::string(24, '\0');
  std::ofstream(folder.Path() / "._Old App", std::ios::binary) << header << finderInfo;
  EXPECT_EQ(FolderItem::FromNativePath(app.string())->MacType(), "APPL");

  // A truncated AppleDouble file, or an entry pointing past its end, gives no type.
  std::ofstream(folder.Path() / "._Old App", std::ios::binary) << header.substr(0, 30);
  EXPECT_EQ(FolderItem::FromNativePath(app.string())->MacType(), "");
  std::string bad = header;
  bad[33] = '\x7F';  // offset far beyond the file
  std::ofstream(folder.Path() / "._Old App", std::ios::binary) << bad << finderInfo;
  EXPECT_EQ(FolderItem::FromNativePath(app.string())->MacType(), "");

  // A FIFO in the AppleDouble file's place gives no type and does not wait for a writer.
  fs::remove(folder.Path() / "._Old App");
  ASSERT_EQ(mkfifo((folder.Path() / "._Old App").c_str(), 0600), 0);
  EXPECT_EQ(FolderItem::FromNativePath(app.string())->MacType(), "");
}

TEST(FolderItem, TypeCodeFromTheFinderInfoAttribute) {
  TempFolder folder;
  fs::path tagged = folder.Path() / "Tagged";
  std::ofstream(tagged) << "";
  std::string info = "APPLWNDK" + std::string(24, '\0');
  if (setxattr(tagged.c_str(), "user.com.apple.FinderInfo", info.data(), info.size(), 0) != 0)
    GTEST_SKIP() << "the file system of " << folder.Path() << " refuses user extended attributes: " << std::strerror(errno);
  EXPECT_EQ(FolderItem::FromNativePath(tagged.string())->MacType(), "APPL");
}

TEST(FolderItem, PathsAsTheMacSeesThemLieInsideTheBootVolume) {
  TempFolder root;
  fs::create_directories(root.Path() / "Applications" / "Mail.app");
  setenv("MACSIM_ROOT", root.Path().c_str(), 1);
  Ref<FolderItem> apps = fw::SpecialFolder::Applications();
  ASSERT_TRUE(apps);
  EXPECT_EQ(apps->NativePath(), (root.Path() / "Applications").string());
  EXPECT_EQ(apps->POSIXPath(), "/Applications");
  EXPECT_EQ(apps->Child("Mail.app")->URLPath(), "file:///Applications/Mail.app/");
  EXPECT_EQ(fw::Volume(0)->POSIXPath(), "/");
  EXPECT_EQ(fw::GetFolderItem("/System/Library/Extensions", 1)->NativePath(),
            (root.Path() / "System/Library/Extensions").string());
  EXPECT_FALSE(fw::Volume(1));
  EXPECT_FALSE(fw::Volume(0)->Parent()) << "the volume's root has no parent";
  // ".." stops at the volume's root.
  EXPECT_EQ(fw::GetFolderItem("/../../etc/passwd", 1)->NativePath(), (root.Path() / "etc/passwd").string());
  EXPECT_EQ(fw::GetFolderItem("/Applications/../..", 1)->NativePath(), root.Path().string());
  EXPECT_EQ(fw::GetFolderItem("Applications", 1)->POSIXPath(), "/Applications");
  EXPECT_FALSE(fw::GetFolderItem("", 1));
  unsetenv("MACSIM_ROOT");
}

// On the boot volume, GetFolderItem, Child, Item and reading an item resolve links as the Mac
// would, but inside the volume: an absolute target starts at its root, ".." stops there, a loop is
// a missing item. TrueItem keeps the link. Nothing beside the volume is ever read.
TEST(FolderItem, LinksResolveInsideTheBootVolume) {
  TempFolder place;
  const fs::path root = place.Path() / "Macintosh HD";
  fs::create_directories(root / "Programs/Mail.app");
  std::ofstream(root / "Programs/Readme.txt") << "inside";
  fs::create_directories(place.Path() / "outside");
  std::ofstream(place.Path() / "outside/secret.txt") << "secret";
  fs::create_symlink("/Programs", root / "Applications");
  fs::create_symlink("/Programs/Mail.app", root / "Programs/Alias");
  fs::create_symlink("Readme.txt", root / "Programs/Note");
  fs::create_symlink(place.Path() / "outside/secret.txt", root / "Programs/Secret");
  fs::create_symlink("../../outside/secret.txt", root / "Programs/Up");
  fs::create_symlink("Loop", root / "Programs/Loop");
  setenv("MACSIM_ROOT", root.c_str(), 1);

  Ref<FolderItem> apps = fw::SpecialFolder::Applications();
  ASSERT_TRUE(apps);
  EXPECT_EQ(apps->POSIXPath(), "/Programs");
  EXPECT_TRUE(apps->SameFolder(*fw::GetFolderItem("/Programs")));
  EXPECT_FALSE(apps->SameFolder(*fw::Volume(0)));
  EXPECT_EQ(apps->Child("Alias")->POSIXPath(), "/Programs/Mail.app");
  EXPECT_EQ(fw::GetFolderItem("/Applications/Alias/..")->POSIXPath(), "/Programs");
  EXPECT_EQ(apps->Child("Note")->ReadAll(), "inside");

  // By index: "Alias", "Loop", "Mail.app", "Note", "Readme.txt", "Secret", "Up".
  ASSERT_EQ(apps->Count(), 7);
  Ref<FolderItem> alias = apps->TrueItem(1);
  EXPECT_TRUE(alias->IsAlias());
  EXPECT_EQ(alias->POSIXPath(), "/Programs/Alias");
  EXPECT_EQ(apps->Item(1)->POSIXPath(), "/Programs/Mail.app");
  EXPECT_TRUE(alias->SameFolder(*apps->TrueItem(3)));

  // Links that lead out of the volume lead to nothing there.
  for (const char* name : {"Secret", "Up"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(apps->Child(name)->ReadAll(), "");
    EXPECT_FALSE(apps->Child(name)->Exists());
    EXPECT_EQ(fw::GetFolderItem(std::string("/Programs/") + name)->ReadAll(), "");
  }
  EXPECT_EQ(apps->TrueItem(6)->ReadAll(), "") << "reading an alias reads where it leads, on the volume";

  // A loop is a missing item, named as asked; so is all below it.
  EXPECT_FALSE(fw::GetFolderItem("/Programs/Loop/../Readme.txt")->Exists());
  for (Ref<FolderItem> loop : {apps->Child("Loop"), apps->Item(2), fw::GetFolderItem("/Programs/Loop")}) {
    ASSERT_TRUE(loop);
    EXPECT_FALSE(loop->Exists());
    EXPECT_FALSE(loop->Directory());
    EXPECT_EQ(loop->POSIXPath(), "/Programs/Loop");
    EXPECT_EQ(loop->ReadAll(), "");
    EXPECT_FALSE(loop->Child("Plugins")->Exists());
    EXPECT_FALSE(loop->SameFolder(*loop));
  }
  EXPECT_TRUE(apps->TrueItem(2)->Exists()) << "the link itself is there";
  unsetenv("MACSIM_ROOT");
}

// A relative MACSIM_ROOT names the same volume as its absolute form.
TEST(FolderItem, ARelativeBootVolumeGivesTheSamePaths) {
  TempFolder root;
  fs::create_directories(root.Path() / "Applications");
  setenv("MACSIM_ROOT", fs::relative(root.Path(), fs::current_path()).c_str(), 1);
  Ref<FolderItem> apps = fw::SpecialFolder::Applications();
  ASSERT_TRUE(apps);
  EXPECT_EQ(apps->POSIXPath(), "/Applications");
  EXPECT_EQ(apps->ShellPath(), "'/Applications'");
  EXPECT_FALSE(apps->Parent()->Parent()) << "the volume's root has no parent";
  unsetenv("MACSIM_ROOT");
}
