// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "ticker/TickerText.h"

#include <algorithm>
#include <climits>

namespace corvane {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads a decimal integer at pos the way "%d" does: blanks skipped, an
// optional sign, at least one digit. Clamps to the int range instead of
// overflowing. On success advances pos past the digits.
bool ReadInt(std::string_view s, std::size_t& pos, int& value) {
  std::size_t p = pos;
  while (p < s.size() && IsBlank(s[p]))
    ++p;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  if (p >= s.size() || !IsDigit(s[p])) return false;
  long long v = 0;
  for (; p < s.size() && IsDigit(s[p]); ++p) {
    // Accumulation stops once v passes INT_MAX+1, so the long long cannot overflow on a long run
    // of digits, while the loop still consumes every digit. Allowing INT_MAX+1 lets "-2147483648"
    // come out exactly; larger values clamp.
    if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[p] - '0');
  }
  if (negative) v = -v;
  value = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
  pos = p;
  return true;
}

bool ReadChar(std::string_view s, std::size_t& pos, char c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

int SaturatingAdd(int a, int b) {
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

// One date line; false when it holds neither a space nor a '-'.
bool ParseDateLine(std::string_view line, std::tm& t) {
  t = std::tm{};
  int month = 0;
  int day = 0;
  int year = 0;
  std::size_t pos = 0;
  // The year is read only after month, '/', day and '/' have all been read; a partial date leaves
  // the rest of its fields at 0.
  if (ReadInt(line, pos, month) && ReadChar(line, pos, '/') && ReadInt(line, pos, day) &&
      ReadChar(line, pos, '/')) {
    ReadInt(line, pos, year);
  }

  std::size_t at = line.find(' ');
  // A '-' marks the time only when the line has no space at all.
  if (at == std::string_view::npos) at = line.find('-');
  if (at == std::string_view::npos) return false;
  while (at < line.size() && (line[at] == ' ' || line[at] == '-'))
    ++at;

  int hours = 0;
  int minutes = 0;
  pos = at;
  if (ReadInt(line, pos, hours) && ReadChar(line, pos, ':')) ReadInt(line, pos, minutes);
  const std::size_t m = line.find('M', at);
  // For "5/1/2019 9:00 PM", at points at '9', giving hours 9 and minutes 0. The 'M' is found with
  // 'P' before it, so hours become 21.
  if (m != std::string_view::npos && m > 0 && line[m - 1] == 'P') hours = SaturatingAdd(hours, 12);

  t.tm_sec = 0;
  t.tm_min = minutes;
  t.tm_hour = hours;
  t.tm_mday = day;
  // tm_mon counts from 0 and tm_year from 1900. The saturating add keeps a clamped INT_MIN month
  // or year from overflowing.
  t.tm_mon = SaturatingAdd(month, -1);
  t.tm_year = SaturatingAdd(year, -1900);
  t.tm_wday = 0;
  t.tm_yday = 0;
  t.tm_isdst = 0;
  return true;
}

int ParseDuration(std::string_view line) {
  int value = 0;
  std::size_t pos = 0;
  ReadInt(line, pos, value);
  return value;
}

}  // namespace

std::string_view TickerTextBeforeNul(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find('\0'), bytes.size()));
}

bool ParseTickerText(std::string_view text, std::vector<TickerEntry>& entries) {
  entries.clear();
  TickerEntry entry;
  int lineNo = 1;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t eol = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol;
    // The whole run of CR and LF is consumed at once, so an empty line never appears here and
    // blank lines do not advance lineNo.
    while (pos < text.size() && (text[pos] == '\r' || text[pos] == '\n'))
      ++pos;
    if (line.empty()) continue;

    switch (lineNo) {
      case 1:
        if (!ParseDateLine(line, entry.start)) return false;
        break;
      case 2:
        if (!ParseDateLine(line, entry.end)) return false;
        break;
      case 3:
        entry.duration = ParseDuration(line);
        break;
      case 4:
        entry.keyword = line;
        break;
      default:
        entry.text = line;
        entries.push_back(entry);
        lineNo = 0;
        break;
    }
    ++lineNo;
  }
  return true;
}

void SelectTickerText(const std::vector<TickerEntry>& entries,
                      const std::vector<std::string>& keywords, int tick, std::time_t now,
                      std::string& out) {
  for (const TickerEntry& e : entries) {
    if (std::find(keywords.begin(), keywords.end(), e.keyword) == keywords.end()) continue;
    // tick counts one-second selections. A duration of 10 is due for ticks 0 to 9, and a duration
    // of 0 or less is never due.
    if (tick >= e.duration) continue;
    // mktime also normalises an hour of 24 or more, so "12:30 PM" (24:30) becomes 00:30 of the
    // next day.
    std::tm start = e.start;  // mktime normalises its argument
    std::tm end = e.end;
    const std::time_t startTime = std::mktime(&start);
    const std::time_t endTime = std::mktime(&end);
    if (now < startTime || endTime < now) continue;
    // out may already hold text from the caller, so the separator goes before any text appended to
    // a non-empty out.
    if (!out.empty()) out += kTickerJoin;
    out += e.text;
  }
}

void SelectTickerText(const std::vector<TickerEntry>& entries,
                      const std::vector<std::string>& keywords, int tick, std::string& out) {
  SelectTickerText(entries, keywords, tick, std::time(nullptr), out);
}

TickerScroll NextTickerScroll(std::size_t length, std::size_t fit, std::size_t& position) {
  if (fit >= length) return {};
  if (position >= length) position = 0;
  // Example with length 10 and fit 4: position 7 leaves a rest of 3, which is less than 4, so the
  // result wraps and position becomes 8; at position 9 it returns to 0.
  const TickerScroll scroll{position, length - position < fit};
  if (++position >= length) position = 0;
  return scroll;
}

std::string TickerShownText(const std::string& text, std::size_t fit, std::size_t& position) {
  const TickerScroll s = NextTickerScroll(text.size(), fit, position);
  std::string shown = text.substr(s.from);
  if (s.wrap) {
    shown += kTickerJoin;
    shown += text;
  }
  return shown;
}

}  // namespace corvane
