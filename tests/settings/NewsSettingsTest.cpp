// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/NewsSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/CConfig.h"
#include "settings/Settings.h"
#include "settings/TestFolder.h"
#include "settings/WebAddresses.h"

namespace corvane {
namespace {

using testing::ReadFileBytes;
using testing::TestFolder;
using testing::WriteFileBytes;

class NewsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetConfigPathOverride(path_); }
  void TearDown() override { SetConfigPathOverride(""); }

  TestFolder folder_;
  // path_ is declared after folder_ because members are initialized in declaration order, so the
  // temporary folder exists before File builds the settings path inside it.
  std::string path_ = folder_.File("Tessaro.ini");
};

// With no file, and again with a [NEWS] section that lacks TickerUrl, the raw setting reads as
// empty and NewsTickerUrl falls back to the built-in default address.
TEST_F(NewsSettingsTest, DefaultAddressWithoutKey) {
  EXPECT_EQ(DefaultTickerUrl(), "https://news.corvane.app/tickertext/ticker.txt");
  EXPECT_EQ(TickerUrlSetting(), "");
  EXPECT_EQ(NewsTickerUrl(), DefaultTickerUrl());
  WriteFileBytes(path_, "[NEWS]\r\nOther=1\r\n");
  EXPECT_EQ(NewsTickerUrl(), DefaultTickerUrl());
}

TEST_F(NewsSettingsTest, KeyReplacesDefault) {
  // The section is written in lower case and the value has blanks around it, yet both getters
  // return the trimmed address, so section matching ignores letter case and values are trimmed.
  WriteFileBytes(path_, "[news]\r\nTickerUrl = http://127.0.0.1:8080/t.txt \r\n");
  EXPECT_EQ(TickerUrlSetting(), "http://127.0.0.1:8080/t.txt");
  EXPECT_EQ(NewsTickerUrl(), "http://127.0.0.1:8080/t.txt");
}

struct UrlCase {
  const char* url;
  bool accepted;
};

class TickerUrlAcceptTest : public NewsSettingsTest,
                            public ::testing::WithParamInterface<UrlCase> {};

// Each case checks the predicate directly and then through a file with bare LF line ends; a
// refused address makes NewsTickerUrl return the default, not an empty string.
TEST_P(TickerUrlAcceptTest, OnlyHttpAndHttpsReplaceDefault) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(IsAcceptedTickerUrl(c.url), c.accepted);
  WriteFileBytes(path_, std::string("[NEWS]\nTickerUrl=") + c.url + "\n");
  EXPECT_EQ(NewsTickerUrl(), c.accepted ? std::string(c.url) : DefaultTickerUrl());
}

// The scheme is matched whatever its letter case (the upper-case HTTP case is accepted). Other
// schemes, a missing scheme and an address with nothing after the scheme are all refused.
INSTANTIATE_TEST_SUITE_P(Urls, TickerUrlAcceptTest,
                         ::testing::Values(UrlCase{"https://example.org/news.txt", true},
                                           UrlCase{"HTTP://example.org/n", true},
                                           UrlCase{"file:///etc/passwd", false},
                                           UrlCase{"ftp://example.org/n", false},
                                           UrlCase{"example.org/n", false},
                                           UrlCase{"https://", false}));

// A save of defaults adds no NEWS section. When the file starts with one, the save keeps it byte
// for byte at offset 0 (rfind from 0 tests a prefix), and the address is still read afterwards.
TEST_F(NewsSettingsTest, SaveSettingsKeepsTickerUrlAndNeverWritesIt) {
  ASSERT_TRUE(SaveSettings(SettingsValues{}));
  EXPECT_EQ(ReadFileBytes(path_).find("NEWS"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(path_).find("TickerUrl"), std::string::npos);

  WriteFileBytes(path_, "[NEWS]\r\nTickerUrl=https://news.example/t.txt\r\n");
  ASSERT_TRUE(SaveSettings(SettingsValues{}));
  const std::string after = ReadFileBytes(path_);
  EXPECT_EQ(after.rfind("[NEWS]\r\nTickerUrl=https://news.example/t.txt\r\n", 0), 0u) << after;
  EXPECT_EQ(NewsTickerUrl(), "https://news.example/t.txt");
}

}  // namespace
}  // namespace corvane
