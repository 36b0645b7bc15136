// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// What a test on the headless GNOME Shell desktop (testing/wayland/
// headless-gnome) asks the shell itself over the session bus: JavaScript
// through org.gnome.Shell.Eval (the test session's extension turns unsafe
// mode on), the windows with their titles and frame rectangles, and the
// pointer. None of this works on a user's ordinary session.

#include <QRect>
#include <QString>
#include <optional>
#include <vector>

namespace corvane::wayland {

// True when this process runs inside the test desktop (WAYLAND_DISPLAY and
// the session bus set); otherwise `why` says what is missing, also the
// harness's reason when gnome-shell is not installed.
bool InTestDesktop(QString* why = nullptr);

// Where a helper program of a test is: the harness's copy when it made one
// ($CORVANE_WAYLAND_BIN, for a build tree the desktop's user cannot read),
// else `built`, the build tree's path.
QString HelperProgram(const QString& name, const QString& built);

// Runs `script` in the shell; its value as JSON (Eval's own encoding), or
// nullopt with `error` set.
std::optional<QString> ShellEval(const QString& script, QString* error = nullptr);

struct ShellWindow {
  QString title;
  QString wmClass;  // the Wayland app id of a Wayland client
  QString appId;    // the shell's application id ("name.desktop", or "window:N")
  int pid = 0;
  QRect frame;   // the window's frame, desktop coordinates
  QRect buffer;  // its whole surface (client-side shadows included)
  bool focused = false;
};

// Every window on the desktop, in stacking order (bottom first).
std::vector<ShellWindow> ShellWindows(QString* error = nullptr);
// The pointer's position on the desktop.
std::optional<QPoint> ShellPointer(QString* error = nullptr);

}  // namespace corvane::wayland
