// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/support/QtTestEnvironment.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "app/support/SupportCalls.h"

namespace corvane {

namespace {

// Registered once for the whole test binary, so its SetUp runs before the first test and its
// TearDown after the last.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Both variables are set before QApplication is built, since Qt reads them at startup. The
    // cache location then lies inside a temporary folder that is removed at the end.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    qputenv("XDG_CACHE_HOME", home_->filePath(QStringLiteral("cache")).toLocal8Bit());
    app_ = std::make_unique<QApplication>(argc_, argv_);
    // As the program names itself (the window class on X11, the cache folder).
    QApplication::setApplicationName(QStringLiteral("corvane"));
  }
  void TearDown() override {
    // The application is destroyed before the temporary folder it may still be using.
    app_.reset();
    home_.reset();
  }

 private:
  // These are members because QApplication keeps a reference to argc and to the argv array for as
  // long as it lives.
  int argc_ = 1;
  char name_[20] = "app_support_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QString TestCacheFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void SupportFixture::SetUp() {
  // Every address the code under test would open is recorded in opened_ instead of going to a
  // browser.
  SetUrlOpenerForTests([this](const QUrl& url) { opened_.append(url); });
}

void SupportFixture::TearDown() {
  // Closing every window and then flushing deferred deletes removes the delete-on-close windows
  // before the next test. Resetting the opener leaves no lambda that points at this fixture.
  for (QWidget* w : QApplication::topLevelWidgets())
    w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetUrlOpenerForTests({});
}

}  // namespace corvane
