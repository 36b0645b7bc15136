#include "app/support/SupportCalls.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "app/support/BugReportWindow.h"
#include "settings/WebAddresses.h"

namespace corvane {

namespace {

std::function<void(const QUrl&)>& UrlOpener() {
  static std::function<void(const QUrl&)> opener;
  return opener;
}

// The one bug-report window; cleared by Qt when the window deletes itself.
QPointer<BugReportWindow>& OpenReportWindow() {
  static QPointer<BugReportWindow> window;
  return window;
}

}  // namespace

void SetUrlOpenerForTests(std::function<void(const QUrl&)> opener) {
  UrlOpener() = std::move(opener);
}

void OpenWebPage(const QUrl& url) {
  if (UrlOpener()) {
    UrlOpener()(url);
    return;
  }
  QDesktopServices::openUrl(url);
}

void OpenWebPage(const QString& url) {
  OpenWebPage(QUrl(url));
}

void OpenLobbyPage(std::string_view tab) {
  OpenWebPage(QString::fromStdString(LobbyUrl(tab)));
}

void RequestAFeature() {
  OpenWebPage(QString::fromLatin1(kFeatureRequestPage));
}

void Forum() {
  OpenWebPage(QString::fromLatin1(kHomePage));
}

QUrl InstructionsUrl() {
  const QFileInfo installed(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QString::fromLatin1(kInstalledInstructions)));
  if (installed.isFile()) return QUrl::fromLocalFile(installed.canonicalFilePath());
  return QUrl(QString::fromLatin1(kInstructionsPage));
}

void HelpFile() {
  OpenWebPage(InstructionsUrl());
}

void BugReport(const char* source, WindowId gameWindow, QWidget* owner) {
  QPointer<BugReportWindow>& window = OpenReportWindow();
  if (!window) {
    window = new BugReportWindow(QString::fromUtf8(source ? source : ""), gameWindow, owner);
  }
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace corvane
