// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The main window's menu bar, its tray icon with the tray menu, and the
// dialogs they open.

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

#include "app/gui/CBaseTemplateDlg.h"
#include "app/support/CAboutDlg.h"
#include "app/support/SupportCalls.h"
#include "settings/Settings.h"
#include "settings/dialog/CProgramOptions.h"
#include "skin/ResourcePixmap.h"

namespace corvane {

namespace {

// Command ids of the menus, kept as the actions' data.
enum MenuCommand : int {
  kCmdProgramOptions = 32771,
  kCmdRequestFeature = 32772,
  kCmdAbout = 32774,
  kCmdWebsite = 32775,
  kCmdBugReport = 32777,
  kCmdSocial = 32778,
  kCmdBeginner = 32779,
  kCmdInstructions = 32781,
  kCmdIntermediate = 32782,
  kCmdAdvanced = 32783,
  kCmdExpert = 32784,
  kCmdMaster = 32785,
  kCmdRestore = 32789,
  kCmdTrayOptions = 32791,
  kCmdExit = 57665,
};

template <typename F>
QAction* AddItem(QMenu* menu, const char* text, int command, QObject* context, F handler) {
  QAction* action = menu->addAction(QString::fromUtf8(text));
  action->setData(command);
  QObject::connect(action, &QAction::triggered, context, handler);
  return action;
}

}  // namespace

void CBaseTemplateDlg::BuildMenus() {
  // Every menu and item has a mnemonic (Alt+O, Alt+R, Alt+H for the menus);
  // F1 opens the instructions.
  menuBar_ = new QMenuBar(this);
  QMenu* options = menuBar_->addMenu(QStringLiteral("&Options"));
  AddItem(options, "&Program options", kCmdProgramOptions, this, [this] { OpenProgramOptions(); });
  options->addSeparator();
  AddItem(options, "&Request a feature", kCmdRequestFeature, this, [] { RequestAFeature(); });

  QMenu* rooms = menuBar_->addMenu(QStringLiteral("&Rooms"));
  const struct {
    const char* text;
    const char* tab;
    int command;
  } roomItems[] = {{"&Social", "social", kCmdSocial},
                   {"&Beginner", "beginner", kCmdBeginner},
                   {"&Intermediate", "intermediate", kCmdIntermediate},
                   {"&Advanced", "advanced", kCmdAdvanced},
                   {"&Expert", "expert", kCmdExpert},
                   {"&Master", "master", kCmdMaster}};
  for (const auto& room : roomItems) {
    const std::string tab = room.tab;
    AddItem(rooms, room.text, room.command, this, [tab] { OpenLobbyPage(tab); });
  }

  QMenu* help = menuBar_->addMenu(QStringLiteral("&Help"));
  AddItem(help, "&About Corvane", kCmdAbout, this, [this] { ShowAbout(); });
  help->addSeparator();
  AddItem(help, "&Website", kCmdWebsite, this, [] { Forum(); });
  QAction* instructions =
      AddItem(help, "&Instructions", kCmdInstructions, this, [] { HelpFile(); });
  instructions->setShortcut(QKeySequence::HelpContents);
  help->addSeparator();
  AddItem(help, "&Submit a bug report", kCmdBugReport, this,
          [this] { BugReport("hlpmenu", screen_.TargetWindow(), this); });
  SetMenuBar(menuBar_);
}

void CBaseTemplateDlg::BuildTray() {
  tray_ = new QSystemTrayIcon(ResourceIcon(128), this);
  tray_->setToolTip(QStringLiteral("Corvane"));
  trayMenu_ = new QMenu(this);
  AddItem(trayMenu_, "&Restore", kCmdRestore, this, [this] { RestoreFromTray(false); });
  trayMenu_->addSeparator();
  AddItem(trayMenu_, "&Options", kCmdTrayOptions, this, [this] { OpenProgramOptions(); });
  trayMenu_->addSeparator();
  AddItem(trayMenu_, "E&xit", kCmdExit, this, [this] { close(); });
  tray_->setContextMenu(trayMenu_);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
    if (r == QSystemTrayIcon::DoubleClick) RestoreFromTray(true);
  });
}

void CBaseTemplateDlg::HideIntoTray() {
  // Without a tray the window stays minimised on the taskbar, still usable.
  if (tray_ == nullptr || !QSystemTrayIcon::isSystemTrayAvailable()) return;
  // The window manager forgets a hidden window's place; keep it. (A
  // minimised window reports where it was before.)
  trayPosition_ = pos();
  hide();
  tray_->show();
}

void CBaseTemplateDlg::RestoreFromTray(bool bringToFront) {
  if (trayPosition_) move(*trayPosition_);
  trayPosition_.reset();
  showNormal();
  RemoveTrayIcon();
  // The window manager places the window anew when it is shown again, and
  // not always in its band: once shown, the band is asked for again
  // (eventFilter).
  bandOnExpose_ = true;
  if (bringToFront) {
    raise();
    activateWindow();
  }
}

void CBaseTemplateDlg::RemoveTrayIcon() {
  if (tray_) tray_->hide();
}

// The dialogs belong to the main window: shown above it (also while it is
// always on top), centred on it.
void CBaseTemplateDlg::OpenProgramOptions() {
  if (RunProgramOptions(this)) ApplyOnTopBand();
}

void CBaseTemplateDlg::ShowAbout() {
  CAboutDlg about(this);
  about.exec();
}

}  // namespace corvane
