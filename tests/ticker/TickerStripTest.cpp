// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <string>

#include "ticker/StatusBarTicker.h"
#include "ticker/TickerFiles.h"
#include "ticker/TickerWindow.h"

namespace corvane {
namespace {

using testing::DueEntry;
using testing::DueNow;
using testing::EntryLines;
using testing::LocalTime;
using testing::TickerWindow;

// The ticker is a unique_ptr so tests can destroy it early. It is declared after w_, so at
// teardown the ticker is destroyed before the window.
class TickerStripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ticker_ = std::make_unique<StatusBarTicker>();
    ticker_->Init(&w_.window, kIdTickerArea, "", {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"},
                  TickerWindow::kTextColour, TickerWindow::kBackgroundColour);
    // The clock reads now_ on each call, so tests move time by assigning to now_.
    ticker_->SetClock([this] { return now_; });
  }

  // Starts with file and shows the window, the way the program does.
  void Start(const std::string& file) {
    // StartWithText takes the file text directly and skips the download.
    ticker_->StartWithText(file);
    w_.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w_.window));
  }

  // Paints the strip once, at once.
  QString Repaint() {
    // repaint() paints right away. Each paint of scrolling text moves the scroll position by one
    // character, so ShownText reflects that paint.
    QWidget* strip = ticker_->Strip();
    EXPECT_NE(strip, nullptr);
    if (strip) strip->repaint();
    return ticker_->ShownText();
  }

  TickerWindow w_;
  std::time_t now_ = DueNow();
  std::unique_ptr<StatusBarTicker> ticker_;
};

TEST_F(TickerStripTest, DueNewsShowsInRedStripOverPlaceholder) {
  QSignalSpy finished(ticker_.get(), &StatusBarTicker::finished);
  Start(DueEntry("Hi") + DueEntry("there", "POGO"));
  EXPECT_EQ(ticker_->GetState(), StatusBarTicker::State::kShowing);
  EXPECT_EQ(ticker_->LastError(), "");
  EXPECT_EQ(ticker_->SelectedText(), "Hi ... there");
  QWidget* strip = ticker_->Strip();
  ASSERT_NE(strip, nullptr);
  // The strip takes the placeholder's place: same parent, the ticker area's geometry, and the
  // placeholder hidden.
  EXPECT_EQ(strip->parentWidget(), &w_.window);
  EXPECT_EQ(strip->geometry(), TickerWindow::TickerArea());
  EXPECT_TRUE(strip->isVisible());
  EXPECT_TRUE(w_.placeholder->isHidden());
  EXPECT_TRUE(strip->autoFillBackground());
  EXPECT_EQ(strip->palette().color(QPalette::Window), QColor(255, 0, 0));

  const QImage picture = strip->grab().toImage();
  // The top-right pixel shows only the red background.
  EXPECT_EQ(picture.pixelColor(picture.width() - 1, 0), QColor(255, 0, 0));
  // Antialiased white text has few pure white pixels, so this looks for red 255 with green and
  // blue above 200.
  bool white = false;  // the text is white on red: some pixels are nearly white
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      white = white ||
              (picture.pixelColor(x, y).red() == 255 && picture.pixelColor(x, y).green() > 200 &&
               picture.pixelColor(x, y).blue() > 200);
  EXPECT_TRUE(white);
  // finished is not emitted while news is showing.
  EXPECT_EQ(finished.count(), 0);
}

// Text narrow enough for the strip stays at scroll position 0 on every paint.
TEST_F(TickerStripTest, TextThatFitsDoesNotMove) {
  Start(DueEntry("Hi"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Repaint(), "Hi");
    EXPECT_EQ(ticker_->ScrollPosition(), 0u);
  }
}

TEST_F(TickerStripTest, LongTextScrollsByOneCharacterPerRepaintAndWraps) {
  const QString text = QStringLiteral(
      "Shuffle Bump tournament tonight at nine: bring your best shots and your luckiest puck");
  Start(DueEntry(text.toStdString()));
  // Each paint is compared against the position it started from, because showing the window may
  // already have painted.
  const std::size_t start = ticker_->ScrollPosition();  // showing the window may have painted
  bool wrapped = false;
  for (int i = 0; i < text.size(); ++i) {
    // from wraps modulo the text length. With start 0, at i = len - 1 the strip begins with the
    // last character and then " ... " and the whole text again.
    const std::size_t from = (start + i) % text.size();
    const QString shown = Repaint();
    ASSERT_TRUE(shown.startsWith(text.mid(from))) << i;
    // Shown text longer than the remaining tail means the strip was filled by wrapping round to
    // the start.
    if (shown.size() > text.size() - static_cast<int>(from)) {
      EXPECT_EQ(shown, text.mid(from) + " ... " + text);
      wrapped = true;
    }
    EXPECT_EQ(ticker_->ScrollPosition(), (from + 1) % text.size());
  }
  EXPECT_TRUE(wrapped);
  // After exactly one paint per character the position is back where it began.
  EXPECT_EQ(ticker_->ScrollPosition(), start);
}

TEST_F(TickerStripTest, Utf8TextScrollsByCharacterOtherBytesReadAsLatin1) {
  const char* const utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e aus K\xC3\xB6ln zum gro\xC3\x9F"
      "en Finale am Wochenende";
  Start(DueEntry(utf8));
  const QString text = QString::fromUtf8(utf8);
  for (int i = 0; i < 3; ++i) {
    const std::size_t from = ticker_->ScrollPosition();
    // The scroll position indexes the decoded QString, not the bytes, so a multi-byte UTF-8
    // sequence counts as one step.
    EXPECT_TRUE(Repaint().startsWith(text.mid(static_cast<qsizetype>(from)))) << i;
  }

  StatusBarTicker latin1;
  latin1.Init(&w_.window, kIdTickerArea, "", {"ALL"}, TickerWindow::kTextColour,
              TickerWindow::kBackgroundColour);
  latin1.SetClock(DueNow);
  // A file that is not valid UTF-8 is read as Latin-1, so the single byte 0xE9 gives the same
  // character as its two-byte UTF-8 form below.
  latin1.StartWithText(DueEntry("Caf\xE9"));
  ASSERT_NE(latin1.Strip(), nullptr);
  latin1.Strip()->repaint();
  EXPECT_EQ(latin1.ShownText(), QString::fromUtf8("Caf\xC3\xA9"));
}

TEST_F(TickerStripTest, ShownForDurationPlusOneSecondThenDestroyed) {
  QSignalSpy finished(ticker_.get(), &StatusBarTicker::finished);
  // Duration 2 seconds. The strip survives ticks 0 and 1 and is destroyed on the third call.
  Start(DueEntry("A", "ALL", 2));
  const QPointer<QWidget> strip = ticker_->Strip();
  ASSERT_TRUE(strip);
  ticker_->OnSelectionTimer();  // tick 0
  ticker_->OnSelectionTimer();  // tick 1
  EXPECT_TRUE(strip);
  EXPECT_EQ(ticker_->SelectedText(), "A");
  EXPECT_EQ(ticker_->TickCount(), 2);
  ticker_->OnSelectionTimer();  // tick 2: duration over
  EXPECT_FALSE(strip);
  EXPECT_EQ(ticker_->Strip(), nullptr);
  EXPECT_EQ(ticker_->GetState(), StatusBarTicker::State::kEnded);
  ASSERT_EQ(finished.count(), 1);
  // 0 marks a normal end; the failure tests see 1.
  EXPECT_EQ(finished[0][0].toInt(), 0);
  EXPECT_EQ(ticker_->LastError(), "");

  // It does not come back.
  ticker_->OnSelectionTimer();
  ticker_->OnRepaintTimer();
  EXPECT_EQ(ticker_->Strip(), nullptr);
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(TickerStripTest, NothingDueAtStartNeverAppearsAndEndsAtFirstTick) {
  QSignalSpy finished(ticker_.get(), &StatusBarTicker::finished);
  // The first entry is not yet due and the second has a keyword outside the ticker's list, so
  // nothing is selectable.
  now_ = LocalTime(2019, 5, 1, 8, 0);  // an hour before the news
  Start(DueEntry("not yet") + DueEntry("wrong keyword", "NEWS"));
  const QPointer<QWidget> strip = ticker_->Strip();
  ASSERT_TRUE(strip);
  // The strip exists but stays hidden until there is something to show.
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(ticker_->GetState(), StatusBarTicker::State::kShowing);
  // The first selection tick that finds nothing due ends the ticker with a normal finish.
  ticker_->OnSelectionTimer();
  EXPECT_FALSE(strip);
  EXPECT_EQ(ticker_->GetState(), StatusBarTicker::State::kEnded);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 0);
}

TEST_F(TickerStripTest, ItemFallingDueAfterEmptyStartIsShown) {
  // One second before the entry's window opens; after now_ += 1 the entry is due, so the window's
  // start is inclusive.
  now_ = LocalTime(2019, 5, 1, 9, 0) - 1;
  Start(DueEntry("A"));
  QWidget* strip = ticker_->Strip();
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isHidden());
  now_ += 1;
  ticker_->OnSelectionTimer();
  // The same strip widget is reused and made visible; it is not replaced.
  ASSERT_EQ(ticker_->Strip(), strip);
  EXPECT_TRUE(strip->isVisible());
  EXPECT_EQ(ticker_->SelectedText(), "A");
}

TEST_F(TickerStripTest, TimersRepaintAndSelect) {
  // 200 characters do not fit, so the real repaint timer has to scroll them. Both waits use the
  // live timers, up to 10 s each.
  Start(DueEntry(std::string(200, 'W')));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticker_->ScrollPosition() >= 2; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticker_->TickCount() >= 1; }, 10000));
}

TEST_F(TickerStripTest, ParentWindowDestroyedEndsTicker) {
  QSignalSpy finished(ticker_.get(), &StatusBarTicker::finished);
  auto window = std::make_unique<TickerWindow>();
  // Init again onto a window the test owns, so the test can destroy it while the ticker lives.
  ticker_->Init(&window->window, kIdTickerArea, "", {"ALL"}, TickerWindow::kTextColour,
                TickerWindow::kBackgroundColour);
  ticker_->StartWithText(DueEntry("A"));
  ASSERT_NE(ticker_->Strip(), nullptr);
  // Destroying the window takes the child strip with it. The ticker notices, ends, and emits
  // finished once.
  window.reset();
  EXPECT_EQ(ticker_->Strip(), nullptr);
  EXPECT_EQ(ticker_->GetState(), StatusBarTicker::State::kEnded);
  ASSERT_EQ(finished.count(), 1);
  // Timer calls after that must not touch the destroyed strip.
  ticker_->OnSelectionTimer();
  ticker_->OnRepaintTimer();
}

TEST_F(TickerStripTest, TickerDestroyedTakesItsStrip) {
  Start(DueEntry("A"));
  const QPointer<QWidget> strip = ticker_->Strip();
  ASSERT_TRUE(strip);
  // The strip is destroyed with the ticker, so the window can repaint without it.
  ticker_.reset();
  EXPECT_FALSE(strip);
  w_.window.repaint();
}

// One file or setup that must fail: the file text, the control id to look up, whether a parent
// window is given, the placeholder size, and the expected error.
struct FailureCase {
  const char* name;
  std::string file;
  int controlId;
  bool withParent;
  QSize placeholderSize;
  const char* error;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class TickerFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Each case uses a window and ticker of its own instead of the fixture.
TEST_P(TickerFailureTest, EndsQuietlyWithLastError) {
  const FailureCase& c = GetParam();
  TickerWindow w;
  w.placeholder->resize(c.placeholderSize);
  StatusBarTicker ticker;
  ticker.Init(c.withParent ? &w.window : nullptr, c.controlId, "", {"ALL"},
              TickerWindow::kTextColour, TickerWindow::kBackgroundColour);
  ticker.SetClock(DueNow);
  QSignalSpy finished(&ticker, &StatusBarTicker::finished);
  ticker.StartWithText(c.file);
  EXPECT_EQ(ticker.LastError(), c.error);
  EXPECT_EQ(ticker.GetState(), StatusBarTicker::State::kEnded);
  EXPECT_EQ(ticker.Strip(), nullptr);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_EQ(finished[0][0].toInt(), 1);
  // Nothing was added to the window.
  EXPECT_EQ(w.window.findChildren<QWidget*>().size(), 2);

  // Init empties the last error; a finished ticker does not start again.
  ticker.Init(&w.window, kIdTickerArea, "", {"ALL"}, TickerWindow::kTextColour,
              TickerWindow::kBackgroundColour);
  // Init clears the last error, but the ticker stays ended: neither StartThread nor StartWithText
  // runs again, and finished stays at one.
  EXPECT_EQ(ticker.LastError(), "");
  ticker.StartThread();
  ticker.StartWithText(DueEntry("A"));
  EXPECT_EQ(finished.count(), 1);
}

// A non-empty placeholder size for every case except EmptyPlaceholder, which uses zero width.
const QSize kArea(71, 14);
using namespace std::string_literals;

// The "\0"s literals make a std::string that keeps the NUL byte, where a plain char pointer would
// stop at it. Both NUL cases and BadDateFirst expect kErrorEmpty even though a valid entry
// follows. Control id 999 finds no placeholder, and so does a null parent.
INSTANTIATE_TEST_SUITE_P(
    Cases, TickerFailureTest,
    ::testing::Values(FailureCase{"EmptyFile", "", kIdTickerArea, true, kArea,
                                  StatusBarTicker::kErrorEmpty},
                      FailureCase{"BlankLines", "\r\n\r\n\n", kIdTickerArea, true, kArea,
                                  StatusBarTicker::kErrorEmpty},
                      FailureCase{"NulFirst", "\0"s + DueEntry("A"), kIdTickerArea, true, kArea,
                                  StatusBarTicker::kErrorEmpty},
                      FailureCase{"NulInsideFirstEntry", "5/1/2019 9:00\n\0"s + DueEntry("A"),
                                  kIdTickerArea, true, kArea, StatusBarTicker::kErrorEmpty},
                      FailureCase{"FourLines", "5/1/2019 9:00\n5/1/2019 9:00\n5\nALL\n",
                                  kIdTickerArea, true, kArea, StatusBarTicker::kErrorEmpty},
                      FailureCase{"BadDateFirst", "20190501\n" + DueEntry("A"), kIdTickerArea, true,
                                  kArea, StatusBarTicker::kErrorEmpty},
                      FailureCase{"NoPlaceholder", DueEntry("A"), 999, true, kArea,
                                  StatusBarTicker::kErrorNoPlaceholder},
                      FailureCase{"NoParent", DueEntry("A"), kIdTickerArea, false, kArea,
                                  StatusBarTicker::kErrorNoPlaceholder},
                      FailureCase{"EmptyPlaceholder", DueEntry("A"), kIdTickerArea, true,
                                  QSize(0, 14), StatusBarTicker::kErrorPlaceholderSize}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

}  // namespace
}  // namespace corvane
