// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The main window on Qt's offscreen platform, with the virtual desktop as
// the installed platform: start-up, layout, density sizes, collapse and
// expand, the on-top band, the ticker's Control-key rule and the menus.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/gui/CBaseTemplateDlg.h"
#include "app/gui/QtTimerHost.h"
#include "app/support/SupportCalls.h"
#include "display/VornikDisplay.h"
#include "image/CxImage.h"
#include "input/MoveExecution.h"
#include "pixels/TemplatePack.h"
#include "platform/virtual/VirtualDesktop.h"
#include "resources/Resources.h"
#include "settings/CConfig.h"
#include "settings/HostileFiles.h"
#include "settings/Settings.h"
#include "skin/ControlIds.h"
#include "ticker/LoopbackServer.h"

namespace corvane {
namespace {

// Each test gets a fresh temporary folder, its own virtual desktop installed as the platform, and
// a Tessaro.ini with AlwaysOnTop off, which the test may rewrite before starting a window.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    WriteSettings();
    desktop_.KeyDown(Key::kControl);  // no news download unless a test wants one
  }
  // These calls reset state that lives outside the fixture: the settings file path, the settings
  // themselves, the AutoPlayOn flag and the URL opener. Without them, one test's values would
  // reach the next.
  void TearDown() override {
    SetConfigPathOverride("");
    RestoreDefaultSettings();
    AutoPlayOn = false;
    SetUrlOpenerForTests(nullptr);
  }
  // Writes Tessaro.ini and points the program at it: `general` replaces the
  // GENERAL section's lines, `more` follows as further sections.
  void WriteSettings(const std::string& general = "AlwaysOnTop:=0\n",
                     const std::string& more = "") {
    // The file is replaced as a whole on each call, and the program is pointed at it only after it
    // has been written.
    const std::string path = dir_.filePath(QStringLiteral("Tessaro.ini")).toStdString();
    std::ofstream(path) << "[GENERAL]\n" << general << more;
    SetConfigPathOverride(path);
  }

  QTemporaryDir dir_;
  VirtualDesktop desktop_;
  // Members are built in declaration order and destroyed in reverse, so scope_ is built after
  // desktop_ and ends before it.
  PlatformScope scope_{desktop_};
};

// The density is set before OnInitDialog so that start-up already lays the window out at that
// density; 96 is the default.
std::unique_ptr<CBaseTemplateDlg> StartWindow(int density = 96) {
  auto w = std::make_unique<CBaseTemplateDlg>();
  w->SetDensityForTests(density);
  w->OnInitDialog();
  w->show();
  return w;
}

TEST_F(MainWindowTest, StartUpShowsZeroStatisticsAndStartsThePoll) {
  auto w = StartWindow();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Corvane 1.0 - Pogo version"));
  EXPECT_EQ(w->SlotText(kSlotGames), QStringLiteral("Games: 0"));
  EXPECT_EQ(w->SlotText(kSlotHiScore), QStringLiteral("HiScore: 0"));
  EXPECT_EQ(w->SlotText(kSlotTokens), QStringLiteral("Tokens: 0"));
  // Timer ids 104 and 108 belong to the window; the test only requires both to run once start-up
  // has returned.
  EXPECT_TRUE(w->Timers().IsRunning(104));
  EXPECT_TRUE(w->Timers().IsRunning(108));
  // The window's native id is what the desktop reports as its main window.
  EXPECT_EQ(desktop_.MainWindow(), static_cast<WindowId>(w->winId()));
  EXPECT_TRUE(w->IsExpanded());
  EXPECT_TRUE(w->showHintButton.isDefault());
}

// A template pack in use is said on the status line at start and, with its
// problems, in the status line's tool tip; without one both stay as they were.
TEST_F(MainWindowTest, TheTemplatePackInUseIsShownAtStartAndInTheStatusToolTip) {
  {
    auto w = StartWindow();
    EXPECT_TRUE(w->SlotText(kSlotStatus).isEmpty());
    EXPECT_TRUE(w->SlotAccess(kSlotStatus)->toolTip().isEmpty());
  }
  // The pack folder gets one good picture, 157.bmp, saved as a BMP from the built-in bitmap 157,
  // and one 171.bmp holding plain text. Loading it therefore gives one picture and one problem, as
  // the status text shows.
  QTemporaryDir pack;
  ASSERT_TRUE(pack.isValid());
  const Bitmap* anchor = ResourceBitmap(157);
  ASSERT_NE(anchor, nullptr);
  CxImage image;
  ASSERT_TRUE(image.CreateFromBitmap(anchor));
  ASSERT_TRUE(
      image.Save(pack.filePath(QStringLiteral("157.bmp")).toStdString().c_str(), CXIMAGE_TYPE_BMP));
  std::ofstream(pack.filePath(QStringLiteral("171.bmp")).toStdString()) << "garbled";
  LoadTemplatePack(pack.path().toStdString());
  {
    auto w = StartWindow();
    EXPECT_EQ(w->SlotText(kSlotStatus), QStringLiteral("Pack: 1 picture, 1 problem"));
    const QString tip = w->SlotAccess(kSlotStatus)->toolTip();
    EXPECT_TRUE(tip.contains(pack.path())) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("171.bmp: not a BMP file"))) << tip.toStdString();
    // A long status text shows whole in the tool tip, the note below it.
    w->SetSlotText(
        kSlotStatus,
        std::string("Searching for game area - another window lies on the game, move it away"));
    const QString both = w->SlotAccess(kSlotStatus)->toolTip();
    EXPECT_TRUE(both.startsWith(QStringLiteral("Searching for game area"))) << both.toStdString();
    EXPECT_TRUE(both.contains(pack.path())) << both.toStdString();
  }
  // Unloading keeps the pack from reaching later tests.
  UnloadTemplatePack();
}

TEST_F(MainWindowTest, ControlsSitAtTheirPlaces) {
  auto w = StartWindow();
  // At density 96 the client area is 227 by 328 pixels. The four 102 by 30 buttons form two
  // columns at x 10 and 116 and two rows at y 236 and 268, which leaves 2 pixels between the rows.
  EXPECT_EQ(w->Client()->size(), QSize(227, 328));
  EXPECT_EQ(w->showHintButton.geometry(), QRect(10, 236, 102, 30));
  EXPECT_EQ(w->playHintButton.geometry(), QRect(10, 268, 102, 30));
  EXPECT_EQ(w->autoPlayButton.geometry(), QRect(116, 236, 102, 30));
  EXPECT_EQ(w->collapseButton.geometry(), QRect(116, 268, 102, 30));
  // The ticker area is found by its control name and is hidden in this start-up.
  QWidget* ticker = w->findChild<QWidget*>(ControlName(kIdTickerArea));
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(ticker->geometry(), QRect(152, 311, 71, 14));
  EXPECT_FALSE(ticker->isVisible());
  EXPECT_EQ(w->Display().geometry(), QRect(8, 11, 220, 180));
}

// The parameter is the density in dots per inch that is passed to StartWindow.
class MainWindowDensity : public MainWindowTest, public ::testing::WithParamInterface<int> {};

// At every density (Qt's scaling off makes the screen's own reach the
// window) the client area keeps the skin's size: the statistics stay above
// the buttons and the status line in the yellow bar. The window is the
// skin plus the menu bar.
TEST_P(MainWindowDensity, TheSkinsLayoutHoldsAtEveryDensity) {
  auto w = StartWindow(GetParam());
  EXPECT_EQ(w->Client()->size(), QSize(227, 328));
  // The window is as wide as the client area and taller by the menu bar's size hint.
  EXPECT_EQ(w->size(), QSize(227, 328 + w->MainMenu()->sizeHint().height()));
  EXPECT_EQ(w->Display().geometry(), QRect(8, 11, 220, 180));
  // A QRect built from two corners includes both of them, so the status slot runs from 9 to 151
  // and from 309 to 325: 143 by 17 pixels.
  EXPECT_EQ(w->SlotRect(kSlotStatus), QRect(QPoint(9, 309), QPoint(151, 325)));
  EXPECT_EQ(w->SlotRect(kSlotGames), QRect(QPoint(9, 192), QPoint(110, 204)));
  EXPECT_LT(w->SlotRect(kSlotTokens).bottom(), w->showHintButton.geometry().top());
  EXPECT_EQ(w->showHintButton.geometry(), QRect(10, 236, 102, 30));
}

// The densities are 100, 125, 150 and 200 percent of 96 dots per inch.
INSTANTIATE_TEST_SUITE_P(Dpi, MainWindowDensity, ::testing::Values(96, 120, 144, 192));

// The dialogs belong to the main window, so that they open over it (also
// when it is always on top) and carry its icon.
TEST_F(MainWindowTest, DialogsAreOwnedByTheMainWindow) {
  // Opening a modal dialog blocks inside its own event loop. The zero-delay timer is queued first,
  // so it runs inside that loop: it reads the dialog's parent and icon, then closes the dialog so
  // that open() returns. If no modal widget is active, `seen` stays false and the assertion fails.
  auto w = StartWindow();
  const struct {
    const char* what;
    std::function<void()> open;
  } dialogs[] = {
      {"About", [&] { w->ShowAbout(); }},
      {"Program options", [&] { w->OpenProgramOptions(); }},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.what);
    bool seen = false;
    QWidget* owner = nullptr;
    bool icon = false;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (dialog == nullptr) return;
      seen = true;
      owner = dialog->parentWidget();
      icon = !dialog->windowIcon().isNull();
      dialog->close();
    });
    d.open();
    ASSERT_TRUE(seen);
    EXPECT_EQ(owner, w.get());
    EXPECT_TRUE(icon);
  }
  // BugReport returns while its window is still open, so that window is looked up by its title
  // among the top-level widgets and closed at the end.
  BugReport("hlpmenu", kNoWindow, w.get());
  QWidget* report = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowTitle() == QStringLiteral("Send Bug Report")) report = top;
  }
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->parentWidget(), w.get());
  EXPECT_FALSE(report->windowIcon().isNull());
  report->close();
}

// Collapsing takes 232 pixels off the height and keeps the top edge, moving each button up by 232
// (AutoPlay from y 236 to 4). Expanding gives back the exact window and button geometry. The
// collapse button's picture switches between bitmaps 141 and 138.
TEST_F(MainWindowTest, CollapseAndExpandRestoreTheExactGeometry) {
  auto w = StartWindow();
  const QRect window = w->geometry();
  const QRect buttons[] = {w->autoPlayButton.geometry(), w->showHintButton.geometry(),
                           w->playHintButton.geometry(), w->collapseButton.geometry()};
  w->collapseButton.click();
  EXPECT_FALSE(w->IsExpanded());
  EXPECT_EQ(w->height(), window.height() - 232);
  EXPECT_EQ(w->geometry().top(), window.top());
  EXPECT_EQ(w->autoPlayButton.geometry(), buttons[0].translated(0, -232));
  EXPECT_FALSE(w->Display().isVisible());
  EXPECT_FALSE(w->showHintButton.isEnabled());
  EXPECT_EQ(w->collapseButton.text(), QStringLiteral("Expand"));
  EXPECT_EQ(w->collapseButton.ShownBitmapId(), 141);

  w->collapseButton.click();
  EXPECT_TRUE(w->IsExpanded());
  EXPECT_EQ(w->geometry(), window);
  EXPECT_EQ(w->autoPlayButton.geometry(), buttons[0]);
  EXPECT_EQ(w->showHintButton.geometry(), buttons[1]);
  EXPECT_EQ(w->playHintButton.geometry(), buttons[2]);
  EXPECT_EQ(w->collapseButton.geometry(), buttons[3]);
  EXPECT_TRUE(w->Display().isVisible());
  EXPECT_TRUE(w->showHintButton.isEnabled());
  EXPECT_EQ(w->collapseButton.text(), QStringLiteral("Collapse"));
  EXPECT_EQ(w->collapseButton.ShownBitmapId(), 138);
}

TEST_F(MainWindowTest, AutoPlayKeepsRunningThroughCollapseAndKeepsShowHintOff) {
  auto w = StartWindow();
  // AutoPlay as the controller starts it (it needs a game on screen).
  AutoPlayOn = true;
  w->ShowAutoPlayState(true);
  EXPECT_FALSE(w->showHintButton.isEnabled());
  EXPECT_FALSE(w->playHintButton.isEnabled());
  EXPECT_EQ(w->autoPlayButton.ShownBitmapId(), 153);
  // Two clicks collapse and expand again, and AutoPlay must survive both; Show Hint stays disabled
  // after expanding while AutoPlay runs.
  w->collapseButton.click();
  EXPECT_TRUE(AutoPlayOn);
  w->collapseButton.click();
  EXPECT_TRUE(AutoPlayOn);
  EXPECT_FALSE(w->showHintButton.isEnabled());
  // Stopping while collapsed enables Play Hint but not Show Hint.
  w->collapseButton.click();
  w->autoPlayButton.click();
  EXPECT_FALSE(AutoPlayOn);
  EXPECT_TRUE(w->playHintButton.isEnabled());
  EXPECT_FALSE(w->showHintButton.isEnabled());
  EXPECT_EQ(w->autoPlayButton.ShownBitmapId(), 150);
}

// Each window lives in its own block, so the first is destroyed before the settings are rewritten.
TEST_F(MainWindowTest, OnTopBandFollowsTheSetting) {
  {
    auto w = StartWindow();
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
  }
  WriteSettings("AlwaysOnTop:=1\n");
  auto w = StartWindow();
  EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
}

// The first window starts with Control held from SetUp and gets no ticker. The second starts with
// Control released and a ticker URL; TickerStarted only says the ticker began, whatever its
// download does.
TEST_F(MainWindowTest, HoldingControlAtStartSkipsTheNewsTicker) {
  {
    auto w = StartWindow();
    EXPECT_FALSE(w->TickerStarted());
  }
  desktop_.KeyUp(Key::kControl);
  // A closed port on this machine: the download fails at once.
  WriteSettings("AlwaysOnTop:=0\n", "[NEWS]\nTickerUrl=http://127.0.0.1:9/ticker.txt\n");
  auto w = StartWindow();
  EXPECT_TRUE(w->TickerStarted());
}

TEST_F(MainWindowTest, DueNewsShowsInTheStatusBar) {
  const QDate today = QDate::currentDate();
  // The item's first two lines are yesterday at 9:00 AM and tomorrow at 9:00 PM, so today falls
  // between them; the item's last line is the news text.
  const QByteArray item = today.addDays(-1).toString("M/d/yyyy").toLatin1() + " 9:00 AM\n" +
                          today.addDays(1).toString("M/d/yyyy").toLatin1() + " 9:00 PM\n" +
                          "600\nALL\nCorvane news: a long line that scrolls through the strip\n";
  // The server answers every request with 200 OK and the item, whatever was asked.
  corvane::testing::LoopbackServer server([&](const QByteArray&, int) {
    return corvane::testing::LoopbackServer::Response("200 OK", item);
  });
  ASSERT_TRUE(server.IsListening());
  desktop_.KeyUp(Key::kControl);
  WriteSettings("AlwaysOnTop:=0\n", "[NEWS]\nTickerUrl=" + server.Url() + "\n");
  auto w = StartWindow();
  const QRect area(152, 311, 71, 14);
  // The strip is a visible child placed exactly over the ticker area but with a different object
  // name than the ticker area control; the test waits up to 5 seconds for one to appear.
  const auto strip = [&]() -> QWidget* {
    for (QWidget* child : w->Client()->findChildren<QWidget*>()) {
      if (child->objectName() != ControlName(kIdTickerArea) && child->geometry() == area &&
          child->isVisible()) {
        return child;
      }
    }
    return nullptr;
  };
  EXPECT_TRUE(QTest::qWaitFor([&] { return strip() != nullptr; }, 5000)) << "no news strip";
}

// Each pass starts a new window and checks that finished is emitted exactly once and the window is
// hidden, once after Escape and once after close().
TEST_F(MainWindowTest, EscapeAndCloseEndTheWindowOnce) {
  for (const bool escape : {true, false}) {
    auto w = StartWindow();
    QSignalSpy finished(w.get(), &QDialog::finished);
    if (escape) {
      QTest::keyClick(w.get(), Qt::Key_Escape);
    } else {
      w->close();
    }
    EXPECT_EQ(finished.count(), 1) << (escape ? "Escape" : "close");
    EXPECT_FALSE(w->isVisible());
  }
}

// Alt+A, Alt+S, Alt+P and Alt+C press their buttons (Alt+C also after the
// button's text changed to Expand), a disabled button ignores its key, and
// Enter presses the default button, Show Hint.
TEST_F(MainWindowTest, KeysPressTheFourButtons) {
  auto w = StartWindow();
  // The window is made active and waited for, so that the key clicks reach it and its shortcuts
  // fire.
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    CBitmapBtn* button;
    bool pressed;
    bool expandedAfter;
  } cases[] = {
      {"Alt+A", Qt::Key_A, Qt::AltModifier, &w->autoPlayButton, true, true},
      {"Alt+S", Qt::Key_S, Qt::AltModifier, &w->showHintButton, true, true},
      {"Alt+P", Qt::Key_P, Qt::AltModifier, &w->playHintButton, true, true},
      {"Enter", Qt::Key_Return, Qt::NoModifier, &w->showHintButton, true, true},
      {"Alt+C collapses", Qt::Key_C, Qt::AltModifier, &w->collapseButton, true, false},
      {"Alt+S while collapsed", Qt::Key_S, Qt::AltModifier, &w->showHintButton, false, false},
      {"Alt+C expands", Qt::Key_C, Qt::AltModifier, &w->collapseButton, true, true},
  };
  // The cases run in order on one window. The collapse from Alt+C disables Show Hint, so the next
  // Alt+S waits 300 ms and expects no click; a pressed button gets up to 2 seconds to emit
  // clicked.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy clicked(c.button, &QAbstractButton::clicked);
    QTest::keyClick(w.get(), c.key, c.modifiers);
    if (c.pressed) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }, 2000));
    } else {
      QTest::qWait(300);
      EXPECT_EQ(clicked.count(), 0);
    }
    EXPECT_EQ(w->IsExpanded(), c.expandedAfter);
  }
  // Without a game nothing started.
  EXPECT_FALSE(AutoPlayOn);
}

// Every accessible item of the window, found as a screen reader walks it:
// role and name, with the description.
struct Readable {
  QAccessible::Role role;
  QString name;
  QString description;
};
// The walk goes depth first, parent before children, and stops at a null item or below 20 levels.
void Walk(QAccessibleInterface* item, std::vector<Readable>& out, int depth = 0) {
  if (item == nullptr || depth > 20) return;
  out.push_back(
      {item->role(), item->text(QAccessible::Name), item->text(QAccessible::Description)});
  for (int i = 0; i < item->childCount(); ++i)
    Walk(item->child(i), out, depth + 1);
}

TEST_F(MainWindowTest, ScreenReadersReadTheButtonsTheDisplayAndTheTexts) {
  auto w = StartWindow();
  w->SetSlotText(kSlotStatus, "Game Not Found");
  w->SetSlotText(kSlotGames, "Games: 3");
  std::vector<Readable> items;
  Walk(QAccessible::queryAccessibleInterface(w.get()), items);
  // find returns the first item with the given role and name, or nullptr.
  const auto find = [&](QAccessible::Role role, const QString& name) -> const Readable* {
    for (const Readable& r : items)
      if (r.role == role && r.name == name) return &r;
    return nullptr;
  };
  const struct {
    QAccessible::Role role;
    const char* name;
  } expected[] = {
      {QAccessible::Button, "AutoPlay"},
      {QAccessible::Button, "Show Hint"},
      {QAccessible::Button, "Play Hint"},
      {QAccessible::Button, "Collapse"},
      {QAccessible::StaticText, "Status: Game Not Found"},
      {QAccessible::StaticText, "AutoPlay time"},
      {QAccessible::StaticText, "Games: 3"},
      {QAccessible::StaticText, "HiScore: 0"},
      {QAccessible::StaticText, "Tokens: 0"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const Readable* found = find(e.role, QString::fromUtf8(e.name));
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->description.isEmpty());
  }
  QAccessibleInterface* display = QAccessible::queryAccessibleInterface(&w->Display());
  EXPECT_EQ(display->text(QAccessible::Name), QStringLiteral("Board display"));
  EXPECT_FALSE(display->text(QAccessible::Description).isEmpty());
}

// Each button's tool tip starts with its accessible description and ends with its keys in
// parentheses; the AutoPlay and Collapse names follow the button's state.
TEST_F(MainWindowTest, ButtonsSayWhatTheyDoAndFollowTheirState) {
  auto w = StartWindow();
  const auto name = [](QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
  };
  const struct {
    CBitmapBtn* button;
    const char* keys;
  } buttons[] = {{&w->autoPlayButton, "(Alt+A)"},
                 {&w->showHintButton, "(Alt+S or Enter)"},
                 {&w->playHintButton, "(Alt+P)"},
                 {&w->collapseButton, "(Alt+C)"}};
  for (const auto& b : buttons) {
    SCOPED_TRACE(b.keys);
    EXPECT_TRUE(b.button->toolTip().endsWith(QString::fromUtf8(b.keys)))
        << b.button->toolTip().toStdString();
    EXPECT_TRUE(b.button->toolTip().startsWith(b.button->accessibleDescription()));
  }
  // The AutoPlay button reads Stop while AutoPlay runs, as its picture does.
  AutoPlayOn = true;
  w->ShowAutoPlayState(true);
  EXPECT_EQ(name(w->autoPlayButton), QStringLiteral("Stop"));
  EXPECT_TRUE(w->autoPlayButton.toolTip().startsWith(QStringLiteral("Stop AutoPlay")));
  AutoPlayOn = false;
  w->ShowAutoPlayState(false);
  EXPECT_EQ(name(w->autoPlayButton), QStringLiteral("AutoPlay"));
  // Collapse reads Expand in a collapsed window, and keeps its key.
  w->collapseButton.click();
  EXPECT_EQ(name(w->collapseButton), QStringLiteral("Expand"));
  EXPECT_EQ(w->collapseButton.shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
  w->collapseButton.click();
  EXPECT_EQ(name(w->collapseButton), QStringLiteral("Collapse"));
  EXPECT_EQ(w->collapseButton.shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
}

TEST_F(MainWindowTest, MenusHoldTheirItemsInOrder) {
  auto w = StartWindow();
  std::vector<std::pair<QString, int>> items;
  // Each menu adds its title with 0, followed by its items' texts, or "-" for a separator, and the
  // number stored in each item's data.
  for (QAction* menu : w->MainMenu()->actions()) {
    items.emplace_back(menu->text(), 0);
    for (QAction* a : menu->menu()->actions()) {
      items.emplace_back(a->isSeparator() ? QStringLiteral("-") : a->text(), a->data().toInt());
    }
  }
  // Every menu and item has a mnemonic (the letter after "&").
  const std::vector<std::pair<QString, int>> expected = {{"&Options", 0},
                                                         {"&Program options", 32771},
                                                         {"-", 0},
                                                         {"&Request a feature", 32772},
                                                         {"&Rooms", 0},
                                                         {"&Social", 32778},
                                                         {"&Beginner", 32779},
                                                         {"&Intermediate", 32782},
                                                         {"&Advanced", 32783},
                                                         {"&Expert", 32784},
                                                         {"&Master", 32785},
                                                         {"&Help", 0},
                                                         {"&About Corvane", 32774},
                                                         {"-", 0},
                                                         {"&Website", 32775},
                                                         {"&Instructions", 32781},
                                                         {"-", 0},
                                                         {"&Submit a bug report", 32777}};
  EXPECT_EQ(items, expected);
  // No two items of one menu (nor two menus) share a mnemonic.
  const auto mnemonics = [](const QList<QAction*>& actions) {
    QSet<QChar> seen;
    for (QAction* a : actions) {
      if (a->isSeparator()) continue;
      const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
      EXPECT_GE(amp, 0) << a->text().toStdString();
      if (amp >= 0) {
        EXPECT_TRUE(!seen.contains(a->text().at(amp + 1).toLower())) << a->text().toStdString();
        seen.insert(a->text().at(amp + 1).toLower());
      }
    }
  };
  mnemonics(w->MainMenu()->actions());
  for (QAction* menu : w->MainMenu()->actions())
    mnemonics(menu->menu()->actions());
  mnemonics(w->TrayMenu()->actions());
  // Index 2 is the Help menu. Its separator counts as an action, so index 3 is Instructions, after
  // About, the separator and Website.
  QAction* instructions = w->MainMenu()->actions().at(2)->menu()->actions().at(3);
  EXPECT_EQ(instructions->shortcut(), QKeySequence(QKeySequence::HelpContents));

  std::vector<QString> tray;
  for (QAction* a : w->TrayMenu()->actions()) {
    tray.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
  }
  EXPECT_EQ(tray, (std::vector<QString>{"&Restore", "-", "&Options", "-", "E&xit"}));
}

TEST_F(MainWindowTest, RoomsOpenTheirLobbyPages) {
  std::vector<QString> opened;
  // The opener is installed before the window starts, so every room item reports its address here
  // instead of opening it.
  SetUrlOpenerForTests([&](const QUrl& url) { opened.push_back(url.toString()); });
  auto w = StartWindow();
  QMenu* rooms = w->MainMenu()->actions().at(1)->menu();
  for (QAction* a : rooms->actions())
    a->trigger();
  // All six room items are triggered in order, so the first address is the Social room's and the
  // last the Master room's.
  ASSERT_EQ(opened.size(), 6u);
  EXPECT_EQ(opened[0], QStringLiteral("https://www.pogo.com/games/shufflebump?tab=social"));
  EXPECT_EQ(opened[5], QStringLiteral("https://www.pogo.com/games/shufflebump?tab=master"));
}

TEST_F(MainWindowTest, WithoutATrayMinimisingKeepsTheWindow) {
  // Minimize to tray is on, but the window stays visible and the tray icon stays hidden.
  WriteSettings("AlwaysOnTop:=0\nMinimizeToTray:=1\n");
  auto w = StartWindow();
  w->showMinimized();
  QTest::qWait(300);  // timer 103 has fired
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->TrayIcon()->isVisible());
}

// Start-up sounds that once held the window back: a FIFO (open() waited
// for a writer) and a 4 GiB file of empty chunks (walked for 25 minutes).
TEST_F(MainWindowTest, HostileStartUpSoundsDoNotHoldTheWindowBack) {
  // Two sound files: a FIFO, and a sparse 4 GiB file (4 << 30 bytes) starting with a 12-byte RIFF
  // and WAVE header whose size field has every bit set.
  const std::string fifo = dir_.filePath(QStringLiteral("fifo.wav")).toStdString();
  ASSERT_TRUE(testing::MakeFifo(fifo));
  const std::string huge = dir_.filePath(QStringLiteral("huge.wav")).toStdString();
  ASSERT_TRUE(testing::MakeSparseFile(huge, std::string("RIFF\xff\xff\xff\xffWAVE", 12),
                                      std::int64_t{4} << 30));
  for (const std::string& sound : {fifo, huge}) {
    SCOPED_TRACE(sound);
    WriteSettings("AlwaysOnTop:=0\n", "[SOUND]\nPlaySoundOnStart2:=1\nSoundFile:=" + sound + "\n");
    // A watchdog watches the FIFO while each window starts; Stop() returning true is reported as
    // the window having waited for the sound file.
    testing::FifoWatchdog watchdog(fifo);
    auto w = StartWindow();
    EXPECT_FALSE(watchdog.Stop()) << "the window waited for the sound file";
    // Both settings are still read as written, and timer 104 running shows that start-up went
    // through to its end.
    EXPECT_TRUE(PlaySoundOnStart2);
    EXPECT_EQ(SoundFile, sound);
    EXPECT_TRUE(w->Timers().IsRunning(104));
  }
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
  // The platform has to be set before QApplication is created, since Qt picks it when the
  // application starts.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("corvane"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
