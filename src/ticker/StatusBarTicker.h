// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// StatusBarTicker: the news line at the right end of the main window's
// status bar. It downloads the news file once, keeps the entries that parse
// (see TickerText.h), and shows the due ones in a red strip over a hidden
// placeholder control: every 150 ms the strip repaints and a text wider than
// the strip scrolls by one character; every second the due entries are chosen
// again. When none is due any more the strip is destroyed for the rest of
// the run.
//
// Use (the main window owns one as a member; its initialisation does):
//   ticker.Init(this, kIdTickerArea, NewsTickerUrl(),
//               {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"},
//               MakeColorRef(255, 255, 255), MakeColorRef(255, 0, 0));
//   if (!controlHeld) ticker.StartThread();
//
// Threads: everything here lives on the GUI thread and must be called from
// it. The download runs asynchronously (Qt Network), so the window never
// waits for the network; the file is small (at most kMaxFileSize bytes) and
// is parsed when the download completes. The file is kept in memory, never
// written to disk.
//
// Failures are quiet: the ticker ends, LastError() says why, finished(1) is
// emitted and the main window goes on without a news line.

#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "image/Bitmap.h"
#include "ticker/TickerText.h"

class QNetworkAccessManager;

namespace corvane {

class StatusBarTicker : public QObject {
  Q_OBJECT

 public:
  // The last-error texts.
  static constexpr const char* kErrorDownload = "Failed to download ticker file";
  // Kept for completeness: the file is read from memory, so opening it
  // cannot fail.
  static constexpr const char* kErrorOpen = "Failed to open ticker file";
  static constexpr const char* kErrorEmpty = "Ticker file is empty";
  static constexpr const char* kErrorNoPlaceholder = "Wrong resource ID or window handle";
  static constexpr const char* kErrorPlaceholderSize = "Failed to get size of the status bar";
  // Kept for completeness: creating the strip widget cannot fail.
  static constexpr const char* kErrorCreateStrip = "Failed to create ticker window";

  // Download limits: a news file is a few five-line items.
  static constexpr qint64 kMaxFileSize = 64 * 1024;
  static constexpr int kMaxRedirects = 5;
  static constexpr std::chrono::milliseconds kDefaultTimeout{15000};

  static constexpr std::chrono::milliseconds kRepaintPeriod{150};
  static constexpr std::chrono::milliseconds kSelectionPeriod{1000};

  enum class State {
    kNotStarted,
    kDownloading,
    kShowing,  // the strip exists (hidden while nothing was due at the start)
    kEnded,    // finished() was emitted
  };

  explicit StatusBarTicker(QObject* owner = nullptr);
  ~StatusBarTicker() override;
  StatusBarTicker(const StatusBarTicker&) = delete;
  StatusBarTicker& operator=(const StatusBarTicker&) = delete;

  // Stores the values and empties the last-error text. parentWindow holds the
  // placeholder control (object name ControlName(controlId)) whose rectangle
  // the strip covers.
  void Init(QWidget* parentWindow, int controlId, std::string address,
            std::vector<std::string> keywords, ColorRef textColour, ColorRef backgroundColour);

  // Starts the download; when it has arrived, parses it and shows the strip.
  // Only the first call of a run does anything.
  void StartThread();

  // Goes on as if fileBytes had just been downloaded (tests, and callers
  // that have the news file at hand). Only from the not-started state.
  void StartWithText(std::string_view fileBytes);

  const std::string& LastError() const { return lastError_; }
  State GetState() const { return state_; }

  // The strip while it exists, else null.
  QWidget* Strip() const { return strip_; }
  // The text of the due entries, as chosen by the last selection.
  const std::string& SelectedText() const { return selected_; }
  // What the last repaint drew (from the scroll position on, possibly
  // followed by the separator and the text's start).
  const QString& ShownText() const { return shown_; }
  std::size_t ScrollPosition() const { return scrollPos_; }
  // Number of one-second selections made since the strip appeared.
  int TickCount() const { return tick_; }

  // ---- For tests --------------------------------------------------------
  // The clock of the selection (default: the current time).
  void SetClock(std::function<std::time_t()> now);
  // Download deadline (default kDefaultTimeout): no data for that long, or
  // the whole download taking longer, fails it.
  void SetDownloadTimeout(std::chrono::milliseconds timeout);
  // Certificates trusted in addition to the system's (a test server's
  // self-signed certificate). Verification stays on.
  void AddCaCertificates(const QList<QSslCertificate>& certificates);
  // The timers' handlers, public so that tests can drive them without
  // waiting: a repaint request, and the one-second selection.
  void OnRepaintTimer();
  void OnSelectionTimer();

 signals:
  // The ticker has ended: 0 after showing its news (or none), 1 when it gave
  // up (LastError() says why).
  void finished(int code);

 private:
  friend class TickerStrip;

  void OnReplyData();
  void OnReplyFinished();
  void AbortDownload();
  void ProcessFile(std::string_view bytes);
  void CreateStrip();
  void SetSelected(std::string text);
  void Paint(QWidget& strip);
  void Fail(const char* text);
  void End(int code);

  // Set by Init.
  QPointer<QWidget> parent_;
  int controlId_ = 0;
  std::string address_;
  std::vector<std::string> keywords_;
  ColorRef textColour_ = MakeColorRef(255, 255, 255);
  ColorRef backgroundColour_ = MakeColorRef(255, 0, 0);
  std::string lastError_;

  State state_ = State::kNotStarted;
  std::function<std::time_t()> clock_;
  std::chrono::milliseconds timeout_ = kDefaultTimeout;
  QList<QSslCertificate> extraCa_;

  // The download.
  QNetworkAccessManager* network_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QByteArray body_;
  QTimer deadline_;

  // The strip.
  std::vector<TickerEntry> entries_;
  QPointer<QWidget> strip_;
  QTimer repaintTimer_;
  QTimer selectionTimer_;
  int tick_ = 0;
  std::string selected_;
  QString text_;  // selected_ decoded
  std::size_t scrollPos_ = 0;
  QString shown_;
  // How much of text_ fits, for the text, width and font it was measured with.
  int fit_ = 0;
  bool fitValid_ = false;
  int fitWidth_ = 0;
  QString fitFont_;
};

}  // namespace corvane
