/*
 * Tests the Info.plist reader, Bundle::Open and FindApplicationByBundleId against files written
 * under a fresh temporary folder. Plists are built in XML and binary form with libplist helpers,
 * then read back directly or placed inside bundle folders whose layout, links and permissions vary
 * case by case. Several tests pin the reader's limits: unreadable, oversized, overly nested or
 * value-multiplying lists, and keys holding a NUL, must give nothing or a normal answer rather
 * than ending the process. The last test sets MACSIM_ROOT so that links inside a bundle resolve
 * within that volume.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "PlistSupport.h"
#include "TestSupport.h"

namespace machine {
namespace {

using testing::TempDir;
using testing::WriteFile;

using testing::Format;

// An Info.plist with the given strings plus a few non-string values that must be left out.
std::string MakeInfoPlist(const std::map<std::string, std::string>& strings, Format format) {
  // The array, boolean and integer values are non-string entries, which String() must never report
  // as strings.
  plist_t types = plist_new_array();
  plist_array_append_item(types, plist_new_string("public.item"));
  return testing::PlistBytes(strings, format,
                             {{"LSRequiresNativeExecution", plist_new_bool(1)},
                              {"NSHighResolutionCapable", plist_new_uint(1)},
                              {"CFBundleDocumentTypes", types}});
}

// Each test gets its own temporary root_. App() and Path() build paths under it, and Find()
// searches it as a volume whose Applications folder holds the bundles.
class BundlesTest : public ::testing::Test {
 protected:
  // Creates <root>/<rel>/Contents/Info.plist with the given bundle id.
  void App(const std::string& rel, const std::string& bundleId, Format format = Format::Xml) {
    WriteFile(root_ / (rel + "/Contents/Info.plist"),
              MakeInfoPlist({{"CFBundleIdentifier", bundleId}, {"CFBundleExecutable", "Main"}}, format));
  }
  std::optional<std::string> Find(std::string_view id) { return FindApplicationByBundleId(root_.path(), id); }
  std::string Path(const std::string& rel) { return root_ / rel; }

  TempDir root_;
};

TEST_F(BundlesTest, ReadsXmlAndBinaryInfoPlists) {
  const std::map<std::string, std::string> strings = {
      {"CFBundleIdentifier", "com.example.Tool"},
      {"CFBundleExecutable", "Tool"},
      {"CFBundleShortVersionString", "2.1.0"},
      {"LSMinimumSystemVersion", "10.8"},
  };
  // The same strings, written once as XML and once as binary, must read back alike. A key present
  // with a non-string value reads as absent, just like a missing key.
  for (Format format : {Format::Xml, Format::Binary}) {
    SCOPED_TRACE(format == Format::Xml ? "xml" : "binary");
    const std::string path = root_ / (format == Format::Xml ? "xml.plist" : "bin.plist");
    WriteFile(path, MakeInfoPlist(strings, format));
    const auto info = InfoPlist::Read(path);
    ASSERT_TRUE(info);
    for (const auto& [key, value] : strings) EXPECT_EQ(info->String(key), value) << key;
    EXPECT_EQ(info->String("NoSuchKey"), std::nullopt);
    EXPECT_EQ(info->String("LSRequiresNativeExecution"), std::nullopt);  // not a string
  }
}

TEST_F(BundlesTest, UnreadableInfoPlistsGiveNothing) {
  const std::string xml = MakeInfoPlist({{"CFBundleIdentifier", "com.example.Tool"}}, Format::Xml);
  const std::string bin = MakeInfoPlist({{"CFBundleIdentifier", "com.example.Tool"}}, Format::Binary);
  // A well-formed plist whose top level is an array, made by libplist itself, so that only the
  // missing top dictionary makes it unreadable. The XML buffer and the node are freed once copied
  // into arrayPlist.
  plist_t array = plist_new_array();
  plist_array_append_item(array, plist_new_string("not a dictionary"));
  char* arrayXml = nullptr;
  uint32_t arrayLength = 0;
  plist_to_xml(array, &arrayXml, &arrayLength);
  const std::string arrayPlist(arrayXml, arrayLength);
  plist_to_xml_free(arrayXml);
  plist_free(array);

  const struct {
    const char* label;
    std::string contents;
  } cases[] = {
      {"empty", ""},
      {"text", "this is not a property list at all"},
      {"truncated xml", xml.substr(0, xml.size() / 2)},
      {"truncated binary", bin.substr(0, bin.size() - 12)},
      {"binary magic only", "bplist00"},
      {"binary magic and junk", "bplist00" + std::string(64, '\xff')},
      {"array at top level", arrayPlist},
      {"over 4 MiB", xml + std::string(4 * 1024 * 1024, ' ')},
  };
  // Every case rewrites the same Info.plist, so each read sees only that case's bytes. The last
  // case is valid XML padded past 4 MiB, so only its size can make it unreadable.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile(root_ / "Info.plist", c.contents);
    EXPECT_FALSE(InfoPlist::Read(root_ / "Info.plist"));
  }
  // A path that does not exist and a folder both read as nothing.
  EXPECT_FALSE(InfoPlist::Read(root_ / "missing.plist"));
  EXPECT_FALSE(InfoPlist::Read(root_.path()));  // a folder
}

// A binary plist's key may hold a NUL character. Walking the keys of such a dictionary aborts inside libplist; the
// reader looks its keys up by name and answers as for any other plist, and so does the search for a bundle.
TEST_F(BundlesTest, KeysWithANulCharacterAreNoHarm) {
  // Even with a NUL inside one of its keys, a lookup by name still finds CFBundleIdentifier.
  const std::string crafted = testing::InfoPlistWithNulInKey("com.example.crafted");
  const auto info = InfoPlist::FromBytes(crafted);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->String("CFBundleIdentifier"), "com.example.crafted");
  // Looking up a key with an embedded NUL gives nullopt rather than a match.
  EXPECT_EQ(info->String(std::string("A\0B", 3)), std::nullopt);

  // Aaa.app also holds such a key. The search must pass it without harm and still find the other
  // two bundles.
  WriteFile(Path("Applications/Aaa.app/Contents/Info.plist"), testing::InfoPlistWithNulInKey("com.example.other"));
  WriteFile(Path("Applications/Crafted.app/Contents/Info.plist"), crafted);
  App("Applications/Zzz.app", "com.example.zzz");
  EXPECT_EQ(Find("com.example.crafted"), Path("Applications/Crafted.app"));
  EXPECT_EQ(Find("com.example.zzz"), Path("Applications/Zzz.app"));
  EXPECT_EQ(Find("com.example.missing"), std::nullopt);
}

// libplist recurses once per level while it reads a binary list and while it frees any list, and copies a binary
// list's object for every reference to it. A list nested deeper than real ones ever are (512 levels, the top
// dictionary counting as one), or a binary one that would make more than 2^20 values, is unreadable and never reaches
// it: the deepest cases here end the process otherwise, and the one of 2^40 values never ends. Wide lists are no
// concern.
TEST_F(BundlesTest, ListsThatNestTooDeeplyOrMakeTooManyValuesAreUnreadable) {
  const std::map<std::string, std::string> strings = {{"CFBundleIdentifier", "com.example.nested"}};
  // Closing tags hidden where libplist does not read them as tags must not count as closing.
  auto hiding = [](const std::string& hidden) {
    // Each of the 600 levels opens an array and then text holding "</array>" in a place libplist
    // does not read as a tag. If that text counted as closing, the depth would stay near one and
    // the list would pass. Counted properly, the list is more than 512 levels deep.
    std::string out = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>CFBundleIdentifier</key><string>com.example.nested</string><key>Nested</key>";
    for (int i = 0; i < 600; ++i) out += "<array>" + hidden;
    for (int i = 0; i < 600; ++i) out += "</array>";
    return out + "</dict></plist>\n";
  };
  // 5000 sibling dictionaries, each only a few levels below the top: wide but shallow, so the list
  // must stay readable.
  std::string wide = "<plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><string>com.example.nested</string>"
                     "<key>Types</key><array>";
  for (int i = 0; i < 5000; ++i) wide += "<dict><key>Name</key><array><string>x</string></array></dict>";
  wide += "</array></dict></plist>";

  // Binary: under the top dictionary, arrays that each refer twice to the next, so that libplist, which copies an
  // object for every reference to it, makes 2^levels values of a few bytes.
  auto doubling = [](int levels) {
    // Writes value as width bytes, most significant first.
    auto be = [](uint64_t value, int width) {
      std::string out;
      for (int i = width - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
      return out;
    };
    // The four fixed objects take indexes 0 to 3, so level i sits at index 4 + i. Its two
    // references to index 5 + i both name level i + 1, and the last level holds none. doubling(10)
    // thus makes about 2^10 values, under the 2^20 cap, and doubling(40) far more.
    std::vector<std::string> objects = {"\xD2\x01\x02\x03\x04", "\x5F\x10\x12" "CFBundleIdentifier", "\x56Nested",
                                        "\x5F\x10\x12" "com.example.nested"};
    for (int i = 0; i < levels; ++i)
      objects.push_back(i + 1 < levels ? "\xA2" + be(5 + i, 1) + be(5 + i, 1) : std::string("\xA0"));
    std::string out = "bplist00", table;
    for (const std::string& object : objects) {
      // The offset table records, two bytes each, where every object starts, counted from the
      // file's first byte; the 8-byte header makes the first offset 8.
      table += be(out.size(), 2);
      out += object;
    }
    const size_t tableOffset = out.size();
    // After the objects come the offset table and a trailer: six zero bytes, two single bytes,
    // then three eight-byte numbers, which are the object count, zero and the table's offset.
    return out + table + std::string(6, '\0') + "\x02\x01" + be(objects.size(), 8) + be(0, 8) + be(tableOffset, 8);
  };

  // Each depth case sits one level on either side of 512, and each value-count case on either side
  // of 2^20, so each boundary is checked from both sides.
  const struct {
    const char* label;
    std::string bytes;
    bool readable;
  } cases[] = {
      {"binary, 2^10 values of shared arrays", doubling(10), true},
      {"binary, 2^40 values of shared arrays", doubling(40), false},
      {"xml, 512 levels", testing::NestedPlistBytes(strings, 512, Format::Xml), true},
      {"xml, 513 levels", testing::NestedPlistBytes(strings, 513, Format::Xml), false},
      {"xml, 250,000 levels", testing::NestedPlistBytes(strings, 250'000, Format::Xml), false},
      {"binary, 512 levels", testing::NestedPlistBytes(strings, 512, Format::Binary), true},
      {"binary, 513 levels", testing::NestedPlistBytes(strings, 513, Format::Binary), false},
      {"binary, 120,000 levels", testing::NestedPlistBytes(strings, 120'000, Format::Binary), false},
      {"closing tags in comments", hiding("<!-- </array> -->"), false},
      {"closing tags in CDATA", hiding("<string><![CDATA[</array>]]></string>"), false},
      {"closing tags in processing instructions", hiding("<?x \"?>\" </array> ?>"), false},
      {"wide", wide, true},
      {"empty containers", "<plist><dict><key>CFBundleIdentifier</key><string>com.example.nested</string>"
                           "<key>a</key><array/><key>b</key><dict /><key>c</key><array></array></dict></plist>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case stays within 4 MiB, so a rejection here comes from depth or value count, not from
    // the size limit.
    ASSERT_LE(c.bytes.size(), 4u * 1024 * 1024);
    const auto info = InfoPlist::FromBytes(c.bytes);
    EXPECT_EQ(info.has_value(), c.readable);
    // A readable case must still yield its identifier, showing the deep or wide part left the rest
    // intact.
    if (info) EXPECT_EQ(info->String("CFBundleIdentifier"), "com.example.nested");
  }
}

TEST_F(BundlesTest, FindsBundlesByIdentifier) {
  App("Applications/Xml.app", "com.example.xml");
  App("Applications/Binary.app", "com.example.Binary", Format::Binary);
  App("Applications/Upper.APP", "com.example.upper");
  App("Applications/Utilities/Console.app", "com.example.console");
  // Depth4.app lies four folders below Applications and is found. Depth5.app, five below, is not,
  // so the search stops at that depth.
  App("Applications/a/b/c/Depth4.app", "com.example.depth4");
  App("Applications/a/b/c/d/Depth5.app", "com.example.depth5");
  App("Applications/Outer.app", "com.example.outer");
  // Bundles inside another .app are not searched, so Inner and Deeper stay unfound although Outer
  // is found.
  App("Applications/Outer.app/Contents/Helpers/Inner.app", "com.example.inner");
  App("Applications/Outer.app/Contents/Helpers/Nested/Deeper.app", "com.example.deeper");
  App("Applications/NotAnApp", "com.example.noapp");  // has Contents/Info.plist, but no .app name
  // A bundle with a broken Info.plist is passed over without ending the search.
  WriteFile(Path("Applications/Broken.app/Contents/Info.plist"), "<plist><dict><key>CFBundle");
  App("Applications/Nested/Twin.app", "com.example.twin");
  // Of two bundles with the same identifier, the one fewer folders below Applications wins, even
  // though Nested/Twin.app is written first.
  App("Applications/Twin.app", "com.example.twin");  // shallower copy wins
  // Only the Applications folder is searched, so Elsewhere is never reached.
  App("Elsewhere/Outside.app", "com.example.outside");

  // Matching ignores case in the identifier (COM.EXAMPLE.XML, and com.example.binary for
  // com.example.Binary) and in the .app suffix, but is otherwise exact: a prefix, a trailing space
  // or an empty id finds nothing.
  const struct {
    const char* id;
    std::optional<std::string> expected;
  } cases[] = {
      {"com.example.xml", Path("Applications/Xml.app")},
      {"com.example.binary", Path("Applications/Binary.app")},
      {"COM.EXAMPLE.XML", Path("Applications/Xml.app")},
      {"com.example.upper", Path("Applications/Upper.APP")},
      {"com.example.console", Path("Applications/Utilities/Console.app")},
      {"com.example.depth4", Path("Applications/a/b/c/Depth4.app")},
      {"com.example.depth5", std::nullopt},
      {"com.example.outer", Path("Applications/Outer.app")},
      {"com.example.inner", std::nullopt},
      {"com.example.deeper", std::nullopt},
      {"com.example.noapp", std::nullopt},
      {"com.example.twin", Path("Applications/Twin.app")},
      {"com.example.outside", std::nullopt},
      {"com.example", std::nullopt},
      {"com.example.xml ", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Find(c.id), c.expected);
  }
}

// Neither a link to an .app nor a link to a folder holding one is followed. The Loop link would
// keep a search that followed links from ever ending.
TEST_F(BundlesTest, DoesNotFollowSymlinkedFolders) {
  App("Elsewhere/Linked.app", "com.example.linked");
  App("Elsewhere/Folder/InFolder.app", "com.example.infolder");
  std::filesystem::create_directories(Path("Applications"));
  std::filesystem::create_directory_symlink(Path("Elsewhere/Linked.app"), Path("Applications/Linked.app"));
  std::filesystem::create_directory_symlink(Path("Elsewhere/Folder"), Path("Applications/Folder"));
  // A loop that would never end if followed.
  std::filesystem::create_directory_symlink(Path("Applications"), Path("Applications/Loop"));

  EXPECT_EQ(Find("com.example.linked"), std::nullopt);
  EXPECT_EQ(Find("com.example.infolder"), std::nullopt);
}

TEST_F(BundlesTest, SkipsUnreadableFolders) {
  App("Applications/Aaa/Hidden.app", "com.example.hidden");
  App("Applications/Zzz/Visible.app", "com.example.visible");
  // The unreadable Aaa folder must not stop the search from reaching Zzz.
  ASSERT_EQ(::chmod(Path("Applications/Aaa").c_str(), 0), 0);
  EXPECT_EQ(Find("com.example.visible"), Path("Applications/Zzz/Visible.app"));
  // root can read a folder whatever its mode bits, so the hidden bundle is expected to be missing
  // only for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(Find("com.example.hidden"), std::nullopt);
  }
  ::chmod(Path("Applications/Aaa").c_str(), 0755);
}

TEST_F(BundlesTest, MissingApplicationsFolder) {
  // With no Applications folder, with a file in its place, or with no root folder at all, the
  // search finds nothing, even where a bundle lies elsewhere.
  App("Library/Tool.app", "com.example.tool");
  EXPECT_EQ(Find("com.example.tool"), std::nullopt);
  WriteFile(Path("Applications"), "a file, not a folder");
  EXPECT_EQ(Find("com.example.tool"), std::nullopt);
  EXPECT_EQ(FindApplicationByBundleId(Path("missing"), "com.example.tool"), std::nullopt);
}

// Open accepts both Contents/Info.plist and a flat Info.plist beside the executable. Identifier,
// ExecutablePath and IconFilePath are each optional and checked separately.
TEST_F(BundlesTest, BundleLayoutsIdentifiersAndExecutables) {
  using Strings = std::map<std::string, std::string>;
  const Strings full = {{"CFBundleIdentifier", "com.example.Full"}, {"CFBundleExecutable", "Full"},
                        {"CFBundleIconFile", "Full"}};
  WriteFile(Path("Xml.app/Contents/Info.plist"), MakeInfoPlist(full, Format::Xml));
  WriteFile(Path("Xml.app/Contents/MacOS/Full"), "binary");
  // The icon path adds .icns to CFBundleIconFile and looks in Resources. Binary.kext has no such
  // file, so its icon is nullopt.
  WriteFile(Path("Xml.app/Contents/Resources/Full.icns"), "icon");
  WriteFile(Path("Binary.kext/Contents/Info.plist"), MakeInfoPlist(full, Format::Binary));
  WriteFile(Path("Binary.kext/Contents/MacOS/Full"), "binary");
  // The flat layout of old bundles: the plist and the executable side by side.
  WriteFile(Path("Flat.bundle/Info.plist"), MakeInfoPlist(full, Format::Xml));
  WriteFile(Path("Flat.bundle/Full"), "binary");
  WriteFile(Path("Flat.bundle/Resources/Full.icns"), "icon");
  WriteFile(Path("NoId.kext/Contents/Info.plist"), MakeInfoPlist({{"CFBundleExecutable", "Full"}}, Format::Xml));
  WriteFile(Path("NoId.kext/Contents/MacOS/Full"), "binary");
  WriteFile(Path("PlistOnly.kext/Contents/Info.plist"), MakeInfoPlist({{"CFBundleIdentifier", "x.y"}}, Format::Xml));
  // Missing.kext is still a bundle with an identifier, but its executable path is nullopt because
  // the named file does not exist.
  WriteFile(Path("Missing.kext/Contents/Info.plist"), MakeInfoPlist(full, Format::Xml));  // names a file not there
  WriteFile(Path("Contents.kext/Contents/MacOS/Full"), "binary");                           // no Info.plist at all
  WriteFile(Path("Broken.app/Contents/Info.plist"), "<plist><dict><key>CFBundle");
  // Names from the plist that would lead out of the bundle's folders.
  WriteFile(Path("Climb.kext/Contents/Info.plist"),
            MakeInfoPlist({{"CFBundleExecutable", "../../Xml.app/Contents/MacOS/Full"}, {"CFBundleIconFile", ".."}},
                          Format::Binary));
  // Climb.kext, Dots.kext and FolderExe.kext are still bundles. A name that climbs out with "..",
  // that is "..", or that names a folder gives no executable or icon path.
  WriteFile(Path("Dots.kext/Contents/Info.plist"), MakeInfoPlist({{"CFBundleExecutable", ".."}}, Format::Xml));
  WriteFile(Path("FolderExe.kext/Contents/Info.plist"), MakeInfoPlist({{"CFBundleExecutable", "Dir"}}, Format::Xml));
  std::filesystem::create_directories(Path("FolderExe.kext/Contents/MacOS/Dir"));
  WriteFile(Path("plain file"), "not a bundle");
  // A linked bundle folder is not opened as a bundle, although its target is.
  std::filesystem::create_directory_symlink(Path("Xml.app"), Path("Link.app"));

  using Opt = std::optional<std::string>;
  const struct {
    const char* folder;
    bool bundle;
    Opt identifier, executable, icon;
  } cases[] = {
      {"Xml.app", true, "com.example.Full", Path("Xml.app/Contents/MacOS/Full"), Path("Xml.app/Contents/Resources/Full.icns")},
      {"Binary.kext", true, "com.example.Full", Path("Binary.kext/Contents/MacOS/Full"), std::nullopt},
      {"Flat.bundle", true, "com.example.Full", Path("Flat.bundle/Full"), Path("Flat.bundle/Resources/Full.icns")},
      {"NoId.kext", true, std::nullopt, Path("NoId.kext/Contents/MacOS/Full"), std::nullopt},
      {"PlistOnly.kext", true, "x.y", std::nullopt, std::nullopt},
      {"Missing.kext", true, "com.example.Full", std::nullopt, std::nullopt},
      {"Climb.kext", true, std::nullopt, std::nullopt, std::nullopt},
      {"Dots.kext", true, std::nullopt, std::nullopt, std::nullopt},
      {"FolderExe.kext", true, std::nullopt, std::nullopt, std::nullopt},
      {"Contents.kext", false, {}, {}, {}},
      {"Broken.app", false, {}, {}, {}},
      {"plain file", false, {}, {}, {}},
      {"Link.app", false, {}, {}, {}},
      {"nothing here", false, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // Open gives nothing for a folder that is not a bundle. Only real bundles go on to the three
    // lookups.
    const auto bundle = Bundle::Open(Path(c.folder));
    ASSERT_EQ(bundle.has_value(), c.bundle);
    if (!bundle) continue;
    EXPECT_EQ(bundle->Identifier(), c.identifier);
    EXPECT_EQ(bundle->ExecutablePath(), c.executable);
    EXPECT_EQ(bundle->IconFilePath(), c.icon);
  }
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

// A bundle on the boot volume reads its Contents, Info.plist, executable and icon through links
// resolved inside the volume: an absolute target starts at its root, ".." stops there, and a
// loop leads nowhere. Nothing beside the volume is ever read, however a link names it.
TEST_F(BundlesTest, LinksInABundleResolveInsideTheVolume) {
  using Strings = std::map<std::string, std::string>;
  // volume becomes the boot volume root once MACSIM_ROOT is set below. outside holds bundle files
  // that links may name but must never reach.
  const std::string volume = Path("Mac"), outside = Path("outside");
  const Strings full = {{"CFBundleIdentifier", "com.example.Full"}, {"CFBundleExecutable", "Full"},
                        {"CFBundleIconFile", "Full"}};
  auto bundle = [&](const std::string& folder) {
    WriteFile(folder + "/Contents/Info.plist", MakeInfoPlist(full, Format::Xml));
    WriteFile(folder + "/Contents/MacOS/Full", "binary");
    WriteFile(folder + "/Contents/Resources/Full.icns", "icon");
  };
  // remove_all first lets a link replace a file or folder that bundle() already wrote, as for
  // Plist.app's Info.plist and Files.app's executable and icon.
  auto link = [](const std::string& target, const std::string& at) {
    std::filesystem::create_directories(std::filesystem::path(at).parent_path());
    std::filesystem::remove_all(at);
    std::filesystem::create_symlink(target, at);
  };
  bundle(outside + "/Escape.app");
  bundle(volume + "/Shared/Kept.app");
  WriteFile(volume + "/Shared/Full", "binary");

  // An absolute target starts at the volume's root, so this names volume/Shared/Kept.app/Contents,
  // not the host's /Shared.
  link("/Shared/Kept.app/Contents", volume + "/Linked.app/Contents");
  // This native absolute path is also taken inside the volume, where it does not exist, so
  // Escape.app has no Contents.
  link(outside + "/Escape.app/Contents", volume + "/Escape.app/Contents");
  link("../../outside/Escape.app/Contents", volume + "/Climb.app/Contents");  // ".." stops at the root
  // A link to its own name loops until the hop limit, so Loop.app is no bundle.
  link("Contents", volume + "/Loop.app/Contents");
  bundle(volume + "/Plist.app");
  link(outside + "/Escape.app/Contents/Info.plist", volume + "/Plist.app/Contents/Info.plist");
  bundle(volume + "/Files.app");
  // The executable link resolves inside the volume to Shared/Full. The icon link leads outside, so
  // there is no icon path.
  link("/Shared/Full", volume + "/Files.app/Contents/MacOS/Full");
  link(outside + "/Escape.app/Contents/Resources/Full.icns", volume + "/Files.app/Contents/Resources/Full.icns");

  // From here on, bundle reads resolve links against volume as the boot volume root.
  testing::ScopedEnv root("MACSIM_ROOT", volume);
  using Opt = std::optional<std::string>;
  const struct {
    const char* folder;
    bool bundle;
    Opt executable, icon;
  } cases[] = {
      {"Linked.app", true, volume + "/Shared/Kept.app/Contents/MacOS/Full",
       volume + "/Shared/Kept.app/Contents/Resources/Full.icns"},
      {"Escape.app", false, {}, {}},
      {"Climb.app", false, {}, {}},
      {"Loop.app", false, {}, {}},
      {"Plist.app", false, {}, {}},
      {"Files.app", true, volume + "/Shared/Full", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const auto opened = Bundle::Open(volume + "/" + c.folder);
    ASSERT_EQ(opened.has_value(), c.bundle);
    if (!opened) continue;
    EXPECT_EQ(opened->ExecutablePath(), c.executable);
    EXPECT_EQ(opened->IconFilePath(), c.icon);
  }

  // Launch Services looks in the Applications folder the volume's link names, and reads no
  // Info.plist outside the volume.
  link("/Shared", volume + "/Applications");
  // The Applications folder may itself be a link. It is followed inside the volume, so Kept.app is
  // found under Shared.
  EXPECT_EQ(FindApplicationByBundleId(volume, "com.example.Full"), volume + "/Shared/Kept.app");
  std::filesystem::remove_all(volume + "/Shared/Kept.app");
  link(outside + "/Escape.app/Contents", volume + "/Shared/Out.app/Contents");
  // With Kept.app gone, only Out.app carries the identifier, and its Contents lead outside, so
  // nothing is found.
  EXPECT_EQ(FindApplicationByBundleId(volume, "com.example.Full"), std::nullopt);
  link(outside, volume + "/Applications");
  // An Applications link to the outside folder's native path lands on a missing path inside the
  // volume.
  EXPECT_EQ(FindApplicationByBundleId(volume, "com.example.Full"), std::nullopt);
}

}  // namespace
}  // namespace machine
