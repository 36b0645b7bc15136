// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// What the play controller needs from the GUI: the parts of the main window
// it writes to (its timers are in TimerHost.h). The GUI implements them;
// tests use fakes on the virtual desktop.

#include <cstdint>
#include <string>

#include "model/ActionList.h"
#include "platform/Platform.h"

namespace corvane {

// The five text slots of the main window.
enum TextSlot : int {
  kSlotStatus = 0,
  kSlotClock = 1,
  kSlotGames = 2,
  kSlotHiScore = 3,
  kSlotTokens = 4,
};

// The main window as the controller drives it.
class ControllerWindow {
 public:
  virtual ~ControllerWindow() = default;
  // Stores the slot's text and redraws it. False for a slot above 4.
  virtual bool SetSlotText(int slot, const std::string& text) = 0;
  // Running: the AutoPlay button reads Stop, Show Hint and Play Hint are
  // disabled. Not running: the button reads Autoplay, Play Hint is enabled,
  // Show Hint is enabled only while the window is expanded. Repaints.
  virtual void ShowAutoPlayState(bool running) = 0;
  // The window of the AutoPlay button (control 1003); holding the mouse
  // there does not trip the hold watchdog.
  virtual WindowId AutoPlayButton() const = 0;
  // Timer 103: hide the window and show the tray icon.
  virtual void HideIntoTray() = 0;
  // Moves the window (frame included) so that its top-left corner is at
  // `topLeft`, screen pixels; used to move it off the game.
  virtual void MoveWindowTo(ScreenPoint topLeft) = 0;
};

// The board display (VornikDisplay).
class BoardDisplay {
 public:
  virtual ~BoardDisplay() = default;
  // Shows the table or prompt of this ScreenState and repaints.
  virtual void SetState(const std::string& screenState) = 0;
  // Shows the hint or prompt marker for the first code of the list.
  virtual void ShowActions(const ActionList& actions) = 0;
};

}  // namespace corvane
