// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CSkinDialog: the base of the main window, drawn entirely from one skin
// bitmap. It owns the four command buttons and five single-line text slots
// (status line, clock, games, high score, tokens) drawn over the skin in
// fixed places relative to the client area's edges.
//
// The client area is a child widget below the optional menu bar, so that
// client coordinates (buttons, slots, the skin's rows) do not depend on the
// menu bar's height. When the window is collapsed, the skin is drawn from
// row CollapseOffset() on, so the lower part of the skin fills the window.
// Screen readers read the slots through an AccessibleSlot over each one.

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <array>

#include "skin/AccessibleSlot.h"
#include "skin/CBitmapBtn.h"

class QMenuBar;
class QVBoxLayout;

namespace corvane {

inline constexpr int kSlotCount = 5;

// The slot rectangles (left, top, right, bottom; right and bottom exclusive
// for drawing) of a client area of w x h pixels.
std::array<QRect, kSlotCount> SlotRectsFor(int w, int h);

class CSkinDialog : public QDialog {
  Q_OBJECT

 public:
  CSkinDialog(int skinBitmapId, QWidget* parent = nullptr);
  ~CSkinDialog() override;

  // The client area: the buttons' parent, painted with the skin.
  QWidget* Client() const { return client_; }
  void SetMenuBar(QMenuBar* bar);

  // Slots 0 to 4: stores the text and, with `redraw`, repaints that slot.
  // A slot above 4 (or below 0) changes nothing and returns false. A status
  // text (slot 0) too long for its slot scrolls through it, pausing at its
  // start, and shows whole as the slot's tool tip.
  bool SetSlotText(int slot, const QString& text, bool redraw = true);
  // A standing note the status line's tool tip shows under the status text
  // (which template pack is in use); empty: none.
  void SetStatusNote(const QString& note);
  QString SlotText(int slot) const;
  QRect SlotRect(int slot) const;
  // The slot as screen readers see it (null for a slot above 4).
  AccessibleSlot* SlotAccess(int slot) const;

  // Running: the AutoPlay button shows Stop and both hint buttons are
  // disabled. Not running: AutoPlay shows Autoplay, Play Hint is enabled and
  // Show Hint only while expanded. Repaints the window.
  void ShowAutoPlayState(bool running);
  // The Collapse button shows Collapse (expanded) or Expand. Repaints.
  void ShowExpandedState(bool expanded);

  // The font of the slots: `points` at 96 dots per inch whatever the screen.
  void CreateSlotFont(const QString& faceName, int points, bool bold, bool italic);

  bool IsExpanded() const { return expanded_ != 0; }
  int CollapseOffset() const { return collapseOffset_; }
  QSize SkinSize() const { return skinSize_; }

  CBitmapBtn autoPlayButton;  // control 1003
  CBitmapBtn playHintButton;  // control 1005
  CBitmapBtn showHintButton;  // control 1004
  CBitmapBtn collapseButton;  // control 1006

 protected:
  // Expanded flag on and the buttons' pictures. The derived window calls it
  // first from its own initialisation.
  virtual void OnInitDialog();

  int expanded_ = 0;
  int collapseOffset_ = 0;

 private:
  friend class SkinClient;
  void PaintClient(QPainter& painter);
  void LayoutSlots();

  QVBoxLayout* layout_ = nullptr;
  QWidget* client_ = nullptr;
  int skinId_;
  QSize skinSize_;
  QPixmap skin_;
  qreal skinRatio_ = 0;
  bool hasFont_ = false;
  QFont slotFont_;
  // Scrolling of a status text wider than its slot: how far it has moved
  // (pixels), and the timer that moves it while it is too wide.
  int statusScroll_ = 0;
  int statusHoldTicks_ = 0;
  QTimer* statusTimer_ = nullptr;
  void StepStatusScroll();
  int StatusTextWidth() const;
  void UpdateStatusToolTip();
  QString statusNote_;
  std::array<QString, kSlotCount> slotTexts_;
  std::array<QRect, kSlotCount> slotRects_;
  std::array<AccessibleSlot*, kSlotCount> slotAccess_{};
};

}  // namespace corvane
