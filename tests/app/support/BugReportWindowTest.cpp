// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The "Send Bug Report" window: one at a time, what the report says, the
// prefilled web form's address, and the screenshot that is taken only on
// request.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

#include "app/support/BugReportWindow.h"
#include "app/support/QtTestEnvironment.h"
#include "app/support/SupportCalls.h"
#include "app/support/Version.h"
#include "model/TableModel.h"
#include "platform/virtual/VirtualDesktop.h"
#include "screen/GameScreen.h"

namespace corvane {
namespace {

QList<BugReportWindow*> ReportWindows() {
  QList<BugReportWindow*> found;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* report = qobject_cast<BugReportWindow*>(w);
    if (report && report->isVisible()) found.append(report);
  }
  return found;
}

QString Decoded(const QUrl& url, const QString& key) {
  return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

using BugReportTest = SupportFixture;

TEST_F(BugReportTest, WithoutGameWindowOneWindowAtATime) {
  BugReport("hlpmenu", kNoWindow);
  QList<BugReportWindow*> windows = ReportWindows();
  ASSERT_EQ(windows.size(), 1);
  BugReportWindow* window = windows[0];
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Send Bug Report"));
  EXPECT_TRUE(window->isWindow());
  EXPECT_FALSE(window->isModal());
  EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(QApplication::applicationName(), QStringLiteral("corvane"));

  const QString preview =
      window->findChild<QPlainTextEdit*>(QStringLiteral("preview"))->toPlainText();
  EXPECT_TRUE(preview.contains(QStringLiteral("no game window"))) << preview.toStdString();
  EXPECT_TRUE(preview.contains(QStringLiteral("Reported from: hlpmenu")));
  EXPECT_TRUE(preview.contains(
      QStringLiteral("Program: Corvane %1").arg(QString::fromLatin1(kProgramVersion))));
  auto* screenshot = window->findChild<QCheckBox*>(QStringLiteral("attachScreenshot"));
  EXPECT_FALSE(screenshot->isChecked());
  EXPECT_FALSE(screenshot->isEnabled());
  EXPECT_TRUE(opened_.isEmpty());  // nothing goes to the browser by itself

  // A second call raises the same window.
  BugReport("hlpmenu", kNoWindow);
  windows = ReportWindows();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows[0], window);

  // Once closed (and deleted), the next call opens a new one.
  window->findChild<QPushButton*>(QStringLiteral("close"))->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(ReportWindows().isEmpty());
  BugReport("hlpmenu", kNoWindow);
  EXPECT_EQ(ReportWindows().size(), 1);
}

TEST_F(BugReportTest, OpenReportFillsTheWebForm) {
  BugReport("hlpmenu", kNoWindow);
  ASSERT_EQ(ReportWindows().size(), 1);
  BugReportWindow* window = ReportWindows()[0];
  const QString text = QStringLiteral("Puck stuck & lost #3 + more\nsecond line");
  window->findChild<QPlainTextEdit*>(QStringLiteral("whatHappened"))->setPlainText(text);
  EXPECT_TRUE(
      window->findChild<QPlainTextEdit*>(QStringLiteral("preview"))->toPlainText().contains(text));

  window->findChild<QPushButton*>(QStringLiteral("openReport"))->click();
  ASSERT_EQ(opened_.size(), 1);
  const QUrl url = opened_[0];
  EXPECT_EQ(url.scheme(), QStringLiteral("https"));
  EXPECT_EQ(url.host(), QStringLiteral("github.com"));
  EXPECT_EQ(url.path(), QStringLiteral("/corvane/corvane/issues/new"));
  EXPECT_EQ(Decoded(url, QStringLiteral("title")),
            QStringLiteral("Bug report: Puck stuck & lost #3 + more"));
  const QString body = Decoded(url, QStringLiteral("body"));
  EXPECT_TRUE(body.contains(text));
  // The full version of the build (the title shows major.minor only).
  EXPECT_TRUE(body.contains(
      QStringLiteral("Program: Corvane %1\n").arg(QString::fromLatin1(kProgramVersion))));
  EXPECT_TRUE(QString::fromLatin1(kProgramVersion).startsWith(QStringLiteral("1.0.")));
  EXPECT_EQ(body, window->ReportBody());
}

TEST(BugReportUrlTest, SpecialCharactersSurvive) {
  const QString texts[] = {
      QStringLiteral("a & b=c"),
      QStringLiteral("#hash and ?question"),
      QStringLiteral("1 + 1 = 2"),
      QStringLiteral("line one\nline two\r\n\ttabbed"),
      QStringLiteral("100% sure, %20 stays"),
      QStringLiteral("caf\u00E9 \u2713 \U0001F3D2"),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    const QUrl url = BugReportUrl(text, text);
    ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
    EXPECT_EQ(Decoded(url, QStringLiteral("title")), text);
    EXPECT_EQ(Decoded(url, QStringLiteral("body")), text);
    // The encoded query has one separator and nothing a server could take
    // for a fragment, a space or a line end.
    const QByteArray query =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemovePath);
    EXPECT_EQ(query.count('&'), 1) << query.constData();
    for (char c : {'#', '+', ' ', '\n', '\r'})
      EXPECT_EQ(query.count(c), 0) << c;
  }
}

TEST(BugReportUrlTest, LongReportsAreShortened) {
  const QString longText(20000, QLatin1Char('x'));
  const QString body = Decoded(BugReportUrl(QStringLiteral("t"), longText), QStringLiteral("body"));
  EXPECT_LE(body.size(), kReportBodyMaxChars);
  EXPECT_TRUE(body.endsWith(QStringLiteral("shortened]")));

  // The description gives way; the facts stay.
  BugReportFacts facts;
  facts.source = QStringLiteral("hlpmenu");
  facts.layoutKind = 3;
  const QString report = BugReportBody(facts, longText, {});
  EXPECT_LE(report.size(), kReportBodyMaxChars);
  EXPECT_TRUE(report.contains(QStringLiteral("shortened]")));
  EXPECT_TRUE(report.endsWith(QStringLiteral("Layout kind: 3\n")));
}

// A game window on the virtual desktop that counts how often it is drawn
// (the desktop draws a window for every capture that composes it).
class CountingClient : public VirtualWindowClient {
 public:
  void Paint(Bitmap& surface) override {
    ++paints;
    for (int y = 0; y < surface.Height(); ++y)
      for (int x = 0; x < surface.Width(); ++x)
        surface.Set(x, y, 0x2080C0);
  }
  int paints = 0;
};

TEST_F(BugReportTest, ScreenshotOnlyWhenAskedFor) {
  VirtualDesktop desktop;
  PlatformScope scope(desktop);
  CountingClient client;
  const WindowId game =
      desktop.AddWindow("Shuffle Bump - Browser", "browser", {100, 50, 500, 350}, &client);
  const std::string savedState = ScreenState;
  const int savedKind = LayoutKind;
  ScreenState = "X.........X........";
  LayoutKind = 3;

  BugReport("hlpmenu", game);
  ASSERT_EQ(ReportWindows().size(), 1);
  BugReportWindow* window = ReportWindows()[0];
  auto* screenshot = window->findChild<QCheckBox*>(QStringLiteral("attachScreenshot"));
  auto* note = window->findChild<QLabel*>(QStringLiteral("screenshotNote"));
  auto* preview = window->findChild<QPlainTextEdit*>(QStringLiteral("preview"));
  EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("400 x 300 pixels")));
  EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Screen state: X.........X........")));
  EXPECT_TRUE(preview->toPlainText().contains(QStringLiteral("Layout kind: 3")));
  ScreenState = savedState;
  LayoutKind = savedKind;

  // Unchecked: no capture, no file, nothing about a screenshot.
  EXPECT_TRUE(screenshot->isEnabled());
  EXPECT_FALSE(screenshot->isChecked());
  window->findChild<QPushButton*>(QStringLiteral("openReport"))->click();
  EXPECT_EQ(client.paints, 0);
  EXPECT_TRUE(window->ScreenshotPath().isEmpty());
  EXPECT_FALSE(window->ReportBody().contains(QStringLiteral("Screenshot")));
  EXPECT_TRUE(QDir(TestCacheFolder())
                  .entryList({QStringLiteral("bug-report-*.png")}, QDir::Files)
                  .isEmpty());

  // Checked: the game window is captured and saved as PNG in the cache
  // folder; the user is told where, the report only names the file.
  screenshot->click();
  EXPECT_GT(client.paints, 0);
  const QString path = window->ScreenshotPath();
  ASSERT_FALSE(path.isEmpty());
  EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(TestCacheFolder()).absoluteFilePath());
  const QImage image(path, "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(400, 300));
  EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFFu, 0x2080C0u);
  EXPECT_TRUE(note->text().contains(QDir::toNativeSeparators(path)));
  EXPECT_FALSE(note->isHidden());
  const QString body = window->ReportBody();
  EXPECT_TRUE(body.contains(QFileInfo(path).fileName()));
  EXPECT_FALSE(body.contains(QFileInfo(path).absolutePath()));

  // Unchecked again: the report no longer mentions it.
  screenshot->click();
  EXPECT_TRUE(window->ScreenshotPath().isEmpty());
  EXPECT_FALSE(window->ReportBody().contains(QStringLiteral("Screenshot")));
  EXPECT_TRUE(note->isHidden());
  QFile::remove(path);

  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace corvane
