// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "display/VornikDisplay.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>

#include "model/ActionList.h"
#include "screen/GameScreen.h"
#include "settings/Settings.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"

namespace corvane {
namespace {

constexpr int kSkinBitmap = 156;
constexpr int kMarkerBitmap = 158;
// Where the display's area starts in the skin picture.
constexpr QPoint kSkinOrigin(8, 11);
// The table snapshot: top-left corner and largest size.
constexpr int kSnapshotX = 1;
constexpr int kSnapshotY = 6;
constexpr int kSnapshotMaxWidth = 210;
constexpr int kSnapshotMaxHeight = 160;
// A marker is drawn centred on its point.
constexpr int kMarkerOffset = 12;
// Paints after ShowActions during which a blinking marker stays.
constexpr int kBlinkPaints = 5;
// Prompt positions: the first 'X' among them is the prompt shown.
constexpr int kPromptPositions = 15;
constexpr int kDefaultWidth = 220;
constexpr int kDefaultHeight = 180;

// Width and height of the game-window rectangle the snapshot was copied from.
QSize SnapshotSourceSize() {
  const Rect& b = BoardPictureRect;
  return {b.right - b.left + 1, b.bottom - b.top + 1};
}

}  // namespace

VornikDisplay::VornikDisplay(QWidget* parent) : QWidget(parent) {
  setObjectName(ControlName(kIdBoardDisplay));
  // The paint covers every pixel: no background erase before it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  resize(kDefaultWidth, kDefaultHeight);
  BoardPicture = Bitmap();
  LoadSkin();
}

VornikDisplay::~VornikDisplay() = default;

void VornikDisplay::SetState(const std::string& screenState) {
  state_ = screenState;
  update();
}

void VornikDisplay::ShowActions(const ActionList& actions) {
  paintCount_ = 0;
  points_.fill(kAbsentPoint);
  if (!actions.empty()) {
    const std::int32_t code = actions.front();
    if (code == MoveCode) {
      const QSize source = SnapshotSourceSize();
      // A rectangle without area has no snapshot to mark on.
      if (source.width() > 0 && source.height() > 0) {
        const double sx =
            static_cast<double>(std::min(source.width(), kSnapshotMaxWidth)) / source.width();
        const double sy =
            static_cast<double>(std::min(source.height(), kSnapshotMaxHeight)) / source.height();
        const auto hint = HintPoints.Get();
        for (std::size_t n = 0; n < hint.size(); ++n) {
          if (IsAbsent(hint[n])) continue;
          // Conversion to int truncates toward zero.
          points_[n] =
              Point{static_cast<int>((hint[n].x - BoardPictureRect.left) * sx + kSnapshotX),
                    static_cast<int>((hint[n].y - BoardPictureRect.top) * sy + kSnapshotY)};
        }
      }
    } else if (code >= 0 && code < kScreenStateLength) {
      points_[0] = PositionTableEntry(code);
    }
  }
  // A new marker shows at the next paint; the same one keeps blinking.
  if (points_ != previousPoints_) blinkPhase_ = false;
  previousPoints_ = points_;
  update();
}

void VornikDisplay::SetSkinPictures(const QPixmap& background, const CTransBmp& marker) {
  background_ = background;
  marker_ = marker;
  customSkin_ = true;
  update();
}

QSize VornikDisplay::sizeHint() const {
  return {kDefaultWidth, kDefaultHeight};
}

QSize VornikDisplay::minimumSizeHint() const {
  return {kDefaultWidth, kDefaultHeight};
}

const CTransBmp& VornikDisplay::Cached(CachedPicture& cache, const Bitmap& source) {
  if (!(cache.source == source)) {
    cache.source = source;
    cache.picture = CTransBmp(source);
  }
  return cache.picture;
}

void VornikDisplay::LoadSkin() {
  const qreal ratio = devicePixelRatioF();
  if (customSkin_ || ratio == skinRatio_) return;
  background_ = ResourcePixmap(kSkinBitmap, ratio);
  const QPixmap marker = ResourcePixmap(kMarkerBitmap, ratio);
  marker_ = marker.isNull() ? CTransBmp() : CTransBmp(marker.toImage());
  skinRatio_ = ratio;
}

void VornikDisplay::paintEvent(QPaintEvent* /*event*/) {
  LoadSkin();
  QPainter painter(this);

  // The board panel of the skin; black where the skin picture ends.
  QRect skinPart(kSkinOrigin, size());
  if (!background_.isNull())
    skinPart &= QRect(QPoint(0, 0), background_.deviceIndependentSize().toSize());
  else
    skinPart = QRect();
  if (skinPart != QRect(kSkinOrigin, size())) painter.fillRect(rect(), Qt::black);
  if (!skinPart.isEmpty())
    DrawPixmapPart(painter, skinPart.topLeft() - kSkinOrigin, background_, skinPart);

  if (state_.empty()) return;

  bool promptShown = false;
  const int promptEnd = std::min<int>(kPromptPositions, static_cast<int>(state_.size()));
  for (int i = 0; i < promptEnd; ++i) {
    if (state_[i] != 'X') continue;
    const Point at = PositionTableEntry(i);
    Cached(prompts_[i], PromptPictures[i]).Draw(painter, at.x, at.y);
    promptShown = true;
    break;
  }
  if (!promptShown) {
    const QSize source = SnapshotSourceSize();
    Cached(board_, BoardPicture)
        .DrawStretched(painter, kSnapshotX, kSnapshotY, std::min(source.width(), kSnapshotMaxWidth),
                       std::min(source.height(), kSnapshotMaxHeight));
  }

  for (Point& p : points_) {
    if (p.x <= -1 || p.y <= -1) continue;
    if (!blinkPhase_ || !AlwaysHint)
      marker_.Draw(painter, p.x - kMarkerOffset, p.y - kMarkerOffset);
    if (paintCount_ > kBlinkPaints || !AlwaysHint) p = kAbsentPoint;
  }
  if (paintCount_ < INT_MAX) ++paintCount_;
  blinkPhase_ = !blinkPhase_;
}

}  // namespace corvane
