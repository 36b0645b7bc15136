// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The about dialog: its controls, the blue links, the hand cursor only over
// the two link areas, and what a click opens.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "app/support/CAboutDlg.h"
#include "app/support/QtTestEnvironment.h"
#include "settings/WebAddresses.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"

namespace corvane {
namespace {

// Builds a mouse event at a point in the target's own coordinates, adds the matching global
// position, and delivers it with sendEvent, so the dialog's handler has run before the call
// returns.
void SendMouse(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button) {
  // Only a press reports its button as held; a move or a release reports no buttons, which is the
  // state Qt gives after the button has gone up.
  const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
  QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&target, &event);
}

// The dialog is a member shown in SetUp, so every test sees it laid out and visible: the link
// rectangles, grab() and cursor changes all depend on that. Clicked addresses come through the
// opened_ list of SupportFixture.
class AboutDialogTest : public SupportFixture {
 protected:
  void SetUp() override {
    SupportFixture::SetUp();
    dialog_.show();
  }
  // Points around the dialog: the two link areas and places that are not.
  struct Place {
    const char* name;
    QPoint at;
    bool link;
    QString opens;  // empty: nothing
  };
  // The link rectangles are read from the dialog on each call, so the places follow its layout.
  // The corners check that the edges count as inside. "Above website" and "right of contact" are
  // one pixel outside, which checks the boundary from the other side.
  std::vector<Place> Places() const {
    const QRect website = dialog_.WebsiteLinkRect();
    const QRect contact = dialog_.ContactLinkRect();
    const QWidget* notice = dialog_.findChild<QWidget*>(ControlName(kIdAboutLegalNotice));
    return {
        {"website centre", website.center(), true, QString::fromLatin1(kHomePage)},
        {"website corner", website.topLeft(), true, QString::fromLatin1(kHomePage)},
        {"contact centre", contact.center(), true, QString::fromLatin1(kSupportPage)},
        {"contact corner", contact.bottomRight(), true, QString::fromLatin1(kSupportPage)},
        {"top left", QPoint(2, 2), false, {}},
        {"above website", website.topLeft() - QPoint(0, 1), false, {}},
        {"right of contact", contact.topRight() + QPoint(1, 0), false, {}},
        {"legal notice", notice->geometry().center(), false, {}},
    };
  }
  CAboutDlg dialog_;
};

TEST_F(AboutDialogTest, Controls) {
  EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("About Corvane"));
  auto* ok = dialog_.findChild<QPushButton*>(ControlName(kIdAboutOk));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_EQ(ok->text(), QStringLiteral("OK"));
  // Each link area has to be a hidden child with a non-empty geometry: it marks where a click
  // counts without drawing anything itself.
  for (int id : {kIdAboutWebsiteLink, kIdAboutContactLink}) {
    const QWidget* area = dialog_.findChild<QWidget*>(ControlName(id));
    ASSERT_NE(area, nullptr) << id;
    EXPECT_TRUE(area->isHidden()) << id;
    EXPECT_FALSE(area->geometry().isEmpty()) << id;
  }
  for (int id : {kIdAboutLegalNotice, kIdAboutTrademarkNotice}) {
    const QLabel* notice = dialog_.findChild<QLabel*>(ControlName(id));
    ASSERT_NE(notice, nullptr) << id;
    EXPECT_FALSE(notice->text().isEmpty()) << id;
    EXPECT_EQ(notice->font().pixelSize(), 11) << id;
    EXPECT_EQ(notice->frameShadow(), QFrame::Sunken) << id;
    EXPECT_TRUE(notice->alignment() & Qt::AlignHCenter) << id;
  }
  const QLabel* icon = dialog_.findChild<QLabel*>(QStringLiteral("icon"));
  ASSERT_NE(icon, nullptr);
  const QIcon app = ResourceIcon(128);
  ASSERT_FALSE(app.isNull());
  // Both images are converted to ARGB32 so that a difference in pixel format alone cannot make the
  // comparison fail.
  EXPECT_EQ(icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            app.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32));
  bool versionShown = false;
  for (const QLabel* label : dialog_.findChildren<QLabel*>())
    versionShown |= label->text() == QStringLiteral("Corvane 1.0 - Pogo version");
  EXPECT_TRUE(versionShown);
}

// WCAG contrast ratio of two colours (1 to 21).
double Contrast(const QColor& a, const QColor& b) {
  // Each channel is linearised and weighted to give relative luminance. White gives 1.0 and black
  // 0.0, so their ratio is (1.0 + 0.05) / (0.0 + 0.05) = 21, and two equal colours give 1.
  auto luminance = [](const QColor& c) {
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The two notices are readable: their strokes reach a contrast of at least
// 4.5:1 against the panel (a hairline face at 11 pixels does not).
TEST_F(AboutDialogTest, NoticesAreReadable) {
  const QImage picture = dialog_.grab().toImage();
  for (int id : {kIdAboutLegalNotice, kIdAboutTrademarkNotice}) {
    const QLabel* notice = dialog_.findChild<QLabel*>(ControlName(id));
    ASSERT_NE(notice, nullptr) << id;
    EXPECT_GE(notice->font().weight(), QFont::Normal) << id;
    // The label is shrunk by 3 pixels on each side to keep its sunken frame out of the scan, and
    // the inner top-left pixel is taken as the panel colour. best starts at 1, the ratio of a
    // colour with itself, and keeps the largest ratio found, so a few dark stroke pixels are
    // enough to pass.
    const QRect inside = notice->geometry().adjusted(3, 3, -3, -3);
    const QColor background = picture.pixelColor(inside.topLeft());
    double best = 1.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x)
        best = std::max(best, Contrast(picture.pixelColor(x, y), background));
    EXPECT_GE(best, 4.5) << id;
  }
}

TEST_F(AboutDialogTest, CarriesTheProgramsIcon) {
  const QIcon app = ResourceIcon(kAppIconId);
  ASSERT_FALSE(dialog_.windowIcon().isNull());
  EXPECT_EQ(dialog_.windowIcon().pixmap(32, 32).toImage(), app.pixmap(32, 32).toImage());
}

TEST_F(AboutDialogTest, LinksArePaintedBlue) {
  const QImage picture = dialog_.grab().toImage();
  for (const QRect& area : {dialog_.WebsiteLinkRect(), dialog_.ContactLinkRect()}) {
    int blue = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c = picture.pixelColor(x, y);
        // A pixel counts as link blue only when blue is strong and red and green are both weak.
        // More than 10 such pixels are needed in each area, so a few stray pixels cannot pass on
        // their own.
        if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
      }
    EXPECT_GT(blue, 10);
  }
}

TEST_F(AboutDialogTest, HandCursorOnlyOverLinks) {
  for (const Place& place : Places()) {
    SCOPED_TRACE(place.name);
    // Each point is reached from the other kind of place, so both the
    // setting and the clearing of the cursor are seen.
    SendMouse(dialog_, QEvent::MouseMove,
              place.link ? QPoint(2, 2) : dialog_.WebsiteLinkRect().center(), Qt::NoButton);
    SendMouse(dialog_, QEvent::MouseMove, place.at, Qt::NoButton);
    // The cursor is read from the dialog itself, because the link areas are hidden and the dialog
    // has to switch its own cursor.
    EXPECT_EQ(dialog_.cursor().shape(), place.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

TEST_F(AboutDialogTest, ClicksOpenHomeAndSupportPages) {
  for (const Place& place : Places()) {
    SCOPED_TRACE(place.name);
    // The list is cleared before each place, so a check sees only what that one click opened.
    opened_.clear();
    SendMouse(dialog_, QEvent::MouseButtonPress, place.at, Qt::LeftButton);
    SendMouse(dialog_, QEvent::MouseButtonRelease, place.at, Qt::LeftButton);
    if (place.opens.isEmpty()) {
      EXPECT_TRUE(opened_.isEmpty());
    } else {
      ASSERT_EQ(opened_.size(), 1);
      EXPECT_EQ(opened_[0].toString(), place.opens);
    }
    // The right button opens nothing anywhere.
    opened_.clear();
    // For the right button only a press is sent, so nothing opens on a press alone.
    SendMouse(dialog_, QEvent::MouseButtonPress, place.at, Qt::RightButton);
    EXPECT_TRUE(opened_.isEmpty());
  }
  // Clicking a link must leave the dialog open.
  EXPECT_TRUE(dialog_.isVisible());
}

}  // namespace
}  // namespace corvane
