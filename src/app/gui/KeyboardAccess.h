// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The main window for keyboard users and screen readers: shortcuts for the
// four buttons (Alt+A AutoPlay, Alt+S Show Hint, Alt+P Play Hint, Alt+C
// Collapse or Expand; Enter stays Show Hint and Escape still ends the
// program), their tooltips, and the accessible names and descriptions of the
// buttons and the board display. The five text slots describe themselves
// (skin/AccessibleSlot.h).

class QAbstractButton;

namespace corvane {

class CBaseTemplateDlg;

// Called once by the window's constructor.
void SetUpKeyboardAccess(CBaseTemplateDlg& window);

// The AutoPlay button reads Autoplay or Stop.
void DescribeAutoPlayButton(QAbstractButton& button, bool running);
// The Collapse button reads Collapse or Expand. Call it after its text has
// changed: a new text clears a button's shortcut.
void DescribeCollapseButton(QAbstractButton& button, bool expanded);

}  // namespace corvane
