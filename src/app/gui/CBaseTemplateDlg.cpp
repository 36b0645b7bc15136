// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/CBaseTemplateDlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindow>
#include <cstdlib>
#include <ctime>

#include "app/gui/DensitySize.h"
#include "app/gui/KeyboardAccess.h"
#include "app/gui/QtTimerHost.h"
#include "app/support/Version.h"
#include "display/VornikDisplay.h"
#include "input/MoveExecution.h"
#include "pixels/TemplatePack.h"
#include "platform/Platform.h"
#include "settings/CConfig.h"
#include "settings/NewsSettings.h"
#include "settings/Settings.h"
#include "settings/dialog/WaveSound.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"
#include "ticker/StatusBarTicker.h"

namespace corvane {

namespace {
constexpr int kSkinBitmap = 156;
constexpr int kAppIcon = 128;
}  // namespace

CBaseTemplateDlg::CBaseTemplateDlg(QWidget* parent)
    : CSkinDialog(kSkinBitmap, parent), display_(new VornikDisplay(Client())) {
  setWindowTitle(QString::fromUtf8(kProgramVersionText));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  timers_ = new QtTimerHost(this);
  controller_ = std::make_unique<PlayController>(engine_, screen_, *timers_, *this, *display_);
  timers_->SetHandler([this](int id) { controller_->OnTimer(id); });

  // The start-up band and size are decided in OnInitDialog; the AutoPlay
  // button has a window of its own so that the hold watchdog can tell it
  // from the rest of the window.
  autoPlayButton.setAttribute(Qt::WA_NativeWindow);
  autoPlayButton.setText(QStringLiteral("AutoPlay"));
  showHintButton.setText(QStringLiteral("Show Hint"));
  playHintButton.setText(QStringLiteral("Play Hint"));
  collapseButton.setText(QStringLiteral("Collapse"));
  showHintButton.setDefault(true);
  connect(&autoPlayButton, &QPushButton::clicked, this,
          [this] { controller_->OnAutoPlayButton(); });
  connect(&showHintButton, &QPushButton::clicked, this, [this] { controller_->OnShowHint(); });
  connect(&playHintButton, &QPushButton::clicked, this, [this] { controller_->OnPlayHint(); });
  connect(&collapseButton, &QPushButton::clicked, this, [this] { OnCollapse(); });

  tickerArea_ = new QWidget(Client());
  tickerArea_->setObjectName(ControlName(kIdTickerArea));
  tickerArea_->hide();
  // A hidden button whose command does nothing.
  auto* test = new QPushButton(QStringLiteral("TEST"), Client());
  test->setObjectName(ControlName(kIdTest));
  test->hide();
  testButton_ = test;

  BuildMenus();
  SetUpKeyboardAccess(*this);
  connect(this, &QDialog::finished, qApp, &QCoreApplication::quit);
}

CBaseTemplateDlg::~CBaseTemplateDlg() {
  timers_->SetHandler(nullptr);
  RemoveTrayIcon();
  if (HasPlatform() && ThePlatform().MainWindow() == effectiveWinId()) {
    ThePlatform().SetMainWindow(kNoWindow);
  }
}

void CBaseTemplateDlg::OnInitDialog() {
  CSkinDialog::OnInitDialog();                            // 1. expanded, button pictures
  setWindowIcon(ResourceIcon(kAppIcon));                  // 2. window icon
  display_->setObjectName(ControlName(kIdBoardDisplay));  // 3. board display
  std::srand(static_cast<unsigned>(std::time(nullptr)));  // 6.
  LoadSettings();                                         // 7.
  ApplyOnTopBand();                                       // 8.
  if (PlaySoundOnStart2 && !SoundFile.empty()) {          // 9.
    PlayWaveFileAsync(ResolveSoundPath(GetProgramFolder(), SoundFile));
  }
  controller_->ScanReady = true;  // 10.
  controller_->ClockEnabled = false;
  SetSlotText(kSlotGames, "Games: 0");  // 11.
  SetSlotText(kSlotHiScore, "HiScore: 0");
  SetSlotText(kSlotTokens, "Tokens: 0");
  if (HasPlatform()) ThePlatform().SetMainWindow(winId());  // 12.
  if (QWindow* native = windowHandle()) native->installEventFilter(this);
  BuildTray();           // 13.
  LayoutControls();      // 14.
  ApplyScreenDensity();  // 15.
  StartTicker();         // 16.
  // The template pack in use: a note on the status line at start, and in
  // the status line's tool tip for as long as the program runs.
  const TemplatePackReport& pack = InstalledTemplatePack();
  controller_->SetStartNote(TemplatePackSummary(pack));
  SetStatusNote(QString::fromStdString(TemplatePackDetails(pack)));
  controller_->Start();  // 17. timers 104 and 108
}

void CBaseTemplateDlg::LayoutControls() {
  const QSize skin = SkinSize().isEmpty() ? QSize(227, 328) : SkinSize();
  const int menuHeight = menuBar_ ? menuBar_->sizeHint().height() : 0;
  setFixedSize(skin.width(), skin.height() + menuHeight);
  Client()->resize(skin);
  const int w = skin.width();
  const int h = skin.height();
  tickerArea_->setGeometry(w - 75, h - 17, 71, 14);
  showHintButton.move(10, 236);
  playHintButton.move(10, 268);
  autoPlayButton.move(116, 236);
  collapseButton.move(116, 268);
  display_->setGeometry(8, 11, 220, 180);
}

void CBaseTemplateDlg::ApplyScreenDensity() {
  int d = densityOverride_;
  if (d == 0) {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (s) d = static_cast<int>((s->logicalDotsPerInchX() + s->logicalDotsPerInchY()) / 2);
  }
  // On a dense screen the window grows only by what it holds besides the
  // skin (the menu bar, whose font grows with the density); the client area
  // keeps the skin's size, so the slots, the buttons and the status line
  // stay on their places in the picture.
  if (DensityWindowSize(d, SkinSize()).has_value()) {
    display_->setGeometry(8, 11, 220, 180);
    LayoutControls();
  }
}

void CBaseTemplateDlg::StartTicker() {
  const std::vector<std::string> keywords = {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"};
  const auto controlHeld = [] {
    return HasPlatform() ? ThePlatform().IsKeyHeld(Key::kControl)
                         : (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
  };
  if (controlHeld()) return;
  ticker_ = std::make_unique<StatusBarTicker>();
  ticker_->Init(Client(), kIdTickerArea, NewsTickerUrl(), keywords, MakeColorRef(255, 255, 255),
                MakeColorRef(255, 0, 0));
  if (controlHeld()) return;
  ticker_->StartThread();
  tickerStarted_ = true;
}

bool CBaseTemplateDlg::SetSlotText(int slot, const std::string& text) {
  return CSkinDialog::SetSlotText(slot, QString::fromStdString(text), true);
}

void CBaseTemplateDlg::ShowAutoPlayState(bool running) {
  CSkinDialog::ShowAutoPlayState(running);
  DescribeAutoPlayButton(autoPlayButton, running);
}

void CBaseTemplateDlg::MoveWindowTo(ScreenPoint topLeft) {
  // A top-level widget's position is that of its frame.
  move(topLeft.x, topLeft.y);
}

WindowId CBaseTemplateDlg::AutoPlayButton() const {
  return static_cast<WindowId>(autoPlayButton.effectiveWinId());
}

void CBaseTemplateDlg::OnCollapse() {
  collapseOffset_ = kCollapseDistance;
  const int delta = expanded_ ? -kCollapseDistance : kCollapseDistance;
  for (CBitmapBtn* b : {&autoPlayButton, &showHintButton, &playHintButton, &collapseButton}) {
    b->move(b->pos() + QPoint(0, delta));
  }
  if (expanded_) {
    display_->hide();
    showHintButton.setEnabled(false);
    collapseButton.setText(QStringLiteral("Expand"));
    expanded_ = 0;
  } else {
    display_->show();
    showHintButton.setEnabled(!AutoPlayOn);
    collapseButton.setText(QStringLiteral("Collapse"));
    expanded_ = 1;
  }
  // The top edge stays; only the height changes.
  setFixedSize(width(), height() + delta);
  ShowExpandedState(expanded_ != 0);
  DescribeCollapseButton(collapseButton, expanded_ != 0);
}

void CBaseTemplateDlg::ApplyOnTopBand() {
  if (windowHandle() == nullptr) {
    // Before the window exists its flag decides the band it opens in.
    setWindowFlag(Qt::WindowStaysOnTopHint, AlwaysOnTop);
  } else if (HasPlatform()) {
    // Later, the window manager is asked directly. (Changing the window's
    // flags would make Qt recreate the window and its children the next
    // time it is shown, with new ids and without the buttons' hover.)
    ThePlatform().SetTopmost(winId(), AlwaysOnTop);
  }
  if (AlwaysOnTop && isVisible()) {
    raise();
    activateWindow();
  }
}

void CBaseTemplateDlg::BringToFront() {
  if (!isVisible()) {
    RestoreFromTray(true);
    return;
  }
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

bool CBaseTemplateDlg::eventFilter(QObject* watched, QEvent* event) {
  QWindow* native = windowHandle();
  if (bandOnExpose_ && watched == native && event->type() == QEvent::Expose &&
      native->isExposed() && HasPlatform()) {
    // Shown again: the window manager placed it anew, with the band its
    // flags had when it was made.
    bandOnExpose_ = false;
    ThePlatform().SetTopmost(winId(), AlwaysOnTop);
  }
  return CSkinDialog::eventFilter(watched, event);
}

bool CBaseTemplateDlg::event(QEvent* event) {
  // Should the native window ever be made anew, the window finder and the
  // watchdog go on with the new ids (the AutoPlay button's is read live).
  if (event->type() == QEvent::WinIdChange && HasPlatform() &&
      ThePlatform().MainWindow() != kNoWindow) {
    ThePlatform().SetMainWindow(winId());
  }
  return CSkinDialog::event(event);
}

void CBaseTemplateDlg::changeEvent(QEvent* event) {
  CSkinDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
    controller_->OnMinimize();
  }
}

void CBaseTemplateDlg::closeEvent(QCloseEvent* event) {
  RemoveTrayIcon();
  // Ends the window whether it is shown or hidden in the tray (the dialog's
  // own close handling ends only a shown one); finished() quits the program.
  event->accept();
  done(QDialog::Rejected);
}

}  // namespace corvane
