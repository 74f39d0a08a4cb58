/*
 * Starts small scenes written as JSON, has a Screenshotter draw them at 240 x 480 and checks the
 * pixels. In the fixture, start loads a scene, shoot draws it, and rectOf gives the rectangle in
 * which pixelAt or inkIn can look. Anchors count from the bottom of the screen but pixel rows from
 * the top, so what is anchored at 1 is looked for at row 0. Where two pictures are compared, the
 * differing pixels are counted by region, which also shows what has to stay the same.
 */
#include "preview/screenshotter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "content_font.h"
#include "host/screen/ad_layout.h"
#include "pixels.h"
#include "preview/png_writer.h"
#include "screen/layout.h"
#include "support/png_file.h"
#include "support/scene_folder.h"
#include "support/test_runtime.h"

namespace {

using previewtest::Ink;
using previewtest::inkIn;
using previewtest::pixelAt;
using previewtest::Rgb;
using screen::ScreenRect;

constexpr int kWidth = 240;
constexpr int kHeight = 480;

using Shot = std::unique_ptr<preview::Pixels>;

// A content folder with the app's font and a solid red picture.
const testsupport::SceneFolder& withFontAndRed(const testsupport::SceneFolder& content) {
  // Hands back the folder it fills, so that the call can stand in a constructor's argument: font
  // and picture are on disk before the Screenshotter gets the path.
  previewtest::copyAppFont(content.path());
  std::filesystem::create_directories(content.path() / "pictures");
  preview::Pixels red{4, 4, {}};
  // Sixteen pixels for 4 x 4: the test of a kept shape relies on the picture being square.
  for (int i = 0; i < 16; ++i)
    red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
  preview::PngEncoder png;
  preview::writeFile(png.encode(red), content.path() / "pictures" / "red.png");
  return content;
}

// A page of the guide as a maker lays it out: a camera, a light panel on the lower half and a
// title on the panel.
std::string page(const std::string& background, const std::string& title) {
  // The values go into the JSON unescaped, so a quote or backslash in them would change it. The
  // title's rect reaches 30 pixels to either side of the line at 0.25, rows 330 to 390, well
  // inside the panel's rows 240 to 480.
  return R"([{"name": "Cam", "camera": {"background": ")" + background + R"("}},
    {"name": "Canvas", "children": [
      {"name": "Panel", "image": {"color": "#F0F0F0FF"},
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5]}},
      {"name": "Title", "text": {"text": ")" +
         title + R"(", "color": "#000000FF", "fontSize": 32},
       "rect": {"anchorMin": [0, 0.25], "anchorMax": [1, 0.25],
                "offsetMin": [0, -30], "offsetMax": [0, 30]}}]}])";
}

class Screenshots : public testing::Test {
 protected:
  engine::Runtime& start(const std::string& objects) {
    app.scenes.scene("S", objects);
    return app.start("S");
  }
  // Puts the result into an object of its own, so a test can hold several pictures while the same
  // Screenshotter goes on rendering.
  Shot shoot(const preview::Extras& extras = {}) {
    return std::make_unique<preview::Pixels>(shots.render(*app, extras));
  }
  // Looks in the fixture's own runtime, and the path must name an object there, as the result is
  // dereferenced at once. The size is the fixture's and does not follow shots.resize.
  ScreenRect rectOf(const char* path) {
    return screen::screenRectOf(*app->find(path), kWidth, kHeight);
  }

  // Members are built in this order, and the initializer of shots fills content and uses its path,
  // so content has to stay above it.
  testsupport::SceneFolder content;
  testsupport::TestRuntime app;
  preview::Screenshotter shots{withFontAndRed(content).path(), kWidth, kHeight};
};

// One Screenshotter draws two runtimes whose pages share their layout, so the title's rectangle,
// taken from the first, serves for both.
TEST_F(Screenshots, TwoPagesDifferExactlyWhereTheirBackgroundAndTitleDiffer) {
  testsupport::TestRuntime other;
  app.scenes.scene("A", page("#204080FF", "Tip one"));
  app.start("A");
  other.scenes.scene("B", page("#802040FF", "Tip two"));
  other.start("B");
  const Shot a = shoot();
  const Shot b = std::make_unique<preview::Pixels>(shots.render(*other, {}));
  const ScreenRect title = rectOf("Canvas/Title");

  EXPECT_EQ(pixelAt(*a, 120, 60), (Rgb{0x20, 0x40, 0x80}));
  EXPECT_EQ(pixelAt(*b, 120, 60), (Rgb{0x80, 0x20, 0x40}));
  EXPECT_EQ(pixelAt(*a, 5, 470), (Rgb{0xF0, 0xF0, 0xF0}));
  // Sorts the differing pixels into the half above the panel, the title's rectangle and the
  // remainder of the panel, which has to be identical.
  int backgroundDiffers = 0, titleDiffers = 0, elsewhere = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (pixelAt(*a, x, y) == pixelAt(*b, x, y)) continue;
      if (y < kHeight / 2) {
        ++backgroundDiffers;
      } else if (title.contains(static_cast<float>(x), static_cast<float>(y))) {
        ++titleDiffers;
      } else {
        ++elsewhere;
      }
    }
  }
  // Nothing covers the background above row 240, so all 240 x 240 = 57600 pixels there have to
  // change.
  EXPECT_EQ(backgroundDiffers, kWidth * kHeight / 2);
  EXPECT_GT(titleDiffers, 20);
  EXPECT_EQ(elsewhere, 0);
  // Both titles are drawn, in black on the panel.
  EXPECT_GT(inkIn(*a, title, Rgb{0xF0, 0xF0, 0xF0}).count, 50);
  EXPECT_GT(inkIn(*b, title, Rgb{0xF0, 0xF0, 0xF0}).count, 50);
}

TEST_F(Screenshots, ImagesPicturesHiddenAndDisabledButtonsAndDrawingOrder) {
  // The upper cells do not overlap, so one pixel inside a cell tells how it was drawn; Under and
  // Over share the columns from 0.4 to 0.6 of the width. The second camera is white, so taking it
  // for the background would fail the checks against the first one's colour.
  start(R"([{"name": "Cam", "camera": {"background": "#204080FF"}},
    {"name": "NotTheCamera", "camera": {"background": "#FFFFFFFF"}},
    {"name": "C", "children": [
      {"name": "Picture", "image": {"color": "#FFFFFFFF", "picture": "red"},
       "rect": {"anchorMin": [0, 0.8], "anchorMax": [0.5, 1]}},
      {"name": "Tinted", "image": {"color": "#808080FF", "picture": "red"},
       "rect": {"anchorMin": [0.5, 0.8], "anchorMax": [1, 1]}},
      {"name": "Missing", "image": {"color": "#00FF00FF", "picture": "nope"},
       "rect": {"anchorMin": [0, 0.6], "anchorMax": [0.5, 0.8]}},
      {"name": "Hidden", "active": false, "image": {"color": "#FFFF00FF"},
       "rect": {"anchorMin": [0.5, 0.6], "anchorMax": [1, 0.8]}},
      {"name": "On", "button": {"interactable": true}, "image": {"color": "#FFFFFFFF"},
       "rect": {"anchorMin": [0, 0.4], "anchorMax": [0.5, 0.6]}},
      {"name": "Off", "button": {"interactable": false}, "image": {"color": "#FFFFFFFF"},
       "rect": {"anchorMin": [0.5, 0.4], "anchorMax": [1, 0.6]},
       "children": [{"name": "Label", "image": {"color": "#FFFFFFFF"},
                     "rect": {"anchorMin": [0.4, 0.4], "anchorMax": [0.6, 0.6]}}]},
      {"name": "Under", "image": {"color": "#0000FFFF"},
       "rect": {"anchorMin": [0, 0.2], "anchorMax": [0.6, 0.4]},
       "children": [{"name": "Child", "image": {"color": "#00FFFFFF"},
                     "rect": {"anchorMin": [0, 0], "anchorMax": [0.3, 1]}}]},
      {"name": "Over", "image": {"color": "#FF00FF80"},
       "rect": {"anchorMin": [0.4, 0.2], "anchorMax": [1, 0.4]}}]}])");
  const Shot s = shoot();
  // Takes fractions with fy counted from the bottom, as anchors are, and turns it into a row:
  // (0.75, 0.5) reads column 180, row 240.
  const auto at = [&](float fx, float fy) {
    return pixelAt(*s, static_cast<int>(fx * kWidth), static_cast<int>((1 - fy) * kHeight));
  };
  const Rgb background{0x20, 0x40, 0x80};
  EXPECT_EQ(at(0.25f, 0.9f), (Rgb{255, 0, 0}));
  // Picture and colour are multiplied: 255 x 128 / 255 gives 128 red, and the picture's zero green
  // and blue stay zero.
  EXPECT_EQ(at(0.75f, 0.9f), (Rgb{128, 0, 0}));
  EXPECT_EQ(at(0.25f, 0.7f), (Rgb{0, 255, 0}));
  EXPECT_EQ(at(0.75f, 0.7f), background);
  EXPECT_EQ(at(0.25f, 0.5f), (Rgb{255, 255, 255}));
  // Disabled: shaded and half transparent over the background, its content as well.
  const Rgb off = at(0.55f, 0.5f);
  // Half of a shaded white of 199 and half of the background: red is (199 + 32) / 2, so 115. The
  // pixel is in column 132, left of the label's columns 168 to 192.
  EXPECT_NEAR(off.r, (199 + background.r) / 2, 3);
  EXPECT_NEAR(off.g, (199 + background.g) / 2, 3);
  EXPECT_NEAR(off.b, (199 + background.b) / 2, 3);
  EXPECT_NE(at(0.75f, 0.5f), off);  // the label, shaded over the shaded button
  // Children over parents, later siblings over earlier ones (blended by their alpha).
  EXPECT_EQ(at(0.1f, 0.3f), (Rgb{0, 255, 255}));
  // Under alone is here, at column 72: its child ends near column 43 and Over begins at 96.
  EXPECT_EQ(at(0.3f, 0.3f), (Rgb{0, 0, 255}));
  const Rgb blended = at(0.5f, 0.3f);
  // Alpha 0x80 is 128 of 255, so magenta over blue gives about 128 red, while blue is full in
  // both.
  EXPECT_NEAR(blended.r, 128, 2);
  EXPECT_NEAR(blended.b, 255, 2);
  EXPECT_NEAR(at(0.8f, 0.3f).r, (255 + background.r) / 2, 2);
}

TEST_F(Screenshots, RootsKeptAcrossLoadsAreDrawnOverTheScene) {
  // Both images cover the pixel that is read, and Page comes later, so it hides Overlay until that
  // one is kept.
  start(R"([{"name": "Overlay", "image": {"color": "#FF00FFFF"}},
            {"name": "Page", "image": {"color": "#00FFFFFF"}}])");
  EXPECT_EQ(pixelAt(*shoot(), 10, 10), (Rgb{0, 255, 255}));
  app->keepAcrossLoads(*app->find("Overlay"));
  EXPECT_EQ(pixelAt(*shoot(), 10, 10), (Rgb{255, 0, 255}));
}

TEST_F(Screenshots, TextsWrapToTheirRectAndFollowTheirAlignment) {
  // The three short texts have rects of equal width, columns 20 to 220, so their ink differs by
  // alignment only. Long has 100 columns, too few for its text on one line.
  start(R"([{"name": "Cam", "camera": {"background": "#000000FF"}},
    {"name": "Left", "text": {"text": "Go", "fontSize": 24, "align": "left"},
     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "offsetMin": [20, -60], "offsetMax": [-20, -20]}},
    {"name": "Center", "text": {"text": "Go", "fontSize": 24, "align": "center"},
     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "offsetMin": [20, -110], "offsetMax": [-20, -70]}},
    {"name": "Right", "text": {"text": "Go", "fontSize": 24, "align": "right"},
     "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "offsetMin": [20, -160], "offsetMax": [-20, -120]}},
    {"name": "Long", "text": {"text": "one two three four five six seven eight", "fontSize": 20,
                              "color": "#FF0000FF"},
     "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "offsetMin": [20, 20], "offsetMax": [120, 220]}},
    {"name": "Empty", "text": {"text": ""}}])");
  const Shot s = shoot();
  const Rgb black{0, 0, 0};
  const Ink left = inkIn(*s, rectOf("Left"), black);
  const Ink center = inkIn(*s, rectOf("Center"), black);
  const Ink right = inkIn(*s, rectOf("Right"), black);
  ASSERT_GT(left.count, 0);
  EXPECT_LT(left.left - 20, 5);
  EXPECT_NEAR((center.left + center.right) / 2.0, kWidth / 2.0, 3);
  EXPECT_LT(kWidth - 20 - right.right, 5);
  EXPECT_EQ(left.width(), right.width());
  const ScreenRect leftRect = rectOf("Left");
  EXPECT_NEAR((left.top + left.bottom) / 2.0, leftRect.y + leftRect.height / 2, 4);

  const ScreenRect longRect = rectOf("Long");
  // Searches the full width and 20 rows above and below the rect, so that text running out of it
  // is found and not cut off by the search.
  const Ink wrapped =
      inkIn(*s, ScreenRect{0, longRect.y - 20, kWidth, longRect.height + 40}, black);
  EXPECT_GE(wrapped.left, 20);
  EXPECT_LE(wrapped.right, 120);
  EXPECT_GT(wrapped.height(), 3 * 20);  // several lines
}

TEST_F(Screenshots, AdCoversTheAppWithItsKindUnitCountdownAndCloseControl) {
  start(page("#204080FF", "Tip one"));
  const Shot plain = shoot();
  // One object is altered between the shots: earned differs from counting only in the time left,
  // interstitial in its kind and in having no reward time.
  preview::Extras extras;
  extras.ad = preview::AdOnScreen{platform::AdKind::Rewarded, "0123456789abcdef", 3.2};
  const Shot counting = shoot(extras);
  extras.ad->rewardIn = 0.0;
  const Shot earned = shoot(extras);
  extras.ad = preview::AdOnScreen{platform::AdKind::Interstitial, "0123456789abcdef", {}};
  const Shot interstitial = shoot(extras);

  // In the plain shot this corner shows the light panel, so a different colour here means that the
  // ad covers it.
  const Rgb adBackground = pixelAt(*counting, 2, kHeight - 2);
  EXPECT_NE(adBackground, pixelAt(*plain, 2, kHeight - 2));
  EXPECT_EQ(pixelAt(*counting, 2, 2), adBackground);
  // Drawn where the screen sends a finger to the close control.
  const ScreenRect close = host::adCloseRect(kWidth, kHeight);
  EXPECT_EQ(pixelAt(*counting, static_cast<int>(close.x) + 2, static_cast<int>(close.y) + 2),
            (Rgb{240, 240, 240}));

  // Bands over the full width, from row 264 up to 292 and from row 172 up to 211.
  const ScreenRect countdown{0, 0.55f * kHeight, kWidth, 0.06f * kHeight};
  const ScreenRect kind{0, 0.36f * kHeight, kWidth, 0.08f * kHeight};
  EXPECT_GT(inkIn(*counting, countdown, adBackground).count, 20);
  // At zero the band is not left empty: a text still stands there, other than the one shown while
  // counting.
  EXPECT_GT(inkIn(*earned, countdown, adBackground).count, 20);
  EXPECT_EQ(inkIn(*interstitial, countdown, adBackground).count, 0);
  const auto differ = [](const Shot& x, const Shot& y, const ScreenRect& area) {
    int n = 0;
    for (int py = static_cast<int>(area.y); py < static_cast<int>(area.y + area.height); ++py)
      for (int px = 0; px < kWidth; ++px)
        n += pixelAt(*x, px, py) != pixelAt(*y, px, py);
    return n;
  };
  EXPECT_GT(differ(counting, earned, countdown), 20);
  EXPECT_EQ(differ(counting, earned, kind), 0);
  EXPECT_GT(differ(counting, interstitial, kind), 20);
}

TEST_F(Screenshots, ToastsAndIntentLinesShowOverTheAppLeavingTheMiddleAlone) {
  start(page("#204080FF", "Tip one"));
  const Shot plain = shoot();
  preview::Extras extras;
  extras.toasts = {"old toast", "Mod installed"};
  extras.intents = {
      "intent action=\"android.intent.action.VIEW\" data=\"robloxmobile://placeID=1\""};
  const Shot shown = shoot(extras);
  // The nested choice below picks the counter to increment: above row 96, below row 288, or
  // between them, where the app has to look as it did.
  int top = 0, middle = 0, bottom = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (pixelAt(*plain, x, y) == pixelAt(*shown, x, y)) continue;
      (y < 0.2 * kHeight ? top : y > 0.6 * kHeight ? bottom : middle)++;
    }
  }
  EXPECT_GT(top, 100);
  EXPECT_EQ(middle, 0);
  EXPECT_GT(bottom, 100);
}

TEST_F(Screenshots, SavesAPngAndFollowsAResize) {
  start(page("#204080FF", "Tip one"));
  const std::filesystem::path file = content.path() / "shot.png";
  shots.save(*app, {}, file);
  const testsupport::RgbaImage loaded = testsupport::readPng(file);
  EXPECT_EQ(loaded.width, kWidth);
  EXPECT_EQ(loaded.height, kHeight);
  EXPECT_EQ(pixelAt(loaded, 120, 60), (Rgb{0x20, 0x40, 0x80}));

  // The same Screenshotter goes on at the new size. Row 10 of 50 is above the panel, so the
  // background is expected there.
  shots.resize(100, 50);
  const preview::Pixels& small = shots.render(*app, {});
  EXPECT_EQ(small.width, 100);
  EXPECT_EQ(small.height, 50);
  EXPECT_EQ(pixelAt(small, 50, 10), (Rgb{0x20, 0x40, 0x80}));
}

TEST_F(Screenshots, AnUnwritableFileIsAnErrorNamingIt) {
  start(page("#204080FF", "Tip one"));
  const std::filesystem::path file = content.path() / "no-such-folder" / "shot.png";
  // Caught by hand because the message is checked too; FAIL ends the test if save returns
  // normally.
  try {
    shots.save(*app, {}, file);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_THROW(preview::Screenshotter(content.path(), 0, 10), std::runtime_error);
}

}  // namespace

namespace {

// A square picture in a wide rect: stretched to the rect by default, or, keeping its shape,
// a square as high as the rect, centred in it.
TEST_F(Screenshots, APictureThatKeepsItsShapeIsFittedAndCentred) {
  // Both rects are 240 x 120 and the picture is square, so the kept one has to fill 120 x 120 from
  // column 60 and the stretched one all 240 columns.
  start(R"([{"name": "Cam", "camera": {"background": "#000000FF"}},
    {"name": "Canvas", "children": [
      {"name": "Kept", "image": {"picture": "red", "preserveAspect": true},
       "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 0.75]}},
      {"name": "Stretched", "image": {"picture": "red"},
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.25]}}]}])");
  const Shot shot = shoot();
  const ScreenRect kept = rectOf("Canvas/Kept");
  const Ink square = inkIn(*shot, kept, Rgb{0, 0, 0});
  EXPECT_NEAR(square.height(), kept.height, 1);
  EXPECT_NEAR(square.width(), kept.height, 1);
  EXPECT_NEAR(square.left + square.width() / 2.0, kept.x + kept.width / 2, 1);
  const ScreenRect stretched = rectOf("Canvas/Stretched");
  EXPECT_NEAR(inkIn(*shot, stretched, Rgb{0, 0, 0}).width(), stretched.width, 1);
}

// A picture file that is a pipe or a device is not read (it would be read for ever): its image
// shows its colour only, as one whose picture is missing.
TEST(ScreenshotPictures, APictureThatIsNotARegularFileIsDrawnAsItsColourOnly) {
  testsupport::SceneFolder content;
  std::filesystem::create_directories(content.path() / "pictures");
  // Nothing writes to this pipe and /dev/zero has no end, so reading either in the ordinary way
  // would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((content.path() / "pictures/pipe.png").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", content.path() / "pictures/zero.png");
  testsupport::TestRuntime app;
  app.scenes.scene("S", R"([{"name": "Cam", "camera": {"background": "#000000FF"}},
    {"name": "C", "children": [
      {"name": "Pipe", "image": {"color": "#00FF00FF", "picture": "pipe"},
       "rect": {"anchorMin": [0, 0.5], "anchorMax": [1, 1]}},
      {"name": "Zero", "image": {"color": "#0000FFFF", "picture": "zero"},
       "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.5]}}]}])");
  app.start("S");
  preview::Screenshotter shots{withFontAndRed(content).path(), kWidth, kHeight};
  const preview::Pixels shot(shots.render(*app, {}));
  EXPECT_EQ(pixelAt(shot, kWidth / 2, kHeight / 4), (Rgb{0, 255, 0}));
  EXPECT_EQ(pixelAt(shot, kWidth / 2, 3 * kHeight / 4), (Rgb{0, 0, 255}));
}

}  // namespace
