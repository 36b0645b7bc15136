/*
 * Captures the screen under a target window once into WindowSnapshot, then serves rectangle
 * copies, template searches and colour counts from either that snapshot or the live screen. The
 * source is chosen by whether the window id is the desktop window. SnapshotWindow must run first,
 * so that the snapshot-backed calls read the current picture. Rectangles lying inside the snapshot
 * are searched in place; others are copied out first, and found centres are shifted back by (x1,
 * y1).
 */
#include "screen/Capture.h"

namespace corvane {

Bitmap WindowSnapshot;
int MatchTolerance = 0;

void SnapshotWindow(WindowId window, Bitmap& snapshot) {
  Platform& platform = ThePlatform();
  const auto rect = platform.WindowRect(window);
  // Cleared before the rectangle check, so a closed window leaves a null snapshot rather than the
  // previous capture.
  snapshot = Bitmap();
  if (!rect) return;
  // The desktop window gives origin zero, so the window's screen rectangle is captured as is, with
  // right and bottom taken inclusively.
  GrabRect(platform.DesktopWindow(), rect->left, rect->top, rect->right, rect->bottom, snapshot);
}

void GrabRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out) {
  if (window == ThePlatform().DesktopWindow()) {
    CaptureScreenRect(window, x1, y1, x2, y2, out);
  } else {
    CropBitmap(WindowSnapshot, x1, y1, x2, y2, out);
  }
}

bool CaptureScreenRect(WindowId window, int x1, int y1, int x2, int y2, Bitmap& out) {
  Platform& platform = ThePlatform();
  int originX = 0;
  int originY = 0;
  if (window != platform.DesktopWindow()) {
    const auto rect = platform.WindowRect(window);
    if (!rect) {
      out = Bitmap();
      return false;
    }
    originX = rect->left;
    originY = rect->top;
  }
  // Bounds are inclusive: x1 = 10 and x2 = 19 give a width of 10.
  out = platform.CaptureScreen(originX + x1, originY + y1, x2 - x1 + 1, y2 - y1 + 1);
  return !out.IsNull();
}

bool CropBitmap(const Bitmap& source, int x1, int y1, int x2, int y2, Bitmap& out) {
  out = source.Copy(x1, y1, x2 - x1 + 1, y2 - y1 + 1, kNoPixel);
  return true;
}

BitmapDimensions BitmapSize(const Bitmap& bitmap) {
  return {bitmap.Width(), bitmap.Height()};
}

namespace {
// True when the rectangle is read from WindowSnapshot and lies inside it, so
// that it can be searched in place instead of copied out.
bool InsideSnapshot(WindowId window, int x1, int y1, int x2, int y2) {
  // Desktop rectangles never qualify, since they must be read from the live screen.
  return window != ThePlatform().DesktopWindow() && x1 >= 0 && y1 >= 0 && x1 <= x2 && y1 <= y2 &&
         x2 < WindowSnapshot.Width() && y2 < WindowSnapshot.Height();
}
}  // namespace

bool FindTemplateInRect(WindowId window, const Bitmap& pattern, Point& out, int x1, int y1, int x2,
                        int y2) {
  if (InsideSnapshot(window, x1, y1, x2, y2)) {
    if (!FindTemplateInPart(WindowSnapshot, x1, y1, x2 - x1 + 1, y2 - y1 + 1, pattern, out)) {
      return false;
    }
    // The part search reports the centre relative to (x1, y1): a centre of (5, 7) in a part at
    // (100, 40) becomes (105, 47).
    out.x += x1;
    out.y += y1;
    return true;
  }
  Bitmap region;
  GrabRect(window, x1, y1, x2, y2, region);
  if (!FindTemplate(region, pattern, out)) return false;
  out.x += x1;
  out.y += y1;
  return true;
}

bool FindResourceTemplate(WindowId window, int id, Point& out, int x1, int y1, int x2, int y2) {
  const Bitmap* pattern = LoadTemplate(id);
  // A missing template short-circuits to false before any search, leaving `out` untouched.
  return pattern != nullptr && FindTemplateInRect(window, *pattern, out, x1, y1, x2, y2);
}

bool FindResourceTemplateInBitmap(const Bitmap& bitmap, int id, Point& out) {
  const Bitmap* pattern = LoadTemplate(id);
  return pattern != nullptr && FindTemplate(bitmap, *pattern, out);
}

int CountColorInRect(WindowId window, ColorRef colour, int x1, int y1, int x2, int y2,
                     int tolerance) {
  if (InsideSnapshot(window, x1, y1, x2, y2)) {
    return CountColorInPart(WindowSnapshot, x1, y1, x2 - x1 + 1, y2 - y1 + 1, colour, tolerance);
  }
  Bitmap region;
  GrabRect(window, x1, y1, x2, y2, region);
  return CountColor(region, colour, tolerance);
}

}  // namespace corvane
