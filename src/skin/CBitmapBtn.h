// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CBitmapBtn: a push button drawn entirely from four bitmaps (normal, hover,
// pressed, disabled). It lights up while the pointer is over it, but only
// while this application has an active window and not when the pointer was
// dragged in with the left button held. It never takes the keyboard focus and
// shows the hand cursor.

#include <QPixmap>
#include <QPushButton>

namespace corvane {

class CBitmapBtn : public QPushButton {
  Q_OBJECT

 public:
  explicit CBitmapBtn(QWidget* parent = nullptr);

  // Replaces the four pictures by the resources with these ids (a missing id
  // leaves that picture empty) and clears the hover flag. Does not repaint;
  // the caller updates the window.
  void SetBitmaps(int normal, int hover, int pressed, int disabled);

  bool IsHovered() const { return hover_; }
  // The resource id of the picture the button shows now.
  int ShownBitmapId() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  enum Look { kNormal, kHover, kPressed, kDisabled };
  Look ShownLook() const;
  void TrackPointer();
  void SetHover(bool on);

  int ids_[4] = {0, 0, 0, 0};
  QPixmap pictures_[4];
  qreal pictureRatio_ = 0;
  bool hover_ = false;
};

}  // namespace corvane
