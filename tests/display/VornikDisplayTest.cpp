// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "display/VornikDisplay.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <memory>
#include <vector>

#include "screen/GameScreen.h"
#include "settings/Settings.h"
#include "skin/ResourcePixmap.h"

namespace corvane {
namespace {

// The test skin: every pixel distinct by position and never pure red, so a
// red pixel in a paint is the marker's and an offset shows at once.
QRgb SkinPixel(int x, int y) {
  // Blue is fixed at 100, which keeps every skin pixel off kMarkerRed. Rows from 256 would repeat
  // the low byte of earlier rows, but a 180-high display shows only skin rows 11 to 190.
  return qRgb(x & 0xFF, y & 0xFF, 100);
}
// The skin is shown from column 8, so 219 of its columns are visible; a 220-wide display has one
// black column, at x = 219.
constexpr int kSkinWidth = 227;
constexpr int kSkinHeight = 328;
constexpr QRgb kMarkerRed = 0xFFFF0000;
// A marker drawn from p - 12 covers p - 12 to p + 10 on each axis.
constexpr int kMarkerSize = 23;

// SetSkinPictures takes the skin as a QPixmap and the marker as a CTransBmp.
QPixmap TestSkin() {
  QImage skin(kSkinWidth, kSkinHeight, QImage::Format_RGB32);
  for (int y = 0; y < kSkinHeight; ++y)
    for (int x = 0; x < kSkinWidth; ++x)
      skin.setPixel(x, y, SkinPixel(x, y));
  return QPixmap::fromImage(skin);
}

// A red square whose four corner pixels are white (transparent).
bool MarkerCorner(int x, int y) {
  // True only for (0, 0), (22, 0), (0, 22) and (22, 22).
  return (x == 0 || x == kMarkerSize - 1) && (y == 0 || y == kMarkerSize - 1);
}
CTransBmp TestMarker() {
  // The corners are exact white, so CTransBmp leaves them undrawn and the skin shows through them.
  Bitmap marker(kMarkerSize, kMarkerSize, MakePixel(255, 0, 0));
  for (int y = 0; y < kMarkerSize; ++y)
    for (int x = 0; x < kMarkerSize; ++x)
      if (MarkerCorner(x, y)) marker.Set(x, y, MakePixel(255, 255, 255));
  return CTransBmp(marker);
}

// The display's skin area alone: the skin from (8, 11), black beyond it.
QImage SkinOnly(int w = 220, int h = 180) {
  // Display pixel (x, y) shows skin pixel (x + 8, y + 11) while that lies inside the 227 x 328
  // skin, and black otherwise; for example, x = 219 reads skin column 227, which is outside, so it
  // is black.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(
          x, y,
          (x + 8 < kSkinWidth && y + 11 < kSkinHeight) ? SkinPixel(x + 8, y + 11) : qRgb(0, 0, 0));
  return image;
}

// `base` with the test marker drawn for each point that has both
// coordinates above -1.
QImage WithMarkers(QImage base, const std::vector<Point>& points) {
  for (const Point& p : points) {
    // A point with a coordinate of -1 or less gets no marker, as the display is expected to do for
    // the truncated (-2, 6) case.
    if (p.x <= -1 || p.y <= -1) continue;
    for (int my = 0; my < kMarkerSize; ++my)
      for (int mx = 0; mx < kMarkerSize; ++mx) {
        // For (60, 60) the marker spans 48..70 on each axis, which is the range the corner test
        // below checks.
        const int x = p.x - 12 + mx, y = p.y - 12 + my;
        // Corners stay transparent, and pixels off the image are dropped the way clipped drawing
        // drops them.
        if (!MarkerCorner(mx, my) && base.valid(x, y)) base.setPixel(x, y, kMarkerRed);
      }
  }
  return base;
}

// Draws `picture` at its own size into `base` with white left out.
void Put(QImage& base, const Bitmap& picture, int x0, int y0) {
  // This is the reference for drawing a CTransBmp at its own size. Exact white, compared on the
  // 24-bit colour, is skipped; every other pixel gets full alpha so it compares equal to RGB32
  // pixels.
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x)
      if (picture.At(x, y) != 0xFFFFFFu && base.valid(x0 + x, y0 + y))
        base.setPixel(x0 + x, y0 + y, 0xFF000000u | picture.At(x, y));
}

// Each listed position becomes 'X' and every other character keeps the blank state's value.
// operator[] does not check bounds, so positions must lie inside kBlankScreenState.
std::string StateWith(std::initializer_list<int> positions) {
  std::string state = kBlankScreenState;
  for (int p : positions)
    state[p] = 'X';
  return state;
}

// Rect bounds are inclusive: 387 - 100 + 1 = 288 and 437 - 50 + 1 = 388.
const Rect kTableRect{100, 50, 387, 437};  // 288 x 388, as the scan copies it
constexpr Pixel kYellow = MakePixel(230, 220, 20);
constexpr Pixel kGreen = MakePixel(0, 200, 0);
constexpr Pixel kBlue = MakePixel(0, 0, 210);
constexpr Pixel kWhite = MakePixel(255, 255, 255);

class VornikDisplayTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  // Runs both before and after each test, because the tests write the globals the display reads
  // (screen reading, table model, settings such as AlwaysHint) directly.
  static void Reset() {
    ResetScreenReading();
    ResetTableModel();
    RestoreDefaultSettings();
  }

  // The test skin and marker replace the resource pictures, so each paint can be predicted pixel
  // by pixel.
  std::unique_ptr<VornikDisplay> MakeDisplay() {
    auto display = std::make_unique<VornikDisplay>();
    display->SetSkinPictures(TestSkin(), TestMarker());
    return display;
  }

  // One paint of the display.
  static QImage Paint(VornikDisplay& display) {
    // grab() renders the widget through its paint event, so PaintCount shows whether that paint
    // was counted.
    const int before = display.PaintCount();
    // The conversion to RGB32 lets operator== match the RGB32 images built by SkinOnly and
    // WithMarkers.
    QImage image = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A paint with a state is counted; an empty state paints the skin only.
    EXPECT_EQ(display.PaintCount(), display.State().empty() ? before : before + 1);
    return image;
  }
  static bool MarkerShownAt(const QImage& image, Point p) {
    return image.pixel(p.x, p.y) == kMarkerRed;
  }
};

// Constructing a display must clear a BoardPicture set beforehand and give a 220 x 180 opaque
// control in which every marker point starts absent.
TEST_F(VornikDisplayTest, ConstructionEmptiesTheBoardPictureAndSetsUpTheControl) {
  BoardPicture = Bitmap(4, 4, kYellow);
  VornikDisplay display;
  EXPECT_TRUE(BoardPicture.IsNull());
  EXPECT_EQ(display.objectName(), QStringLiteral("ctl1009"));
  EXPECT_EQ(display.size(), QSize(220, 180));
  EXPECT_EQ(display.sizeHint(), QSize(220, 180));
  EXPECT_TRUE(display.testAttribute(Qt::WA_OpaquePaintEvent));
  for (const Point& p : display.Points())
    EXPECT_EQ(p, kAbsentPoint);
  EXPECT_FALSE(display.BlinkPhase());
  EXPECT_EQ(display.PaintCount(), 0);
}

TEST_F(VornikDisplayTest, EmptyStatePaintsTheSkinOnly) {
  auto display = MakeDisplay();
  BoardPictureRect = kTableRect;
  BoardPicture = Bitmap(288, 388, kYellow);
  PromptPictures[0] = Bitmap(10, 10, kGreen);
  // ShowActions({0}) places marker 0 at (60, 60) even though an empty state paints neither the
  // marker nor the pictures set above.
  display->ShowActions({0});
  // The skin is 227 wide: its last column lands at x = 218, x = 219 is black.
  EXPECT_EQ(Paint(*display), SkinOnly());
  // No paint is counted and the marker is kept for the first real state.
  EXPECT_EQ(display->PaintCount(), 0);
  EXPECT_FALSE(display->BlinkPhase());
  EXPECT_EQ(display->Points()[0], (Point{60, 60}));
}

TEST_F(VornikDisplayTest, StateWithoutPicturesPaintsTheSkinOnly) {
  auto display = MakeDisplay();
  // A blank state with no board rect or picture paints only the skin, but unlike an empty state
  // the paint is counted.
  display->SetState(kBlankScreenState);  // no snapshot taken yet
  EXPECT_EQ(Paint(*display), SkinOnly());
  // Position 3 is marked but PromptPictures[3] is empty. The board picture set afterwards must
  // stay hidden too, because a prompt position in the state keeps the snapshot out.
  display->SetState(StateWith({3}));  // a prompt never captured
  BoardPictureRect = kTableRect;
  BoardPicture = Bitmap(288, 388, kYellow);
  EXPECT_EQ(Paint(*display), SkinOnly()) << "no snapshot under a prompt";
}

TEST_F(VornikDisplayTest, LargerDisplayShowsBlackBeyondTheSkin) {
  auto display = MakeDisplay();
  // At 240 x 330 the skin fills columns 0..218 and rows 0..316; x 219..239 and y 317..329 are
  // black.
  display->resize(240, 330);
  display->SetState(kBlankScreenState);
  EXPECT_EQ(Paint(*display), SkinOnly(240, 330));
}

// hint holds the three HintPoints entries; expected holds the five marker points that ShowActions
// must set.
struct MarkerCase {
  const char* name;
  Rect boardRect;
  std::array<Point, 3> hint;
  ActionList actions;
  std::array<Point, 5> expected;
};

class MarkerPoints : public VornikDisplayTest, public testing::WithParamInterface<MarkerCase> {};

// The state is set first so that Paint expects a counted paint. The rect and hint points are
// globals that ShowActions reads.
TEST_P(MarkerPoints, AreComputedFromTheFirstCodeAndDrawnCentred) {
  const MarkerCase& c = GetParam();
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  BoardPictureRect = c.boardRect;
  for (std::size_t i = 0; i < c.hint.size(); ++i)
    HintPoints.Set(i, c.hint[i]);

  display->ShowActions(c.actions);
  // ASSERT stops here on wrong points, because the image expectation below is built from those
  // same points.
  ASSERT_EQ(display->Points(), c.expected);
  const QImage painted = Paint(*display);
  // WithMarkers skips absent points itself, so all five expected points can be passed.
  EXPECT_EQ(painted, WithMarkers(SkinOnly(), {c.expected.begin(), c.expected.end()}));
}

constexpr Point kNo = kAbsentPoint;
// Only the first code counts. A move maps hint point p to 1 + (p.x - left) * 210 / width and 6 +
// (p.y - top) * 160 / height, truncated toward zero, with no scaling when the snapshot fits in 210
// x 160. An inverted rect or an absent first hint gives no points. Codes 0 and 14 give (60, 60),
// code 5 gives (60, 80), and codes 42 and -1 give nothing.
INSTANTIATE_TEST_SUITE_P(
    VornikDisplay, MarkerPoints,
    testing::Values(
        // 210/288 and 160/388: (200, 400) -> (73.9, 150.3), (150, 100) -> (37.5, 26.6).
        MarkerCase{"MoveWithoutReleasePoint",
                   kTableRect,
                   {{{200, 400}, kNo, {150, 100}}},
                   {MoveCode},
                   {{{73, 150}, kNo, {37, 26}, kNo, kNo}}},
        // A snapshot within the largest size is not scaled.
        MarkerCase{"MoveOnSmallSnapshot",
                   {10, 20, 109, 69},
                   {{{10, 20}, {60, 45}, {109, 69}}},
                   {MoveCode, 0},
                   {{{1, 6}, {51, 31}, {100, 55}, kNo, kNo}}},
        // -5 * 210/288 + 1 = -2.65 truncates to -2 (toward zero); not drawn.
        MarkerCase{"LeftOfSnapshotTruncatesTowardZero",
                   kTableRect,
                   {{{95, 50}, kNo, {200, 400}}},
                   {MoveCode},
                   {{{-2, 6}, kNo, {73, 150}, kNo, kNo}}},
        MarkerCase{"MoveWithoutRectArea",
                   {5, 5, 4, 4},
                   {{{5, 5}, kNo, kNo}},
                   {MoveCode},
                   {{kNo, kNo, kNo, kNo, kNo}}},
        MarkerCase{"MoveWithoutHint",
                   kTableRect,
                   {{kNo, kNo, kNo}},
                   {MoveCode},
                   {{kNo, kNo, kNo, kNo, kNo}}},
        MarkerCase{"PromptCode0",
                   kTableRect,
                   {{{200, 400}, kNo, kNo}},
                   {0, MoveCode},
                   {{{60, 60}, kNo, kNo, kNo, kNo}}},
        MarkerCase{
            "PromptCode5", kTableRect, {{kNo, kNo, kNo}}, {5}, {{{60, 80}, kNo, kNo, kNo, kNo}}},
        MarkerCase{
            "PromptCode14", kTableRect, {{kNo, kNo, kNo}}, {14}, {{{60, 60}, kNo, kNo, kNo, kNo}}},
        MarkerCase{
            "EmptyList", kTableRect, {{{200, 400}, kNo, kNo}}, {}, {{kNo, kNo, kNo, kNo, kNo}}},
        MarkerCase{"UnknownCode", kTableRect, {{kNo, kNo, kNo}}, {42}, {{kNo, kNo, kNo, kNo, kNo}}},
        MarkerCase{
            "NegativeCode", kTableRect, {{kNo, kNo, kNo}}, {-1}, {{kNo, kNo, kNo, kNo, kNo}}}),
    [](const testing::TestParamInfo<MarkerCase>& paramInfo) {
      // The case names become test-name suffixes, so each must be unique and contain only letters,
      // digits or underscores.
      return std::string(paramInfo.param.name);
    });

TEST_F(VornikDisplayTest, PromptMarkersHaveTheirCornerAtTheTableEntryLessTwelve) {
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  display->ShowActions({0});
  QImage painted = Paint(*display);
  // The marker's top-left pixel (48, 48) is a transparent corner.
  EXPECT_EQ(painted.pixel(48, 48), SkinPixel(56, 59));
  EXPECT_EQ(painted.pixel(49, 48), kMarkerRed);
  EXPECT_EQ(painted.pixel(48, 49), kMarkerRed);
  EXPECT_NE(painted.pixel(47, 49), kMarkerRed);
  EXPECT_NE(painted.pixel(49, 47), kMarkerRed);

  display->ShowActions({5});
  painted = Paint(*display);
  // Code 5 at (60, 80): the marker's rows start at 68 and its columns end at 70.
  EXPECT_EQ(painted.pixel(49, 68), kMarkerRed);
  EXPECT_NE(painted.pixel(49, 67), kMarkerRed);
  EXPECT_EQ(painted.pixel(70, 89), kMarkerRed);
  EXPECT_NE(painted.pixel(71, 89), kMarkerRed);
}

// Only the first prompt position in the state is drawn, at its own size, even when later positions
// (7 here) have pictures, and the board snapshot is left out.
TEST_F(VornikDisplayTest, FirstPromptShownAloneWithoutSnapshot) {
  auto display = MakeDisplay();
  BoardPictureRect = kTableRect;
  BoardPicture = Bitmap(288, 388, kYellow);
  Bitmap prompt2(40, 20, kGreen);
  // The exact-white top-left 10 x 10 must show the skin, as Put leaves it.
  prompt2.FillRect(0, 0, 10, 10, kWhite);  // lets the skin through
  PromptPictures[2] = prompt2;
  PromptPictures[7] = Bitmap(30, 30, kBlue);
  PromptPictures[16] = Bitmap(30, 30, kBlue);

  display->SetState(StateWith({2, 7, 16}));
  QImage expected = SkinOnly();
  Put(expected, prompt2, 60, 80);
  EXPECT_EQ(Paint(*display), expected);

  // Positions 0 and 14 go to (60, 60).
  PromptPictures[0] = Bitmap(30, 10, kBlue);
  display->SetState(StateWith({0, 2}));
  expected = SkinOnly();
  Put(expected, PromptPictures[0], 60, 60);
  EXPECT_EQ(Paint(*display), expected);
  PromptPictures[14] = Bitmap(12, 12, kGreen);
  display->SetState(StateWith({14, 16}));
  expected = SkinOnly();
  Put(expected, PromptPictures[14], 60, 60);
  EXPECT_EQ(Paint(*display), expected);

  // Only positions 0 to 14 are prompts: 16 alone shows the snapshot.
  display->SetState(StateWith({16}));
  // (100, 100) lies inside the snapshot box (x 1..210, y 6..165), so yellow there shows that the
  // snapshot was drawn.
  EXPECT_EQ(Paint(*display).pixel(100, 100), 0xFF000000u | kYellow);
}

// A 288 x 388 snapshot is stretched into the 210 x 160 box, with each axis scaled on its own. A
// uniform colour makes the expected pixels exact whatever the scaling does.
TEST_F(VornikDisplayTest, TableSnapshotIsScaledIntoItsBoxAt1And6) {
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  BoardPictureRect = kTableRect;
  BoardPicture = Bitmap(288, 388, kYellow);
  QImage expected = SkinOnly();
  for (int y = 6; y < 6 + 160; ++y)
    for (int x = 1; x < 1 + 210; ++x)
      expected.setPixel(x, y, 0xFF000000u | kYellow);
  EXPECT_EQ(Paint(*display), expected);
}

TEST_F(VornikDisplayTest, SmallSnapshotKeepsItsSizeAndItsWhiteIsTransparent) {
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  // A snapshot of 100 x 50 fits inside 210 x 160, so it is drawn unscaled at (1, 6), exactly as
  // Put draws it.
  BoardPictureRect = {300, 400, 399, 449};  // 100 x 50
  Bitmap picture(100, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x)
      picture.Set(x, y, MakePixel(x, 2 * y, 30));
  // The white block must let the skin show through at (21, 16) to (50, 35).
  picture.FillRect(20, 10, 30, 20, kWhite);
  BoardPicture = picture;
  QImage expected = SkinOnly();
  Put(expected, picture, 1, 6);
  EXPECT_EQ(Paint(*display), expected);
}

// The display is expected to draw from the current global pictures at every paint: changing them
// between paints changes the next paint.
TEST_F(VornikDisplayTest, ChangedPicturesAreDrawnAnew) {
  auto display = MakeDisplay();
  BoardPictureRect = {0, 0, 99, 49};
  BoardPicture = Bitmap(100, 50, kYellow);
  PromptPictures[2] = Bitmap(40, 20, kGreen);
  display->SetState(StateWith({2}));
  EXPECT_EQ(Paint(*display).pixel(61, 81), 0xFF000000u | kGreen);
  // Pixel (1, 1) of the prompt drawn at (60, 80) is display pixel (61, 81).
  PromptPictures[2].Set(1, 1, kBlue);
  EXPECT_EQ(Paint(*display).pixel(61, 81), 0xFF000000u | kBlue);

  display->SetState(kBlankScreenState);
  EXPECT_EQ(Paint(*display).pixel(30, 30), 0xFF000000u | kYellow);
  BoardPicture.Fill(kGreen);
  EXPECT_EQ(Paint(*display).pixel(30, 30), 0xFF000000u | kGreen);
}

// Whether the marker of prompt code 0 shows at each of `paints` paints.
std::vector<bool> Visibility(VornikDisplay& display, int paints, Point at = {60, 60}) {
  // This calls grab directly, without Paint's count check; each grab is one paint and may advance
  // the blink phase.
  std::vector<bool> shown;
  for (int i = 0; i < paints; ++i)
    shown.push_back(display.grab().toImage().pixel(at.x, at.y) == kMarkerRed);
  return shown;
}

// Ten paints: the marker alternates, then stays gone, and afterwards its point is absent and all
// ten paints were counted.
TEST_F(VornikDisplayTest, WithAlwaysHintTheMarkerBlinksThenGoes) {
  AlwaysHint = true;
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  display->ShowActions({0});
  // Drawn while the blink phase is false; dropped at the first paint after
  // five, which still draws it.
  EXPECT_EQ(Visibility(*display, 10),
            (std::vector<bool>{true, false, true, false, true, false, true, false, false, false}));
  EXPECT_EQ(display->Points()[0], kAbsentPoint);
  EXPECT_EQ(display->PaintCount(), 10);
}

TEST_F(VornikDisplayTest, WithoutAlwaysHintTheMarkerIsDrawnOnce) {
  AlwaysHint = false;
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  display->ShowActions({0});
  // Without AlwaysHint the first paint draws the marker and later paints drop it.
  EXPECT_EQ(Visibility(*display, 3), (std::vector<bool>{true, false, false}));
  // Shown at once even when the blink phase is true.
  display->ShowActions({0});
  // After three paints the phase is true, but a new ShowActions still draws the marker at the next
  // paint.
  ASSERT_TRUE(display->BlinkPhase());
  EXPECT_EQ(Visibility(*display, 2), (std::vector<bool>{true, false}));
}

// Repeating ShowActions with identical move points leaves the phase and the paint count alone; any
// changed point resets the phase to false.
TEST_F(VornikDisplayTest, SameMoveKeepsTheBlinkPhaseADifferentOneShowsAtOnce) {
  AlwaysHint = true;
  auto display = MakeDisplay();
  display->SetState(kBlankScreenState);
  BoardPictureRect = kTableRect;
  HintPoints.Set(0, {200, 400});
  HintPoints.Set(2, {150, 100});
  const Point grab{73, 150};

  display->ShowActions({MoveCode});
  EXPECT_EQ(Visibility(*display, 1, grab), (std::vector<bool>{true}));
  display->ShowActions({MoveCode});  // same points: the phase runs on
  EXPECT_TRUE(display->BlinkPhase());
  EXPECT_EQ(display->PaintCount(), 0);
  // The first paint left the phase true, so the next paint hides the marker and the one after
  // shows it.
  EXPECT_EQ(Visibility(*display, 2, grab), (std::vector<bool>{false, true}));

  ASSERT_TRUE(display->BlinkPhase());
  HintPoints.Set(1, {250, 300});  // another move: visible at the next paint
  // Only hint point 1 changed and the grab point (73, 150) stayed the same, yet this still counts
  // as another move and resets the phase.
  display->ShowActions({MoveCode});
  EXPECT_FALSE(display->BlinkPhase());
  EXPECT_EQ(Visibility(*display, 1, grab), (std::vector<bool>{true}));

  // A prompt marker after the move replaces it.
  display->ShowActions({5});
  // The prompt marker at (60, 80) replaces all the move markers, so the grab point is no longer
  // drawn.
  const QImage painted = Paint(*display);
  EXPECT_TRUE(MarkerShownAt(painted, {60, 80}));
  EXPECT_FALSE(MarkerShownAt(painted, grab));
}

TEST_F(VornikDisplayTest, DrawsTheResourcePicturesWhenTheyExist) {
  VornikDisplay display;  // resource pictures 156 and 158
  display.SetState(kBlankScreenState);
  display.ShowActions({0});
  const QImage painted = display.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(painted.size(), QSize(220, 180));

  const QImage skin = ResourceImage(156);
  const QImage marker = ResourceImage(158);
  // The test skips only when both pictures are missing; if one exists, the loop checks that one
  // alone.
  if (skin.isNull() && marker.isNull()) GTEST_SKIP() << "resource pictures 156 and 158 missing";
  auto markerPixel = [&](int x, int y) -> QRgb {
    // Prompt code 0 puts the marker's corner at (60, 60) less 12.
    const int mx = x - 48, my = y - 48;
    if (marker.isNull() || !marker.valid(mx, my)) return 0;
    const QRgb p = marker.pixel(mx, my);
    // White, checked on the colour bits alone, counts as no marker, so the skin is expected at
    // that pixel.
    return (p & 0xFFFFFFu) == 0xFFFFFFu ? 0 : p;
  };
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) {
      if (const QRgb m = markerPixel(x, y)) {
        ASSERT_EQ(painted.pixel(x, y), m) << x << "," << y;
      } else if (!skin.isNull()) {
        // The same (8, 11) offset and black beyond the skin as SkinOnly uses.
        const QRgb s = skin.valid(x + 8, y + 11) ? skin.pixel(x + 8, y + 11) : 0xFF000000u;
        ASSERT_EQ(painted.pixel(x, y), s) << x << "," << y;
      }
    }
}

}  // namespace
}  // namespace corvane
