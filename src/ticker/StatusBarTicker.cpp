// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "ticker/StatusBarTicker.h"

#include <QByteArrayView>
#include <QColor>
#include <QFontMetrics>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPalette>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QUrl>
#include <QWidget>

#include <utility>

#include "skin/ControlIds.h"

namespace corvane {

// The strip: a plain child widget whose background is filled with the
// background colour and whose text the ticker paints.
class TickerStrip : public QWidget {
 public:
  TickerStrip(StatusBarTicker* ticker, QWidget* parent) : QWidget(parent), ticker_(ticker) {}

 protected:
  void paintEvent(QPaintEvent*) override { ticker_->Paint(*this); }

 private:
  StatusBarTicker* ticker_;
};

namespace {

QColor ToQColor(ColorRef c) {
  return QColor(ColorRefRed(c), ColorRefGreen(c), ColorRefBlue(c));
}

// The news file's text as UTF-8 when it is valid UTF-8, else byte for byte
// as Latin-1 (older files were written in a Windows code page).
QString DecodeText(const std::string& bytes) {
  const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(view);
  if (utf8.hasError()) text = QString::fromLatin1(view);
  return text;
}

// How many characters of text, from its start, fit in width pixels. Widths
// of prefixes grow with their length, so a binary search finds the count.
int FitCount(const QFontMetrics& metrics, const QString& text, int width) {
  if (metrics.horizontalAdvance(text) <= width) return static_cast<int>(text.size());
  int lo = 0;
  int hi = static_cast<int>(text.size());
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (metrics.horizontalAdvance(text, mid) <= width) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

bool IsHttpStatusOk(const QNetworkReply& reply) {
  const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid()) return false;
  const int code = status.toInt();
  return code >= 200 && code < 300;
}

}  // namespace

StatusBarTicker::StatusBarTicker(QObject* owner)
    : QObject(owner), clock_([] { return std::time(nullptr); }) {
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this, &StatusBarTicker::AbortDownload);
  connect(&repaintTimer_, &QTimer::timeout, this, &StatusBarTicker::OnRepaintTimer);
  connect(&selectionTimer_, &QTimer::timeout, this, &StatusBarTicker::OnSelectionTimer);
}

StatusBarTicker::~StatusBarTicker() {
  if (reply_) {
    disconnect(reply_, nullptr, this, nullptr);
    reply_->abort();
  }
  // The strip paints through this object: it must not outlive it.
  if (strip_) {
    disconnect(strip_, nullptr, this, nullptr);
    delete strip_;
  }
}

void StatusBarTicker::Init(QWidget* parentWindow, int controlId, std::string address,
                           std::vector<std::string> keywords, ColorRef textColour,
                           ColorRef backgroundColour) {
  parent_ = parentWindow;
  controlId_ = controlId;
  address_ = std::move(address);
  keywords_ = std::move(keywords);
  textColour_ = textColour;
  backgroundColour_ = backgroundColour;
  lastError_.clear();
}

void StatusBarTicker::SetClock(std::function<std::time_t()> now) {
  clock_ = std::move(now);
}

void StatusBarTicker::SetDownloadTimeout(std::chrono::milliseconds timeout) {
  timeout_ = timeout;
}

void StatusBarTicker::AddCaCertificates(const QList<QSslCertificate>& certificates) {
  extraCa_ += certificates;
}

void StatusBarTicker::StartThread() {
  if (state_ != State::kNotStarted) return;
  state_ = State::kDownloading;

  const QUrl url(QString::fromStdString(address_), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
    Fail(kErrorDownload);
    return;
  }

  if (!network_) network_ = new QNetworkAccessManager(this);
  QNetworkRequest request(url);
  // Redirects only to addresses at least as safe (never from https to http),
  // and only a few of them.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setMaximumRedirectsAllowed(kMaxRedirects);
  request.setTransferTimeout(static_cast<int>(timeout_.count()));
  // Always the server's current file, never a cached copy.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setRawHeader("Cache-Control", "no-cache");
  if (!extraCa_.isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(extraCa_);
    request.setSslConfiguration(ssl);
  }

  body_.clear();
  reply_ = network_->get(request);
  connect(reply_, &QIODevice::readyRead, this, &StatusBarTicker::OnReplyData);
  connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
    if (received > kMaxFileSize || total > kMaxFileSize) AbortDownload();
  });
  connect(reply_, &QNetworkReply::finished, this, &StatusBarTicker::OnReplyFinished);
  // The transfer timeout catches a server that stops sending; this one also
  // catches one that sends too slowly.
  deadline_.start(timeout_);
}

void StatusBarTicker::StartWithText(std::string_view fileBytes) {
  if (state_ != State::kNotStarted) return;
  ProcessFile(fileBytes);
}

void StatusBarTicker::OnReplyData() {
  if (!reply_) return;
  body_ += reply_->readAll();
  if (body_.size() > kMaxFileSize) AbortDownload();
}

// Aborting finishes the reply at once (OnReplyFinished runs inside abort()),
// with an error that fails the download.
void StatusBarTicker::AbortDownload() {
  if (reply_) reply_->abort();
}

void StatusBarTicker::OnReplyFinished() {
  QNetworkReply* reply = reply_;
  if (!reply) return;
  reply_ = nullptr;
  deadline_.stop();
  disconnect(reply, nullptr, this, nullptr);
  reply->deleteLater();

  if (reply->error() == QNetworkReply::NoError && IsHttpStatusOk(*reply)) {
    body_ += reply->readAll();
  } else {
    body_.clear();
  }
  const QByteArray bytes = std::exchange(body_, QByteArray());
  if (reply->error() != QNetworkReply::NoError || !IsHttpStatusOk(*reply) ||
      bytes.size() > kMaxFileSize) {
    Fail(kErrorDownload);
    return;
  }
  ProcessFile(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void StatusBarTicker::ProcessFile(std::string_view bytes) {
  ParseTickerText(TickerTextBeforeNul(bytes), entries_);
  if (entries_.empty()) {
    Fail(kErrorEmpty);
    return;
  }
  CreateStrip();
}

void StatusBarTicker::CreateStrip() {
  QWidget* placeholder = parent_ ? parent_->findChild<QWidget*>(ControlName(controlId_)) : nullptr;
  if (!placeholder) {
    Fail(kErrorNoPlaceholder);
    return;
  }
  const QRect area(placeholder->mapTo(parent_.data(), QPoint(0, 0)), placeholder->size());
  if (area.isEmpty()) {
    Fail(kErrorPlaceholderSize);
    return;
  }

  // A widget of its own over the placeholder's rectangle (the placeholder
  // stays as it is), hidden until something is due.
  auto* strip = new TickerStrip(this, parent_.data());
  strip->hide();
  strip->setGeometry(area);
  strip->setCursor(Qt::ArrowCursor);
  QPalette palette = strip->palette();
  palette.setColor(QPalette::Window, ToQColor(backgroundColour_));
  strip->setPalette(palette);
  strip->setAutoFillBackground(true);
  strip->raise();
  strip_ = strip;
  // Destroyed with its parent window: the ticker ends with it.
  connect(strip, &QObject::destroyed, this, [this] {
    strip_ = nullptr;
    End(0);
  });

  state_ = State::kShowing;
  tick_ = 0;
  scrollPos_ = 0;
  shown_.clear();
  std::string text;
  SelectTickerText(entries_, keywords_, 0, clock_(), text);
  SetSelected(std::move(text));
  if (!selected_.empty()) {
    strip->show();
    strip->update();
  }
  repaintTimer_.start(kRepaintPeriod);
  selectionTimer_.start(kSelectionPeriod);
}

void StatusBarTicker::SetSelected(std::string text) {
  if (text == selected_) return;
  selected_ = std::move(text);
  text_ = DecodeText(selected_);
  fitValid_ = false;
}

void StatusBarTicker::OnRepaintTimer() {
  if (strip_) strip_->update();
}

void StatusBarTicker::OnSelectionTimer() {
  if (state_ != State::kShowing) return;
  std::string text;
  SelectTickerText(entries_, keywords_, tick_, clock_(), text);
  ++tick_;
  SetSelected(std::move(text));
  if (selected_.empty()) {
    End(0);
    return;
  }
  // An item that falls due after a start with nothing to show is shown too.
  if (strip_ && strip_->isHidden()) strip_->show();
}

void StatusBarTicker::Paint(QWidget& strip) {
  const QFontMetrics metrics = strip.fontMetrics();
  const int width = strip.width();
  const QString fontKey = strip.font().key();
  if (!fitValid_ || fitWidth_ != width || fitFont_ != fontKey) {
    fit_ = FitCount(metrics, text_, width);
    fitValid_ = true;
    fitWidth_ = width;
    fitFont_ = fontKey;
  }

  // Every repaint, whatever caused it, moves a text that does not fit on by
  // one character.
  const TickerScroll scroll = NextTickerScroll(static_cast<std::size_t>(text_.size()),
                                               static_cast<std::size_t>(fit_), scrollPos_);
  shown_ = text_.mid(static_cast<qsizetype>(scroll.from));
  if (scroll.wrap) {
    shown_ += QLatin1String(kTickerJoin.data(), static_cast<qsizetype>(kTickerJoin.size()));
    shown_ += text_;
  }

  // Only the start of shown_ can be visible: characters are at least a pixel
  // wide, so fit plus the strip's width in characters always covers it.
  QPainter painter(&strip);
  painter.setPen(ToQColor(textColour_));
  painter.drawText(strip.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   shown_.left(fit_ + width + 1));
}

void StatusBarTicker::Fail(const char* text) {
  lastError_ = text;
  End(1);
}

void StatusBarTicker::End(int code) {
  if (state_ == State::kEnded) return;
  state_ = State::kEnded;
  deadline_.stop();
  repaintTimer_.stop();
  selectionTimer_.stop();
  if (QWidget* strip = strip_) {
    strip_ = nullptr;
    delete strip;
  }
  emit finished(code);
}

}  // namespace corvane
