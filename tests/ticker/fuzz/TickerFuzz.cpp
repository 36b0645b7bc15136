// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// libFuzzer target for the news file's parser, the selection and the
// scrolling: any bytes must parse without a fault, and what comes out must
// keep the parser's promises.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "ticker/TickerText.h"

namespace {

bool HasLineBreak(const std::string& s) {
  return s.find_first_of("\r\n") != std::string::npos;
}

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view text = TickerTextBeforeNul(bytes);
  Check(text.find('\0') == std::string_view::npos);

  std::vector<TickerEntry> entries;
  ParseTickerText(text, entries);
  std::size_t lines = 0;
  for (const TickerEntry& e : entries) {
    Check(!e.keyword.empty() && !e.text.empty());
    Check(!HasLineBreak(e.keyword) && !HasLineBreak(e.text));
    Check(e.start.tm_sec == 0 && e.start.tm_isdst == 0 && e.end.tm_sec == 0);
    lines += 5;
  }
  Check(lines <= text.size());

  static const std::vector<std::string> keywords = {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"};
  // 1 May 2019, noon UTC, and a second clock far from it.
  for (const std::time_t now : {std::time_t{1556712000}, std::time_t{0}}) {
    std::string out;
    SelectTickerText(entries, keywords, static_cast<int>(size % 7), now, out);
    Check(out.size() <= text.size() + 5 * entries.size());

    for (const std::size_t fit : {std::size_t{0}, std::size_t{1}, out.size() / 2, out.size()}) {
      std::size_t position = size % (out.size() + 3);
      for (int i = 0; i < 3; ++i) {
        const std::string shown = TickerShownText(out, fit, position);
        // A text that fits keeps the position; one that scrolls keeps it inside.
        Check(fit >= out.size() || position < out.size());
        Check(shown.size() <= 2 * out.size() + kTickerJoin.size());
      }
    }
  }
  return 0;
}
