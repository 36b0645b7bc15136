// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/NewsSettings.h"

#include <cctype>
#include <string_view>

#include "settings/CConfig.h"
#include "settings/WebAddresses.h"

namespace corvane {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only s is lower-cased, so prefix must already be lower case, as both schemes below are.
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string TickerUrlSetting() {
  return CConfig().GetString("NEWS", "TickerUrl", "");
}

bool IsAcceptedTickerUrl(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (StartsWithNoCase(url, scheme) && url.size() > scheme.size()) return true;
  }
  return false;
}

std::string NewsTickerUrl() {
  std::string url = TickerUrlSetting();
  // An empty setting (missing file, section or key) fails the check, so it also falls back to the
  // default address.
  return IsAcceptedTickerUrl(url) ? url : DefaultTickerUrl();
}

}  // namespace corvane
