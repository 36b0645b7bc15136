// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/support/CAboutDlg.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "app/support/SupportCalls.h"
#include "app/support/Version.h"
#include "settings/WebAddresses.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"

namespace corvane {

namespace {

// The dialog's layout is kept in dialog units of an 8-point sans-serif font
// (4 units = 6 pixels across, 8 units = 13 pixels down).
QRect Dlu(int x, int y, int width, int height) {
  // Integer division truncates: Dlu(0, 0, 237, 140) gives 355 by 227 pixels (1422 / 4 and 1820 /
  // 8), and the fixed dialog size below is that.
  auto across = [](int units) { return units * 6 / 4; };
  auto down = [](int units) { return units * 13 / 8; };
  return {across(x), down(y), across(width), down(height)};
}

constexpr int kIconSize = 32;

const char* const kLegalNotice =
    "Corvane is free software: you may copy, share and change it under the terms of the GNU "
    "General Public License, version 3 or (at your option) any later version. It comes with "
    "ABSOLUTELY NO WARRANTY.";

const char* const kTrademarkNotice =
    "Pogo and the other game services named in this program are trademarks of their owners. The "
    "makers of Corvane are not affiliated with, endorsed or sponsored by them.";

// Icon 128, the application's icon.
QPixmap AboutIcon(const QWidget& dialog) {
  // Falls back to the style's information icon when resource 128 yields none; either way it is
  // drawn at 32 by 32.
  QIcon icon = ResourceIcon(128);
  if (icon.isNull()) icon = dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation);
  return icon.pixmap(kIconSize, kIconSize);
}

QLabel* AddLabel(QWidget* parent, const QString& text, const QRect& rect,
                 Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
  auto* label = new QLabel(text, parent);
  // Placed by fixed geometry with no layout, so the dialog-unit rectangles alone decide where each
  // label sits.
  label->setGeometry(rect);
  label->setAlignment(alignment);
  return label;
}

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromLatin1(kAboutTitle));
  setWindowIcon(ResourceIcon(kAppIconId));
  setFixedSize(Dlu(0, 0, 237, 140).size());
  // Without tracking, mouseMoveEvent comes only while a button is held, and the hand cursor would
  // not follow the pointer over the links.
  setMouseTracking(true);

  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  icon->setPixmap(AboutIcon(*this));
  // Dlu(7, 7) puts the top-left corner at (10, 11); the size is the icon's own 32 pixels, not
  // dialog units.
  icon->setGeometry(QRect(Dlu(7, 7, 0, 0).topLeft(), QSize(kIconSize, kIconSize)));

  AddLabel(this, QString::fromLatin1(kProgramVersionText), Dlu(36, 8, 138, 9));
  // The rights notice: copyright and licence.
  AddLabel(this,
           QStringLiteral("\u00A9 %1 %2\n%3")
               .arg(QString::fromLatin1(kCopyrightYears), QString::fromLatin1(kCopyrightHolder),
                    QString::fromLatin1(kLicenceName)),
           Dlu(36, 19, 138, 18));

  auto* ok = new QPushButton(tr("OK"), this);
  ok->setObjectName(ControlName(kIdAboutOk));
  ok->setGeometry(Dlu(180, 7, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  AddLabel(this, tr("Website"), Dlu(7, 42, 108, 9), Qt::AlignCenter);
  AddLabel(this, tr("Contact"), Dlu(122, 42, 108, 9), Qt::AlignCenter);

  // The link areas only give their rectangles; the links are painted by the
  // dialog itself.
  websiteLink_ = new QWidget(this);
  websiteLink_->setObjectName(ControlName(kIdAboutWebsiteLink));
  websiteLink_->setGeometry(Dlu(7, 52, 108, 10));
  // A hidden widget keeps its geometry but neither paints nor takes the mouse, so clicks on these
  // areas reach the dialog's mousePressEvent.
  websiteLink_->hide();
  contactLink_ = new QWidget(this);
  contactLink_->setObjectName(ControlName(kIdAboutContactLink));
  contactLink_->setGeometry(Dlu(122, 52, 108, 10));
  contactLink_->hide();

  // 11 pixels high in the normal weight: a hairline face (weight 200) turns
  // into grey smudges at this size, too faint to read.
  noticeFont_ = font();
  noticeFont_.setPixelSize(11);
  noticeFont_.setWeight(QFont::Normal);
  // One entry per notice: its control id, text and rectangle, all set up by the loop below.
  const struct {
    int id;
    const char* text;
    QRect rect;
  } notices[] = {
      {kIdAboutLegalNotice, kLegalNotice, Dlu(7, 70, 223, 30)},
      {kIdAboutTrademarkNotice, kTrademarkNotice, Dlu(7, 104, 223, 30)},
  };
  for (const auto& notice : notices) {
    QLabel* label = AddLabel(this, QString::fromUtf8(notice.text), notice.rect, Qt::AlignCenter);
    label->setObjectName(ControlName(notice.id));
    label->setFont(noticeFont_);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  }
  // Keyboard focus starts on OK, which is also the default button for Enter.
  ok->setFocus();
}

CAboutDlg::~CAboutDlg() = default;

QRect CAboutDlg::WebsiteLinkRect() const {
  return websiteLink_->geometry();
}

QRect CAboutDlg::ContactLinkRect() const {
  return contactLink_->geometry();
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
  // The base class paints first so that the link text lands on top.
  QDialog::paintEvent(event);
  QPainter painter(this);
  // Drawn in the dialog's own font, not noticeFont_.
  painter.setFont(font());
  painter.setPen(QColor(0, 0, 255));
  painter.drawText(WebsiteLinkRect(), Qt::AlignCenter, QString::fromLatin1(kHomePageText));
  painter.drawText(ContactLinkRect(), Qt::AlignCenter, QString::fromLatin1(kSupportEmail));
}

void CAboutDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The rectangles are in dialog coordinates, like the event position, because the link areas are
  // direct children of the dialog.
  if (WebsiteLinkRect().contains(p) || ContactLinkRect().contains(p)) {
    setCursor(Qt::PointingHandCursor);
  } else {
    unsetCursor();
  }
  QDialog::mouseMoveEvent(event);
}

void CAboutDlg::mousePressEvent(QMouseEvent* event) {
  // Only the left button opens a link; every press still goes on to the base class.
  if (event->button() == Qt::LeftButton) {
    const QPoint p = event->position().toPoint();
    if (WebsiteLinkRect().contains(p)) {
      OpenWebPage(QString::fromLatin1(kHomePage));
    } else if (ContactLinkRect().contains(p)) {
      OpenWebPage(QString::fromLatin1(kSupportPage));
    }
  }
  QDialog::mousePressEvent(event);
}

}  // namespace corvane
