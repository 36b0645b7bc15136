// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The Wayland test desktop itself (testing/wayland/): the stand-in window
// appears on the headless GNOME Shell with its title and frame, and a
// RemoteDesktop session of the portal with a window stream of it starts
// without a user: the picker is skipped through the permission store and
// the consent dialog is answered through Mutter's own API.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>
#include <cstdint>
#include <cstdio>

#include "standin/Game.h"
#include "standin/Prompts.h"
#include "wayland/Consent.h"
#include "wayland/GnomeShell.h"
#include "wayland/PortalSession.h"
#include "wayland/StreamReader.h"

namespace corvane::wayland {
namespace {

constexpr const char* kPageTitle = "Shuffle Bump - Pogo.com Games";
constexpr const char* kAppId = "corvane-standin-window.desktop";

constexpr QPoint kPictureAt(40, 60);  // the game picture in the window
constexpr int kButtonLeft = 0x110;    // BTN_LEFT

// Pixels of `expected` that differ from `frame` at `at` (all of them when
// the frame is too small).
int DifferingPixels(const QImage& frame, QPoint at, const Bitmap& expected) {
  if (frame.width() < at.x() + expected.Width() || frame.height() < at.y() + expected.Height())
    return expected.Width() * expected.Height();
  int differing = 0;
  for (int y = 0; y < expected.Height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(at.y() + y)) + at.x();
    const Pixel* want = expected.Row(y);
    for (int x = 0; x < expected.Width(); ++x) {
      if ((row[x] & 0xFFFFFFu) != want[x]) ++differing;
    }
  }
  return differing;
}

class WaylandDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    if (!InTestDesktop(&why)) GTEST_SKIP() << why.toStdString();
    window_.setProgram(HelperProgram("standin-window", STANDIN_WINDOW_PATH));
    window_.setArguments({"--port", "0", "--quiet"});
    window_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window_.start();
    ASSERT_TRUE(window_.waitForStarted(10000)) << window_.program().toStdString();
    ASSERT_TRUE(window_.waitForReadyRead(20000));
    const QString line = QString::fromUtf8(window_.readLine()).trimmed();
    const QString prefix = "standin-window: http://127.0.0.1:";
    ASSERT_TRUE(line.startsWith(prefix)) << line.toStdString();
    port_ = line.mid(prefix.size()).chopped(1).toInt();
    ASSERT_GT(port_, 0) << line.toStdString();
  }
  void TearDown() override {
    if (window_.state() != QProcess::NotRunning) {
      window_.terminate();
      if (!window_.waitForFinished(5000)) window_.kill();
    }
  }

  // The stand-in's window once the shell lists it placed (a window is
  // listed with an empty frame when it maps, then placed): the same frame in
  // two polls.
  std::optional<ShellWindow> WaitForWindow(int ms) {
    QDeadlineTimer deadline(ms);
    QRect last;
    while (!deadline.hasExpired()) {
      QString error;
      for (const ShellWindow& w : ShellWindows(&error)) {
        if (w.title != kPageTitle || w.pid != static_cast<int>(window_.processId())) continue;
        if (!w.frame.isEmpty() && w.frame == last) return w;
        last = w.frame;
      }
      QThread::msleep(100);
    }
    return std::nullopt;
  }

  // One request to the stand-in window's server: the answer's body.
  QByteArray Http(const char* method, const QString& path) const {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", static_cast<quint16>(port_));
    if (!socket.waitForConnected(5000)) return {};
    socket.write(QString("%1 %2 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                         "Connection: close\r\n\r\n")
                     .arg(method, path)
                     .toUtf8());
    QByteArray answer;
    while (socket.waitForReadyRead(5000) || socket.bytesAvailable() > 0)
      answer += socket.readAll();
    const auto body = answer.indexOf("\r\n\r\n");
    return body < 0 ? QByteArray() : answer.mid(body + 4);
  }
  QJsonObject Truth() const { return QJsonDocument::fromJson(Http("GET", "/truth")).object(); }

  // The windows of the stand-in titled `title` with a frame.
  std::vector<ShellWindow> WindowsTitled(const QString& title) const {
    std::vector<ShellWindow> found;
    for (const ShellWindow& w : ShellWindows(nullptr)) {
      if (w.title == title && w.pid == static_cast<int>(window_.processId()) && !w.frame.isEmpty())
        found.push_back(w);
    }
    return found;
  }

  QProcess window_;
  int port_ = 0;
};

TEST_F(WaylandDesktopTest, StandinWindowIsListedWithTitleAndFrame) {
  const auto w = WaitForWindow(20000);
  ASSERT_TRUE(w.has_value()) << "the shell never listed the stand-in window";
  EXPECT_EQ(w->wmClass.toStdString(), "corvane-standin-window");
  EXPECT_EQ(w->appId.toStdString(), kAppId);
  // The page: the picture at (40, 60) with 40 pixels on the other sides; no
  // decorations, so frame and surface agree.
  EXPECT_EQ(w->frame.width(), 560);
  EXPECT_EQ(w->frame.height(), 590);
  EXPECT_EQ(w->buffer, w->frame);
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(w->frame));
}

// A RemoteDesktop session cannot be restored (portal 1.16): its dialog,
// window picker and "Allow remote interaction" together, is answered.
TEST_F(WaylandDesktopTest, PortalSessionStartsWithoutUser) {
  ASSERT_TRUE(WaitForWindow(20000).has_value());
  QString error;
  ConsentAnswerer answerer(
      [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
  ASSERT_TRUE(answerer.Start(&error)) << error.toStdString();
  PortalSession session;
  ASSERT_TRUE(session.Open(QString(), 60000, &error)) << error.toStdString();
  EXPECT_EQ(answerer.Answered(), 1);
  ASSERT_EQ(session.Streams().size(), 1u);
  EXPECT_EQ(session.Streams()[0].sourceType, 2u);  // a window
  EXPECT_EQ(session.Devices() & 3u, 3u);           // keyboard and pointer

  // The stream's frames show the window at their top-left pixel, the game
  // picture at (40, 60) of it exactly as the game renders it (the window
  // runs the quiet title screen of seed 1, which stands still).
  const int fd = session.OpenPipeWireRemote(&error);
  ASSERT_GE(fd, 0) << error.toStdString();
  StreamReader reader;
  ASSERT_TRUE(reader.Start(fd, session.Streams()[0].node, &error)) << error.toStdString();
  standin::Options options;
  options.randomPrompts = false;
  options.opponent = false;
  const Bitmap expected = standin::Game(options).Render();
  QImage frame;
  std::uint64_t number = 0;
  int differing = -1;
  // Frames come on damage only: the first frames may show the window before
  // it drew, and on a busy machine the stream can start after the window's
  // last paint and send nothing. Wait for a frame that shows the picture; a
  // quiet spell is ended by a trip to the lobby and back (the title is drawn
  // again, unchanged).
  for (int waited = 0; differing != 0 && waited < 30; waited += 3) {
    while (differing != 0 && reader.WaitFrame(number, 3000, &frame, &number))
      differing = DifferingPixels(frame, kPictureAt, expected);
    if (differing != 0) {
      Http("POST", "/control?do=goto&screen=1");
      QThread::msleep(200);
      Http("POST", "/control?do=goto&screen=0");
    }
  }
  ASSERT_FALSE(frame.isNull()) << "no frame from the window stream";
  EXPECT_EQ(differing, 0) << "of the game picture's pixels in a " << frame.width() << "x"
                          << frame.height() << " frame";
  if (const QString out = qEnvironmentVariable("CORVANE_WAYLAND_FRAME"); !out.isEmpty())
    frame.save(out);
}

// Each open prompt of the game is a top-level window titled as the prompt,
// its size the prompt's, and goes when the prompt closes.
TEST_F(WaylandDesktopTest, PromptsAreWindowsOfTheirOwn) {
  ASSERT_TRUE(WaitForWindow(20000).has_value());
  for (const standin::PromptKind kind : standin::kAllPrompts) {
    const int k = static_cast<int>(kind);
    const QString title = standin::TitleOf(kind);
    SCOPED_TRACE(title.toStdString());
    ASSERT_EQ(Http("POST", QString("/control?do=prompt&kind=%1").arg(k)), "ok");
    std::vector<ShellWindow> shown;
    for (int i = 0; i < 100 && shown.empty(); ++i) {
      QThread::msleep(100);
      shown = WindowsTitled(title);
    }
    ASSERT_EQ(shown.size(), 1u);
    const standin::PromptLayout& layout = standin::LayoutOf(kind);
    EXPECT_EQ(shown[0].frame.size(), QSize(layout.width, layout.height));
    ASSERT_EQ(Http("POST", QString("/control?do=close&kind=%1").arg(k)), "ok");
    for (int i = 0; i < 100 && !shown.empty(); ++i) {
      QThread::msleep(100);
      shown = WindowsTitled(title);
    }
    EXPECT_TRUE(shown.empty()) << "the prompt's window stayed";
  }
}

// A click sent through the portal's session at the stream's coordinates
// reaches the game: PLAY on the title screen opens the lobby.
TEST_F(WaylandDesktopTest, PortalClickReachesTheGame) {
  ASSERT_TRUE(WaitForWindow(20000).has_value());
  QString error;
  ConsentAnswerer answerer;
  ASSERT_TRUE(answerer.Start(&error)) << error.toStdString();
  PortalSession session;
  ASSERT_TRUE(session.Open(QString(), 60000, &error)) << error.toStdString();
  const quint32 node = session.Streams().at(0).node;

  const QJsonObject truth = Truth();
  ASSERT_EQ(truth["screen"].toInt(), 0);  // title
  const QJsonArray play = truth["clickRects"].toArray()[0].toArray();
  const double x = kPictureAt.x() + (play[0].toInt() + play[2].toInt()) / 2.0;
  const double y = kPictureAt.y() + (play[1].toInt() + play[3].toInt()) / 2.0;
  ASSERT_TRUE(session.PointerMotion(node, x, y, &error)) << error.toStdString();
  QThread::msleep(100);
  ASSERT_TRUE(session.PointerButton(kButtonLeft, true, &error)) << error.toStdString();
  QThread::msleep(100);
  ASSERT_TRUE(session.PointerButton(kButtonLeft, false, &error)) << error.toStdString();
  int screen = 0;
  for (int i = 0; i < 100 && screen == 0; ++i) {
    QThread::msleep(100);
    screen = Truth()["screen"].toInt();
  }
  EXPECT_EQ(screen, 1) << "PLAY at (" << x << ", " << y << ") of the stream did not open the lobby";
}

// The same consent from the program that runs beside a test.
TEST_F(WaylandDesktopTest, ConsentAnswererProgramAnswersTheDialog) {
  ASSERT_TRUE(WaitForWindow(20000).has_value());
  QProcess answerer;
  answerer.setProgram(HelperProgram("corvane-consent-answerer", CONSENT_ANSWERER_PATH));
  answerer.setArguments({"--once"});
  answerer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  answerer.start();
  ASSERT_TRUE(answerer.waitForStarted(10000));
  ASSERT_TRUE(answerer.waitForReadyRead(20000));
  EXPECT_EQ(QString::fromUtf8(answerer.readLine()).trimmed().toStdString(), "ready");
  PortalSession session;
  QString error;
  const bool opened = session.Open(QString(), 60000, &error);
  EXPECT_TRUE(opened) << error.toStdString();
  // --once: it ends after the first dialog it answered.
  // (waitForFinished is false for a process that already ended.)
  EXPECT_TRUE(answerer.state() == QProcess::NotRunning || answerer.waitForFinished(20000));
  EXPECT_EQ(QString::fromUtf8(answerer.readAll()).trimmed().toStdString(), "answered 1");
  if (answerer.state() != QProcess::NotRunning) answerer.kill();
  answerer.waitForFinished(5000);
}

// A ScreenCast session alone can skip its picker: the window granted in the
// permission store under a restore token is taken at once.
TEST_F(WaylandDesktopTest, SeededScreenCastSkipsThePicker) {
  ASSERT_TRUE(WaitForWindow(20000).has_value());
  QString error;
  // The portal takes only UUIDs as restore tokens.
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  ASSERT_TRUE(SeedScreenCastPermission(token, kAppId, kPageTitle, &error)) << error.toStdString();
  PortalSession session;
  ASSERT_TRUE(session.OpenScreenCast(token, 30000, &error)) << error.toStdString();
  ASSERT_EQ(session.Streams().size(), 1u);
  EXPECT_EQ(session.Streams()[0].sourceType, 2u);
}

}  // namespace
}  // namespace corvane::wayland

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
