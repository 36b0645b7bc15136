/*
 * Implements the resumable template scan. The constructor sizes the grid of candidate top-left
 * corners and picks a probe pixel. ScanFrom walks candidates in row-major order from a resume
 * index, testing the probe pixel first and only then calling Matches on the whole picture. Next
 * retests the sorted recheck list before resuming at next_. Every recheck entry lies below next_,
 * so a listed candidate always precedes any newly scanned one. Changed puts passed candidates back
 * on that list.
 */
#include "engine/TableReaderScan.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {
namespace {

// The high byte of a template pixel is dropped, so only its colour is compared.
constexpr Pixel kColorBits = 0x00FFFFFFu;

bool PixelMatches(Pixel hay, Pixel want, int tolerance) {
  if (tolerance == 0) return hay == want;  // kNoPixel equals no colour
  // The per-channel test below ignores the high byte, so a kNoPixel hay pixel has to be refused
  // here.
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

// Example: a red byte of 0x10 with tolerance 32 gives red bounds max(-16, 0) = 0 to 48. The high
// byte stays 0 in both bounds.
ByteBounds BoundsOf(Pixel want, int tolerance) {
  ByteBounds b;
  for (int shift = 0; shift < 24; shift += 8) {
    const int c = static_cast<int>((want >> shift) & 0xFF);
    b.lo |= static_cast<std::uint32_t>(std::max(c - tolerance, 0)) << shift;
    b.hi |= static_cast<std::uint32_t>(std::min(c + tolerance, 255)) << shift;
  }
  return b;
}

}  // namespace

ResumableTemplateScan::ResumableTemplateScan(const Bitmap& image, const Bitmap* pattern,
                                             int tolerance)
    : image_(image), pattern_(pattern), tolerance_(tolerance) {
  // An early return leaves columns_ at 0, which Next and Changed treat as "nothing can match".
  if (pattern_ == nullptr || pattern_->IsNull() || image_.IsNull() || tolerance_ < 0) return;
  w_ = pattern_->Width();
  h_ = pattern_->Height();
  if (w_ > image_.Width() || h_ > image_.Height()) return;
  // Example: a 100-pixel-wide image and a 10-pixel-wide pattern give 91 candidate columns, x = 0
  // to 90.
  columns_ = image_.Width() - w_ + 1;
  rows_ = image_.Height() - h_ + 1;

  // Probe: the first pixel, in row order, of the template's least frequent
  // colour; it rarely matches by chance.
  std::unordered_map<Pixel, int> counts;
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x)
      ++counts[pattern_->At(x, y) & kColorBits];
  int best = -1;
  for (int y = 0; y < h_; ++y) {
    for (int x = 0; x < w_; ++x) {
      const int count = counts[pattern_->At(x, y) & kColorBits];
      // The strict < keeps the first pixel in row order among equally rare colours.
      if (best < 0 || count < best) {
        best = count;
        probeX_ = x;
        probeY_ = y;
      }
    }
  }
  probe_ = pattern_->At(probeX_, probeY_) & kColorBits;
}

bool ResumableTemplateScan::Matches(int x, int y) const {
  for (int j = 0; j < h_; ++j) {
    // Callers pass only x < columns_ and y < rows_, so every row read stays inside the image.
    const Pixel* hay = image_.Row(y + j) + x;
    const Pixel* want = pattern_->Row(j);
    for (int i = 0; i < w_; ++i) {
      if (!PixelMatches(hay[i], want[i] & kColorBits, tolerance_)) return false;
    }
  }
  return true;
}

int ResumableTemplateScan::ScanFrom(int from) const {
  const ByteBounds bounds = BoundsOf(probe_, tolerance_);
  auto probeHolds = [&](Pixel p) {
    // Each byte within its bounds (the high byte's bounds are 0..0).
    for (int shift = 0; shift < 32; shift += 8) {
      const std::uint32_t v = (p >> shift) & 0xFF;
      if (v < ((bounds.lo >> shift) & 0xFF) || v > ((bounds.hi >> shift) & 0xFF)) return false;
    }
    return true;
  };
#if defined(__SSE2__)
  const __m128i lo = _mm_set1_epi32(static_cast<int>(bounds.lo));
  const __m128i hi = _mm_set1_epi32(static_cast<int>(bounds.hi));
#endif

  // Only the first row resumes mid-row, at from % columns_. Later rows start at column 0.
  for (int y = from / columns_; y < rows_; ++y) {
    const Pixel* probeRow = image_.Row(y + probeY_) + probeX_;
    int x = (y == from / columns_) ? from % columns_ : 0;
#if defined(__SSE2__)
    for (; x + 4 <= columns_; x += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(probeRow + x));
      // This is an unsigned per-byte test: max(v, lo) == v exactly when v >= lo, and min(v, hi) ==
      // v exactly when v <= hi.
      const __m128i inside = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, lo), v),
                                           _mm_cmpeq_epi8(_mm_min_epu8(v, hi), v));
      unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(inside));
      // A pixel holds when all four of its bytes do.
      bits &= (bits >> 1) & (bits >> 2) & (bits >> 3) & 0x1111u;
      while (bits != 0) {
        // Bits are taken lowest first, so candidates are whole-tested in increasing x and the
        // first match in row order is returned.
        const int i = __builtin_ctz(bits) / 4;
        bits &= bits - 1;
        if (Matches(x + i, y)) return y * columns_ + x + i;
      }
    }
#endif
    // This loop finishes the columns left over after the groups of four, or all columns without
    // SSE2.
    for (; x < columns_; ++x) {
      if (probeHolds(probeRow[x]) && Matches(x, y)) return y * columns_ + x;
    }
  }
  return -1;
}

bool ResumableTemplateScan::Next(Point& centre) {
  if (columns_ == 0) return false;
  int found = -1;
  std::size_t failed = 0;
  for (; failed < recheck_.size(); ++failed) {
    const int index = recheck_[failed];
    if (Matches(index % columns_, index / columns_)) {
      found = index;
      break;
    }
  }
  // The candidates tested and failed stay failed until the next change; the
  // match itself stays on the list, so asking again without a change finds
  // it again, as a fresh search would.
  recheck_.erase(recheck_.begin(), recheck_.begin() + static_cast<std::ptrdiff_t>(failed));
  if (found < 0) {
    const int total = columns_ * rows_;
    found = next_ < total ? ScanFrom(next_) : -1;
    if (found < 0) {
      // With next_ at total, later calls scan nothing until Changed lists candidates again.
      next_ = total;
      return false;
    }
    next_ = found + 1;
    // Found lies at or past the old next_, above every listed index, so appending keeps recheck_
    // sorted.
    recheck_.push_back(found);
  }
  // Example: a 10 × 7 pattern with 91 columns and found = 3 * 91 + 5 gives corner (5, 3) and
  // centre (10, 6).
  centre = Point{found % columns_ + w_ / 2, found / columns_ + h_ / 2};
  return true;
}

void ResumableTemplateScan::Changed(int x1, int y1, int x2, int y2) {
  if (columns_ == 0) return;
  // Candidates whose w × h picture overlaps the rectangle.
  const int cx1 = std::max(x1 - w_ + 1, 0);
  const int cx2 = std::min(x2, columns_ - 1);
  const int cy1 = std::max(y1 - h_ + 1, 0);
  const int cy2 = std::min(y2, rows_ - 1);
  if (cx1 > cx2 || cy1 > cy2) return;
  const std::size_t before = recheck_.size();
  for (int y = cy1; y <= cy2; ++y) {
    for (int x = cx1; x <= cx2; ++x) {
      const int index = y * columns_ + x;
      // Indices at or past next_ will be scanned anyway. The break ends this row, and the next
      // rows break at once.
      if (index >= next_) break;
      recheck_.push_back(index);
    }
  }
  if (recheck_.size() == before) return;
  // The new entries were appended in increasing index, so both halves are sorted and one merge
  // restores the order. The unique pass then drops indices that were already listed.
  std::inplace_merge(recheck_.begin(), recheck_.begin() + static_cast<std::ptrdiff_t>(before),
                     recheck_.end());
  recheck_.erase(std::unique(recheck_.begin(), recheck_.end()), recheck_.end());
}

}  // namespace corvane
