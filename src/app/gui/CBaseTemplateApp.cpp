// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/CBaseTemplateApp.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/ProgramGuards.h"
#include "app/gui/SingleInstance.h"
#include "pixels/TemplatePack.h"
#include "platform/ExitSignals.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopPlatform.h"
#include "screen/WindowFinder.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"

namespace corvane {

int CBaseTemplateApp::Run(int argc, char** argv, const std::string& templatesFolder) {
  // The desktop comes first: without an X server Qt's xcb platform could
  // not even start to say so.
  DesktopPlatformChoice choice =
      ChooseDesktopPlatform([](WindowId w) { return IsBrowserWindow(w); });
  if (!choice.platform && !choice.portalPending) {
    return ReportNoDesktop(argc, argv, choice.error);
  }
  // Signals end the program without leaving the mouse held.
  InstallExitSignalHandlers();
  // One Corvane per display drives its mouse.
  InstanceClaim claim = InstanceLock::Claim(
      UserRuntimeDir(),
      qEnvironmentVariable(choice.portalPending ? "WAYLAND_DISPLAY" : "DISPLAY").toStdString());
  if (claim.result != InstanceClaim::Result::kFirst) {
    std::fprintf(stderr, "corvane: %s\n", claim.message.c_str());
    if (claim.result == InstanceClaim::Result::kHandedOver) return 0;
    if (claim.result == InstanceClaim::Result::kOtherSilent) return 1;
  }
  // The template pack, once, before any scan; what it did goes to the log.
  const TemplatePackReport pack = LoadStartupTemplatePack(templatesFolder, GetProgramFolder());
  if (pack.InUse()) {
    std::fprintf(stderr, "corvane: template pack %s: %zu pictures replaced, %d digit samples\n",
                 pack.folder.c_str(), pack.replaced.size(), pack.digitSamples);
  }
  for (const std::string& problem : pack.problems)
    std::fprintf(stderr, "corvane: templates: %s\n", problem.c_str());
  // With X11 the program reads and drives X11 windows, so its own window
  // must be one too (under Wayland it runs through XWayland). With the
  // desktop portal it is a window of the session's own kind.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !choice.portalPending) {
    qputenv("QT_QPA_PLATFORM", "xcb");
  }
  QApplication app(argc, argv);
  // The portal's dialog (share the browser window) needs the event loop.
  if (choice.portalPending && !OpenPendingPortal(choice, DefaultConfigPath())) {
    std::fprintf(stderr, "corvane: %s\n", choice.error.c_str());
    QMessageBox::critical(nullptr, QStringLiteral("Corvane"), QString::fromStdString(choice.error));
    return 1;
  }
  // The class name of every window of ours; the window finder skips it and
  // the poll looks for the bug-report window by it.
  QApplication::setApplicationName(QString::fromUtf8(kOwnWindowClass));
  QApplication::setQuitOnLastWindowClosed(false);

  PlatformScope installed(*choice.platform);
  // Waiting code (the shot's drag) keeps the window alive through this.
  ThePlatform().SetPumpHook([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });

  int code = 0;
  {
    CBaseTemplateDlg window;
    ProgramGuards guards(window, claim.lock.get());
    window.OnInitDialog();
    window.show();
    if (AlwaysOnTop) {
      window.raise();
      window.activateWindow();
    }
    code = app.exec();
  }
  ThePlatform().SetPumpHook(nullptr);
  if (const int signal = ExitSignal(); signal != 0) {
    ThePlatform().ReleaseHeldInput();
    claim.lock.reset();
    EndBySignal(signal);
  }
  return code;
}

}  // namespace corvane
