// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// News files for the ticker's tests.

#include <ctime>
#include <string>

namespace corvane::testing {

// A local time as the parser produces it (seconds 0, no daylight saving),
// converted the way the selection converts it.
inline std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return std::mktime(&t);
}

// The five lines of one entry, each ended by eol.
inline std::string EntryLines(const std::string& start, const std::string& end,
                              const std::string& duration, const std::string& keyword,
                              const std::string& text, const std::string& eol = "\r\n") {
  return start + eol + end + eol + duration + eol + keyword + eol + text + eol;
}

// An entry due on 1 May 2019 from 9:00 to 21:00 for duration seconds.
inline std::string DueEntry(const std::string& text, const std::string& keyword = "ALL",
                            int duration = 3600) {
  return EntryLines("5/1/2019 9:00 AM", "5/1/2019 9:00 PM", std::to_string(duration), keyword,
                    text);
}

// Noon on 1 May 2019: inside DueEntry's time window.
inline std::time_t DueNow() {
  return LocalTime(2019, 5, 1, 12, 0);
}

}  // namespace corvane::testing
