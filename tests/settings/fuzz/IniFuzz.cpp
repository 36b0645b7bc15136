// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// libFuzzer target for the settings file's reader and writer. The input is
// a file's bytes, except its tail, which chooses an entry to set: the last
// byte gives the value's length, the bytes before it the value, and one
// byte before those the section and the key. Checked:
//   - the text reads back as exactly the bytes it was read from;
//   - after a successful write, reading gives the value written, and every
//     other line keeps its bytes (only the last line may gain a line end);
//   - a refused write leaves the bytes as they were;
//   - now and then, the same on a real file through WriteIniString.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "settings/IniFile.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// Names the writer is given: the program's own, and odd ones.
constexpr std::string_view kSections[] = {
    "SPEED", "GENERAL", "AUTO-PLAY",         "SOUND", "GAME", "speed", " NEWS ", "[x",
    "a]b",   "",        "\xC3\xA9t\xC3\xA9", "x\ny"};
constexpr std::string_view kKeys[] = {
    "PlaySpeed:", "AlwaysHint:", "SoundFile:", "outoftime", "playspeed:", " spaced key ",
    "a=b",        ";comment",    "[bracket",   "",          "\"q\"",      "k\r"};

// One line of a file as stored: its bytes and its line end.
struct RawLine {
  std::string text;
  std::string eol;
  bool operator==(const RawLine&) const = default;
};

// The file's byte-order mark and lines, split as a reader that knows
// nothing of sections would split them.
std::vector<RawLine> SplitRaw(std::string_view bytes, std::string& mark) {
  std::size_t unit = 1;
  bool big = false;
  mark.clear();
  if (bytes.starts_with("\xFF\xFE")) {
    mark = bytes.substr(0, 2);
    unit = 2;
  } else if (bytes.starts_with("\xFE\xFF")) {
    mark = bytes.substr(0, 2);
    unit = 2;
    big = true;
  } else if (bytes.starts_with("\xEF\xBB\xBF")) {
    mark = bytes.substr(0, 3);
  }
  const std::string_view body = bytes.substr(mark.size());
  auto at = [&](std::size_t i) -> unsigned {
    if (unit == 1) return static_cast<unsigned char>(body[i]);
    const unsigned a = static_cast<unsigned char>(body[i]);
    const unsigned b = static_cast<unsigned char>(body[i + 1]);
    return big ? (a << 8) | b : (b << 8) | a;
  };
  std::vector<RawLine> lines;
  const std::size_t whole = body.size() - body.size() % unit;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < whole) {
    const unsigned c = at(i);
    if (c != '\r' && c != '\n') {
      i += unit;
      continue;
    }
    std::size_t end = i + unit;
    if (c == '\r' && end < whole && at(end) == '\n') end += unit;
    lines.push_back(
        {std::string(body.substr(start, i - start)), std::string(body.substr(i, end - i))});
    start = i = end;
  }
  if (start < body.size()) lines.push_back({std::string(body.substr(start)), {}});
  return lines;
}

// Every line of `before` but at most one (the entry replaced) stands
// unchanged and in order in `after`; at most two lines (a section header
// and the entry) are new; only the last line may have gained a line end.
void CheckOtherLinesKept(std::string_view before, std::string_view after) {
  std::string markBefore;
  std::string markAfter;
  const std::vector<RawLine> a = SplitRaw(before, markBefore);
  const std::vector<RawLine> b = SplitRaw(after, markAfter);
  Check(markBefore == markAfter);
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head])
    ++head;
  // The last line of the file may have gained a line end.
  if (head + 1 == a.size() && head < b.size() && a[head].eol.empty() &&
      a[head].text == b[head].text && !b[head].eol.empty())
    ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  const std::size_t removed = a.size() - head - tail;
  const std::size_t added = b.size() - head - tail;
  Check(removed <= 1);
  Check(added >= removed && added - removed <= 2);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvane;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t valueLength = static_cast<unsigned char>(input.back()) % 48;
  valueLength = std::min(valueLength, size - 1);
  const std::string value(input.substr(size - 1 - valueLength, valueLength));
  std::size_t rest = size - 1 - valueLength;
  unsigned names = 0;
  if (rest > 0) names = static_cast<unsigned char>(input[--rest]);
  const std::string_view file = input.substr(0, rest);
  const std::string_view section = kSections[names % std::size(kSections)];
  const std::string_view key = kKeys[(names / std::size(kSections)) % std::size(kKeys)];

  IniText text(file);
  Check(text.Bytes() == file);
  (void)text.Get(section, key);

  std::string why;
  const bool written = text.Set(section, key, value, &why);
  const std::string after = text.Bytes();
  if (!written) {
    Check(!why.empty());
    Check(after == file);
    return 0;
  }
  const IniText reread(after);
  Check(reread.Bytes() == after);
  Check(reread.Get(section, key) == value);
  CheckOtherLinesKept(file, after);

  // Now and then the same through a real file.
  if (size % 64 == 0) {
    static const std::string path = "/tmp/corvane-ini-fuzz-" + std::to_string(::getpid()) + ".ini";
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    Check(WriteIniString(path, section, key, value));
    Check(ReadFile(path) == after);
    Check(ReadIniString(path, section, key) == value);
    std::remove(path.c_str());
  }
  return 0;
}
