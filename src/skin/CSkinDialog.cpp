// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "skin/CSkinDialog.h"

#include <QFontMetrics>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"

namespace corvane {

// The client area: paints through its dialog and keeps the slots laid out.
class SkinClient : public QWidget {
 public:
  explicit SkinClient(CSkinDialog* dialog) : QWidget(dialog), dialog_(dialog) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // the skin covers every pixel
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    dialog_->PaintClient(painter);
  }
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (height() > 0) dialog_->LayoutSlots();
  }

 private:
  CSkinDialog* dialog_;
};

namespace {
constexpr int kStatusGap = 3;         // clear pixels before the news strip
constexpr int kStatusScrollGap = 40;  // between the end of a scrolling text and its start
constexpr int kStatusScrollMs = 40;   // one pixel per step: 25 pixels a second
constexpr int kStatusHoldTicks = 50;  // 2 s at the start of each round
}  // namespace

std::array<QRect, kSlotCount> SlotRectsFor(int w, int h) {
  const auto box = [](int l, int t, int r, int b) {
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
  };
  return {box(9, h - 19, w - 75, h - 2), box(w - 59, h - 19, w, h - 4),
          box(w - 218, h - 136, w - 116, h - 123), box(w - 115, h - 136, w - 5, h - 123),
          box(w - 218, h - 120, w - 5, h - 105)};
}

CSkinDialog::CSkinDialog(int skinBitmapId, QWidget* parent)
    : QDialog(parent), skinId_(skinBitmapId) {
  skinSize_ = ResourceImage(skinBitmapId).size();
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(0);
  client_ = new SkinClient(this);
  layout_->addWidget(client_);
  const std::pair<CBitmapBtn*, int> buttons[] = {{&autoPlayButton, kIdAutoPlay},
                                                 {&playHintButton, kIdPlayHint},
                                                 {&showHintButton, kIdShowHint},
                                                 {&collapseButton, kIdCollapse}};
  for (auto [button, id] : buttons) {
    button->setParent(client_);
    button->setObjectName(ControlName(id));
  }
  for (int i = 0; i < kSlotCount; ++i)
    slotAccess_[i] = new AccessibleSlot(i, client_);
  statusTimer_ = new QTimer(this);
  statusTimer_->setInterval(kStatusScrollMs);
  connect(statusTimer_, &QTimer::timeout, this, [this] { StepStatusScroll(); });
}

CSkinDialog::~CSkinDialog() {
  // The buttons are members: take them from the client before it deletes
  // its children.
  for (CBitmapBtn* b : {&autoPlayButton, &playHintButton, &showHintButton, &collapseButton}) {
    b->setParent(nullptr);
  }
}

void CSkinDialog::SetMenuBar(QMenuBar* bar) {
  layout_->setMenuBar(bar);
}

void CSkinDialog::OnInitDialog() {
  expanded_ = 1;
  LayoutSlots();
  autoPlayButton.SetBitmaps(150, 151, 152, 164);
  playHintButton.SetBitmaps(144, 145, 146, 162);
  showHintButton.SetBitmaps(147, 148, 149, 163);
  collapseButton.SetBitmaps(138, 139, 140, 160);
}

bool CSkinDialog::SetSlotText(int slot, const QString& text, bool redraw) {
  if (slot < 0 || slot >= kSlotCount) return false;
  if (slot == 0 && text != slotTexts_[0]) {
    // A new status text starts at its beginning.
    statusScroll_ = 0;
    statusHoldTicks_ = kStatusHoldTicks;
  }
  slotTexts_[slot] = text;
  slotAccess_[slot]->SetText(text);
  if (slot == 0) {
    const bool tooWide = StatusTextWidth() > slotRects_[0].width() - kStatusGap;
    UpdateStatusToolTip();
    if (tooWide && !statusTimer_->isActive()) statusTimer_->start();
    if (!tooWide) statusTimer_->stop();
  }
  if (redraw) client_->update(slotRects_[slot]);
  return true;
}

void CSkinDialog::SetStatusNote(const QString& note) {
  statusNote_ = note;
  UpdateStatusToolTip();
}

void CSkinDialog::UpdateStatusToolTip() {
  // The whole status text when it does not fit, then the note.
  const bool tooWide = StatusTextWidth() > slotRects_[0].width() - kStatusGap;
  QString tip = tooWide ? slotTexts_[0] : QString();
  if (!statusNote_.isEmpty()) {
    if (!tip.isEmpty()) tip += QStringLiteral("\n\n");
    tip += statusNote_;
  }
  slotAccess_[0]->setToolTip(tip);
}

int CSkinDialog::StatusTextWidth() const {
  QFont font = slotFont_;
  if (!hasFont_) {
    // The font the first paint makes (CreateSlotFont "Arial", 10 points).
    font = QFont(QStringLiteral("Arial"));
    font.setPixelSize(13);
  }
  return QFontMetrics(font).horizontalAdvance(slotTexts_[0]);
}

void CSkinDialog::StepStatusScroll() {
  if (statusHoldTicks_ > 0) {
    --statusHoldTicks_;
    return;
  }
  statusScroll_ += 1;
  if (statusScroll_ >= StatusTextWidth() + kStatusScrollGap) {
    // Round: the start shows again and stays a moment.
    statusScroll_ = 0;
    statusHoldTicks_ = kStatusHoldTicks;
  }
  client_->update(slotRects_[0]);
}

QString CSkinDialog::SlotText(int slot) const {
  return slot >= 0 && slot < kSlotCount ? slotTexts_[slot] : QString();
}

QRect CSkinDialog::SlotRect(int slot) const {
  return slot >= 0 && slot < kSlotCount ? slotRects_[slot] : QRect();
}

AccessibleSlot* CSkinDialog::SlotAccess(int slot) const {
  return slot >= 0 && slot < kSlotCount ? slotAccess_[slot] : nullptr;
}

void CSkinDialog::ShowAutoPlayState(bool running) {
  if (running) {
    autoPlayButton.SetBitmaps(153, 154, 155, 159);
    showHintButton.setEnabled(false);
    playHintButton.setEnabled(false);
  } else {
    autoPlayButton.SetBitmaps(150, 151, 152, 164);
    playHintButton.setEnabled(true);
    showHintButton.setEnabled(expanded_ != 0);
  }
  // New pictures do not repaint a button by themselves.
  client_->update();
  autoPlayButton.update();
}

void CSkinDialog::ShowExpandedState(bool expanded) {
  if (expanded) {
    collapseButton.SetBitmaps(138, 139, 140, 160);
  } else {
    collapseButton.SetBitmaps(141, 142, 143, 161);
  }
  client_->update();
  collapseButton.update();
}

void CSkinDialog::CreateSlotFont(const QString& faceName, int points, bool bold, bool italic) {
  slotFont_ = QFont(faceName);
  // Points at 96 dots per inch, rounded: 13 pixels for 10 points.
  slotFont_.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
  slotFont_.setWeight(bold ? QFont::Bold : QFont::Normal);
  slotFont_.setItalic(italic);
  slotFont_.setStyleStrategy(QFont::PreferQuality);
  hasFont_ = true;
}

void CSkinDialog::LayoutSlots() {
  slotRects_ = SlotRectsFor(client_->width(), client_->height());
  // A slot outside the client area (the statistics of a collapsed window)
  // is not on screen for screen readers either.
  for (int i = 0; i < kSlotCount; ++i) {
    slotAccess_[i]->setGeometry(slotRects_[i]);
    slotAccess_[i]->setVisible(client_->rect().intersects(slotRects_[i]));
  }
}

void CSkinDialog::PaintClient(QPainter& painter) {
  const qreal ratio = client_->devicePixelRatioF();
  if (skinRatio_ != ratio) {
    skin_ = ResourcePixmap(skinId_, ratio);
    skinRatio_ = ratio;
  }
  const int w = client_->width();
  const int h = client_->height();
  const int top = expanded_ ? 0 : collapseOffset_;
  if (skin_.isNull() || h > skinSize_.height() - top || w > skinSize_.width()) {
    painter.fillRect(client_->rect(), QColor(36, 44, 58));
  }
  DrawPixmapPart(painter, QPoint(0, 0), skin_, QRect(0, top, w, h));
  if (!hasFont_) CreateSlotFont(QStringLiteral("Arial"), 10, false, false);
  painter.setFont(slotFont_);
  painter.setPen(Qt::black);
  for (int i = 0; i < kSlotCount; ++i) {
    if (slotTexts_[i].isEmpty()) continue;
    painter.save();
    painter.setClipRect(slotRects_[i]);
    const int textWidth = painter.fontMetrics().horizontalAdvance(slotTexts_[i]);
    if (i == 0 && textWidth > slotRects_[i].width() - kStatusGap) {
      // A status text too long for its slot scrolls through it, clear of the
      // news strip; the others are clipped.
      QRect visible = slotRects_[i];
      visible.setWidth(visible.width() - kStatusGap);
      painter.setClipRect(visible);
      QRect at = slotRects_[i];
      at.setWidth(textWidth + 1);
      at.moveLeft(slotRects_[i].left() - statusScroll_);
      for (int copy = 0; copy < 2; ++copy) {
        painter.drawText(at, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, slotTexts_[i]);
        at.moveLeft(at.left() + textWidth + kStatusScrollGap);
      }
    } else {
      painter.drawText(slotRects_[i], Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                       slotTexts_[i]);
    }
    painter.restore();
  }
}

}  // namespace corvane
