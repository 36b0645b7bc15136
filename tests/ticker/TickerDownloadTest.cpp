// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ticker/LoopbackServer.h"
#include "ticker/StatusBarTicker.h"
#include "ticker/TickerFiles.h"
#include "ticker/TickerWindow.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::DueEntry;
using testing::DueNow;
using testing::LoopbackServer;
using testing::TickerWindow;

// A key and a self-signed certificate for 127.0.0.1, made once for all tests
// with the openssl command.
struct TestCertificate {
  // The self-signed certificate, which the HTTPS tests add as a trusted CA.
  QSslCertificate certificate;
  QSslKey key;
  // Left empty on success. Otherwise it holds the reason, and the HTTPS fixture fails with it.
  std::string error;
};

const TestCertificate& Certificate() {
  // The static local runs the lambda once for all tests in the process, including when it fails.
  static const TestCertificate made = [] {
    TestCertificate c;
    // The directory and both files are removed when the lambda returns, so the key and certificate
    // are read into memory before that.
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("key.pem");
    const QString certFile = dir.filePath("cert.pem");
    QProcess openssl;
    // An EC P-256 key without a passphrase. The subjectAltName IP entry lets the certificate match
    // a connection to 127.0.0.1.
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    // Waits up to 60 s. A missing command, a crash or a nonzero exit each record an error instead
    // of asserting, because this runs outside any single test.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
      c.error = "openssl failed: " + openssl.errorString().toStdString() + " " +
                openssl.readAllStandardError().toStdString();
      return c;
    }
    QFile k(keyFile);
    QFile crt(certFile);
    if (!k.open(QIODevice::ReadOnly) || !crt.open(QIODevice::ReadOnly)) {
      c.error = "cannot read the key or certificate";
      return c;
    }
    // The key type given here has to match the -newkey ec above.
    c.key = QSslKey(k.readAll(), QSsl::Ec, QSsl::Pem);
    c.certificate = QSslCertificate(crt.readAll(), QSsl::Pem);
    if (c.key.isNull() || c.certificate.isNull()) c.error = "key or certificate did not load";
    return c;
  }();
  return made;
}

QSslConfiguration ServerTls() {
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setLocalCertificate(Certificate().certificate);
  tls.setPrivateKey(Certificate().key);
  // The server does not ask clients for a certificate.
  tls.setPeerVerifyMode(QSslSocket::VerifyNone);
  return tls;
}

// Two due entries: the second uses another keyword from the ticker's list, so both are selected
// and joined as "Fresh news ... More".
const QByteArray kNews =
    QByteArray::fromStdString(DueEntry("Fresh news") + DueEntry("More", "POGO"));

class TickerDownloadTest : public ::testing::Test {
 protected:
  // The clock is fixed inside DueEntry's window so the downloaded entries are due. The 10 s
  // timeout covers normal tests; the failure tests shorten it.
  void SetUp() override {
    ticker_.Init(&w_.window, kIdTickerArea, "", {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"},
                 TickerWindow::kTextColour, TickerWindow::kBackgroundColour);
    ticker_.SetClock(DueNow);
    ticker_.SetDownloadTimeout(10s);
  }

  // Downloads from url and waits until the ticker shows or ends.
  void Run(const std::string& url) {
    // Init runs again with the real URL before StartThread; the empty URL in SetUp only prepares
    // the ticker.
    ticker_.Init(&w_.window, kIdTickerArea, url, {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"},
                 TickerWindow::kTextColour, TickerWindow::kBackgroundColour);
    ticker_.StartThread();
    // Waits until the download has ended either way, up to 30 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ticker_.GetState() != StatusBarTicker::State::kDownloading; }, 30000));
  }

  void ExpectShown() {
    EXPECT_EQ(ticker_.LastError(), "");
    EXPECT_EQ(ticker_.GetState(), StatusBarTicker::State::kShowing);
    EXPECT_EQ(ticker_.SelectedText(), "Fresh news ... More");
    EXPECT_NE(ticker_.Strip(), nullptr);
  }
  // Failure means kEnded with no strip and the given error text.
  void ExpectFailed(const char* error) {
    EXPECT_EQ(ticker_.LastError(), error);
    EXPECT_EQ(ticker_.GetState(), StatusBarTicker::State::kEnded);
    EXPECT_EQ(ticker_.Strip(), nullptr);
  }

  TickerWindow w_;
  StatusBarTicker ticker_;
};

TEST_F(TickerDownloadTest, HttpSuccessShowsTheNews) {
  LoopbackServer server([](const QByteArray& path, int) {
    return path == "/tickertext/ticker.txt" ? LoopbackServer::Response("200 OK", kNews)
                                            : LoopbackServer::Response("404 Not Found", "");
  });
  ASSERT_TRUE(server.IsListening());
  Run(server.Url());
  ExpectShown();
  EXPECT_EQ(server.Requests(), 1);
}

// The first request gets a relative 302 and the second gets the body. Without Content-Length, the
// body ends when the server closes the connection.
TEST_F(TickerDownloadTest, BodyWithoutLengthAndFollowedRedirect) {
  LoopbackServer server([](const QByteArray& path, int) {
    if (path == "/moved")
      return LoopbackServer::Response("302 Found", "", "Location: /tickertext/ticker.txt\r\n");
    return LoopbackServer::Response("200 OK", kNews, {}, false);
  });
  Run(server.Url("/moved"));
  ExpectShown();
  EXPECT_EQ(server.Requests(), 2);
}

// Fillers are added only while the total stays at or under kMaxFileSize, so the file lands within
// one filler of the limit without passing it.
TEST_F(TickerDownloadTest, FileJustBelowSizeLimitIsRead) {
  QByteArray big = kNews;
  // Filler entries use a keyword outside the ticker's list, so they are read but not selected, and
  // the shown text stays that of kNews.
  const QByteArray filler = QByteArray::fromStdString(DueEntry(std::string(100, 'x'), "OTHER"));
  while (big.size() + filler.size() <= StatusBarTicker::kMaxFileSize)
    big += filler;
  LoopbackServer server(
      [&](const QByteArray&, int) { return LoopbackServer::Response("200 OK", big, {}, false); });
  Run(server.Url());
  ExpectShown();
}

// One bad server: its name for the test output, its handler, and the error the ticker must report.
struct HttpFailure {
  const char* name;
  LoopbackServer::Handler handler;
  const char* error;
};
void PrintTo(const HttpFailure& c, std::ostream* os) {
  *os << c.name;
}

class TickerHttpFailureTest : public TickerDownloadTest,
                              public ::testing::WithParamInterface<HttpFailure> {};

TEST_P(TickerHttpFailureTest, EndsQuietlyWithLastError) {
  QSignalSpy finished(&ticker_, &StatusBarTicker::finished);
  LoopbackServer server(GetParam().handler);
  // 500 ms keeps the Stalled case short.
  ticker_.SetDownloadTimeout(500ms);  // for the stalled server
  Run(server.Url());
  ExpectFailed(GetParam().error);
  ASSERT_EQ(finished.count(), 1);
  // The argument of finished is 1 here for a failure; the strip tests see 0 when the ticker ends
  // normally.
  EXPECT_EQ(finished[0][0].toInt(), 1);
  // Bounds the request count for the redirect loop: the first request, up to kMaxRedirects
  // follow-ups, and at most one more.
  EXPECT_LE(server.Requests(), 1 + StatusBarTicker::kMaxRedirects + 1);
}

QByteArray Big(int size) {
  return QByteArray(size, 'x');
}

INSTANTIATE_TEST_SUITE_P(
    Servers, TickerHttpFailureTest,
    ::testing::Values(
        HttpFailure{
            "NotFound",
            [](const QByteArray&, int) { return LoopbackServer::Response("404 Not Found", kNews); },
            StatusBarTicker::kErrorDownload},
        HttpFailure{"ServerError",
                    [](const QByteArray&, int) {
                      return LoopbackServer::Response("500 Internal Server Error", "");
                    },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"TooBigWithLength",
                    [](const QByteArray&, int) {
                      // The extra 70000 bytes are announced in Content-Length.
                      return LoopbackServer::Response("200 OK", kNews + Big(70000));
                    },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"FarTooBigWithoutLength",
                    [](const QByteArray&, int) {
                      // 8 << 20 = 8388608 extra bytes, with no Content-Length, so the size is
                      // known only while reading.
                      return LoopbackServer::Response("200 OK", kNews + Big(8 << 20), {}, false);
                    },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"RedirectLoop",
                    [](const QByteArray&, int n) {
                      // Each answer points to a new query string (?0, ?1, ...), so no URL repeats
                      // and only the redirect limit can end the chain.
                      return LoopbackServer::Response(
                          "302 Found", "",
                          "Location: /tickertext/ticker.txt?" + QByteArray::number(n) + "\r\n");
                    },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"Stalled", [](const QByteArray&, int) { return QByteArray(); },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"NotHttp",
                    [](const QByteArray&, int) { return QByteArray("SSH-2.0-OpenSSH\r\n"); },
                    StatusBarTicker::kErrorDownload},
        HttpFailure{"EmptyBody",
                    [](const QByteArray&, int) { return LoopbackServer::Response("200 OK", ""); },
                    StatusBarTicker::kErrorEmpty},
        HttpFailure{"BinaryBody",
                    [](const QByteArray&, int) {
                      // 4096 bytes computed from the index; the ticker is expected to find no
                      // entries in them.
                      QByteArray body;
                      for (int i = 0; i < 4096; ++i)
                        body += static_cast<char>((i * 7919) & 0xFF);
                      return LoopbackServer::Response("200 OK", body);
                    },
                    StatusBarTicker::kErrorEmpty}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(TickerDownloadTest, AddressesThatCannotBeDownloaded) {
  // Empty and malformed text, file, ftp and data schemes, and loopback port 1, where the test
  // expects no listener, all end with kErrorDownload.
  for (const char* url : {"", "not a url", "file:///etc/hostname", "ftp://127.0.0.1/ticker.txt",
                          "data:text/plain,hello", "http://127.0.0.1:1/ticker.txt"}) {
    // Each address gets a fresh ticker, because a ticker that has ended does not start again.
    StatusBarTicker ticker;
    ticker.Init(&w_.window, kIdTickerArea, url, {"ALL"}, TickerWindow::kTextColour,
                TickerWindow::kBackgroundColour);
    ticker.StartThread();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ticker.GetState() == StatusBarTicker::State::kEnded; }, 30000))
        << url;
    EXPECT_EQ(ticker.LastError(), StatusBarTicker::kErrorDownload) << url;
  }
}

TEST_F(TickerDownloadTest, StartsOnlyOnce) {
  LoopbackServer server(
      [](const QByteArray&, int) { return LoopbackServer::Response("200 OK", kNews); });
  Run(server.Url());
  // A second StartThread after the download has ended. The 50 ms wait gives any second request
  // time to arrive.
  ticker_.StartThread();
  QTest::qWait(50);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(TickerDownloadTest, TickerDestroyedDuringDownload) {
  // A handler that never answers keeps the download open.
  LoopbackServer server([](const QByteArray&, int) { return QByteArray(); });
  auto ticker = std::make_unique<StatusBarTicker>();
  ticker->Init(&w_.window, kIdTickerArea, server.Url(), {"ALL"}, TickerWindow::kTextColour,
               TickerWindow::kBackgroundColour);
  ticker->StartThread();
  // The ticker is destroyed only after the server has seen the request, so it dies during the
  // download. The 50 ms of events afterwards must pass without a crash.
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests() == 1; }, 30000));
  ticker.reset();
  QTest::qWait(50);
}

class TickerHttpsTest : public TickerDownloadTest {
 protected:
  void SetUp() override {
    TickerDownloadTest::SetUp();
    // FAIL in SetUp skips the test body, so the HTTPS tests fail with openssl's reason instead of
    // with a misleading download error.
    if (!Certificate().error.empty()) FAIL() << Certificate().error;
  }
};

TEST_F(TickerHttpsTest, TrustedCertificateShowsTheNews) {
  const QSslConfiguration tls = ServerTls();
  LoopbackServer server(
      [](const QByteArray&, int) { return LoopbackServer::Response("200 OK", kNews); }, &tls);
  ASSERT_TRUE(server.IsListening());
  // Trusting the self-signed certificate as a CA is what lets the handshake succeed.
  ticker_.AddCaCertificates({Certificate().certificate});
  Run(server.Url());
  ExpectShown();
}

TEST_F(TickerHttpsTest, UntrustedCertificateFails) {
  const QSslConfiguration tls = ServerTls();
  LoopbackServer server(
      [](const QByteArray&, int) { return LoopbackServer::Response("200 OK", kNews); }, &tls);
  Run(server.Url());
  ExpectFailed(StatusBarTicker::kErrorDownload);
  // Zero requests: the handshake fails before the server reads any HTTP header.
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(TickerHttpsTest, RedirectToPlainHttpRefused) {
  LoopbackServer plain(
      [](const QByteArray&, int) { return LoopbackServer::Response("200 OK", kNews); });
  const QByteArray location = "Location: " + QByteArray::fromStdString(plain.Url()) + "\r\n";
  const QSslConfiguration tls = ServerTls();
  LoopbackServer secure(
      [&](const QByteArray&, int) { return LoopbackServer::Response("302 Found", "", location); },
      &tls);
  ticker_.AddCaCertificates({Certificate().certificate});
  Run(secure.Url());
  ExpectFailed(StatusBarTicker::kErrorDownload);
  // The secure server answers once, and the plain server is never contacted, so the redirect from
  // HTTPS down to HTTP is refused.
  EXPECT_EQ(secure.Requests(), 1);
  EXPECT_EQ(plain.Requests(), 0);
}

}  // namespace
}  // namespace corvane
