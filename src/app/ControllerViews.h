#pragma once
// What the play controller needs from the GUI: a timer host and the parts of
// the main window it writes to. The GUI implements them; tests use fakes on
// the virtual desktop.

#include <cstdint>
#include <string>

#include "engine/TableModel.h"
#include "platform/Platform.h"

namespace corvane {

// Window timers by id. A timer fires every `periodMs` until stopped; setting
// a running timer again restarts it with the new period. When a timer fires,
// the host calls the controller's OnTimer with its id, on the window thread.
// Timer events are dispatched by the GUI's event loop and by PumpMessages,
// never in the middle of other work.
class TimerHost {
 public:
  virtual ~TimerHost() = default;
  virtual void StartTimer(int id, std::uint32_t periodMs) = 0;
  // Stopping a timer that does not run does nothing.
  virtual void StopTimer(int id) = 0;
};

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
