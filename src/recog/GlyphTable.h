// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// GlyphTable: the recogniser's run-length samples, generated at compile time
// from the sample pictures in GlyphSamplePictures.h.
//
// Layout: font id, run tolerance, row allowance, then the samples in picture
// order, then the end marker. A sample is, for each of its rows from the top,
// the lengths of its runs of equal pixels left to right (background first,
// then alternating ink and background), each row closed by 0, followed by the
// negative character code: -1 to -9 for "1" to "9", -9999 for "0", -c for any
// other character c.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "recog/GlyphSamplePictures.h"

namespace corvane {

constexpr std::int32_t kGlyphFontId = 2001;
constexpr std::int32_t kGlyphBlockEnd = 2000;
constexpr std::int32_t kGlyphRunTolerance = 2;
constexpr std::int32_t kGlyphRowAllowance = 0;
constexpr int kGlyphSampleCount = 47;
constexpr int kGlyphSampleMaxRows = 16;
constexpr std::size_t kGlyphTableSize = 2471;

// One sample picture: its label, its character and its rows ("#" ink,
// "." background), all of the same width.
struct GlyphSample {
  int index = -1;
  char character = 0;
  int width = 0;
  int rowCount = 0;
  std::array<std::string_view, kGlyphSampleMaxRows> rows{};
};

using GlyphSampleList = std::array<GlyphSample, kGlyphSampleCount>;

// The table's code for a character.
constexpr std::int32_t GlyphCharacterCode(char c) {
  if (c == '0') return -9999;
  if (c >= '1' && c <= '9') return -(c - '0');
  return -static_cast<std::int32_t>(static_cast<unsigned char>(c));
}

// The character of a table code (any negative value).
constexpr char GlyphCodeCharacter(std::int32_t code) {
  if (code == -9999) return '0';
  if (code >= -9 && code <= -1) return static_cast<char>('0' - code);
  return static_cast<char>(-code);
}

namespace glyph_detail {

// Reached only for a malformed picture text; stops compilation there.
constexpr void Require(bool ok, const char* what) {
  if (!ok) throw what;
}

constexpr bool IsBlank(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\r' && c != '\t') return false;
  return true;
}

// The run of non-blank characters starting at `col`, or empty.
constexpr std::string_view TokenAt(std::string_view line, std::size_t col) {
  if (col >= line.size() || line[col] == ' ') return {};
  std::size_t end = col;
  while (end < line.size() && line[end] != ' ' && line[end] != '\r')
    ++end;
  return line.substr(col, end - col);
}

struct Label {
  std::size_t column = 0;
  int index = -1;
};

}  // namespace glyph_detail

// Reads the sample pictures: blocks separated by blank lines, each a line of
// "index:character" labels followed by picture rows, one picture under each
// label's column.
constexpr GlyphSampleList ParseGlyphSamples(std::string_view text) {
  using namespace glyph_detail;
  GlyphSampleList samples{};
  std::array<Label, kGlyphSampleCount> labels{};
  int labelCount = 0;  // labels of the current block; 0 between blocks
  int parsed = 0;

  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    const std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;

    if (IsBlank(line)) {
      labelCount = 0;
      continue;
    }
    if (labelCount == 0) {
      // A label line: tokens "index:character".
      std::size_t col = 0;
      while (col < line.size()) {
        const std::string_view token = TokenAt(line, col);
        if (token.empty()) {
          ++col;
          continue;
        }
        Require(token.size() >= 3 && token[token.size() - 2] == ':', "label must be index:char");
        int index = 0;
        for (std::size_t i = 0; i + 2 < token.size(); ++i) {
          Require(token[i] >= '0' && token[i] <= '9', "label index must be a number");
          index = index * 10 + (token[i] - '0');
        }
        Require(index == parsed, "labels must be numbered in order");
        Require(parsed < kGlyphSampleCount, "too many samples");
        samples[parsed].index = index;
        samples[parsed].character = token.back();
        labels[labelCount++] = Label{col, parsed};
        ++parsed;
        col += token.size();
      }
      continue;
    }
    // A picture row: one row for each label whose column holds a picture.
    for (int l = 0; l < labelCount; ++l) {
      const std::string_view row = TokenAt(line, labels[l].column);
      if (row.empty()) continue;
      GlyphSample& s = samples[labels[l].index];
      for (char c : row)
        Require(c == '#' || c == '.', "picture rows hold only # and .");
      Require(s.rowCount < kGlyphSampleMaxRows, "picture too high");
      Require(s.rowCount == 0 || static_cast<int>(row.size()) == s.width,
              "picture rows must have one width");
      s.width = static_cast<int>(row.size());
      s.rows[s.rowCount++] = row;
    }
  }
  Require(parsed == kGlyphSampleCount, "sample count");
  for (const GlyphSample& s : samples) {
    Require(s.rowCount > 0, "empty sample");
    for (int r = 0; r < s.rowCount; ++r)
      Require(s.rows[r].front() == '.' && s.rows[r].back() == '.',
              "every row starts and ends with background");
  }
  return samples;
}

inline constexpr GlyphSampleList kGlyphSamples = ParseGlyphSamples(kGlyphSampleText);

// Calls emit(value) for every entry of the table built from `samples`.
template <typename Emit>
constexpr void EmitGlyphTable(const GlyphSampleList& samples, Emit&& emit) {
  emit(kGlyphFontId);
  emit(kGlyphRunTolerance);
  emit(kGlyphRowAllowance);
  for (const GlyphSample& s : samples) {
    for (int r = 0; r < s.rowCount; ++r) {
      const std::string_view row = s.rows[r];
      std::int32_t run = 1;
      for (std::size_t x = 1; x < row.size(); ++x) {
        if (row[x] == row[x - 1]) {
          ++run;
        } else {
          emit(run);
          run = 1;
        }
      }
      emit(run);
      emit(0);
    }
    emit(GlyphCharacterCode(s.character));
  }
  emit(kGlyphBlockEnd);
}

constexpr std::size_t GlyphTableLength(const GlyphSampleList& samples) {
  std::size_t n = 0;
  EmitGlyphTable(samples, [&n](std::int32_t) { ++n; });
  return n;
}

template <std::size_t N>
constexpr std::array<std::int32_t, N> BuildGlyphTable(const GlyphSampleList& samples) {
  std::array<std::int32_t, N> table{};
  std::size_t n = 0;
  EmitGlyphTable(samples, [&](std::int32_t v) {
    glyph_detail::Require(n < N, "table longer than its size");
    table[n++] = v;
  });
  glyph_detail::Require(n == N, "table shorter than its size");
  return table;
}

// The sample table of the recogniser (font block 2001).
extern const std::array<std::int32_t, kGlyphTableSize> GlyphTable;

}  // namespace corvane
