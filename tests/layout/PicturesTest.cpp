// The picture set: loading on first use, holding, masks, and the failures that leave a picture nil.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/FakeBundle.h"

namespace {

using Accessor = fw::Ref<fw::Picture> (*)();

// The file names read since recording started.
std::vector<std::string> ReadNames() {
  // Only file names are kept, so the checks do not depend on where the fake bundle's resources
  // folder lies.
  std::vector<std::string> names;
  for (const auto& path : fw::testing::PictureReads()) names.push_back(std::filesystem::path(path).filename().string());
  return names;
}

class PicturesTest : public ::testing::Test {
 protected:
  // Every test starts with no picture held; a picture loaded by an earlier test would otherwise be
  // returned without any file being read.
  void SetUp() override { ResetPictureHolders(); }
  void TearDown() override {
    // Recording is switched off so the next test starts without an open record.
    fw::testing::RecordPictureReads(false);
    ResetPictureHolders();
  }
  // Holds the resources folder the accessors read from; nothing is in it until Put or PutAll
  // places files.
  FakeBundle bundle;
};

TEST_F(PicturesTest, EveryAccessorLoadsItsFileOnceAndHoldsThePicture) {
  struct Case {
    const char* name;
    Accessor accessor;
    const char* file;
    int width, height;
    bool masked;
  };
  // The bars and the help icon are cut by their "_alpha" sibling; the mask sources, the banner and
  // the lettering have no mask.
  const Case cases[] = {
      {"green bar", &Anzeigebalken_grün, "Anzeigebalken_grün.png", 133, 18, true},
      {"yellow bar", &Anzeigebalken_gelb, "Anzeigebalken_gelb.png", 133, 18, true},
      {"red bar", &Anzeigebalken_rot, "Anzeigebalken_rot.png", 133, 18, true},
      {"bar mask", &Anzeigebalken_alpha, "Anzeigebalken_alpha.png", 133, 18, false},
      {"grey bar", &Grauer_Balken, "Grauer_Balken.png", 582, 19, true},
      {"grey bar mask", &Grauer_Balken_alpha, "Grauer_Balken_alpha.png", 582, 19, false},
      {"banner", &Banner_Logo, "Banner_Logo.png", 640, 58, false},
      {"help icon", &button_fragezeichen, "button_fragezeichen.png", 13, 13, true},
      {"help icon mask", &button_fragezeichen_alpha, "button_fragezeichen_alpha.png", 13, 13, false},
      {"lettering", &SchriftZRV, "Schrift-ZRV.png", 304, 16, false},
  };
  bundle.PutAll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case loads from scratch, even when an earlier case already holds the mask source it
    // shares.
    ResetPictureHolders();
    // Turning recording on again starts an empty record, which the second call below relies on.
    fw::testing::RecordPictureReads(true);
    fw::Ref<fw::Picture> first = c.accessor();
    ASSERT_TRUE(first);
    ASSERT_FALSE(ReadNames().empty());
    // The picture's own file is read first; a masked picture reads its mask source after it.
    EXPECT_EQ(ReadNames().front(), c.file);
    EXPECT_EQ(first->Width(), c.width);
    EXPECT_EQ(first->Height(), c.height);
    EXPECT_EQ(first->HasMask(), c.masked);
    if (c.masked) {
      // The mask source is white in the corner: the picture is cut to shape there.
      EXPECT_EQ(first->PixelAt(0, 0).Alpha, 255);
      // The centre pixel is cut away, e.g. (66, 9) for the 133 by 18 bars.
      EXPECT_EQ(first->PixelAt(c.width / 2, c.height / 2).Alpha, 0);
    }

    fw::testing::RecordPictureReads(true);
    fw::Ref<fw::Picture> second = c.accessor();
    // Holding means the very same object comes back, not an equal copy.
    EXPECT_EQ(second.Get(), first.Get());
    EXPECT_TRUE(ReadNames().empty());
  }
}

TEST_F(PicturesTest, MaskSourceIsReadWithItsFirstUserAndSharedAfterwards) {
  bundle.PutAll();
  fw::testing::RecordPictureReads(true);
  ASSERT_TRUE(Anzeigebalken_gelb());
  // The yellow bar's load also reads the shared mask source, after its own file.
  EXPECT_EQ(ReadNames(), (std::vector<std::string>{"Anzeigebalken_gelb.png", "Anzeigebalken_alpha.png"}));

  fw::testing::RecordPictureReads(true);
  fw::Ref<fw::Picture> red = Anzeigebalken_rot();
  ASSERT_TRUE(red);
  // Only the red bar's own file is read because the mask source loaded with yellow is already
  // held.
  EXPECT_EQ(ReadNames(), std::vector<std::string>{"Anzeigebalken_rot.png"});
  EXPECT_EQ(red->PixelAt(0, 0).Alpha, 255);  // masked from the held mask source
}

TEST_F(PicturesTest, MissingFileGivesNilUntilItIsPutInPlace) {
  bundle.PutAll();
  bundle.Remove("Banner_Logo.png");
  fw::testing::RecordPictureReads(true);
  EXPECT_FALSE(Banner_Logo());
  // A nil result is not held, so a missing file is looked up again on every call.
  EXPECT_FALSE(Banner_Logo());
  // Each call looked for the file again.
  EXPECT_EQ(ReadNames(), (std::vector<std::string>{"Banner_Logo.png", "Banner_Logo.png"}));

  bundle.Put("Banner_Logo.png");
  fw::Ref<fw::Picture> banner = Banner_Logo();
  ASSERT_TRUE(banner);
  fw::testing::RecordPictureReads(true);
  EXPECT_EQ(Banner_Logo().Get(), banner.Get());
  EXPECT_TRUE(ReadNames().empty());
}

TEST_F(PicturesTest, FileThatIsNoPictureGivesNil) {
  // The file exists, but its bytes do not decode as a picture.
  std::ofstream(bundle.Resources() / "Schrift-ZRV.png") << "not a picture";
  EXPECT_FALSE(SchriftZRV());
}

TEST_F(PicturesTest, MissingResourcesFolderGivesNilWithoutError) {
  std::filesystem::remove_all(bundle.Resources());
  // A missing folder yields nil, the same as a missing file, rather than throwing.
  EXPECT_NO_THROW(EXPECT_FALSE(Grauer_Balken()));
  EXPECT_NO_THROW(EXPECT_FALSE(button_fragezeichen_alpha()));
}

TEST_F(PicturesTest, GreenBarIsLookedUpByItsDecomposedName) {
  bundle.Put("Anzeigebalken_alpha.png");
  bundle.Put("Anzeigebalken_grün.png", "Anzeigebalken_gr\u00fcn.png");  // precomposed
  fw::testing::RecordPictureReads(true);
  // The accessor looks only for the decomposed spelling, with a plain u followed by a combining
  // mark, so the precomposed file is not found.
  EXPECT_FALSE(Anzeigebalken_grün());
  ASSERT_EQ(ReadNames().size(), 1u);
  EXPECT_EQ(ReadNames().front(), "Anzeigebalken_gru\xCC\x88n.png");

  bundle.Put("Anzeigebalken_grün.png");
  EXPECT_TRUE(Anzeigebalken_grün());
}

TEST_F(PicturesTest, MaskedPictureWithoutMaskSourceIsStillHeld) {
  bundle.Put("button_fragezeichen.png");
  fw::Ref<fw::Picture> icon = button_fragezeichen();
  ASSERT_TRUE(icon);
  // The icon is still loaded and held even though no mask source exists.
  EXPECT_EQ(icon->PixelAt(0, 0).Alpha, 0);  // nothing was drawn into the mask: opaque
  // The mask source's own accessor reads the absent file and gives nil.
  EXPECT_FALSE(button_fragezeichen_alpha());

  // The mask is drawn once, right after loading; a mask source put in place later changes nothing.
  bundle.Put("button_fragezeichen_alpha.png");
  fw::testing::RecordPictureReads(true);
  EXPECT_EQ(button_fragezeichen().Get(), icon.Get());
  EXPECT_TRUE(ReadNames().empty());
  EXPECT_EQ(icon->PixelAt(0, 0).Alpha, 0);
}

TEST_F(PicturesTest, ExecutableWithoutBundleFoldersRaisesNilObject) {
  bundle.PutAll();
  // An executable at the root has no folders above it to find the bundle in; this throws, unlike a
  // missing resources folder.
  fw::testing::SetExecutableFile(std::string("/"));
  EXPECT_THROW(Banner_Logo(), fw::NilObjectException);
  fw::testing::SetExecutableFile(std::string("/Wendrik"));  // a parent, but no Contents folder above it
  EXPECT_THROW(Banner_Logo(), fw::NilObjectException);
}

}  // namespace
