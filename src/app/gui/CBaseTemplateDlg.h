// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CBaseTemplateDlg: Corvane's main window. It owns the engine, the screen
// reader, the board display and the play controller, and routes the
// controller's timers, its three buttons, the menus and the tray icon.
//
// Start-up (`OnInitDialog`, called once before the window is first shown)
// follows a fixed order: skin and icons, board display, settings, on-top
// band, start-up sound, statistics texts, the window's id for the window
// finder, layout, screen density, news ticker, then the poll timers.

#include <QPoint>
#include <QPointer>
#include <memory>
#include <optional>

#include "app/ControllerViews.h"
#include "app/PlayController.h"
#include "engine/Engine.h"
#include "screen/GameScreen.h"
#include "skin/CSkinDialog.h"

class QSystemTrayIcon;
class QMenu;
class QMenuBar;

namespace corvane {

class QtTimerHost;
class VornikDisplay;
class StatusBarTicker;

// The distance the window shrinks when collapsed: the board area's height.
inline constexpr int kCollapseDistance = 232;

class CBaseTemplateDlg : public CSkinDialog, public ControllerWindow {
  Q_OBJECT

 public:
  explicit CBaseTemplateDlg(QWidget* parent = nullptr);
  ~CBaseTemplateDlg() override;

  void OnInitDialog() override;

  // ControllerWindow.
  bool SetSlotText(int slot, const std::string& text) override;
  void ShowAutoPlayState(bool running) override;
  WindowId AutoPlayButton() const override;
  void HideIntoTray() override;
  void MoveWindowTo(ScreenPoint topLeft) override;

  void OnCollapse();
  // Restores the window from the tray (the tray menu's Restore; the
  // double-click also brings it to the front).
  void RestoreFromTray(bool bringToFront);
  void OpenProgramOptions();
  void ShowAbout();
  // Places the window in the topmost band or not, as AlwaysOnTop says; a
  // shown window keeps its native windows (and so its buttons' ids).
  void ApplyOnTopBand();
  // A second start asked for the window: shown (from the tray if hidden),
  // raised and activated.
  void BringToFront();

  // Screen density used by the start-up resize; tests set it (0: the
  // screen's own).
  void SetDensityForTests(int dotsPerInch) { densityOverride_ = dotsPerInch; }
  // Whether the news ticker was started.
  bool TickerStarted() const { return tickerStarted_; }

  PlayController& Controller() { return *controller_; }
  QtTimerHost& Timers() { return *timers_; }
  GameScreen& Screen() { return screen_; }
  Engine& GetEngine() { return engine_; }
  VornikDisplay& Display() { return *display_; }
  QSystemTrayIcon* TrayIcon() const { return tray_; }
  QMenu* TrayMenu() const { return trayMenu_; }
  QMenuBar* MainMenu() const { return menuBar_; }

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenus();
  void BuildTray();
  void LayoutControls();
  void ApplyScreenDensity();
  void StartTicker();
  void RemoveTrayIcon();

  Engine engine_;
  GameScreen screen_;
  VornikDisplay* display_ = nullptr;
  QtTimerHost* timers_ = nullptr;
  std::unique_ptr<PlayController> controller_;
  std::unique_ptr<StatusBarTicker> ticker_;
  QWidget* tickerArea_ = nullptr;
  QWidget* testButton_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* trayMenu_ = nullptr;
  int densityOverride_ = 0;
  bool tickerStarted_ = false;
  // Where the window was when it went into the tray.
  std::optional<QPoint> trayPosition_;
  // Back from the tray: place the window in its band again once shown.
  bool bandOnExpose_ = false;
};

}  // namespace corvane
