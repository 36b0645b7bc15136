// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// What the program watches besides its window, and how it says that it cannot
// start.
//
// - An exit signal (ExitSignals.h): the window closes, so the program ends in
//   order (a shot in progress has already given the mouse back).
// - A second start on the same display (SingleInstance.h): the window comes
//   to the front.

#include <QObject>
#include <string>

class QSocketNotifier;

namespace corvane {

class CBaseTemplateDlg;
class InstanceLock;

class ProgramGuards : public QObject {
  Q_OBJECT

 public:
  // `lock` may be null (no one-instance lock); neither is owned, and both
  // outlive the guards.
  ProgramGuards(CBaseTemplateDlg& window, InstanceLock* lock);

 private:
  CBaseTemplateDlg& window_;
  InstanceLock* lock_;
  QSocketNotifier* exitNotifier_ = nullptr;
  QSocketNotifier* instanceNotifier_ = nullptr;
};

// No desktop backend can be used: says why on stderr and, in a Wayland
// session, in a message window too, but only when a Qt platform plugin can
// show one (tried in a child process, so a missing plugin or compositor
// cannot abort the program). Returns the exit code, 1.
int ReportNoDesktop(int argc, char** argv, const std::string& reason);

}  // namespace corvane
