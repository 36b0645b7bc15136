// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The main window on a real X server (Xvfb with openbox): a screenshot
// against the reference picture, the tray with a real tray (trayer), the
// AutoPlay button's own window for the hold watchdog, and the bug-report
// window that pauses the poll.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include <QSignalSpy>
#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/QtTimerHost.h"
#include "app/support/SupportCalls.h"
#include "platform/x11/X11Platform.h"
#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "skin/ControlIds.h"
#include "skin/ResourcePixmap.h"
#include "support/QtOnPrivateX.h"
#include "xsession/ChildProcess.h"
#include "xsession/TestClient.h"

namespace corvane {
namespace {

class X11MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    platform_ = X11Platform::Connect(testing::PrivateXServer()->Display(), &error);
    ASSERT_NE(platform_, nullptr) << error;
    scope_ = std::make_unique<PlatformScope>(*platform_);
    ASSERT_TRUE(dir_.isValid());
    const std::string path = dir_.filePath(QStringLiteral("Tessaro.ini")).toStdString();
    std::ofstream(path) << "[GENERAL]\nAlwaysOnTop:=0\nMinimizeToTray:=1\n"
                        << "[NEWS]\nTickerUrl=http://127.0.0.1:9/ticker.txt\n";
    SetConfigPathOverride(path);
  }
  void TearDown() override {
    SetConfigPathOverride("");
    RestoreDefaultSettings();
    for (QWidget* w : QApplication::topLevelWidgets())
      w->close();
    QTest::qWait(50);
  }

  std::unique_ptr<CBaseTemplateDlg> Start() {
    auto w = std::make_unique<CBaseTemplateDlg>();
    w->SetDensityForTests(96);
    w->OnInitDialog();
    w->move(100, 100);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    return w;
  }

  QTemporaryDir dir_;
  std::unique_ptr<X11Platform> platform_;
  std::unique_ptr<PlatformScope> scope_;
};

// Waits on the window manager and the tray, generous for loaded machines.
constexpr std::chrono::milliseconds kSlowWait(15000);

// Share of pixels whose channels differ by more than 16.
double DifferentShare(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return 1.0;
  int differing = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 16 || std::abs(qGreen(p) - qGreen(q)) > 16 ||
          std::abs(qBlue(p) - qBlue(q)) > 16) {
        ++differing;
      }
    }
  }
  return static_cast<double>(differing) / (a.width() * a.height());
}

TEST_F(X11MainWindowTest, ScreenshotMatchesTheReference) {
  auto w = Start();
  // A still picture: no poll, fixed texts.
  for (int id : {104, 108})
    w->Timers().StopTimer(id);
  w->SetSlotText(kSlotStatus, "Game Not Found");
  w->SetSlotText(kSlotClock, "00:12:34");
  w->SetSlotText(kSlotGames, "Games: 3");
  w->SetSlotText(kSlotHiScore, "HiScore: 27");
  w->SetSlotText(kSlotTokens, "Tokens: 120");
  QTest::qWait(200);
  // What the X server shows of the client area (menu bar included).
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  const QImage shot =
      ToQImage(ThePlatform().CaptureScreen(origin.x(), origin.y(), w->width(), w->height()));
  const QString reference = QStringLiteral(CORVANE_TEST_SOURCE_DIR "/reference/main_window.png");
  if (qEnvironmentVariableIsSet("CORVANE_UPDATE_REFERENCES")) {
    ASSERT_TRUE(shot.save(reference));
    GTEST_SKIP() << "reference written";
  }
  const QImage expected(reference);
  ASSERT_FALSE(expected.isNull()) << "no reference picture; run with CORVANE_UPDATE_REFERENCES=1";
  const double share = DifferentShare(shot.convertToFormat(QImage::Format_RGB32),
                                      expected.convertToFormat(QImage::Format_RGB32));
  if (share > 0.005) {
    shot.save(QDir::temp().filePath(QStringLiteral("main_window_actual.png")));
  }
  EXPECT_LE(share, 0.005) << "saved as main_window_actual.png in the temp folder";
}

TEST_F(X11MainWindowTest, AutoPlayButtonIsTheWindowUnderThePointer) {
  auto w = Start();
  const QPoint centre = w->autoPlayButton.mapToGlobal(QPoint(51, 15));
  EXPECT_EQ(ThePlatform().WindowAt({centre.x(), centre.y()}), w->AutoPlayButton());
  const QPoint elsewhere = w->showHintButton.mapToGlobal(QPoint(51, 15));
  EXPECT_NE(ThePlatform().WindowAt({elsewhere.x(), elsewhere.y()}), w->AutoPlayButton());
  // The window finder knows the main window by its id.
  EXPECT_EQ(ThePlatform().MainWindow(), static_cast<WindowId>(w->winId()));
  EXPECT_EQ(ThePlatform().ClassName(w->winId()), "corvane");
}

TEST_F(X11MainWindowTest, BugReportWindowPausesThePoll) {
  auto w = Start();
  EXPECT_FALSE(BugReportWindowOpen());
  BugReport("hlpmenu", kNoWindow);
  EXPECT_TRUE(xsession::WaitFor([] {
    QCoreApplication::processEvents();
    return BugReportWindowOpen();
  }));
}

// A system tray (trayer) on the test's display, once Qt sees it; -1 when
// none came up.
pid_t StartTray() {
  pid_t tray = xsession::SpawnProcess({"trayer", "--edge", "top", "--align", "right", "--widthtype",
                                       "pixel", "--width", "120", "--height", "24"},
                                      testing::PrivateXServer()->Display());
  const bool available = xsession::WaitFor(
      [] {
        QCoreApplication::processEvents();
        return QSystemTrayIcon::isSystemTrayAvailable();
      },
      kSlowWait);
  if (available) return tray;
  xsession::StopProcess(tray);
  return -1;
}

TEST_F(X11MainWindowTest, MinimisingHidesIntoTheTrayAndDoubleClickRestores) {
  pid_t tray = StartTray();
  ASSERT_GT(tray, 0) << "trayer did not provide a tray";
  auto w = Start();
  EXPECT_FALSE(w->TrayIcon()->isVisible());
  w->showMinimized();
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        QCoreApplication::processEvents();
        return !w->isVisible();
      },
      kSlowWait))
      << "not hidden into the tray";
  EXPECT_TRUE(w->TrayIcon()->isVisible());
  EXPECT_EQ(w->TrayIcon()->toolTip(), QStringLiteral("Corvane"));

  // A real double-click on the icon in the tray. Qt does not know where the
  // tray put it, so look for it among the tray's windows: the one with the
  // icon's size.
  Platform& p = ThePlatform();
  ScreenPoint centre{-1, -1};
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        QCoreApplication::processEvents();
        for (WindowId top : p.TopLevelWindows()) {
          if (p.ClassName(top) == "corvane") continue;
          for (WindowId child : p.ChildWindows(top)) {
            const auto r = p.WindowRect(child);
            if (r && p.IsVisible(child) && r->Width() == 22 && r->Height() == 22 &&
                p.ClassName(child) == "corvane") {
              centre = {r->left + 11, r->top + 11};
            }
          }
        }
        return centre.x >= 0;
      },
      kSlowWait))
      << "no icon in the tray";
  p.MoveCursor(centre);
  QTest::qWait(100);
  // A tray that has only just embedded the icon may drop the first clicks on
  // a loaded machine; a user would double-click again, and so does the test.
  bool restored = false;
  int attempts = 0;
  while (!restored && attempts < 5) {
    ++attempts;
    for (int i = 0; i < 2; ++i) {
      p.ButtonDown(MouseButton::kLeft);
      p.ButtonUp(MouseButton::kLeft);
    }
    restored = xsession::WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return w->isVisible() && !w->TrayIcon()->isVisible();
        },
        std::chrono::milliseconds(3000));
  }
  EXPECT_TRUE(restored) << "a double-click on the tray icon did not restore the window";
  if (attempts > 1) std::printf("the window came back at double-click %d\n", attempts);

  // Hidden again, the tray menu's Exit closes the program and the icon.
  w->showMinimized();
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        QCoreApplication::processEvents();
        return !w->isVisible();
      },
      kSlowWait));
  QAction* exit = w->TrayMenu()->actions().last();
  ASSERT_EQ(exit->text(), QStringLiteral("E&xit"));
  QSignalSpy finished(w.get(), &QDialog::finished);
  exit->trigger();
  EXPECT_FALSE(w->TrayIcon()->isVisible());
  EXPECT_EQ(finished.count(), 1);
  xsession::StopProcess(tray);
}

// Whether the window manager has the window in the always-on-top band.
bool InAboveBand(xsession::TestClient& client, WindowId w) {
  xcb_connection_t* c = client.Connection();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, static_cast<xcb_window_t>(w),
                                              client.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                             nullptr);
  bool above = false;
  if (reply != nullptr) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i)
      above |= atoms[i] == client.Atom("_NET_WM_STATE_ABOVE");
    std::free(reply);
  }
  return above;
}

std::string StateNames(xsession::TestClient& client, WindowId w) {
  xcb_connection_t* c = client.Connection();
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, static_cast<xcb_window_t>(w),
                                              client.Atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 0, 64),
                             nullptr);
  std::string names;
  if (reply != nullptr) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    for (int i = 0; i < count; ++i) {
      xcb_get_atom_name_reply_t* n =
          xcb_get_atom_name_reply(c, xcb_get_atom_name(c, atoms[i]), nullptr);
      if (n) {
        names += std::string(xcb_get_atom_name_name(n), xcb_get_atom_name_name_length(n)) + " ";
        std::free(n);
      }
    }
    std::free(reply);
  }
  return names;
}

// Switching "Always on top" in and out while the window is shown keeps its
// native windows: the AutoPlay button's id stays the one the watchdog
// compares with, and the buttons still light up under the pointer.
TEST_F(X11MainWindowTest, TheOnTopSwitchKeepsTheWindowWorking) {
  auto w = Start();
  xsession::TestClient client(testing::PrivateXServer()->Display());
  const WindowId main = w->winId();
  const WindowId button = w->AutoPlayButton();
  for (const bool onTop : {true, false, true}) {
    SCOPED_TRACE(onTop);
    AlwaysOnTop = onTop;
    w->ApplyOnTopBand();
    EXPECT_TRUE(xsession::WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return InAboveBand(client, main) == onTop;
        },
        kSlowWait));
    EXPECT_EQ(static_cast<WindowId>(w->winId()), main);
    EXPECT_EQ(w->AutoPlayButton(), button);
    EXPECT_EQ(ThePlatform().MainWindow(), main);
    const QPoint centre = w->autoPlayButton.mapToGlobal(QPoint(51, 15));
    EXPECT_EQ(ThePlatform().WindowAt({centre.x(), centre.y()}), w->AutoPlayButton());
    // A real pointer over Show Hint lights it up.
    w->activateWindow();
    ThePlatform().MoveCursor({10, 10});
    QTest::qWait(50);
    const QPoint hint = w->showHintButton.mapToGlobal(QPoint(51, 15));
    ThePlatform().MoveCursor({hint.x(), hint.y()});
    EXPECT_TRUE(xsession::WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return w->showHintButton.IsHovered();
        },
        kSlowWait))
        << "the button no longer lights up";
  }
}

// The dialogs open over the always-on-top main window, centred on it: what
// is under the centre of the dialog's OK button is the dialog.
TEST_F(X11MainWindowTest, DialogsOpenAboveTheMainWindowAndCentredOnIt) {
  auto w = Start();
  AlwaysOnTop = true;  // after the start, which read the settings
  w->ApplyOnTopBand();
  QTest::qWait(200);
  const QRect main = w->frameGeometry();
  const std::function<void()> openers[] = {[&] { w->ShowAbout(); },
                                           [&] { w->OpenProgramOptions(); }};
  for (const auto& open : openers) {
    bool checked = false;
    QTimer::singleShot(100, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
      QTest::qWait(300);
      auto* ok = dialog->findChild<QAbstractButton*>(ControlName(1));
      ASSERT_NE(ok, nullptr);
      const QPoint at = ok->mapToGlobal(ok->rect().center());
      WindowId hit = ThePlatform().WindowAt({at.x(), at.y()});
      while (hit != kNoWindow && hit != static_cast<WindowId>(dialog->winId()))
        hit = ThePlatform().Parent(hit);
      EXPECT_EQ(hit, static_cast<WindowId>(dialog->winId()))
          << dialog->windowTitle().toStdString() << ": its OK button is covered";
      const QPoint offset = dialog->frameGeometry().center() - main.center();
      EXPECT_LE(std::abs(offset.x()), 40) << dialog->windowTitle().toStdString();
      checked = true;
      dialog->close();
    });
    open();
    EXPECT_TRUE(checked);
  }
}

// Into the tray and back, three times: the window comes back where it was
// and stays always on top.
TEST_F(X11MainWindowTest, TheTrayRoundTripKeepsPlaceAndBand) {
  pid_t tray = StartTray();
  ASSERT_GT(tray, 0) << "trayer did not provide a tray";
  auto w = Start();
  AlwaysOnTop = true;  // after the start, which read the settings
  w->ApplyOnTopBand();
  xsession::TestClient client(testing::PrivateXServer()->Display());
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        QCoreApplication::processEvents();
        return InAboveBand(client, w->winId());
      },
      kSlowWait));
  w->move(333, 222);
  QTest::qWait(300);
  const QPoint place = w->pos();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    w->showMinimized();
    ASSERT_TRUE(xsession::WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return !w->isVisible() && w->TrayIcon()->isVisible();
        },
        kSlowWait));
    w->RestoreFromTray(true);
    ASSERT_TRUE(xsession::WaitFor(
        [&] {
          QCoreApplication::processEvents();
          return w->isVisible() && InAboveBand(client, w->winId());
        },
        kSlowWait))
        << "not back in the always-on-top band; visible " << w->isVisible() << " flags "
        << ((w->windowFlags() & Qt::WindowStaysOnTopHint) != 0) << " native "
        << ((w->windowHandle()->flags() & Qt::WindowStaysOnTopHint) != 0) << " states "
        << StateNames(client, w->winId());
    QTest::qWait(300);
    EXPECT_EQ(w->pos(), place);
  }
  xsession::StopProcess(tray);
}

// The program itself: its window appears on the desktop with its title and
// class, and closing it through the window manager's protocol ends the
// process with code 0.
TEST_F(X11MainWindowTest, TheProgramStartsAndEndsWhenItsWindowIsClosed) {
  const std::string display = testing::PrivateXServer()->Display();
  pid_t program = xsession::SpawnProcess({CORVANE_PROGRAM}, display);
  WindowId window = kNoWindow;
  ASSERT_TRUE(xsession::WaitFor(
      [&] {
        for (WindowId w : ThePlatform().TopLevelWindows()) {
          if (ThePlatform().ClassName(w) == "corvane" &&
              ThePlatform().WindowText(w) == "Corvane 1.0 - Pogo version" &&
              ThePlatform().IsVisible(w)) {
            window = w;
          }
        }
        return window != kNoWindow;
      },
      std::chrono::seconds(20)))
      << "no Corvane window";

  xsession::TestClient client(display);
  client.RequestClose(static_cast<xcb_window_t>(window));
  int status = -1;
  EXPECT_TRUE(xsession::WaitFor([&] { return waitpid(program, &status, WNOHANG) == program; },
                                std::chrono::seconds(10)))
      << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  if (!WIFEXITED(status)) xsession::StopProcess(program);
}

// Without any display the program says why and ends with code 1.
TEST(X11Program, WithoutADisplayItSaysWhyAndEnds) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t program = xsession::SpawnProcess({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "sh",
                                          "-c", std::string(CORVANE_PROGRAM) + " 2>&1"},
                                         "", out[1]);
  close(out[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, n);
  close(out[0]);
  int status = -1;
  waitpid(program, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_NE(text.find("corvane: "), std::string::npos) << text;
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  return corvane::testing::RunQtTestsOnPrivateX(argc, argv);
}
