// The bundle's `file` command, run as the scans run it: "file " + the path quoted for the shell,
// through /bin/sh, with the bundle's bin folder first on PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/FolderItem.h"
#include "support/MachOFiles.h"

namespace fs = std::filesystem;
using namespace machofiles;

namespace {

// The bundle's own bin folder. OurFile puts it first on PATH so that "file" resolves to the
// bundle's tool and not the system's.
const fs::path kBin = fs::path(WENDRIK_BUNDLE) / "Contents" / "MacOS" / "bin";
// Named by its full path so that the reference never resolves through PATH to the tool under test.
const std::string kSystemFile = "/usr/bin/file";

// Uses the same FolderItem quoting the scans use, so every command here also exercises that
// quoting; the hostile-name test depends on it.
std::string Quoted(const std::string& text) { return fw::FolderItem::FromNativePath(text)->ShellPath(); }

// status stays -1 when popen fails or when the shell did not end by exiting.
struct Output {
  std::string out;
  int status = -1;
};

// Runs the command through /bin/sh and collects standard output until end of file. Standard error
// is not captured, so nothing written there reaches a comparison; pclose waits for the shell, and
// its exit code becomes the status.
Output Shell(const std::string& command) {
  Output run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Our `file` on the paths; `systemOnPath` false leaves the system's folders off PATH; `root` is the
// boot volume ($MACSIM_ROOT), none when empty.
Output OurFile(const std::vector<fs::path>& paths, bool systemOnPath = true, const std::string& root = {}) {
  // The assignments before "file" apply to that one command only. With root /tmp/r and
  // systemOnPath false, the command is MACSIM_ROOT=<quoted /tmp/r> PATH=<quoted bin>
  // LC_ALL=C.UTF-8 file <quoted paths>; the fixed locale makes messages use the same words as
  // SystemFile's.
  std::string command = (root.empty() ? "" : "MACSIM_ROOT=" + Quoted(root) + " ") + "PATH=" + Quoted(kBin.string()) +
                        (systemOnPath ? ":/usr/bin:/bin" : "") + " LC_ALL=C.UTF-8 file";
  for (const fs::path& p : paths) command += " " + Quoted(p.string());
  return Shell(command);
}

// Answers only standard output, under the same locale as OurFile; "--" keeps a path that begins
// with "-" from being read as an option.
std::string SystemFile(const fs::path& path) {
  return Shell("LC_ALL=C.UTF-8 " + kSystemFile + " -- " + Quoted(path.string())).out;
}

// A fresh folder under /tmp, removed with everything in it when the object ends; an error while
// removing is swallowed through the error code.
class Folder {
 public:
  Folder() {
    // mkdtemp replaces the six X's in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/wendrik-file-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  // Writes the bytes unchanged and replaces any file already there under that name; the
  // hostile-name test relies on this when it writes one name twice.
  fs::path Write(const std::string& name, const std::string& contents) const {
    const fs::path file = path_ / name;
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// "@" in an expected text stands for the path.
std::string Expand(const std::string& pattern, const std::string& path) {
  std::string out;
  for (char c : pattern) out += c == '@' ? path : std::string(1, c);
  return out;
}

std::string Raw(std::initializer_list<unsigned> bytes) {
  std::string out;
  for (unsigned b : bytes) out += static_cast<char>(b);
  return out;
}

const std::string kSameAsSystem;  // the system's `file` decides

struct Case {
  const char* name;
  std::string contents;
  std::string expected;
};

std::vector<Case> Cases() {
  const Width w32 = Width::Bits32, w64 = Width::Bits64;
  const Order big = Order::Big, little = Order::Little;
  // A 32-bit thin header is 28 bytes plus 32 of padding, so this file is 60 bytes. In a two-slice
  // 32-bit FatOf the table takes 8 + 2 * 20 = 48 bytes, so the first slice starts at 64 and the
  // second at aligned(124) = 128.
  const std::string ppcBundle = Thin(kPPC, 0, kBundle);
  // A table padded to 64 bytes, then the PowerPC bundle there.
  auto at64 = [&](std::string table) { table.resize(64, '\0'); return table + ppcBundle; };
  // Each truncated thin case stops one byte short of a whole header: 27 of the 28 bytes of a
  // 32-bit one, or 31 of the 32 of a 64-bit one. The cut universal file keeps its 8-byte head and
  // 12 bytes of its first 20-byte row. In fat-slice-in-table the only slice starts at offset 8,
  // inside the 28-byte table.
  return {
      // Thin files: both byte orders and widths, the kinds and architectures the scans meet.
      {"ppc-bundle", ppcBundle, "@: Mach-O bundle ppc\n"},
      {"i386-executable-le", Thin(kI386, 3, kExecute, w32, little), "@: Mach-O executable i386\n"},
      {"x86_64-kext", Thin(kX86_64, 3, kKextBundle, w64, little), "@: Mach-O bundle x86_64\n"},
      {"x86_64-object", Thin(kX86_64, 3, kObject, w64, little), "@: Mach-O object x86_64\n"},
      {"i386-bundle-be", Thin(kI386, 3, kBundle, w32, big), "@: Mach-O bundle i386\n"},
      {"ppc64-dylib", Thin(kPPC64, 0, kDylib, w64, big), "@: Mach-O dynamically linked shared library ppc64\n"},
      {"ppc7400-executable", Thin(kPPC, 10, kExecute), "@: Mach-O executable ppc7400\n"},
      {"ppc970-bundle", Thin(kPPC, 100, kBundle), "@: Mach-O bundle ppc970\n"},
      {"x86_64-lib64-bit", Thin(kX86_64, 0x80000003, kExecute, w64, little), "@: Mach-O executable x86_64\n"},
      {"arm64e", Thin(kArm64, 0x80000002, kExecute, w64, little), "@: Mach-O executable arm64e\n"},
      {"unknown-cpu", Thin(99, 5, kExecute), "@: Mach-O executable cputype (99) cpusubtype (5)\n"},
      {"unknown-ppc-subtype", Thin(kPPC, 77, kBundle), "@: Mach-O bundle cputype (18) cpusubtype (77)\n"},
      {"unknown-filetype", Thin(kI386, 3, 42, w32, little), "@: Mach-O filetype=42 i386\n"},
      // Universal files, 32- and 64-bit tables, slices in header order.
      {"fat-ppc-i386", FatOf(kBundle, {{kPPC, 0}, {kI386, 3}}),
       "@: Mach-O universal binary with 2 architectures\n"
       "@ (for architecture ppc):\tMach-O bundle ppc\n"
       "@ (for architecture i386):\tMach-O bundle i386\n"},
      {"fat-ppc64-ppc-i386", FatOf(kExecute, {{kPPC64, 0}, {kPPC, 0}, {kI386, 3}}),
       "@: Mach-O universal binary with 3 architectures\n"
       "@ (for architecture ppc64):\tMach-O executable ppc64\n"
       "@ (for architecture ppc):\tMach-O executable ppc\n"
       "@ (for architecture i386):\tMach-O executable i386\n"},
      {"fat64-i386-x86_64-kext", FatOf(kKextBundle, {{kI386, 3}, {kX86_64, 3}}, w64),
       "@: Mach-O universal binary with 2 architectures\n"
       "@ (for architecture i386):\tMach-O bundle i386\n"
       "@ (for architecture x86_64):\tMach-O bundle x86_64\n"},
      {"fat-ppc7400-ppc970", FatOf(kDylib, {{kPPC, 10}, {kPPC, 100}}),
       "@: Mach-O universal binary with 2 architectures\n"
       "@ (for architecture ppc7400):\tMach-O dynamically linked shared library ppc7400\n"
       "@ (for architecture ppc970):\tMach-O dynamically linked shared library ppc970\n"},
      {"fat-one", FatOf(kObject, {{kX86_64, 3}}),
       "@: Mach-O universal binary with 1 architecture\n"
       "@ (for architecture x86_64):\tMach-O object x86_64\n"},
      // Damaged universal files: a slice that holds no header inside the file reads "data".
      {"fat-slice-beyond-end", at64(FatTable(2, {{kPPC, 0, 64, 64}, {kI386, 3, 1 << 20, 4096}})),
       "@: Mach-O universal binary with 2 architectures\n"
       "@ (for architecture ppc):\tMach-O bundle ppc\n"
       "@ (for architecture i386):\tdata\n"},
      {"fat-slices-overlap", at64(FatTable(2, {{kPPC, 0, 64, 64}, {kPPC, 10, 64, 64}})),
       "@: Mach-O universal binary with 2 architectures\n"
       "@ (for architecture ppc):\tMach-O bundle ppc\n"
       "@ (for architecture ppc7400):\tMach-O bundle ppc\n"},
      {"fat-slice-smaller-than-header", at64(FatTable(1, {{kPPC, 0, 64, 20}})),
       "@: Mach-O universal binary with 1 architecture\n"
       "@ (for architecture ppc):\tdata\n"},
      {"fat-slice-not-macho", Fat({{kI386, 3, "#!/bin/sh\necho hello\n"}}),
       "@: Mach-O universal binary with 1 architecture\n"
       "@ (for architecture i386):\tdata\n"},
      {"fat-nested", Fat({{kI386, 3, FatOf(kBundle, {{kI386, 3}})}}),
       "@: Mach-O universal binary with 1 architecture\n"
       "@ (for architecture i386):\tdata\n"},
      // No Mach-O: truncated headers, impossible tables, other files go to the system's `file`.
      {"truncated-thin", ppcBundle.substr(0, 8), kSameAsSystem},
      {"truncated-thin-27", ppcBundle.substr(0, 27), kSameAsSystem},
      {"truncated-thin64-31", Thin(kX86_64, 3, kBundle, w64, little).substr(0, 31), kSameAsSystem},
      {"truncated-fat-table", FatOf(kBundle, {{kPPC, 0}, {kI386, 3}}).substr(0, 20), kSameAsSystem},
      {"fat-4-billion-archs", FatTable(0xffffffff, {{kPPC, 0, 64, 64}}) + ppcBundle, kSameAsSystem},
      {"fat-no-archs", FatTable(0, {}) + ppcBundle, kSameAsSystem},
      {"fat-slice-in-table", FatTable(1, {{kPPC, 0, 8, 64}}) + ppcBundle, kSameAsSystem},
      {"java-class", Raw({0xca, 0xfe, 0xba, 0xbe, 0, 0, 0, 0x32, 0, 0x10}) + std::string(40, '\0'),
       "@: compiled Java class data, version 50.0 (Java 1.6)\n"},
      {"text", "Hallo Welt\n", "@: ASCII text\n"},
      {"empty", "", "@: empty\n"},
  };
}

}  // namespace

// Every case goes into one folder under its own name and is checked separately under its own
// trace.
TEST(FileTool, DescribesEachFileAsTheMacDoesAndHandsTheRestToTheSystem) {
  Folder folder;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder.Write(c.name, c.contents);
    // An empty expected text means whatever the system's `file` prints for the same file, so those
    // cases follow the system's wording wherever the test runs.
    const std::string expected = c.expected.empty() ? SystemFile(path) : Expand(c.expected, path.string());
    const Output run = OurFile({path});
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.status, 0);
  }
}

TEST(FileTool, AHostileNameArrivesAsOneArgumentAndIsShownAsFileShowsIt) {
  Folder folder;
  // Blanks, both kinds of quote, a newline and a command substitution. The quoting must keep the
  // name as one word, and the shell must not run the substitution.
  const std::string name = "a name with blanks, 'single' and \"double\" quotes,\na newline and $(touch pwned)";
  // Appending an empty part gives the folder's path with a trailing slash. The newline is shown as
  // \012 and everything else as written.
  const std::string shown = (folder.Path() / "").string() +
                            "a name with blanks, 'single' and \"double\" quotes,\\012a newline and $(touch pwned)";
  const fs::path fat = folder.Write(name, FatOf(kBundle, {{kPPC, 0}, {kX86_64, 3}}));
  EXPECT_EQ(OurFile({fat}).out, shown + ": Mach-O universal binary with 2 architectures\n" +
                                    shown + " (for architecture ppc):\tMach-O bundle ppc\n" +
                                    shown + " (for architecture x86_64):\tMach-O bundle x86_64\n");
  // Same name, so the text replaces the universal file and the next checks fall to the system's
  // `file`.
  const fs::path text = folder.Write(name, "just text\n");
  EXPECT_EQ(OurFile({text}).out, SystemFile(text));
  EXPECT_EQ(OurFile({text}).out, shown + ": ASCII text\n");
  // Had $(touch pwned) run, it would have made the file in the shell's working folder; both that
  // folder and the test folder are checked.
  EXPECT_FALSE(fs::exists(folder.Path() / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

// A missing path in the middle is reported and the remaining paths are still described, with
// status 0. A path named twice is described twice, in the order given.
TEST(FileTool, SeveralPathsAreDescribedInTurn) {
  Folder folder;
  const fs::path thin = folder.Write("thin", Thin(kI386, 3, kBundle, Width::Bits32, Order::Little));
  const fs::path text = folder.Write("text", "text\n");
  const fs::path fat = folder.Write("fat", FatOf(kBundle, {{kPPC, 0}}));
  const fs::path missing = folder.Path() / "missing";
  const std::string t = thin.string(), x = text.string(), f = fat.string(), m = missing.string();
  const Output run = OurFile({thin, text, missing, fat, thin});
  EXPECT_EQ(run.out, t + ": Mach-O bundle i386\n" + x + ": ASCII text\n" + m + ": cannot open `" + m +
                         "' (No such file or directory)\n" + f + ": Mach-O universal binary with 1 architecture\n" + f +
                         " (for architecture ppc):\tMach-O bundle ppc\n" + t + ": Mach-O bundle i386\n");
  EXPECT_EQ(run.status, 0);
}

TEST(FileTool, WithoutASystemFileOtherFilesAreData) {
  Folder folder;
  const fs::path text = folder.Write("text", "text\n");
  const fs::path kext = folder.Write("kext", Thin(kX86_64, 3, kKextBundle, Width::Bits64, Order::Little));
  const fs::path missing = folder.Path() / "missing";
  // Our own bin folder alone on PATH: the tool must not take itself for the system's `file`.
  const Output run = OurFile({text, kext, missing}, false);
  // Without the system's folders, text becomes "data". The Mach-O file is still described by the
  // tool, and a missing file keeps the same message.
  EXPECT_EQ(run.out, text.string() + ": data\n" + kext.string() + ": Mach-O bundle x86_64\n" + missing.string() +
                         ": cannot open `" + missing.string() + "' (No such file or directory)\n");
  EXPECT_EQ(run.status, 0);
}

// Opening a fifo for reading waits for a writer, and /dev/zero never ends. All three are compared
// with what the system's `file` prints for them.
TEST(FileTool, FifosDevicesAndFoldersAreNeverReadButDescribedByTheSystem) {
  Folder folder;
  const fs::path fifo = folder.Path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const fs::path& path : {fifo, fs::path("/dev/zero"), folder.Path()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(OurFile({path}).out, SystemFile(path));
  }
  EXPECT_EQ(OurFile({fifo}, false).out, fifo.string() + ": data\n");
}

TEST(FileTool, ALinkIsDescribedAsALink) {
  Folder folder;
  const fs::path target = folder.Write("target", Thin(kPPC, 0, kBundle));
  const fs::path link = folder.Path() / "link";
  // Compared with the system's output rather than a fixed text, so the link is handled exactly as
  // the system's `file` handles it.
  fs::create_symlink(target, link);
  EXPECT_EQ(OurFile({link}).out, SystemFile(link));
  // Links that lead nowhere.
  fs::create_symlink("nowhere", folder.Path() / "dangling");
  // A link to its own name, whose resolution can never finish.
  fs::create_symlink("loop", folder.Path() / "loop");
  for (const fs::path& broken : {folder.Path() / "dangling", folder.Path() / "loop"}) {
    SCOPED_TRACE(broken);
    EXPECT_EQ(OurFile({broken}).out, SystemFile(broken));
  }
}

TEST(FileTool, AnUnreadableFileIsDescribedByTheSystem) {
  // Root passes the permission check, so the file would still be read and the case would prove
  // nothing.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  Folder folder;
  const fs::path locked = folder.Write("locked", Thin(kPPC, 0, kBundle));
  // Removing all permission bits does not stop the folder's cleanup, because deleting a file needs
  // write permission on its folder, not on the file.
  fs::permissions(locked, fs::perms::none);
  EXPECT_EQ(OurFile({locked}).out, SystemFile(locked));
}

// With a boot volume, an absolute path is the Mac's: found on the volume, links resolved inside
// it (the last one examined as itself), and shown as given, whatever this machine calls the
// folder where the volume lies.
TEST(FileTool, PathsOfTheBootVolumeAreTheMacsAndShownAsGiven) {
  Folder folder;
  const fs::path root = folder.Path() / "Macintosh HD i386";
  fs::create_directories(root / "Applications/PPC.app/Contents/MacOS");
  fs::create_directories(root / "Shared");
  folder.Write("Macintosh HD i386/Applications/PPC.app/Contents/MacOS/PPC", FatOf(kBundle, {{kPPC, 0}}));
  folder.Write("Macintosh HD i386/Shared/tool", Thin(kPPC, 0, kBundle));
  folder.Write("Macintosh HD i386/Readme", "Hallo Welt\n");
  folder.Write("outside", Thin(kX86_64, 3, kBundle, Width::Bits64, Order::Little));
  // Absolute link targets are the Mac's: /Shared means root/Shared, so /Applications/Linked/tool
  // finds root/Shared/tool.
  fs::create_symlink("/Shared", root / "Applications/Linked");
  // A final link is examined as itself, so /Link is reported as a link to /Shared/tool rather than
  // as the bundle it leads to.
  fs::create_symlink("/Shared/tool", root / "Link");
  fs::create_symlink("Loop", root / "Loop");
  // Points at a host path that exists, but that path is missing inside the volume, so /Host is a
  // broken link.
  fs::create_symlink((folder.Path() / "outside").string(), root / "Host");
  fs::create_symlink("..", root / "Up");  // ".." stops at the volume's root

  // /Loop/x must follow Loop as a folder and fails with too many levels, while /Loop alone is a
  // broken link. /Up/outside looks for root/outside, which does not exist, even though
  // folder/outside exists one level higher on this machine.
  const Output run = OurFile({"/Applications/PPC.app/Contents/MacOS/PPC", "/Applications/Linked/tool", "/Readme",
                              "/Link", "/Loop", "/Loop/x", "/Up/outside", "/Host"},
                             true, root.string());
  EXPECT_EQ(run.out,
            "/Applications/PPC.app/Contents/MacOS/PPC: Mach-O universal binary with 1 architecture\n"
            "/Applications/PPC.app/Contents/MacOS/PPC (for architecture ppc):\tMach-O bundle ppc\n"
            "/Applications/Linked/tool: Mach-O bundle ppc\n"
            "/Readme: ASCII text\n"
            "/Link: symbolic link to /Shared/tool\n"
            "/Loop: broken symbolic link to Loop\n"
            "/Loop/x: cannot open `/Loop/x' (Too many levels of symbolic links)\n"
            "/Up/outside: cannot open `/Up/outside' (No such file or directory)\n"
            "/Host: broken symbolic link to " + (folder.Path() / "outside").string() + "\n");
  EXPECT_EQ(run.status, 0);
  // Without the system's `file`, what it would describe is data, under the Mac's name too.
  EXPECT_EQ(OurFile({"/Readme"}, false, root.string()).out, "/Readme: data\n");
}
