// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// GameScreen: where the game is and what it shows.
//
// LocateGame finds the game's picture in the target window by its anchor
// pictures and sets the game origin, the layout kind and the 19 position
// rectangles; ScanScreen condenses one look at the game into the 19-character
// ScreenState, answers prompt windows as the settings say, reads the table
// when it shows, and keeps the pictures for the board display.

#include <array>
#include <optional>
#include <span>
#include <string>

#include "image/Bitmap.h"
#include "model/ScreenState.h"
#include "model/TableModel.h"
#include "platform/Platform.h"
#include "recog/TextRecog.h"

namespace corvane {

// ---- Process-wide state of the game area location -------------------------

// The last LocateGame succeeded.
extern bool GameLocated;
// Which part of the window the next anchor search covers, 1 to 7.
extern int SearchPhase;
// Centre of the last anchor match, window coordinates.
extern Point LastAnchor;
// A new target window was taken; the browser zoom reset is due.
extern bool ZoomResetPending;
// Layout kind 4 was found with its anchor in the left third of the window.
extern bool AnchorInLeftThird;

// ---- Process-wide state of the scan ----------------------------------------

// The result of the last scan.
extern std::string ScreenState;
// A prompt window was handled in this scan (at most one per scan).
extern bool PopupHandled;
// The score and tokens-won regions of the second game-over form.
struct StatRegionPair {
  Rect score{0, 0, 0, 0};
  Rect tokensWon{0, 0, 0, 0};
};
extern StatRegionPair StatRegions;
// One picture per position, taken the first time the position shows 'X'.
extern std::array<Bitmap, kScreenStateLength> PromptPictures;
// The table as last seen, and the rectangle it was copied from.
extern Bitmap BoardPicture;
extern Rect BoardPictureRect;

// The zoom reset of a new browser window is due but waits for that window to
// come to the front, and has waited for that longer than its delay.
bool ZoomResetWaitsForFront();
// The game is still drawn larger after the zoom reset went out (a key can be
// lost on the way, e.g. the first of a new remote-desktop session): arms it
// once more for the same window. False when it was not sent yet or was sent
// again already.
bool RetryZoomReset();

// The part of the game picture the scan reads and clicks for a layout kind
// found at `anchor` with `origin`, window coordinates (inclusive).
Rect GamePictureRect(Point origin, int kind, Point anchor);

// Put the state above back to its start values (tests).
void ResetGameLocation();
void ResetScreenReading();  // also calls ResetGameLocation

class GameScreen {
 public:
  GameScreen();
  virtual ~GameScreen();
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Finds the game area in the target window; true when found in this call.
  bool LocateGame();
  // Rebuilds PositionRects and LaunchZone from GameOrigin.
  void ResetPositionRects();
  // One scan; returns a copy of ScreenState.
  std::string ScanScreen();

  // The numbers on the second game-over form (StatRegions).
  int ReadScore();
  int ReadTokensWon();

  bool HasTargetWindow() const { return target_ != kNoWindow; }
  bool IsAreaLocated() const;
  bool IsGameForeground() const;
  void BringGameToFront();
  WindowId TargetWindow() const { return target_; }
  // The window the finder chose at the last LocateGame (the browser; the
  // target window may be a prompt window after a scan).
  WindowId BrowserWindow() const { return browser_; }
  // The game picture on screen (screen coordinates, where the browser window
  // is now) as located last in the current browser window; nullopt before it
  // was located there.
  std::optional<ScreenRect> GamePictureOnScreen() const;
  // Looks for the layout anchors in the last snapshot of the browser window
  // drawn larger than 100 % (page zoom or display scaling), one scale per
  // call in turn; the scale found, or 0.
  double FindScaledAnchor();

  // The anchor point of the game area, window coordinates; (0, 0) = not located.
  Point GameOrigin{0, 0};
  // One rectangle per ScreenState position: where its detector searches, and
  // after a find the click area.
  std::array<Rect, kScreenStateLength> PositionRects{};

 private:
  // A layout kind (0 = none) and the game origin its anchor gives.
  struct LayoutMatch {
    int kind = 0;
    Point origin{0, 0};
  };
  LayoutMatch FindLayout(const Rect& area);
  // The first of `ids` (up to a kNoTemplate) that shows in `area` of the
  // target window; its centre in `out`.
  bool FindFirstTemplate(std::span<const int> ids, const Rect& area, Point& out) const;
  char Detect(int position);
  char DetectInPrompt(int position);
  char DetectGameOver();
  char DetectReadyPuck();
  bool KindFourColorTests(Point anchor);
  void HandlePromptWindows();
  void UsePromptWindow(WindowId prompt);
  void ReadLayout();
  void DetectGreenMarkers();
  void CapturePromptPictures();
  void CaptureBoardPicture(int x1, int y1, int x2, int y2);
  int ReadNumber(const Rect& region);

  WindowId target_ = kNoWindow;
  WindowId browser_ = kNoWindow;
  std::optional<Rect> gameInWindow_;  // window coordinates, inclusive
  std::size_t nextScale_ = 0;
  TextRecog recog_;  // the statistic readers' recogniser
};

}  // namespace corvane
