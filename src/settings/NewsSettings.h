// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Where the news ticker downloads its file. An optional key of the settings
// file, [NEWS] TickerUrl=, replaces the default address (self-hosting,
// tests). The program only reads this key: SaveSettings never writes it, and
// keeps it when it rewrites the file.

#include <string>

namespace corvane {

// The value of [NEWS] TickerUrl= in the settings file, blanks around it
// trimmed; empty when the file, section or key is missing.
std::string TickerUrlSetting();

// Whether url is usable as the ticker's address: it starts with "http://" or
// "https://" (scheme in any letter case) and has something after it.
bool IsAcceptedTickerUrl(const std::string& url);

// TickerUrlSetting() when it is accepted, otherwise the default address on
// the news server.
std::string NewsTickerUrl();

}  // namespace corvane
