// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "skin/CBitmapBtn.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>

#include "skin/ResourcePixmap.h"

namespace corvane {

CBitmapBtn::CBitmapBtn(QWidget* parent) : QPushButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFixedSize(102, 30);
}

void CBitmapBtn::SetBitmaps(int normal, int hover, int pressed, int disabled) {
  ids_[kNormal] = normal;
  ids_[kHover] = hover;
  ids_[kPressed] = pressed;
  ids_[kDisabled] = disabled;
  pictureRatio_ = 0;  // reloaded at the next paint, at the screen's ratio
  hover_ = false;
}

CBitmapBtn::Look CBitmapBtn::ShownLook() const {
  if (isDown()) return kPressed;
  if (hover_) return kHover;
  if (!isEnabled()) return kDisabled;
  return kNormal;
}

int CBitmapBtn::ShownBitmapId() const {
  return ids_[ShownLook()];
}

void CBitmapBtn::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  if (pictureRatio_ != ratio) {
    for (int i = 0; i < 4; ++i)
      pictures_[i] = ResourcePixmap(ids_[i], ratio);
    pictureRatio_ = ratio;
  }
  QPainter painter(this);
  const QPixmap& picture = pictures_[ShownLook()];
  if (picture.isNull()) {
    // No art: a plain face with the button's text, so the button stays usable.
    painter.fillRect(rect(), isEnabled() ? QColor(40, 70, 140) : QColor(150, 150, 150));
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, text());
    return;
  }
  DrawPixmapPart(painter, QPoint(0, 0), picture,
                 QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize()));
}

void CBitmapBtn::TrackPointer() {
  if (hover_) return;
  // Dragging in from elsewhere with the left button held does not light up.
  if (QGuiApplication::mouseButtons() & Qt::LeftButton) return;
  if (QApplication::activeWindow() == nullptr || parentWidget() == nullptr) return;
  SetHover(true);
}

void CBitmapBtn::SetHover(bool on) {
  if (hover_ == on) return;
  hover_ = on;
  update();
}

void CBitmapBtn::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  TrackPointer();
}

void CBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
  QPushButton::mouseMoveEvent(event);
  if (rect().contains(event->position().toPoint())) TrackPointer();
}

void CBitmapBtn::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  SetHover(false);
}

void CBitmapBtn::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  SetHover(false);
}

void CBitmapBtn::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  // Losing the application's activation ends the lit look too.
  if (event->type() == QEvent::ActivationChange && QApplication::activeWindow() == nullptr) {
    SetHover(false);
  }
}

}  // namespace corvane
