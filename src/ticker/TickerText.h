// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The news file and the line shown from it, free of any GUI code so that the
// fuzz target can build these functions alone.
//
// The news file is plain text. Lines end at any run of CR and LF characters
// (so blank lines count for nothing), and every five lines form one entry:
//   1  start date and time, such as "5/1/2019 9:00 PM"
//   2  end date and time, same form
//   3  duration: seconds after the ticker's start during which it may show
//   4  keyword, compared exactly with the accepted keywords
//   5  the news text
// A trailing group of fewer than five lines is ignored.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// One news item. start and end are local broken-down times with seconds,
// week day, year day and daylight-saving flag 0.
struct TickerEntry {
  std::tm start{};
  std::tm end{};
  std::int32_t duration = 0;
  std::string keyword;
  std::string text;
};

// The separator between two due texts, and between the end of a scrolling
// text and its start.
inline constexpr std::string_view kTickerJoin = " ... ";

// The file's bytes as text: everything before the first NUL byte.
std::string_view TickerTextBeforeNul(std::string_view bytes);

// Fills entries (emptied first) from the file's text. Returns false when a
// date line holds neither a space nor a '-': parsing stops there and the
// entries completed before it stay in the list.
//
// A date line is read as month/day/year; the time is read as hours:minutes
// after the first space of the line (or, without a space, the first '-'),
// skipping every space and '-' there. When a capital 'M' follows at or after
// that point and a capital 'P' stands just before it, 12 hours are added
// (so "12:30 PM" is 24:30, half past midnight of the next day). Numbers that
// cannot be read stay 0; numbers beyond the int range are clamped.
bool ParseTickerText(std::string_view text, std::vector<TickerEntry>& entries);

// Appends to out the texts of the entries that are due, in file order, joined
// by kTickerJoin: an entry is due when its keyword is one of keywords (exact,
// case-sensitive), now lies between its start and end (both included, local
// time), and tick is less than its duration.
void SelectTickerText(const std::vector<TickerEntry>& entries,
                      const std::vector<std::string>& keywords, int tick, std::time_t now,
                      std::string& out);
// The same at the current time.
void SelectTickerText(const std::vector<TickerEntry>& entries,
                      const std::vector<std::string>& keywords, int tick, std::string& out);

// One repaint of the strip, for a text of length characters of which the
// first fit fit in the strip. When the whole text fits, it is shown from its
// start and position stays. Otherwise the text is shown from position to its
// end, followed by kTickerJoin and the whole text again when that rest is
// shorter than fit, and position advances by one, back to 0 at the end of the
// text. A position left beyond a text that has become shorter starts again
// at 0.
struct TickerScroll {
  std::size_t from = 0;  // first character shown
  bool wrap = false;     // kTickerJoin and the whole text follow the rest
};
TickerScroll NextTickerScroll(std::size_t length, std::size_t fit, std::size_t& position);

// NextTickerScroll applied to text: the characters to draw.
std::string TickerShownText(const std::string& text, std::size_t fit, std::size_t& position);

}  // namespace corvane
