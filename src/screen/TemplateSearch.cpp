// The template search and colour counts.
//
// FindTemplate returns the first candidate, in row-major order of its top-left
// corner, whose pixels all match. Which pixels are compared first does not
// change that answer, so each candidate is first tested at one probe pixel
// (the template's rarest colour, which rarely matches by chance) and only then
// compared whole. This gives the plain scan's result at a fraction of its cost.
#include <cstdlib>
#include <unordered_map>

#include "screen/Capture.h"

namespace corvane {
namespace {

constexpr Pixel kColorBits = 0x00FFFFFFu;

bool WithinTolerance(Pixel hay, Pixel want, int tolerance) {
  if (IsNoPixel(hay)) return false;
  return std::abs(PixelRed(hay) - PixelRed(want)) <= tolerance &&
         std::abs(PixelGreen(hay) - PixelGreen(want)) <= tolerance &&
         std::abs(PixelBlue(hay) - PixelBlue(want)) <= tolerance;
}

struct Probe {
  int x = 0;
  int y = 0;
};

// The first pixel, in row order, of the template's least frequent colour.
Probe RarestPixel(const Bitmap& pattern) {
  std::unordered_map<Pixel, int> counts;
  for (int y = 0; y < pattern.Height(); ++y)
    for (int x = 0; x < pattern.Width(); ++x)
      ++counts[pattern.At(x, y) & kColorBits];
  Probe best;
  int bestCount = -1;
  for (int y = 0; y < pattern.Height(); ++y) {
    for (int x = 0; x < pattern.Width(); ++x) {
      const int count = counts[pattern.At(x, y) & kColorBits];
      if (bestCount < 0 || count < bestCount) {
        bestCount = count;
        best = {x, y};
      }
    }
  }
  return best;
}

template <typename Match>
bool Scan(const Bitmap& haystack, const Bitmap& pattern, Point& out, Match match) {
  const int W = haystack.Width();
  const int H = haystack.Height();
  const int w = pattern.Width();
  const int h = pattern.Height();
  if (pattern.IsNull() || haystack.IsNull() || w > W || h > H) return false;

  const Probe probe = RarestPixel(pattern);
  const Pixel probeColor = pattern.At(probe.x, probe.y) & kColorBits;
  for (int y = 0; y <= H - h; ++y) {
    const Pixel* probeRow = haystack.Row(y + probe.y) + probe.x;
    for (int x = 0; x <= W - w; ++x) {
      if (!match(probeRow[x], probeColor)) continue;
      bool all = true;
      for (int j = 0; j < h && all; ++j) {
        const Pixel* hay = haystack.Row(y + j) + x;
        const Pixel* want = pattern.Row(j);
        for (int i = 0; i < w; ++i) {
          if (!match(hay[i], want[i] & kColorBits)) {
            all = false;
            break;
          }
        }
      }
      if (all) {
        out = Point{x + w / 2, y + h / 2};
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FindTemplate(const Bitmap& haystack, const Bitmap& pattern, Point& out) {
  const int tolerance = MatchTolerance;
  if (tolerance < 0) return false;
  if (tolerance == 0) {
    // kNoPixel has its high byte set, so it never equals a colour.
    return Scan(haystack, pattern, out, [](Pixel hay, Pixel want) { return hay == want; });
  }
  return Scan(haystack, pattern, out,
              [tolerance](Pixel hay, Pixel want) { return WithinTolerance(hay, want, tolerance); });
}

int CountColor(const Bitmap& bitmap, ColorRef colour, int tolerance) {
  const int red = ColorRefRed(colour);
  const int green = ColorRefGreen(colour);
  const int blue = ColorRefBlue(colour);
  int count = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const Pixel* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Pixel p = row[x];
      if (IsNoPixel(p)) continue;
      const int r = PixelRed(p);
      const int g = PixelGreen(p);
      const int b = PixelBlue(p);
      if (b >= blue - tolerance && b <= blue + tolerance && g >= green - tolerance &&
          g <= green + tolerance && r >= red - tolerance && r <= red + tolerance) {
        ++count;
      }
    }
  }
  return count;
}

void DrawOutline(Bitmap& bitmap, int x1, int y1, int x2, int y2, ColorRef colour) {
  const Pixel p = FromColorRef(colour);
  auto put = [&](int x, int y) {
    if (bitmap.Contains(x, y)) bitmap.Set(x, y, p);
  };
  for (int x = x1; x <= x2; ++x) {
    put(x, y1);
    put(x, y2);
  }
  for (int y = y1; y <= y2; ++y) {
    put(x1, y);
    put(x2, y);
  }
}

void OutlineInBitmap(Bitmap& bitmap, int x1, int y1, int x2, int y2) {
  DrawOutline(bitmap, x1, y1, x2, y2, OutlineColor);
}

}  // namespace corvane
