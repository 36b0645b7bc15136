// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Move execution: performs the engine's action list on the game with
// synthetic mouse input. Prompts are clicked, the shot is played as a
// press-drag-release, and the user's cursor is put back after each action.
// Everything runs on the window thread; the pauses between the actions of a
// list keep the GUI's messages flowing, so the controller can stop AutoPlay
// while a list runs.
//
// The user always wins the mouse. While a drag or click holds it, every
// pause watches the pointer: when it is not where the program put it (the
// user moved the mouse or reached for Stop), or a button the program did not
// press goes down, the button is released at once, the cursor stays where
// the user put it, the rest of the list is dropped and `UserTookMouse` tells
// the controller to stop AutoPlay. When the program is asked to end (a
// signal, ExitSignals.h), the button is released and the cursor put back.

#include <cstdint>

#include "model/ActionList.h"
#include "model/TableModel.h"
#include "platform/Platform.h"

namespace corvane {

class GameScreen;

// AutoPlay (or a single played hint) is running; actions are sent only then.
extern bool AutoPlayOn;
// The current run was started by Play Hint and ends after one action list.
extern bool PlayHintPending;

// Set when the user took the mouse during a drag or click; the controller
// reads and clears it with TakeUserTookMouse.
extern bool UserTookMouse;
bool TakeUserTookMouse();

// Figures: shots dragged so far, and the spot the last one aimed at
// (HintPoints [2] when it was played). Window thread.
extern std::uint32_t ShotsPlayed;
extern Point LastShotAim;

// Performs the list on the game: prompt codes click inside the position's
// rectangle, MoveCode plays HintPoints. Sends nothing when the game is not
// located, the primary button is held or the list is empty; drops the rest
// of the list when AutoPlay stops, the game loses the foreground, or an
// end-of-game prompt comes while playing again is off. Always true.
bool PerformActions(GameScreen& screen, const ActionList& actions);

// Absolute cursor move in screen pixels; the number of events sent.
int MoveMouseTo(int x, int y);
// Presses at `from`, moves through the half-way point and a point one pixel
// off `to`, releases at `to` and puts the cursor back (window coordinates).
// Given back early to a user's hand or an exit request (above).
bool DragMouse(WindowId window, Point from, Point to, std::uint32_t restoreDelay,
               std::uint32_t extraHold, std::uint32_t pressDelay);
// Clicks a random point of the rectangle, never on its right or bottom edge.
bool ClickInRect(WindowId window, const Rect& rect, std::uint32_t restoreDelay,
                 std::uint32_t pressDelay);
// Waits `ms` milliseconds, dispatching the GUI's messages meanwhile; ends
// early when the program is asked to end.
void WaitPumping(std::uint32_t ms);
// Dispatches the messages waiting for the window thread.
void PumpMessages();

// Makes the small random delays and click offsets repeatable (tests).
void SeedInputRandom(std::uint32_t seed);

}  // namespace corvane
