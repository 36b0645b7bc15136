// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/ProgramGuards.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cstdio>

#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/SingleInstance.h"
#include "platform/ExitSignals.h"

namespace corvane {

ProgramGuards::ProgramGuards(CBaseTemplateDlg& window, InstanceLock* lock)
    : window_(window), lock_(lock) {
  if (ExitSignalFd() >= 0) {
    exitNotifier_ = new QSocketNotifier(ExitSignalFd(), QSocketNotifier::Read, this);
    connect(exitNotifier_, &QSocketNotifier::activated, this, [this] {
      DrainExitSignalFd();
      // Ends every event loop, a modal dialog's too, and the window with them.
      window_.close();
      QCoreApplication::quit();
    });
  }
  if (lock_ != nullptr && lock_->ListenFd() >= 0) {
    instanceNotifier_ = new QSocketNotifier(lock_->ListenFd(), QSocketNotifier::Read, this);
    connect(instanceNotifier_, &QSocketNotifier::activated, this, [this] {
      if (lock_->TakeShowRequests()) window_.BringToFront();
    });
  }
}

int ReportNoDesktop(int argc, char** argv, const std::string& reason) {
  std::fprintf(stderr, "corvane: %s\n", reason.c_str());
  std::fflush(stderr);
  if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) return 1;
  // A Wayland session without XWayland: tell the user in a window as well,
  // if Qt can open one there. Qt aborts when no platform plugin starts, so
  // that is tried in a child whose complaints go nowhere. No thread runs yet.
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) dup2(devNull, STDERR_FILENO);
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication app(argc, argv);
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"), QString::fromStdString(reason));
    _exit(0);
  }
  if (child > 0) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return 1;
}

}  // namespace corvane
