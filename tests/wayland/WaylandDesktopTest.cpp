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
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>
#include <QUuid>
#include <cstdio>

#include "wayland/Consent.h"
#include "wayland/GnomeShell.h"
#include "wayland/PortalSession.h"

namespace corvane::wayland {
namespace {

constexpr const char* kPageTitle = "Shuffle Bump - Pogo.com Games";
constexpr const char* kAppId = "corvane-standin-window.desktop";

// A helper program: from the harness's copy when it made one (a build
// tree the desktop's user cannot read), else the build tree's.
QString Tool(const char* name, const char* built) {
  const QString copied = qEnvironmentVariable("CORVANE_WAYLAND_BIN") + '/' + name;
  if (!qEnvironmentVariableIsEmpty("CORVANE_WAYLAND_BIN") && QFileInfo(copied).isExecutable())
    return copied;
  return built;
}

class WaylandDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    if (!InTestDesktop(&why)) GTEST_SKIP() << why.toStdString();
    window_.setProgram(Tool("standin-window", STANDIN_WINDOW_PATH));
    window_.setArguments({"--port", "0", "--quiet"});
    window_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window_.start();
    ASSERT_TRUE(window_.waitForStarted(10000)) << window_.program().toStdString();
    ASSERT_TRUE(window_.waitForReadyRead(20000));
    const QString line = QString::fromUtf8(window_.readLine()).trimmed();
    ASSERT_TRUE(line.startsWith("standin-window: http://127.0.0.1:")) << line.toStdString();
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

  QProcess window_;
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
  ConsentAnswerer answerer([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
  ASSERT_TRUE(answerer.Start(&error)) << error.toStdString();
  PortalSession session;
  ASSERT_TRUE(session.Open(QString(), 60000, &error)) << error.toStdString();
  EXPECT_EQ(answerer.Answered(), 1);
  ASSERT_EQ(session.Streams().size(), 1u);
  EXPECT_EQ(session.Streams()[0].sourceType, 2u);  // a window
  EXPECT_EQ(session.Devices() & 3u, 3u);           // keyboard and pointer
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
