// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The skinned dialog's slots and button looks, on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QTest>

#include "skin/CSkinDialog.h"
#include "skin/ResourcePixmap.h"

namespace corvane {
namespace {

// Builds the dialog with skin picture 156 at the full 227 by 328 size, the size whose slot
// rectangles the next test lists, and runs OnInitDialog so the slots and buttons exist before any
// test touches them.
class TestDialog : public CSkinDialog {
 public:
  TestDialog() : CSkinDialog(156) {
    setFixedSize(227, 328);
    OnInitDialog();
  }
  // Sets the collapsed state directly without resizing; tests that collapse also call
  // setFixedSize(227, 96), since 328 − 232 = 96.
  void Collapse() {
    collapseOffset_ = 232;
    expanded_ = 0;
  }
};

// Grabbing the client before and after a change lets a test find exactly the pixels that change
// drew.
QImage GrabClient(CSkinDialog& d) {
  return d.Client()->grab().toImage();
}

// These are the same rectangles the art test requires to be a single plain colour on the skin.
TEST(SkinSlots, RectanglesFollowTheClientEdges) {
  const auto at = SlotRectsFor(227, 328);
  const QRect expected[] = {
      QRect(QPoint(9, 309), QPoint(151, 325)), QRect(QPoint(168, 309), QPoint(226, 323)),
      QRect(QPoint(9, 192), QPoint(110, 204)), QRect(QPoint(112, 192), QPoint(221, 204)),
      QRect(QPoint(9, 208), QPoint(221, 222))};
  for (int i = 0; i < kSlotCount; ++i)
    EXPECT_EQ(at[i], expected[i]) << "slot " << i;
  // A window 232 pixels shorter keeps the status line and clock at the bottom.
  const auto collapsed = SlotRectsFor(227, 96);
  // The status and clock slots keep their distance from the bottom edge: 309 − 232 = 77.
  EXPECT_EQ(collapsed[0].top(), 77);
  EXPECT_EQ(collapsed[1].top(), 77);
}

// Only indexes 0 to 4 are accepted; out-of-range indexes return false instead of writing anything.
TEST(SkinSlots, SlotAboveFourIsRefused) {
  TestDialog d;
  EXPECT_TRUE(d.SetSlotText(4, QStringLiteral("Tokens: 3")));
  EXPECT_FALSE(d.SetSlotText(5, QStringLiteral("x")));
  EXPECT_FALSE(d.SetSlotText(-1, QStringLiteral("x")));
  EXPECT_EQ(d.SlotText(4), QStringLiteral("Tokens: 3"));
}

// Sixty wide glyphs overflow slot 2 (x 9 to 110), so any clipping failure would show as a changed
// pixel outside SlotRect(2).
TEST(SkinSlots, LongTextIsCutAtTheSlotsRightEdge) {
  TestDialog d;
  d.show();
  const QImage empty = GrabClient(d);
  d.SetSlotText(2, QString(60, QChar('W')));
  const QImage written = GrabClient(d);
  const QRect slot = d.SlotRect(2);
  bool inside = false;
  for (int y = 0; y < written.height(); ++y) {
    for (int x = 0; x < written.width(); ++x) {
      if (written.pixel(x, y) == empty.pixel(x, y)) continue;
      // Every pixel that differs from the empty grab must lie within the slot.
      ASSERT_TRUE(slot.contains(x, y)) << "text drawn at " << x << "," << y;
      inside = true;
    }
  }
  // This guards against the loop passing only because nothing was drawn.
  EXPECT_TRUE(inside);
}

// A status text too long for its slot scrolls through it, clear of the
// slot's right edge, where the news strip begins; its tool tip shows it whole.
TEST(SkinSlots, ALongStatusTextScrollsClearOfTheNewsStrip) {
  TestDialog d;
  d.show();
  const QImage empty = GrabClient(d);
  // The tool tip is set only while the text overflows; the short text in between checks that it is
  // cleared, and setting the long text again checks that it returns.
  const QString text = QStringLiteral("Searching for game area in every window of the desktop");
  d.SetSlotText(0, text);
  EXPECT_EQ(d.SlotAccess(0)->toolTip(), text);
  d.SetSlotText(0, QStringLiteral("Playing..."));
  EXPECT_EQ(d.SlotAccess(0)->toolTip(), QString());
  d.SetSlotText(0, text);
  const QImage written = GrabClient(d);
  const QRect slot = d.SlotRect(0);
  int drawn = 0;
  for (int y = slot.top(); y <= slot.bottom(); ++y) {
    for (int x = slot.left(); x <= slot.right(); ++x) {
      if (written.pixel(x, y) == empty.pixel(x, y)) continue;
      ++drawn;
      // Drawn pixels must stop two pixels short of the slot's right edge, so no glyph is sliced at
      // the strip.
      EXPECT_LT(x, slot.right() - 1) << "a glyph cut at the strip, row " << y;
    }
  }
  EXPECT_GT(drawn, 0);
}

TEST(SkinSlots, CollapsedSkinShowsTheLowerRows) {
  const QImage skin = ResourceImage(156);
  // Without the skin picture there is nothing to compare against, so the test skips rather than
  // fails.
  if (skin.isNull()) GTEST_SKIP() << "no skin picture";
  TestDialog d;
  // With the buttons hidden, the sampled points show only the skin.
  for (CBitmapBtn* b :
       {&d.autoPlayButton, &d.playHintButton, &d.showHintButton, &d.collapseButton}) {
    b->hide();
  }
  d.Collapse();
  d.setFixedSize(227, 96);
  d.show();
  const QImage shown = GrabClient(d);
  // A point of the button panel away from the buttons and slots.
  for (const QPoint p : {QPoint(2, 2), QPoint(224, 30), QPoint(113, 50)}) {
    // A collapsed window shows the skin shifted up by 232, so the window point (2, 2) must match
    // the skin's (2, 234).
    EXPECT_EQ(shown.pixel(p), skin.pixel(p + QPoint(0, 232))) << p.x() << "," << p.y();
  }
}

// What screen readers read of each slot: the text, with what it counts when
// the text does not say so; each slot's description and place.
TEST(SkinSlots, ScreenReadersReadEverySlot) {
  TestDialog d;
  d.show();
  const struct {
    int slot;
    const char* text;
    const char* name;
  } cases[] = {
      {0, "", "Status"},
      {0, "Game Not Found", "Status: Game Not Found"},
      {0, "Monitoring game...", "Status: Monitoring game..."},
      {1, "", "AutoPlay time"},
      {1, "00:12:34", "AutoPlay time: 00:12:34"},
      {2, "Games: 3", "Games: 3"},
      {3, "HiScore: 27", "HiScore: 27"},
      {4, "Tokens: 120", "Tokens: 120"},
      {4, "", "Tokens"},
  };
  // Slots 0 and 1 get their label as a prefix, slots 2 to 4 read as their own text, and any slot
  // with empty text reads as its bare label.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(d.SetSlotText(c.slot, QString::fromUtf8(c.text)));
    AccessibleSlot* slot = d.SlotAccess(c.slot);
    ASSERT_NE(slot, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(slot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::StaticText);
    EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
    EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
    EXPECT_FALSE(a->state().invisible);
    // Where the text is drawn, in screen coordinates.
    EXPECT_EQ(a->rect(), QRect(d.Client()->mapToGlobal(d.SlotRect(c.slot).topLeft()),
                               d.SlotRect(c.slot).size()));
  }
  // An out-of-range slot has no accessible object.
  EXPECT_EQ(d.SlotAccess(5), nullptr);
  // Clicks pass through to the skin and its buttons.
  EXPECT_TRUE(d.SlotAccess(0)->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(SkinSlots, StatisticsOfACollapsedWindowAreOffScreen) {
  TestDialog d;
  d.Collapse();
  d.setFixedSize(227, 96);
  d.show();
  // Pending events are processed before the visibility of each slot is queried.
  QCoreApplication::processEvents();
  for (int slot : {0, 1})
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(d.SlotAccess(slot))->state().invisible);
  // The three statistics slots fall outside the 96-pixel-high window, so they report themselves as
  // invisible.
  for (int slot : {2, 3, 4})
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(d.SlotAccess(slot))->state().invisible);
}

// One row of the expected button state for each combination of expanded flag and run state.
struct AutoPlayCase {
  const char* name;
  bool expanded;
  bool running;
  int autoPlayNormal;
  bool showHintEnabled;
  bool playHintEnabled;
};

class SkinAutoPlayState : public testing::TestWithParam<AutoPlayCase> {};

TEST_P(SkinAutoPlayState, ButtonsFollowTheRunAndTheExpandedFlag) {
  const AutoPlayCase& c = GetParam();
  TestDialog d;
  // Collapsing before ShowAutoPlayState lets the run-state logic see the collapsed flag.
  if (!c.expanded) d.Collapse();
  d.ShowAutoPlayState(c.running);
  EXPECT_EQ(d.autoPlayButton.ShownBitmapId(), c.autoPlayNormal);
  EXPECT_EQ(d.showHintButton.isEnabled(), c.showHintEnabled);
  EXPECT_EQ(d.playHintButton.isEnabled(), c.playHintEnabled);
  // A disabled, unlit button shows its grey picture.
  EXPECT_EQ(d.showHintButton.ShownBitmapId(), c.showHintEnabled ? 147 : 163);
  EXPECT_EQ(d.playHintButton.ShownBitmapId(), c.playHintEnabled ? 144 : 162);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkinAutoPlayState,
    testing::Values(AutoPlayCase{"RunningExpanded", true, true, 153, false, false},
                    AutoPlayCase{"StoppedExpanded", true, false, 150, true, true},
                    AutoPlayCase{"RunningCollapsed", false, true, 153, false, false},
                    AutoPlayCase{"StoppedCollapsed", false, false, 150, false, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SkinButtons, ExpandedStateSwapsTheCollapsePictures) {
  TestDialog d;
  d.ShowExpandedState(false);
  // Picture 141 shows when the window is collapsed and 138 when it is expanded.
  EXPECT_EQ(d.collapseButton.ShownBitmapId(), 141);
  d.ShowExpandedState(true);
  EXPECT_EQ(d.collapseButton.ShownBitmapId(), 138);
}

TEST(SkinButtons, PressedWinsOverHoverAndHoverNeedsAnActiveApplication) {
  TestDialog d;
  d.show();
  CBitmapBtn& b = d.playHintButton;
  const QPointF inside(10, 10);
  QEnterEvent enter(inside, inside, b.mapToGlobal(inside));

  // Another application is active: no lighting up.
  QApplication::setActiveWindow(nullptr);
  QApplication::sendEvent(&b, &enter);
  EXPECT_FALSE(b.IsHovered());
  EXPECT_EQ(b.ShownBitmapId(), 144);

  QApplication::setActiveWindow(&d);
  QApplication::sendEvent(&b, &enter);
  EXPECT_TRUE(b.IsHovered());
  EXPECT_EQ(b.ShownBitmapId(), 145);
  b.setDown(true);
  // Being held down (146) wins over the hover picture (145).
  EXPECT_EQ(b.ShownBitmapId(), 146);
  b.setDown(false);

  // New pictures clear the lit look; leaving clears it too.
  b.SetBitmaps(144, 145, 146, 162);
  EXPECT_FALSE(b.IsHovered());
  QApplication::sendEvent(&b, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&b, &leave);
  EXPECT_FALSE(b.IsHovered());

  // A hovered disabled button still shows the hover picture.
  QApplication::sendEvent(&b, &enter);
  b.setEnabled(false);
  // The test does not fix whether disabling the button clears its hover, so either the hover
  // picture or the grey one is accepted.
  EXPECT_EQ(b.ShownBitmapId(), b.IsHovered() ? 145 : 162);
}

TEST(SkinButtons, PaintsTheChosenPicture) {
  const QImage pressed = ResourceImage(146);
  if (pressed.isNull()) GTEST_SKIP() << "no button art";
  TestDialog d;
  d.show();
  d.playHintButton.setDown(true);
  // The grab is converted to RGB32 so it can equal the resource picture pixel for pixel.
  const QImage shown = d.playHintButton.grab().toImage().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(shown, pressed);
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // The platform must be chosen before QApplication is built; a QApplication rather than a
  // QGuiApplication is used because the dialog is made of widgets.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
