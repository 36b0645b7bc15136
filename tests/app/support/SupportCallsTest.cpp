// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The web addresses and the calls behind the menu items.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <string>

#include "InstallLayout.h"
#include "app/support/QtTestEnvironment.h"
#include "app/support/SupportCalls.h"
#include "settings/WebAddresses.h"

namespace corvane {
namespace {

// LobbyUrl puts the tab name into the "tab" query of the game's page, and the support page is the
// home page with "/contact-support.php" added.
TEST(WebAddressesTest, LobbyAndSupportPages) {
  EXPECT_EQ(LobbyUrl("social"), "https://www.pogo.com/games/shufflebump?tab=social");
  EXPECT_EQ(std::string(kSupportPage), std::string(kHomePage) + "/contact-support.php");
}

using SupportCallsTest = SupportFixture;

// Each case runs one menu call and expects exactly one recorded page, compared in fully encoded
// form so the query "?b=c" must come through unchanged.
TEST_F(SupportCallsTest, MenuCallsOpenTheirPages) {
  const struct {
    const char* name;
    std::function<void()> call;
    QString expected;
  } cases[] = {
      {"RequestAFeature", RequestAFeature, QString::fromLatin1(kFeatureRequestPage)},
      {"Forum", Forum, QString::fromLatin1(kHomePage)},
      {"OpenLobbyPage(expert)", [] { OpenLobbyPage("expert"); },
       QStringLiteral("https://www.pogo.com/games/shufflebump?tab=expert")},
      {"OpenWebPage", [] { OpenWebPage(QStringLiteral("https://example.org/a?b=c")); },
       QStringLiteral("https://example.org/a?b=c")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared before each case so that a page recorded by an earlier case cannot be counted again.
    opened_.clear();
    c.call();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded), c.expected);
  }
}

// HelpFile opens the user guide installed with the program (kInstalledGuide,
// beside the program's folder), also when only its gzip-compressed copy is
// installed, and the web page only when neither is there or the compressed
// copy cannot be read.
class HelpFileTest : public SupportFixture {
 protected:
  // The guide's folder must not exist beforehand, so TearDown can remove it whole without deleting
  // anything this test did not create.
  void SetUp() override {
    SupportFixture::SetUp();
    guide_ =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kInstalledGuide));
    folder_ = QFileInfo(guide_).absolutePath();
    ASSERT_FALSE(QFileInfo::exists(folder_))
        << "left over from another run: " << folder_.toStdString();
    ASSERT_TRUE(QDir().mkpath(folder_));
  }
  void TearDown() override {
    // Only the folders this test made (bin/../share/corvane/guide).
    QDir(folder_).removeRecursively();
    // rmpath removes the parent and its ancestors only while they are empty, so folders holding
    // other files stay.
    QDir().rmpath(QFileInfo(folder_).absolutePath());
    SupportFixture::TearDown();
  }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // gzip -9n of `bytes`, as Debian's tools compress documents.
  static QByteArray Gzip(const QByteArray& bytes) {
    // Feeds the bytes to the gzip tool's standard input and waits up to ten seconds; if gzip
    // cannot run, the output is empty.
    QProcess gzip;
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-9n")});
    gzip.write(bytes);
    gzip.closeWriteChannel();
    gzip.waitForFinished(10000);
    return gzip.readAllStandardOutput();
  }
  // Returns an empty array when the file cannot be opened, so a missing copy fails the comparisons
  // instead of stopping the test.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QString guide_;
  QString folder_;
};

TEST_F(HelpFileTest, OpensTheInstalledGuideCompressedOrNot) {
  const QByteArray page =
      "<!DOCTYPE html>\n<html>\n<head>\n<title>Guide</title>\n</head>\n"
      "<body><img src=\"main-window.png\"></body>\n</html>\n";
  // The compressed copy sits beside the guide, under the same name with ".gz" added.
  const QString packed = guide_ + QStringLiteral(".gz");
  enum class Opens { kWebPage, kInstalled, kUnpacked };
  const struct {
    const char* name;
    QByteArray packedBytes;  // empty: no compressed copy
    bool plain;
    Opens opens;
  } cases[] = {
      {"nothing installed", {}, false, Opens::kWebPage},
      {"the page", {}, true, Opens::kInstalled},
      {"the page and a compressed copy", Gzip("other"), true, Opens::kInstalled},
      {"only the compressed page", Gzip(page), false, Opens::kUnpacked},
      {"a damaged compressed page", Gzip(page).left(30), false, Opens::kWebPage},
      {"a compressed page that is no gzip file", page, false, Opens::kWebPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts with neither file present, whatever the previous case wrote.
    QFile::remove(guide_);
    QFile::remove(packed);
    if (c.plain) Write(guide_, page);
    // An empty packedBytes writes no compressed copy, so the case "nothing installed" leaves both
    // files absent.
    if (!c.packedBytes.isEmpty()) Write(packed, c.packedBytes);
    opened_.clear();
    HelpFile();
    ASSERT_EQ(opened_.size(), 1);
    const QUrl url = opened_[0];
    switch (c.opens) {
      case Opens::kWebPage:
        EXPECT_EQ(url, QUrl(QString::fromLatin1(kInstructionsPage)));
        break;
      case Opens::kInstalled:
        ASSERT_TRUE(url.isLocalFile());
        // canonicalFilePath resolves the "bin/.." in guide_, so the opened URL must name the
        // resolved file.
        EXPECT_EQ(url.toLocalFile(), QFileInfo(guide_).canonicalFilePath());
        break;
      case Opens::kUnpacked: {
        // A copy in the cache folder that finds the pictures beside the
        // compressed page.
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_TRUE(url.toLocalFile().startsWith(TestCacheFolder()))
            << url.toString().toStdString();
        const QByteArray copy = Read(url.toLocalFile());
        // The expected base element points at the compressed page's resolved folder with a
        // trailing slash, so a relative picture such as main-window.png resolves beside the
        // compressed page.
        const QByteArray base =
            "<head><base href=\"" +
            QUrl::fromLocalFile(QFileInfo(packed).canonicalPath() + QLatin1Char('/')).toEncoded() +
            "\">";
        EXPECT_TRUE(copy.contains(base)) << copy.toStdString();
        QByteArray withoutBase = copy;
        // Taking out the inserted base must give back the page byte for byte, so unpacking changed
        // nothing else.
        withoutBase.replace(base, "<head>");
        EXPECT_EQ(withoutBase, page);
        break;
      }
    }
  }
}

}  // namespace
}  // namespace corvane
