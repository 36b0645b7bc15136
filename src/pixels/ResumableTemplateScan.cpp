// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "pixels/ResumableTemplateScan.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixels/TemplatePack.h"

namespace corvane {
namespace {

constexpr Pixel kColorBits = 0x00FFFFFFu;
// Every kSampleStep-th pixel of every kSampleStep-th row is sampled to choose
// the probes, among a template's kProbeCandidates rarest colours.
constexpr int kSampleStep = 7;
constexpr std::size_t kProbeCandidates = 24;
constexpr std::size_t kSampleColours = 16;

bool PixelMatches(Pixel hay, Pixel want, int tolerance) {
  if (tolerance == 0) return hay == want;  // kNoPixel equals no colour
  if (IsNoPixel(hay)) return false;
  return std::abs(PixelRed(hay) - PixelRed(want)) <= tolerance &&
         std::abs(PixelGreen(hay) - PixelGreen(want)) <= tolerance &&
         std::abs(PixelBlue(hay) - PixelBlue(want)) <= tolerance;
}

// Per-byte bounds of the pixels that match `want` within `tolerance`; the high
// byte must be 0, which shuts out kNoPixel.
struct ByteBounds {
  std::uint32_t lo = 0;
  std::uint32_t hi = 0;
};

ByteBounds BoundsOf(Pixel want, int tolerance) {
  ByteBounds b;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = static_cast<int>((want >> shift) & 0xFF);
    b.lo |= static_cast<std::uint32_t>(std::max(c - tolerance, 0)) << shift;
    b.hi |= static_cast<std::uint32_t>(std::min(c + tolerance, 255)) << shift;
  }
  return b;
}

bool WithinBounds(Pixel p, const ByteBounds& b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t v = (p >> shift) & 0xFF;
    if (v < ((b.lo >> shift) & 0xFF) || v > ((b.hi >> shift) & 0xFF)) return false;
  }
  return true;
}

}  // namespace

ResumableTemplateScan::ResumableTemplateScan(const Bitmap& image, const Bitmap* pattern,
                                             int tolerance)
    : image_(image), pattern_(pattern), tolerance_(tolerance) {
  if (pattern_ == nullptr || pattern_->IsNull() || image_.IsNull() || tolerance_ < 0) return;
  w_ = pattern_->Width();
  h_ = pattern_->Height();
  if (w_ > image_.Width() || h_ > image_.Height()) return;
  columns_ = image_.Width() - w_ + 1;
  rows_ = image_.Height() - h_ + 1;
  total_ = columns_ * rows_;

  // The template's colours with their counts.
  std::vector<Pixel> pixels;
  pixels.reserve(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      pixels.push_back(pattern_->At(x, y) & kColorBits);
  std::sort(pixels.begin(), pixels.end());
  for (std::size_t i = 0; i < pixels.size();) {
    std::size_t j = i;
    while (j < pixels.size() && pixels[j] == pixels[i])
      ++j;
    colours_.push_back({pixels[i], static_cast<int>(j - i)});
    i = j;
  }
  // Rarest first; the probe starts as the rarest colour.
  std::stable_sort(colours_.begin(), colours_.end(),
                   [](const ColourCount& a, const ColourCount& b) { return a.count < b.count; });
  SetProbe(colours_.front().colour);
}

void ResumableTemplateScan::SetProbe(Pixel colour) {
  // The first pixel of that colour in row order.
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      if ((pattern_->At(x, y) & kColorBits) == colour) {
        probeX_ = x;
        probeY_ = y;
        probe_ = colour;
        return;
      }
    }
  }
}

void ResumableTemplateScan::IndexProbes(std::span<ResumableTemplateScan*> scans) {
  const Bitmap* image = nullptr;
  for (ResumableTemplateScan* scan : scans)
    if (scan->total_ != 0) image = &scan->image_;
  if (image == nullptr) return;

  // A sample of the image's colours: each scan takes as its probe the one of
  // its template's colours (of the rarest few) that the fewest sampled
  // pixels match, so that its probe hits stay few.
  std::vector<Pixel> sample;
  for (int y = 0; y < image->Height(); y += kSampleStep)
    for (int x = 0; x < image->Width(); x += kSampleStep)
      sample.push_back(image->At(x, y));
  std::sort(sample.begin(), sample.end());
  std::vector<ColourCount> seen;
  for (std::size_t i = 0; i < sample.size();) {
    std::size_t j = i;
    while (j < sample.size() && sample[j] == sample[i])
      ++j;
    if (!IsNoPixel(sample[i])) seen.push_back({sample[i], static_cast<int>(j - i)});
    i = j;
  }
  // The most frequent colours make nearly all the hits.
  std::sort(seen.begin(), seen.end(),
            [](const ColourCount& a, const ColourCount& b) { return a.count > b.count; });
  if (seen.size() > kSampleColours) seen.resize(kSampleColours);
  for (ResumableTemplateScan* scan : scans) {
    if (scan->total_ == 0) continue;
    int best = -1;
    const std::size_t candidates = std::min(scan->colours_.size(), kProbeCandidates);
    for (std::size_t c = 0; c < candidates; ++c) {
      const ByteBounds b = BoundsOf(scan->colours_[c].colour, scan->tolerance_);
      int hits = 0;
      for (const ColourCount& s : seen)
        if (WithinBounds(s.colour, b)) hits += s.count;
      if (best < 0 || hits < best) {
        best = hits;
        scan->SetProbe(scan->colours_[c].colour);
      }
    }
  }

  // Per channel value, the scans whose probe range holds it.
  std::array<std::uint32_t, 256> red{}, green{}, blue{};
  std::uint32_t any = 0;
  for (std::size_t s = 0; s < scans.size() && s < 32; ++s) {
    ResumableTemplateScan& scan = *scans[s];
    if (scan.total_ == 0) continue;
    scan.indexed_ = true;
    const std::uint32_t bit = 1u << s;
    any |= bit;
    const ByteBounds b = BoundsOf(scan.probe_, scan.tolerance_);
    for (unsigned v = 0; v < 256; ++v) {
      if (v >= ((b.lo >> 16) & 0xFF) && v <= ((b.hi >> 16) & 0xFF)) red[v] |= bit;
      if (v >= ((b.lo >> 8) & 0xFF) && v <= ((b.hi >> 8) & 0xFF)) green[v] |= bit;
      if (v >= (b.lo & 0xFF) && v <= (b.hi & 0xFF)) blue[v] |= bit;
    }
  }
  if (any == 0) return;

  for (int y = 0; y < image->Height(); ++y) {
    const Pixel* row = image->Row(y);
    for (int x = 0; x < image->Width(); ++x) {
      const Pixel p = row[x];
      std::uint32_t hits = red[(p >> 16) & 0xFF] & green[(p >> 8) & 0xFF] & blue[p & 0xFF];
      if (hits == 0 || IsNoPixel(p)) continue;
      while (hits != 0) {
        ResumableTemplateScan& scan = *scans[static_cast<std::size_t>(__builtin_ctz(hits))];
        hits &= hits - 1;
        const int cx = x - scan.probeX_;
        const int cy = y - scan.probeY_;
        if (cx >= 0 && cy >= 0 && cx < scan.columns_ && cy < scan.rows_)
          scan.hits_.push_back(cy * scan.columns_ + cx);
      }
    }
  }
}

bool ResumableTemplateScan::Matches(int index) const {
  const int x = index % columns_;
  const int y = index / columns_;
  for (int j = 0; j < h_; ++j) {
    const Pixel* hay = image_.Row(y + j) + x;
    const Pixel* want = pattern_->Row(j);
    for (int i = 0; i < w_; ++i) {
      if (!PixelMatches(hay[i], want[i] & kColorBits, tolerance_)) return false;
    }
  }
  return true;
}

int ResumableTemplateScan::ScanFrom(int from, int to) {
  if (!indexed_) return ScanRows(from, to);
  // A candidate whose probe pixel was painted since the index was made is
  // on the recheck list; every other one is a hit or fails.
  while (hit_ < hits_.size() && hits_[hit_] < from)
    ++hit_;
  for (; hit_ < hits_.size() && hits_[hit_] < to; ++hit_) {
    if (Matches(hits_[hit_])) return hits_[hit_];
  }
  return -1;
}

int ResumableTemplateScan::ScanRows(int from, int to) const {
  const ByteBounds bounds = BoundsOf(probe_, tolerance_);
#if defined(__SSE2__)
  const __m128i lo = _mm_set1_epi32(static_cast<int>(bounds.lo));
  const __m128i hi = _mm_set1_epi32(static_cast<int>(bounds.hi));
#endif
  const int lastRow = (to - 1) / columns_;
  for (int y = from / columns_; y <= lastRow; ++y) {
    const Pixel* probeRow = image_.Row(y + probeY_) + probeX_;
    int x = y == from / columns_ ? from % columns_ : 0;
    const int end = y == lastRow ? (to - 1) % columns_ + 1 : columns_;
#if defined(__SSE2__)
    for (; x + 4 <= end; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(probeRow + x));
      const __m128i inside = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lo), v),
                                           _mm_cmpeq_epi8(_mm_min_epu8(v, hi), v));
      unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(inside));
      // A pixel holds when all four of its bytes do.
      bits &= (bits >> 1) & (bits >> 2) & (bits >> 3) & 0x1111u;
      while (bits != 0) {
        const int i = __builtin_ctz(bits) / 4;
        bits &= bits - 1;
        if (Matches(y * columns_ + x + i)) return y * columns_ + x + i;
      }
    }
#endif
    for (; x < end; ++x) {
      if (WithinBounds(probeRow[x], bounds) && Matches(y * columns_ + x)) return y * columns_ + x;
    }
  }
  return -1;
}

bool ResumableTemplateScan::Next(Point& centre) {
  if (total_ == 0) return false;
  // Walk the recheck list and the candidates from next_ on together, in
  // order; the first that matches is the answer.
  int found = -1;
  std::size_t i = 0;
  for (;; ++i) {
    const int r = i < recheck_.size() ? recheck_[i] : INT_MAX;
    if (next_ < total_ && next_ < r) {
      const int f = ScanFrom(next_, std::min(r, total_));
      if (f >= 0) {
        found = f;
        next_ = f + 1;
        recheck_.insert(recheck_.begin() + static_cast<std::ptrdiff_t>(i), f);
        break;
      }
      next_ = std::min(r, total_);
    }
    if (r == INT_MAX) break;
    if (r >= next_) next_ = r + 1;
    if (Matches(r)) {
      found = r;
      break;
    }
  }
  // The candidates tested and failed stay failed until the next change; the
  // match itself stays on the list, so asking again without a change finds
  // it again, as a fresh search would.
  recheck_.erase(recheck_.begin(), recheck_.begin() + static_cast<std::ptrdiff_t>(i));
  if (found < 0) return false;
  centre = Point{found % columns_ + w_ / 2, found / columns_ + h_ / 2};
  NoteTemplateMatch(*pattern_);
  return true;
}

void ResumableTemplateScan::Changed(int x1, int y1, int x2, int y2) {
  if (total_ == 0) return;
  // Candidates whose w × h picture overlaps the rectangle.
  const int cx1 = std::max(x1 - w_ + 1, 0);
  const int cx2 = std::min(x2, columns_ - 1);
  const int cy1 = std::max(y1 - h_ + 1, 0);
  const int cy2 = std::min(y2, rows_ - 1);
  if (cx1 > cx2 || cy1 > cy2) return;
  const std::size_t before = recheck_.size();
  for (int y = cy1; y <= cy2; ++y)
    for (int x = cx1; x <= cx2; ++x)
      recheck_.push_back(y * columns_ + x);
  MergeRechecks(before);
}

void ResumableTemplateScan::Painted(int x1, int y1, int x2, int y2, Pixel colour) {
  if (total_ == 0) return;
  colour &= kColorBits;
  if (paintOffsets_.empty() || paintColour_ != colour) {
    // The template pixels that a pixel of this colour matches; a candidate
    // can only start to match where one of them lies on a painted pixel.
    paintColour_ = colour;
    paintOffsets_.clear();
    for (int j = 0; j < h_; ++j)
      for (int i = 0; i < w_; ++i)
        if (PixelMatches(colour, pattern_->At(i, j) & kColorBits, tolerance_))
          paintOffsets_.push_back({i, j});
    if (paintOffsets_.empty()) paintOffsets_.push_back({-1, -1});  // none: remembered as such
  }
  if (paintOffsets_.front().i < 0) return;
  const std::size_t before = recheck_.size();
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      if (!image_.Contains(x, y) || image_.At(x, y) != colour) continue;
      for (const Offset& o : paintOffsets_) {
        const int cx = x - o.i;
        const int cy = y - o.j;
        if (cx >= 0 && cy >= 0 && cx < columns_ && cy < rows_)
          recheck_.push_back(cy * columns_ + cx);
      }
    }
  }
  std::sort(recheck_.begin() + static_cast<std::ptrdiff_t>(before), recheck_.end());
  MergeRechecks(before);
}

void ResumableTemplateScan::MergeRechecks(std::size_t before) {
  if (recheck_.size() == before) return;
  std::inplace_merge(recheck_.begin(), recheck_.begin() + static_cast<std::ptrdiff_t>(before),
                     recheck_.end());
  recheck_.erase(std::unique(recheck_.begin(), recheck_.end()), recheck_.end());
}

}  // namespace corvane
