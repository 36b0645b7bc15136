// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A QApplication for the whole test program on the offscreen platform, with
// the cache folder in a temporary directory; and a fixture that records the
// pages the code under test would open in the browser.

#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <QUrl>

namespace corvane {

// The cache folder the screenshots go to (inside the temporary directory).
QString TestCacheFolder();

class SupportFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  // Closes every top-level window and deletes those that delete themselves.
  void TearDown() override;

  QList<QUrl> opened_;
};

}  // namespace corvane
