// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Every web address of the program, in one place.

#include <string>
#include <string_view>

namespace corvane {

// ---- The maker's web site ---------------------------------------------------

inline constexpr const char* kHomePage = "https://corvane.app";
// The home page as shown to people (the about dialog's website link).
inline constexpr const char* kHomePageText = "corvane.app";
inline constexpr const char* kSupportPage = "https://corvane.app/contact-support.php";
inline constexpr const char* kSupportEmail = "support@corvane.app";
inline constexpr const char* kFeatureRequestPage = "https://corvane.app/request-a-feature.php";
// The user guide on the web, for when the installed one is missing.
inline constexpr const char* kInstructionsPage = "https://corvane.app/instructions.php";

static_assert(std::string_view(kSupportPage).starts_with(kHomePage));
static_assert(std::string_view(kFeatureRequestPage).starts_with(kHomePage));
static_assert(std::string_view(kInstructionsPage).starts_with(kHomePage));

// The bug tracker's form for a new report; takes the query parameters
// "title" and "body" (percent-encoded).
inline constexpr const char* kBugTrackerNewIssue = "https://github.com/corvane/corvane/issues/new";

// ---- The game site ----------------------------------------------------------

inline constexpr const char* kLobbyHost = "https://www.pogo.com";
inline constexpr const char* kLobbyPath = "/games/shufflebump";

// The Shuffle Bump lobby page of one room ("social", "beginner", ...).
inline std::string LobbyUrl(std::string_view tab) {
  std::string url(kLobbyHost);
  url += kLobbyPath;
  url += "?tab=";
  url += tab;
  return url;
}

// ---- The news server ---------------------------------------------------------

// The news ticker's file: five lines per item (see ticker/TickerText.h).
inline constexpr const char* kNewsServer = "https://news.corvane.app";
inline constexpr const char* kTickerPath = "/tickertext/ticker.txt";

inline std::string DefaultTickerUrl() {
  return std::string(kNewsServer) + kTickerPath;
}

}  // namespace corvane
