// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// VornikDisplay: the board display of the main window.
//
// Shows the table as the last scan saw it, scaled down, or the picture of the
// prompt the program would click, over the board panel of the window skin;
// on top of it the hint markers: grab point, release point and aimed spot of
// the engine's move, or the click point of a prompt. With AlwaysHint on the
// markers blink (drawn at every other paint) for the first paints after each
// ShowActions and then go; with AlwaysHint off they are drawn at one paint.
//
// The pictures come from the process-wide slots of the scan (PromptPictures,
// BoardPicture, BoardPictureRect); each paint draws what they hold then.
// Qt composes a widget's paint off-screen and shows it in one copy, and the
// paint covers every pixel, so the widget is opaque and nothing flickers.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <string>

#include "app/ControllerViews.h"
#include "display/CTransBmp.h"
#include "image/Bitmap.h"
#include "model/ActionList.h"
#include "model/TableModel.h"

namespace corvane {

class VornikDisplay : public QWidget, public BoardDisplay {
  Q_OBJECT

 public:
  static constexpr int kMarkerCount = 5;
  using MarkerPoints = std::array<Point, kMarkerCount>;

  // Empties BoardPicture, loads the skin (bitmap 156) and the marker (158).
  explicit VornikDisplay(QWidget* parent = nullptr);
  ~VornikDisplay() override;

  // Stores the ScreenState and repaints.
  void SetState(const std::string& screenState) override;
  // Sets the markers from the first code of the list and repaints.
  void ShowActions(const ActionList& actions) override;

  // Where the picture and the marker of ScreenState position i (0 to 18) go:
  // (60, 60) for positions 0 and 14, (60, 80) for the others.
  static constexpr Point PositionTableEntry(int position) {
    return (position == 0 || position == 14) ? Point{60, 60} : Point{60, 80};
  }

  // Draws these pictures instead of the resource pictures 156 and 158
  // (whatever the screen's pixel ratio); for tests and previews.
  void SetSkinPictures(const QPixmap& background, const CTransBmp& marker);

  const std::string& State() const { return state_; }
  const MarkerPoints& Points() const { return points_; }
  bool BlinkPhase() const { return blinkPhase_; }
  int PaintCount() const { return paintCount_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // A picture of a process-wide slot with its white made transparent; made
  // again only when the slot's content changed.
  struct CachedPicture {
    Bitmap source;
    CTransBmp picture;
  };
  static const CTransBmp& Cached(CachedPicture& cache, const Bitmap& source);
  // (Re)loads the resource pictures for the current device pixel ratio.
  void LoadSkin();

  std::string state_;
  QPixmap background_;
  CTransBmp marker_;
  qreal skinRatio_ = 0.0;  // the pixel ratio the skin was loaded for
  bool customSkin_ = false;

  MarkerPoints points_;
  MarkerPoints previousPoints_;
  bool blinkPhase_ = false;
  int paintCount_ = 0;

  std::array<CachedPicture, 15> prompts_;  // positions 0 to 14
  CachedPicture board_;
};

}  // namespace corvane
