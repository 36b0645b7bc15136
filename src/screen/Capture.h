#pragma once
// Screen capture and pixel search: one capture of the screen under the target
// window per scan (WindowSnapshot), copies of rectangles out of it, a template
// search that reports the centre of the first match, and colour counts.
//
// Coordinates are window coordinates (relative to the top-left corner of the
// target window's outer rectangle) and rectangles are inclusive (x1, y1, x2,
// y2): a copy is (x2 - x1 + 1) × (y2 - y1 + 1) pixels. Pixels of a copy that
// lie outside its source are kNoPixel: they never match and are never counted.
//
// The window id only chooses the pixel source: the desktop window means the
// live screen, any other id means WindowSnapshot.

#include <cstdint>

#include "engine/TableModel.h"
#include "image/Bitmap.h"
#include "platform/Platform.h"

namespace corvane {

// The last capture of the screen under the target window.
extern Bitmap WindowSnapshot;
// Largest difference per colour channel that FindTemplate accepts; 0 (exact)
// between the screen readers' operations. Set it with a ToleranceScope.
extern int MatchTolerance;

// Sets MatchTolerance for the life of the scope and puts it back to 0 on
// every path out.
class ToleranceScope {
 public:
  explicit ToleranceScope(int tolerance) { MatchTolerance = tolerance; }
  ~ToleranceScope() { MatchTolerance = 0; }
  ToleranceScope(const ToleranceScope&) = delete;
  ToleranceScope& operator=(const ToleranceScope&) = delete;
};

// Colours of the outlines drawn into bitmaps (COLORREF).
constexpr ColorRef OutlineColor = MakeColorRef(0, 255, 0);
constexpr ColorRef FoundColor = MakeColorRef(255, 0, 0);

// Replaces `snapshot` with the screen under the window's outer rectangle,
// one column and one row larger (right and bottom taken inclusively). A
// closed window leaves a null snapshot.
void SnapshotWindow(WindowId window, Bitmap& snapshot);

// A new bitmap of the rectangle: from the live screen for the desktop
// window, else from WindowSnapshot.
void GrabRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out);

// Copies a rectangle of the window (the desktop: the screen) from the live
// screen. True when pixels were copied.
bool CaptureScreenRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out);

// Copies a rectangle out of `source`; always true. A rectangle with x2 < x1 or
// y2 < y1 gives a null bitmap, which every search treats as a failed capture.
bool CropBitmap(const Bitmap& source, int x1, int y1, int x2, int y2, Bitmap& out);

// The template bitmap with that resource id, or null when there is none. The
// bitmaps are decoded once and stay valid for the whole run.
const Bitmap* LoadTemplate(int id);
// Tests: makes LoadTemplate(id) answer `bitmap` (not owned; nullptr removes it).
void SetTemplateOverride(int id, const Bitmap* bitmap);
void ClearTemplateOverrides();

struct BitmapDimensions {
  int width = 0;
  int height = 0;
};
BitmapDimensions BitmapSize(const Bitmap& bitmap);

// First match of `pattern` in `haystack` in row-major order of the top-left
// corner, each channel within MatchTolerance. True and the match's centre
// (x + w / 2, y + h / 2) in `out`; false leaves `out` untouched.
bool FindTemplate(const Bitmap& haystack, const Bitmap& pattern, Point& out);

// FindTemplate over the part (x, y, width, height) of `haystack`, which must
// lie inside it; the centre relative to (x, y). Searches without a copy.
bool FindTemplateInPart(const Bitmap& haystack, int x, int y, int width, int height,
                        const Bitmap& pattern, Point& out);

// FindTemplate on GrabRect of the rectangle; the centre in window coordinates.
bool FindTemplateInRect(WindowId window, const Bitmap& pattern, Point& out, int x1, int y1, int x2,
                        int y2);
bool FindResourceTemplate(WindowId window, int id, Point& out, int x1, int y1, int x2, int y2);
bool FindResourceTemplateInBitmap(const Bitmap& bitmap, int id, Point& out);

// Pixels whose blue, green and red each lie within `tolerance` of the colour's
// (inclusive bounds, no clamping).
int CountColor(const Bitmap& bitmap, ColorRef colour, int tolerance);
// CountColor over the part (x0, y0, width, height), which must lie inside.
int CountColorInPart(const Bitmap& bitmap, int x0, int y0, int width, int height, ColorRef colour,
                     int tolerance);
int CountColorInRect(WindowId window, ColorRef colour, int x1, int y1, int x2, int y2,
                     int tolerance);

// Draws the one-pixel border of the inclusive rectangle into the bitmap,
// clipped to it.
void DrawOutline(Bitmap& bitmap, int x1, int y1, int x2, int y2, ColorRef colour);
// The table reader's mark over a match it has taken: the border in OutlineColor.
void OutlineInBitmap(Bitmap& bitmap, int x1, int y1, int x2, int y2);

}  // namespace corvane
