// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "ticker/TickerText.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "ticker/TickerFiles.h"

namespace corvane {
namespace {

using testing::DueEntry;
using testing::DueNow;
using testing::EntryLines;
using testing::LocalTime;

const std::vector<std::string> kKeywords = {"ALL", "SHUFFLEBUMP", "SPORTS", "POGO"};

// Checks ParseTickerText's result against expectOk and prints the text on a mismatch, then returns
// whatever entries were gathered, so a caller can still inspect the entries kept before a line
// that stopped parsing.
std::vector<TickerEntry> Parse(const std::string& text, bool expectOk = true) {
  std::vector<TickerEntry> entries;
  EXPECT_EQ(ParseTickerText(text, entries), expectOk) << text;
  return entries;
}

// ---- Lines --------------------------------------------------------------

struct LineCase {
  // Used both by PrintTo and by the naming lambda of the instantiation, so each case shows up
  // under this name.
  const char* name;
  std::string text;
};
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

class LineEndingTest : public ::testing::TestWithParam<LineCase> {};

// Every case holds the same ten lines of kLines, only separated differently. Entry 0 starts at
// 9:00 PM, which reads as tm_hour 21, and ends on 5/2, which reads as tm_mday 2.
TEST_P(LineEndingTest, SameEntriesWhateverSeparatesTheLines) {
  const auto entries = Parse(GetParam().text);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].duration, 60);
  EXPECT_EQ(entries[0].keyword, "ALL");
  EXPECT_EQ(entries[0].text, "First news");
  EXPECT_EQ(entries[0].start.tm_hour, 21);
  EXPECT_EQ(entries[0].end.tm_mday, 2);
  EXPECT_EQ(entries[1].keyword, "POGO");
  EXPECT_EQ(entries[1].text, "Second news");
}

// Two entries of five lines each, always in the order start, end, duration, keyword, text.
const char* const kLines[] = {"5/1/2019 9:00 PM", "5/2/2019 9:00 PM", "60",  "ALL",  "First news",
                              "5/1/2019 9:00 AM", "5/3/2019 1:00 PM", "120", "POGO", "Second news"};

// With trailing false the separator is left out only after the last line, so the text ends in
// "Second news" with no line break.
std::string Join(const std::string& eol, bool trailing = true) {
  std::string s;
  for (std::size_t i = 0; i < std::size(kLines); ++i) {
    s += kLines[i];
    if (trailing || i + 1 < std::size(kLines)) s += eol;
  }
  return s;
}

// BlankLines puts empty lines between every pair of lines, so empty lines must be skipped rather
// than counted into the five-line groups; LeadingBlankLines checks the same at the very start.
INSTANTIATE_TEST_SUITE_P(
    Files, LineEndingTest,
    ::testing::Values(LineCase{"CrLf", Join("\r\n")}, LineCase{"Lf", Join("\n")},
                      LineCase{"Cr", Join("\r")}, LineCase{"BlankLines", Join("\r\n\r\n\n")},
                      LineCase{"NoFinalNewline", Join("\n", false)},
                      LineCase{"LeadingBlankLines", "\r\n\n\r\n" + Join("\r\n")}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// Leftover lines after the last full group, or a group of only four lines, are dropped while
// ParseTickerText still returns true, since Parse expects success here; empty and blank-only text
// give no entries.
TEST(ParseTickerText, IncompleteTrailingGroupIsIgnored) {
  // 12 lines: two complete entries and two extra lines.
  const std::string text = Join("\n") + "5/1/2019 9:00 PM\n5/2/2019 9:00 PM\n";
  EXPECT_EQ(Parse(text).size(), 2u);
  EXPECT_EQ(Parse("5/1/2019 9:00 PM\n5/2/2019 9:00 PM\n60\nALL\n").size(), 0u);
  EXPECT_EQ(Parse("").size(), 0u);
  EXPECT_EQ(Parse("\r\n\r\n").size(), 0u);
}

// Neither field is trimmed or unquoted. With the exact comparison in SelectTickerText, a keyword
// such as " all " would never match "ALL".
TEST(ParseTickerText, KeywordAndTextKeptAsTheyStand) {
  const auto entries = Parse(EntryLines("5/1/2019 9:00", "5/1/2019 10:00", "5", " all ",
                                        "  Spaces, tabs\tand \"quotes\"  "));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].keyword, " all ");
  EXPECT_EQ(entries[0].text, "  Spaces, tabs\tand \"quotes\"  ");
}

// The three entries already in the vector are discarded, so only the single parsed entry remains.
TEST(ParseTickerText, ListIsEmptiedFirst) {
  std::vector<TickerEntry> entries(3);
  EXPECT_TRUE(ParseTickerText(DueEntry("x"), entries));
  EXPECT_EQ(entries.size(), 1u);
}

// ---- Dates --------------------------------------------------------------

struct DateCase {
  // The expected values follow std::tm: month0 is the month minus one and year1900 is the year
  // minus 1900, so "5/1/2019" gives 4, 1 and 119.
  const char* line;
  int month0, day, year1900, hour, minute;
};
void PrintTo(const DateCase& c, std::ostream* os) {
  *os << '"' << c.line << '"';
}

class DateLineTest : public ::testing::TestWithParam<DateCase> {};

// The same line is used for start and end so that both parsed tm values are checked; fields the
// line does not set must stay zero.
TEST_P(DateLineTest, ReadsDateAndTime) {
  const DateCase& c = GetParam();
  const auto entries = Parse(EntryLines(c.line, c.line, "1", "ALL", "t"));
  ASSERT_EQ(entries.size(), 1u);
  for (const std::tm& t : {entries[0].start, entries[0].end}) {
    EXPECT_EQ(t.tm_mon, c.month0);
    EXPECT_EQ(t.tm_mday, c.day);
    EXPECT_EQ(t.tm_year, c.year1900);
    EXPECT_EQ(t.tm_hour, c.hour);
    EXPECT_EQ(t.tm_min, c.minute);
    EXPECT_EQ(t.tm_sec, 0);
    EXPECT_EQ(t.tm_wday, 0);
    EXPECT_EQ(t.tm_yday, 0);
    EXPECT_EQ(t.tm_isdst, 0);
  }
}

// In the last case the huge month is clamped to INT_MAX before one is taken off, which gives
// INT_MAX - 1, while the PM hour is expected to stay at INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Lines, DateLineTest,
    ::testing::Values(DateCase{"5/1/2019 09:30PM", 4, 1, 119, 21, 30},
                      DateCase{"5/1/2019-9:30", 4, 1, 119, 9, 30},
                      // Lower-case pm is not recognised.
                      DateCase{"5/1/2019 9:30 pm", 4, 1, 119, 9, 30},
                      // The time is read after the first space only: here that is "AM".
                      DateCase{"5/1/2019-9:30 AM", 4, 1, 119, 0, 0},
                      DateCase{"5/1/2019 - 9:30 PM", 4, 1, 119, 21, 30},
                      DateCase{"12/31/2020   11:59 PM", 11, 31, 120, 23, 59},
                      // 12 is added to PM hours whatever they are, AM hours stay.
                      DateCase{"5/1/2019 12:30 PM", 4, 1, 119, 24, 30},
                      DateCase{"5/1/2019 12:30 AM", 4, 1, 119, 12, 30},
                      // The first M after the time decides: 'P' must stand just before it.
                      DateCase{"5/1/2019 9:30 P M", 4, 1, 119, 9, 30},
                      DateCase{"5/1/2019 9:30 XPM", 4, 1, 119, 21, 30},
                      // Numbers that cannot be read count as 0; huge ones are clamped.
                      DateCase{"May 9:30", -1, 0, -1900, 9, 30},
                      DateCase{"5/1/2019 noon", 4, 1, 119, 0, 0},
                      DateCase{"99999999999/1/2019 99999999999:5 PM", INT_MAX - 1, 1, 119, INT_MAX,
                               5}));

// A date line that holds neither a space nor a dash makes ParseTickerText return false and stop.
// Entries completed before it are kept, and the group holding the bad line is not added.
TEST(ParseTickerText, DateLineWithoutSpaceOrDashStopsParsing) {
  const std::string first = DueEntry("kept");
  // In the second entry's start line.
  auto entries = Parse(first + "5/1/2019\r\n5/1/2019 9:00\r\n1\r\nALL\r\nlost\r\n", false);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, "kept");
  // In its end line.
  entries = Parse(first + "5/1/2019 9:00\r\n5/1/2019\r\n1\r\nALL\r\nlost\r\n", false);
  EXPECT_EQ(entries.size(), 1u);
  // In the first line of the file.
  EXPECT_EQ(Parse("garbage\n" + first, false).size(), 0u);
  // A line with neither in the keyword or text position is fine.
  EXPECT_EQ(Parse(EntryLines("5/1/2019 9:00", "5/1/2019-10:00", "x", "ALL", "t")).size(), 1u);
}

// Leading spaces are skipped, a sign is allowed and trailing characters are ignored. "0x10" stops
// at the x and reads as 0, and values out of range clamp to INT_MAX or INT_MIN.
TEST(ParseTickerText, DurationReadLikeAtoi) {
  struct {
    const char* line;
    int expected;
  } const cases[] = {{"60", 60},  {"  42s", 42},
                     {"-5", -5},  {"abc", 0},
                     {"+7", 7},   {"99999999999", INT_MAX},
                     {"0x10", 0}, {"-99999999999", INT_MIN}};
  for (const auto& c : cases) {
    const auto entries = Parse(EntryLines("5/1/2019 9:00", "5/1/2019 9:00", c.line, "ALL", "t"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].duration, c.expected) << c.line;
  }
}

// The s literals keep the embedded NUL inside the std::string, so the function itself has to cut
// it; a plain literal would already end at the NUL.
TEST(TickerTextBeforeNul, CutsAtFirstNul) {
  using namespace std::string_literals;
  EXPECT_EQ(TickerTextBeforeNul("abc\0def"s), "abc");
  EXPECT_EQ(TickerTextBeforeNul("\0abc"s), "");
  EXPECT_EQ(TickerTextBeforeNul("abc"), "abc");
}

// ---- Selection ----------------------------------------------------------

std::string Select(const std::string& file, int tick, std::time_t now,
                   const std::vector<std::string>& keywords = kKeywords) {
  // The file goes through Parse, so it must parse successfully, and the result is appended to an
  // empty string.
  std::string out;
  SelectTickerText(Parse(file), keywords, tick, now, out);
  return out;
}

// Selected texts are joined with " ... " in file order. The NONE entry is skipped without leaving
// a doubled separator.
TEST(SelectTickerText, DueEntriesJoinedInFileOrder) {
  EXPECT_EQ(Select(DueEntry("A"), 0, DueNow()), "A");
  EXPECT_EQ(Select(DueEntry("A") + DueEntry("B", "POGO"), 0, DueNow()), "A ... B");
  EXPECT_EQ(Select(DueEntry("A") + DueEntry("not", "NONE") + DueEntry("B", "SPORTS") +
                       DueEntry("C", "SHUFFLEBUMP"),
                   0, DueNow()),
            "A ... B ... C");
  // Appends to what out already holds.
  std::string out = "X";
  // When out is not empty, a separator comes before the first selected text.
  SelectTickerText(Parse(DueEntry("A")), kKeywords, 0, DueNow(), out);
  EXPECT_EQ(out, "X ... A");
}

// Matching is exact: case, surrounding whitespace, a tab and an empty keyword all fail. A custom
// list works, and an empty list selects nothing.
TEST(SelectTickerText, KeywordsCompareExactly) {
  for (const char* keyword : {"all", "All", "ALL ", " ALL", "POGO\t", ""})
    EXPECT_EQ(Select(DueEntry("A", keyword), 0, DueNow()), "") << '"' << keyword << '"';
  EXPECT_EQ(Select(DueEntry("A", "CUSTOM"), 0, DueNow(), {"CUSTOM"}), "A");
  EXPECT_EQ(Select(DueEntry("A"), 0, DueNow(), {}), "");
}

// Both ends of the window are inclusive, so one second outside either end excludes the entry. The
// same day a year later is also excluded, so the year counts.
TEST(SelectTickerText, TimeWindowIncludesItsEnds) {
  const std::string file = DueEntry("A");  // 9:00 to 21:00
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 1, 9, 0)), "A");
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 1, 21, 0)), "A");
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 1, 9, 0) - 1), "");
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 1, 21, 0) + 1), "");
  EXPECT_EQ(Select(file, 0, LocalTime(2020, 5, 1, 12, 0)), "");
}

// The entry is shown only while tick < duration, so a duration of 0 or a negative one never shows.
TEST(SelectTickerText, ShownWhileTickIsBelowDuration) {
  EXPECT_EQ(Select(DueEntry("A", "ALL", 3), 2, DueNow()), "A");
  EXPECT_EQ(Select(DueEntry("A", "ALL", 3), 3, DueNow()), "");
  EXPECT_EQ(Select(DueEntry("A", "ALL", 0), 0, DueNow()), "");
  EXPECT_EQ(Select(DueEntry("A", "ALL", -5), 0, DueNow()), "");
}

// 12:30 PM is stored as hour 24, and the test expects it to count as 0:30 on 2 May, not as noon on
// 1 May.
TEST(SelectTickerText, PmHoursBeyondNoonRollIntoNextDay) {
  // 12:30 PM reads as 24:30: half past midnight after 1 May.
  const std::string file = EntryLines("5/1/2019 12:30 PM", "5/2/2019 1:00 AM", "9", "ALL", "A");
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 2, 0, 30)), "A");
  EXPECT_EQ(Select(file, 0, LocalTime(2019, 5, 1, 12, 30)), "");
}

// The overload without a time argument uses the current clock. The window is built as now minus
// and plus two days, through tm_mday offsets.
TEST(SelectTickerText, DefaultClockIsNow) {
  std::tm start{};
  std::tm end{};
  const std::time_t now = std::time(nullptr);
  localtime_r(&now, &start);
  // Set to 0 because parsed entries always carry tm_isdst 0.
  start.tm_isdst = 0;
  end = start;
  start.tm_mday -= 2;
  end.tm_mday += 2;
  std::vector<TickerEntry> entries(1);
  entries[0] = TickerEntry{start, end, 10, "ALL", "now"};
  std::string out;
  SelectTickerText(entries, kKeywords, 0, out);
  EXPECT_EQ(out, "now");
}

// ---- Scrolling ----------------------------------------------------------

TEST(TickerShownText, TextThatFitsDoesNotMove) {
  // While the text fits the width, the whole text is returned and the position is left exactly as
  // it was.
  std::size_t position = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TickerShownText("Hello", 5, position), "Hello");
    EXPECT_EQ(position, 0u);
  }
  EXPECT_EQ(TickerShownText("Hello", 9, position), "Hello");
  position = 3;  // kept as it is while the text fits
  EXPECT_EQ(TickerShownText("Hello", 5, position), "Hello");
  EXPECT_EQ(position, 3u);
  // An empty text with a width of 0 still returns empty.
  EXPECT_EQ(TickerShownText("", 0, position), "");
}

// Trace with fit 4: each call shows the text from the position onwards, then moves the position on
// by one, modulo 10. At positions 0 to 6 the tail is at least 4 characters, so it is shown alone.
// At position 7 the tail "HIJ" is shorter than 4, so " ... " and the full text follow it. Position
// 10 wraps to 0.
TEST(TickerShownText, LongTextScrollsOneCharacterAndWraps) {
  const std::string text = "ABCDEFGHIJ";
  const char* const expected[] = {"ABCDEFGHIJ",
                                  "BCDEFGHIJ",
                                  "CDEFGHIJ",
                                  "DEFGHIJ",
                                  "EFGHIJ",
                                  "FGHIJ",
                                  "GHIJ",  // as long as fit: no separator yet
                                  "HIJ ... ABCDEFGHIJ",
                                  "IJ ... ABCDEFGHIJ",
                                  "J ... ABCDEFGHIJ",
                                  "ABCDEFGHIJ"};
  std::size_t position = 0;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(TickerShownText(text, 4, position), expected[i]) << i;
    EXPECT_EQ(position, (i + 1) % text.size());
  }
}

// Position 8 lies beyond the five characters, and so does 5, so the text starts again from 0 and
// the position moves to 1. At 4 the tail "E" is shorter than the width of 2, so the join follows
// it, and the position becomes (4+1) % 5 = 0.
TEST(TickerShownText, PositionBeyondShorterTextStartsAgain) {
  std::size_t position = 8;
  EXPECT_EQ(TickerShownText("ABCDE", 2, position), "ABCDE");
  EXPECT_EQ(position, 1u);
  position = 5;
  EXPECT_EQ(TickerShownText("ABCDE", 2, position), "ABCDE");
  position = 4;
  EXPECT_EQ(TickerShownText("ABCDE", 2, position), "E ... ABCDE");
  EXPECT_EQ(position, 0u);
}

}  // namespace
}  // namespace corvane
