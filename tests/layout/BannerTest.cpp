// The banner canvas: its picture and locks, the black strip of a widened banner, the home page.
#include <gtest/gtest.h>

#include "common/KorvidCanvas.h"
#include "common/Pictures.h"
#include "framework/Framework.h"
#include "framework/Testing.h"
#include "support/FakeBundle.h"

namespace {

// A widenable window with a banner, as the scan windows have.
class BannerWindow : public fw::Window {
 public:
  // Looks the banner up under the name CreateControls adds it with, so the two names must stay the
  // same.
  fw::Ref<KorvidCanvas> Banner() const { return ControlAs<KorvidCanvas>("Canvas1"); }

 protected:
  // The window starts 640 wide with MinWidth 640, so the 640-wide banner fills it exactly until
  // the window is widened.
  void Layout() override {
    Title = "Banner";
    Width = 640;
    Height = 200;
    MinWidth = 640;
    MinHeight = 200;
    Resizeable = true;
  }
  void CreateControls() override {
    fw::Ref<KorvidCanvas> banner = fw::New<KorvidCanvas>();
    AddControl("Canvas1", banner);
    banner->Left = 0;
    banner->Top = 0;
    banner->Width = 640;
    banner->Height = 58;
    banner->AcceptFocus = false;
  }
};

class BannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPictureHolders();
    bundle.PutAll();
  }
  void TearDown() override {
    fw::testing::RecordShownURLs(false);
    fw::testing::ResetFramework();
    ResetPictureHolders();
  }
  FakeBundle bundle{"www.publisher.test"};
};

// Black here means all four channels are zero, alpha included.
bool IsBlack(const fw::Color& c) { return c.Red == 0 && c.Green == 0 && c.Blue == 0 && c.Alpha == 0; }

TEST_F(BannerTest, OpenShowsTheLogoAndLocksLeftTopAndRight) {
  fw::Ref<BannerWindow> w = fw::ImplicitInstance<BannerWindow>();
  fw::Ref<KorvidCanvas> banner = w->Banner();
  EXPECT_EQ(banner->Backdrop.Get().Get(), Banner_Logo().Get());
  EXPECT_TRUE(banner->LockLeft);
  EXPECT_TRUE(banner->LockTop);
  EXPECT_TRUE(banner->LockRight);
  EXPECT_FALSE(banner->LockBottom);
}

// Runs twice: once with the logo and once with Banner_Logo.png removed. Picture holders are reset
// each time so the removal takes effect. At width 900 the banner, locked left and right, must
// stretch to 900 while keeping height 58. The 260 columns past x = 640 must then all be black.
TEST_F(BannerTest, WidenedBannerIsBlackBeyondThePicture) {
  for (bool withLogo : {true, false}) {
    SCOPED_TRACE(withLogo ? "with logo" : "logo missing");
    ResetPictureHolders();
    if (!withLogo) bundle.Remove("Banner_Logo.png");
    fw::Ref<BannerWindow> w = fw::ImplicitInstance<BannerWindow>();
    fw::Ref<KorvidCanvas> banner = w->Banner();

    w->Width = 900;
    fw::testing::ProcessEvents(50);
    ASSERT_EQ(banner->Width.Get(), 900);
    EXPECT_EQ(banner->Height.Get(), 58);
    fw::Ref<fw::Picture> shot = fw::testing::Grab(*banner);
    ASSERT_EQ(shot->Width(), 900);
    ASSERT_EQ(shot->Height(), 58);
    int strayPixels = 0, blackInPicture = 0;
    for (int y = 0; y < 58; ++y) {
      for (int x = 640; x < 900; ++x) strayPixels += !IsBlack(shot->PixelAt(x, y));
      for (int x = 0; x < 640; ++x) blackInPicture += IsBlack(shot->PixelAt(x, y));
    }
    EXPECT_EQ(strayPixels, 0);
    EXPECT_LT(blackInPicture, 640 * 58);  // left of x = 640 the logo, or the window, shows

    // Narrowing back to 640 checks that the locks shrink the banner as well as stretch it.
    w->Width = 640;
    fw::testing::ProcessEvents(50);
    EXPECT_EQ(banner->Width.Get(), 640);
    w->Close();
  }
}

// A press followed by a release counts as a click even when the release lands outside the window
// at (-35, 400). So the press-release pair and the plain click give two identical home page URLs.
TEST_F(BannerTest, EveryClickOpensTheHomePageWhereverTheButtonIsReleased) {
  fw::Ref<BannerWindow> w = fw::ImplicitInstance<BannerWindow>();
  fw::Ref<KorvidCanvas> banner = w->Banner();
  fw::testing::RecordShownURLs(true);

  fw::testing::MousePress(*banner, 20, 20);
  fw::testing::MouseRelease(*banner, -35, 400);  // dragged out of the banner and the window
  fw::testing::Click(*banner, 600, 50);
  EXPECT_EQ(fw::testing::ShownURLs(), (std::vector<std::string>{"http://www.publisher.test/", "http://www.publisher.test/"}));
}

// With the executable inside the built bundle, the host comes from the compiled-in
// WENDRIK_PUBLISHER_HOST, not from a fake bundle.
TEST_F(BannerTest, HomePageHostComesFromTheBuiltBundle) {
  fw::testing::SetExecutableFile(std::string(WENDRIK_BUNDLE) + "/Contents/MacOS/Wendrik");
  EXPECT_EQ(PublisherHomePage(), "http://" WENDRIK_PUBLISHER_HOST "/");
}

}  // namespace
