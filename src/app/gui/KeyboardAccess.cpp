// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/KeyboardAccess.h"

#include <QAbstractButton>
#include <QKeySequence>

#include "app/gui/CBaseTemplateDlg.h"
#include "display/VornikDisplay.h"

namespace corvane {

namespace {

// The name screen readers read, the description (also the tooltip, with the
// keys that press the button), the shortcut.
void Describe(QAbstractButton& button, const QString& name, const QString& description,
              const QKeySequence& shortcut, const QString& alsoKey = {}) {
  // The shortcut is set here, so Describe must run after any setText on the button.
  button.setShortcut(shortcut);
  button.setAccessibleName(name);
  button.setAccessibleDescription(description);
  // NativeText writes the key as the desktop shows it. With alsoKey "Enter" the tooltip reads
  // "Show the best shot … (Alt+S or Enter)".
  QString keys = shortcut.toString(QKeySequence::NativeText);
  if (!alsoKey.isEmpty()) keys += QStringLiteral(" or ") + alsoKey;
  button.setToolTip(QStringLiteral("%1 (%2)").arg(description, keys));
}

}  // namespace

void SetUpKeyboardAccess(CBaseTemplateDlg& window) {
  // The window starts with AutoPlay stopped and the board display expanded, so both buttons get
  // those states' texts.
  DescribeAutoPlayButton(window.autoPlayButton, false);
  // Enter presses Show Hint too: it is the window's default button.
  Describe(window.showHintButton, QStringLiteral("Show Hint"),
           QStringLiteral("Show the best shot on the board display, without touching the game"),
           QKeySequence(Qt::ALT | Qt::Key_S), QStringLiteral("Enter"));
  Describe(window.playHintButton, QStringLiteral("Play Hint"),
           QStringLiteral("Play the best shot, or answer the prompt on screen, with the mouse"),
           QKeySequence(Qt::ALT | Qt::Key_P));
  DescribeCollapseButton(window.collapseButton, true);

  // The board display gets no shortcut, only the texts a screen reader reads.
  VornikDisplay& display = window.Display();
  display.setAccessibleName(QStringLiteral("Board display"));
  display.setAccessibleDescription(
      QStringLiteral("The game's table or prompt as Corvane last read it, with the hint's "
                     "markers: where the puck is grabbed and released and the cell it aims at"));
}

// Both states keep Alt+A, so one key starts and stops AutoPlay. ShowAutoPlayState calls this on
// each change so the name and tooltip follow.
void DescribeAutoPlayButton(QAbstractButton& button, bool running) {
  if (running) {
    Describe(button, QStringLiteral("Stop"), QStringLiteral("Stop AutoPlay"),
             QKeySequence(Qt::ALT | Qt::Key_A));
  } else {
    Describe(button, QStringLiteral("AutoPlay"),
             QStringLiteral("Play game after game with the mouse until you press Stop"),
             QKeySequence(Qt::ALT | Qt::Key_A));
  }
}

// OnCollapse calls this after changing the button's text, which puts Alt+C back in both states.
void DescribeCollapseButton(QAbstractButton& button, bool expanded) {
  if (expanded) {
    Describe(button, QStringLiteral("Collapse"),
             QStringLiteral("Hide the board display and make the window smaller"),
             QKeySequence(Qt::ALT | Qt::Key_C));
  } else {
    Describe(button, QStringLiteral("Expand"), QStringLiteral("Show the board display again"),
             QKeySequence(Qt::ALT | Qt::Key_C));
  }
}

}  // namespace corvane
