// The web addresses and the calls behind the menu items.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <string>

#include "app/support/QtTestEnvironment.h"
#include "app/support/SupportCalls.h"
#include "settings/WebAddresses.h"

namespace corvane {
namespace {

TEST(WebAddressesTest, LobbyAndSupportPages) {
  EXPECT_EQ(LobbyUrl("social"), "https://www.pogo.com/games/shufflebump?tab=social");
  EXPECT_EQ(std::string(kSupportPage), std::string(kHomePage) + "/contact-support.php");
}

using SupportCallsTest = SupportFixture;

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
    opened_.clear();
    c.call();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].toString(QUrl::FullyEncoded), c.expected);
  }
}

// HelpFile prefers the instructions installed beside the program
// (<prefix>/bin/../share/doc/corvane/README.md) over the web page.
TEST_F(SupportCallsTest, HelpFilePrefersInstalledInstructions) {
  const QDir programDir(QCoreApplication::applicationDirPath());
  const QString docDir = programDir.filePath(QStringLiteral("../share/doc/corvane"));
  const QString readme = QDir(docDir).filePath(QStringLiteral("README.md"));
  struct Cleanup {
    QString file;
    QDir programDir;
    ~Cleanup() {
      QFile::remove(file);
      programDir.rmpath(QStringLiteral("../share/doc/corvane"));  // only while empty
    }
  };
  QFile::remove(readme);

  HelpFile();
  ASSERT_EQ(opened_.size(), 1);
  EXPECT_EQ(opened_[0], QUrl(QString::fromLatin1(kInstructionsPage)));

  ASSERT_TRUE(QDir().mkpath(docDir));
  Cleanup cleanup{readme, programDir};
  {
    QFile file(readme);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Corvane\n");
  }
  HelpFile();
  ASSERT_EQ(opened_.size(), 2);
  EXPECT_TRUE(opened_[1].isLocalFile());
  EXPECT_EQ(opened_[1].toLocalFile(), QFileInfo(readme).canonicalFilePath());
}

}  // namespace
}  // namespace corvane
