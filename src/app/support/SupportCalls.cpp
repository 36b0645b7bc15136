// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/support/SupportCalls.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include "InstallLayout.h"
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

// Unpacks the gzip-compressed guide page into the cache folder, with a base
// address that points back at the guide's folder (its pictures stay there,
// uncompressed). Browsers do not open compressed pages, and the guide is a
// file of the program's own, so gzip (always there on Debian) does it.
// Returns the copy's path, or nothing when it cannot be made.
QString UnpackGuide(const QString& packedPath) {
  const QString gzip = QStandardPaths::findExecutable(QStringLiteral("gzip"));
  if (gzip.isEmpty()) return {};
  QProcess unpack;
  unpack.setStandardInputFile(packedPath);
  unpack.start(gzip, {QStringLiteral("-dc")}, QIODevice::ReadOnly);
  if (!unpack.waitForFinished(10000)) {
    unpack.kill();
    unpack.waitForFinished(1000);
    return {};
  }
  QByteArray page = unpack.readAllStandardOutput();
  if (unpack.exitStatus() != QProcess::NormalExit || unpack.exitCode() != 0 || page.isEmpty()) {
    return {};
  }
  const QByteArray base =
      "<base href=\"" +
      QUrl::fromLocalFile(QFileInfo(packedPath).absolutePath() + QLatin1Char('/')).toEncoded() +
      "\">";
  const qsizetype head = page.indexOf("<head>");
  if (head >= 0) {
    page.insert(head + 6, base);
  } else {
    page.prepend(base);
  }
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  const QString path = QDir(folder).filePath(QStringLiteral("guide.html"));
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size() || !file.commit()) {
    return {};
  }
  return path;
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
  const QString guide =
      QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kInstalledGuide));
  const QFileInfo installed(guide);
  if (installed.isFile()) return QUrl::fromLocalFile(installed.canonicalFilePath());
  const QFileInfo packed(guide + QStringLiteral(".gz"));
  if (packed.isFile()) {
    const QString unpacked = UnpackGuide(packed.canonicalFilePath());
    if (!unpacked.isEmpty()) return QUrl::fromLocalFile(unpacked);
  }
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
