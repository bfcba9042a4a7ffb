/*
 * Tests the framework's object model and a few value classes. It covers Ref's nil checks,
 * reference counting and run-time casts, MemoryBlock's bounds-checked reads in either byte order,
 * Dictionary's case-insensitive keys, and Picture masks and PNG loading. The PNG test reads files
 * from the source tree's Resources folder and writes its broken samples to a temporary folder it
 * removes afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "framework/Dictionary.h"
#include "framework/MemoryBlock.h"
#include "framework/Picture.h"

using namespace fw;

namespace {
struct Base : Object {
  int value = 1;
};
struct Derived : Base {};
struct Other : Object {};
}  // namespace

TEST(Ref, UsingNilRaisesNilObjectException) {
  Ref<Base> nil;
  // Dereferencing a nil Ref throws, while Get() returns the raw pointer without a check.
  EXPECT_THROW((void)nil->value, NilObjectException);
  EXPECT_THROW((void)*nil, NilObjectException);
  EXPECT_NO_THROW((void)nil.Get());
  EXPECT_FALSE(nil);
  try {
    (void)nil->value;
  } catch (const RuntimeException& e) {
    EXPECT_EQ(e.ClassName(), "NilObjectException");
    EXPECT_FALSE(e.Message.empty());
  }
}

TEST(Ref, CountsReferencesAndReleasesTheObject) {
  // The counter is static so the local struct's destructor can reach it without a capture.
  static int destroyed = 0;
  struct Counted : Object {
    ~Counted() override { ++destroyed; }
  };
  {
    Ref<Counted> a = New<Counted>();
    Ref<Counted> b = a;
    EXPECT_EQ(a->RefCount(), 2);
    // Assigning nullptr drops only b's reference; the object goes when a leaves the block.
    b = nullptr;
    EXPECT_EQ(a->RefCount(), 1);
  }
  EXPECT_EQ(destroyed, 1);
}

TEST(Ref, CastTestsTheClassAtRunTime) {
  Ref<Base> derived = New<Derived>();
  Ref<Object> other = New<Other>();
  EXPECT_TRUE(Cast<Derived>(derived));
  EXPECT_FALSE(Cast<Derived>(Ref<Base>()));  // nil stays nil
  // Cast to an unrelated class throws, while TryCast reports the same mismatch as nil.
  EXPECT_THROW(Cast<Base>(other), IllegalCastException);
  EXPECT_FALSE(TryCast<Base>(other));
}

TEST(MemoryBlock, ReadsWithinItsBytesOnly) {
  MemoryBlock m(std::vector<uint8_t>{0x8C, 0xB7, 0x90, 0x54});
  m.LittleEndian = true;
  // Little-endian reads byte 0 as the least significant, so 8C B7 90 54 gives 0x5490B78C;
  // big-endian gives 0x8CB79054.
  EXPECT_EQ(m.Long(0), 0x5490B78C);
  m.LittleEndian = false;
  EXPECT_EQ(static_cast<uint32_t>(m.Long(0)), 0x8CB79054u);
  // A 4-byte read at offset 1 would need byte 4. An offset of SIZE_MAX must raise too, even though
  // offset plus 4 wraps around.
  EXPECT_THROW(m.Long(1), OutOfBoundsException);
  EXPECT_THROW(m.Long(SIZE_MAX), OutOfBoundsException);
}

TEST(Dictionary, KeysIgnoreCase) {
  Dictionary d;
  d.SetValue("file:///Applications/A.app/", 1);
  EXPECT_TRUE(d.HasKey("FILE:///applications/a.app/"));
  EXPECT_FALSE(d.HasKey("file:///Applications/B.app/"));
  EXPECT_THROW(d.Value("missing"), KeyNotFoundException);
}

TEST(Picture, MaskGovernsOpacity) {
  Ref<Picture> p = New<Picture>(4, 1);
  Ref<Graphics> g = p->Graphics();
  g->ForeColor = Color::RGB(255, 0, 0);
  g->FillRect(0, 0, 4, 1);
  // In this framework, alpha 0 is opaque and 255 is transparent.
  EXPECT_EQ(p->PixelAt(0, 0).Alpha, 0) << "a new picture is opaque";
  Ref<Picture> source = New<Picture>(2, 1);  // white: transparent where drawn
  // Mask(true) creates the mask. Drawing the white 2x1 source into it makes pixels 0 and 1
  // transparent, while pixels 2 and 3 keep the mask's starting black.
  p->Mask(true)->Graphics()->DrawPicture(source, 0, 0);
  EXPECT_EQ(p->PixelAt(0, 0).Alpha, 255);
  EXPECT_EQ(p->PixelAt(3, 0).Alpha, 0) << "the new mask starts black, opaque";
  EXPECT_EQ(p->PixelAt(3, 0).Red, 255);
  // Drawing a nil picture into a mask is expected not to throw.
  EXPECT_NO_THROW(p->Mask(true)->Graphics()->DrawPicture(nullptr, 0, 0));
}

TEST(Picture, ReadsPNGFilesInTheirColoursAndRefusesBrokenOnes) {
  const std::string resources = std::string(WENDRIK_SOURCE_DIR) + "/Resources/";
  Ref<Picture> red = Picture::FromFile(resources + "Anzeigebalken_rot.png");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->Width(), 133);
  EXPECT_EQ(red->Height(), 18);
  Color middle = red->PixelAt(66, 9);
  // A margin of 60 would catch red and blue being swapped while decoding.
  EXPECT_GT(middle.Red, middle.Green + 60) << "channels in the right order";
  EXPECT_GT(middle.Red, middle.Blue + 60);
  Ref<Picture> banner = Picture::FromFile(resources + "Banner_Logo.png");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->PixelAt(639, 30), Color::RGB(0, 0, 0));

  char pattern[] = "/tmp/wendrik-png-XXXXXX";
  std::string dir = mkdtemp(pattern);
  std::string truncated = dir + "/truncated.png", text = dir + "/text.png";
  {
    std::ifstream in(resources + "Banner_Logo.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half of a valid PNG, a text file and a missing path must each give nil.
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(text) << "not a picture";
  }
  EXPECT_FALSE(Picture::FromFile(truncated));
  EXPECT_FALSE(Picture::FromFile(text));
  EXPECT_FALSE(Picture::FromFile(dir + "/missing.png"));
  std::filesystem::remove_all(dir);
}
