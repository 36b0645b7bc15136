// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The game window finder: which top-level window is the one to read and click,
// searches for windows by title and for child windows by text, the browser
// zoom reset, and small helpers on window coordinates and the mouse buttons.

#include <string>
#include <vector>

#include "model/TableModel.h"
#include "platform/Platform.h"

namespace corvane {

// The window once seen to show the game at the game origin; kNoWindow until
// then. Set and cleared only by FindTargetWindow.
extern WindowId ConfirmedGameWindow;

// The class of the program's own windows; never a candidate.
inline constexpr const char* kOwnWindowClass = "corvane";

// Visible, not minimised top-level windows with a title, larger than 450 × 400,
// of no skipped class or window type, topmost first. Returns their number.
int ListCandidateWindows(std::vector<WindowId>& out);

// The window to read: the confirmed game window while it is usable, else the
// topmost candidate (see the .cpp for the confirmation rule). kNoWindow when
// there is none or when the topmost candidate does not show the game at
// `origin`.
WindowId FindTargetWindow(Point origin);

// A title search: every `required` substring occurs, no `forbidden` one does.
struct TitleSearch {
  std::vector<std::string> required;
  std::vector<std::string> forbidden;
  bool foregroundOnly = false;
  bool skipMinimised = false;
  bool caseSensitive = false;
};
WindowId FindWindow(const TitleSearch& search);
WindowId FindChild(WindowId parent, const TitleSearch& search);

WindowId FindWindowByTitle(const std::string& text, bool foregroundOnly, bool skipMinimised,
                           bool caseSensitive);
WindowId FindChildByText(WindowId parent, const std::string& text, bool caseSensitive);

// True for a window whose class is a web browser that takes Ctrl+0.
bool IsBrowserWindow(WindowId window);
// Sends Ctrl+0 (reset the page zoom to 100 %) when the window is a browser.
void ResetBrowserZoom(WindowId window);

WindowId TopLevelAncestor(WindowId window);
// (x + left, y + top) of the window's rectangle.
ScreenPoint WindowPointToScreen(WindowId window, int x, int y);
// 0 <= x <= width and 0 <= y <= height of the window's rectangle.
bool PointInWindow(WindowId window, int x, int y);
// True while the primary (or, with `secondary`, the secondary) button is held,
// our own synthetic presses included.
bool MouseButtonHeld(bool secondary);

}  // namespace corvane
