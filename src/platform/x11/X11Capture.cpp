// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Capture of the X11 backend.
//
// The screen: the root window, read through a shared memory segment
// (MIT-SHM) or, where the server cannot share memory with us, with GetImage.
//
// A window: its own contents, by the first of these that works:
// 1. "composite": the off-screen pixmap of the top-level window (the window
//    manager's frame, or the window itself without one) that the Composite
//    extension keeps for a redirected window, named with NameWindowPixmap and
//    read like any drawable. It holds the window's own pixels where other
//    windows cover it and where it reaches beyond the screen. Compositing
//    managers redirect every top-level window, and so does rootless
//    Xwayland, whose root window holds no picture at all. A window that no
//    one redirects is redirected here, with automatic redirection (see
//    RedirectForCapture).
// 2. "window": GetImage on the top-level window, for servers without
//    Composite. Only the part on the screen can be read; covered parts show
//    whatever the server has there (normally the covering window).
// 3. "screen": the root window under the window's rectangle, the last resort
//    (never under Xwayland, whose root window reads as black).
// Pixels a method cannot read stay kNoPixel; a window that none can read
// gives a null bitmap.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/composite.h>

#include <algorithm>
#include <cstring>

#include "platform/x11/X11State.h"

namespace corvane {

namespace {

using State = X11Platform::State;
using x11::PixelFormat;
using x11::ToX;

constexpr std::uint32_t kAllPlanes = ~0u;
// Windows redirected for capture at one time; the oldest is given back first.
// The game window and a prompt window or two are all that are ever read.
constexpr std::size_t kMaxRedirected = 4;

// Copies a w × h ZPixmap of 32-bit pixels (rows `stride` bytes apart) into
// `out` at (dx, dy), as 0x00RRGGBB.
void CopyPixels(const PixelFormat& f, bool lsbFirst, const std::uint8_t* src, int stride, int w,
                int h, Bitmap& out, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = src + static_cast<std::size_t>(y) * stride;
    Pixel* dst = out.Row(dy + y) + dx;
    if (f.native) {
      // One pass that copies and clears the fourth byte, which may hold
      // anything (alpha, garbage).
      for (int x = 0; x < w; ++x) {
        std::uint32_t v = 0;
        std::memcpy(&v, row + 4 * static_cast<std::size_t>(x), 4);
        dst[x] = v & 0x00FFFFFFu;
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* b = row + 4 * x;
      const std::uint32_t v =
          lsbFirst ? (b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24))
                   : ((std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
      dst[x] = MakePixel(static_cast<int>((v >> f.redShift) & 0xFF),
                         static_cast<int>((v >> f.greenShift) & 0xFF),
                         static_cast<int>((v >> f.blueShift) & 0xFF));
    }
  }
}

void ReleaseSegment(State& s) {
  if (s.shmAddr == nullptr) return;
  xcb_shm_detach(s.c, s.shmSeg);
  shmdt(s.shmAddr);
  s.shmAddr = nullptr;
  s.shmSize = 0;
  s.shmId = -1;
}

// A segment of at least `size` bytes attached to the server, or false when
// the server cannot attach one (then shared memory is not used again).
bool EnsureSegment(State& s, std::size_t size) {
  if (s.shmAddr != nullptr && s.shmSize >= size) return true;
  ReleaseSegment(s);
  const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
  if (id < 0) {
    s.useShm = false;
    return false;
  }
  void* addr = shmat(id, nullptr, 0);
  if (addr == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    s.useShm = false;
    return false;
  }
  const xcb_shm_seg_t seg = xcb_generate_id(s.c);
  const bool attached =
      s.Check(xcb_shm_attach_checked(s.c, seg, static_cast<std::uint32_t>(id), 0));
  // Marked for removal at once: the segment goes away with its last
  // attachment, even if this process dies.
  shmctl(id, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(addr);
    s.useShm = false;
    return false;
  }
  s.shmId = id;
  s.shmAddr = static_cast<std::uint8_t*>(addr);
  s.shmSize = size;
  s.shmSeg = seg;
  return true;
}

// A rectangle of a drawable (window or pixmap) to read, in the drawable's
// coordinates, and where it goes in the output.
struct Area {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  int dx = 0;
  int dy = 0;
};

bool ReadShm(State& s, xcb_drawable_t d, const Area& a, const PixelFormat& f, Bitmap& out) {
  const std::size_t size = static_cast<std::size_t>(a.w) * a.h * 4;
  if (!EnsureSegment(s, size)) return false;
  xcb_generic_error_t* error = nullptr;
  auto reply = s.Take(
      xcb_shm_get_image_reply(
          s.c,
          xcb_shm_get_image(s.c, d, static_cast<std::int16_t>(a.x), static_cast<std::int16_t>(a.y),
                            static_cast<std::uint16_t>(a.w), static_cast<std::uint16_t>(a.h),
                            kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, s.shmSeg, 0),
          &error),
      &error);
  if (!reply) return false;
  CopyPixels(f, s.lsbFirst, s.shmAddr, a.w * 4, a.w, a.h, out, a.dx, a.dy);
  return true;
}

bool ReadGetImage(const State& s, xcb_drawable_t d, const Area& a, const PixelFormat& f,
                  Bitmap& out) {
  // One request per band of rows keeps each reply well below the server's
  // limits.
  const int band = std::max(1, (4 << 20) / (a.w * 4));
  for (int top = 0; top < a.h; top += band) {
    const int rows = std::min(band, a.h - top);
    xcb_generic_error_t* error = nullptr;
    auto reply = s.Take(
        xcb_get_image_reply(
            s.c,
            xcb_get_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, static_cast<std::int16_t>(a.x),
                          static_cast<std::int16_t>(a.y + top), static_cast<std::uint16_t>(a.w),
                          static_cast<std::uint16_t>(rows), kAllPlanes),
            &error),
        &error);
    if (!reply) return false;
    const int length = xcb_get_image_data_length(reply.get());
    if (length < a.w * rows * 4) return false;
    CopyPixels(f, s.lsbFirst, xcb_get_image_data(reply.get()), length / rows, a.w, rows, out, a.dx,
               a.dy + top);
  }
  return true;
}

// Reads the area of a drawable, through shared memory when it is in use.
bool Read(State& s, xcb_drawable_t d, const Area& a, const PixelFormat& f, Bitmap& out) {
  if (a.w <= 0 || a.h <= 0) return true;
  if (s.useShm && ReadShm(s, d, a, f, out)) return true;
  return ReadGetImage(s, d, a, f, out);
}

// The top-level window that holds a window: the child of the root among its
// ancestors (the window manager's frame, or the window itself).
struct Holder {
  xcb_window_t id = XCB_NONE;
  // Its outer rectangle (border included) in root coordinates, which is
  // also the extent of its Composite pixmap.
  ScreenRect outer;
  int border = 0;
  const PixelFormat* format = nullptr;  // null: a visual that cannot be read
  bool viewable = false;
};

// What finding the holder asks about a window, sent at once (and, for the
// window itself, together with the requests for its rectangle).
struct Asked {
  xcb_window_t id = XCB_NONE;
  xcb_query_tree_cookie_t tree{};
  xcb_get_geometry_cookie_t geometry{};
  xcb_get_window_attributes_cookie_t attributes{};
};

Asked Ask(const State& s, xcb_window_t w) {
  return {w, xcb_query_tree(s.c, w), xcb_get_geometry(s.c, w), xcb_get_window_attributes(s.c, w)};
}

void Discard(const State& s, const Asked& a) {
  xcb_discard_reply(s.c, a.tree.sequence);
  xcb_discard_reply(s.c, a.geometry.sequence);
  xcb_discard_reply(s.c, a.attributes.sequence);
}

struct Answered {
  x11::Reply<xcb_query_tree_reply_t> tree;
  x11::Reply<xcb_get_geometry_reply_t> geometry;
  x11::Reply<xcb_get_window_attributes_reply_t> attributes;
  bool Complete() const { return tree && geometry && attributes; }
};

Answered Answers(const State& s, const Asked& a) {
  Answered out;
  xcb_generic_error_t* error = nullptr;
  out.tree = s.Take(xcb_query_tree_reply(s.c, a.tree, &error), &error);
  out.geometry = s.Take(xcb_get_geometry_reply(s.c, a.geometry, &error), &error);
  out.attributes = s.Take(xcb_get_window_attributes_reply(s.c, a.attributes, &error), &error);
  return out;
}

// Climbs from the window asked about to the child of the root, one round
// trip per level (none when the window is that child itself).
std::optional<Holder> FindHolder(const State& s, const Asked& window) {
  Answered level = Answers(s, window);
  if (!level.Complete()) return std::nullopt;  // gone
  // A window manager may keep the frame of a minimised window mapped.
  const bool ownViewable = level.attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  Holder h;
  h.id = window.id;
  while (level.tree->parent != s.root) {
    const xcb_window_t parent = level.tree->parent;
    if (parent == XCB_NONE) return std::nullopt;
    level = Answers(s, Ask(s, parent));
    if (!level.Complete()) return std::nullopt;
    h.id = parent;
  }
  const auto& geometry = *level.geometry;
  h.border = geometry.border_width;
  h.outer = {geometry.x, geometry.y, geometry.x + geometry.width + 2 * h.border,
             geometry.y + geometry.height + 2 * h.border};
  h.viewable = ownViewable && level.attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  for (const auto& [visual, format] : s.visualFormats) {
    if (visual == level.attributes->visual) h.format = &format;
  }
  return h;
}

// The screen's rectangle, as the server has it now (it may be resized).
ScreenRect ScreenBounds(State& s) {
  xcb_generic_error_t* error = nullptr;
  auto geometry =
      s.Take(xcb_get_geometry_reply(s.c, xcb_get_geometry(s.c, s.root), &error), &error);
  if (geometry) {
    s.screenWidth = geometry->width;
    s.screenHeight = geometry->height;
  }
  return {0, 0, s.screenWidth, s.screenHeight};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// The part `r` (root coordinates) of a drawable whose (0, 0) lies at
// `origin`, placed in an output whose (0, 0) lies at `target`.
Area AreaOf(const ScreenRect& r, ScreenPoint origin, ScreenPoint target) {
  if (r.IsEmpty()) return {};
  return {r.left - origin.x, r.top - origin.y,  r.Width(),
          r.Height(),        r.left - target.x, r.top - target.y};
}

// Automatic redirection makes the server keep the window's whole picture in
// a pixmap of its own and copy it to the screen itself, so nothing on the
// screen changes, but the covered parts of the window (and those beyond the
// screen's edges) become real pixels that the window paints when it is told
// they are exposed. Measured on Xvfb with openbox and a 760 × 700 window
// (bench/platform), reading that pixmap costs what reading the same pixels
// of the root costs (0.9 ms wall, 0.5 ms CPU each); the price is the
// pixmap's memory (4 bytes a pixel) and one more copy, in the server, of
// each area the window repaints. Without it a covered game would be read as
// whatever covers it, Corvane's own window included. The redirection belongs
// to this connection: the server ends it when the program ends, a
// compositing manager that starts later takes over (automatic and manual
// redirection live side by side), and only a few windows are redirected at a
// time. Right after the redirection, the covered parts hold what covered
// them until the window has repainted them, so the first capture of a
// covered window may still show the cover.
bool RedirectForCapture(State& s, xcb_window_t holder) {
  if (!s.redirectWindows) return false;
  if (std::find(s.redirected.begin(), s.redirected.end(), holder) != s.redirected.end()) {
    return false;  // redirected already, and still not readable
  }
  if (!s.Check(
          xcb_composite_redirect_window_checked(s.c, holder, XCB_COMPOSITE_REDIRECT_AUTOMATIC))) {
    return false;
  }
  s.redirected.push_back(holder);
  if (s.redirected.size() > kMaxRedirected) {
    // A window that is gone has lost its redirection with it: errors are
    // dropped.
    xcb_composite_unredirect_window(s.c, s.redirected.front(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    s.redirected.erase(s.redirected.begin());
  }
  return true;
}

bool ReadComposite(State& s, const Holder& h, const ScreenRect& rect, Bitmap& out) {
  const Area a =
      AreaOf(Intersect(rect, h.outer), {h.outer.left, h.outer.top}, {rect.left, rect.top});
  for (int attempt = 0; attempt < 2; ++attempt) {
    const xcb_pixmap_t pixmap = xcb_generate_id(s.c);
    const xcb_void_cookie_t named = xcb_composite_name_window_pixmap_checked(s.c, h.id, pixmap);
    // The read goes out with the naming: one round trip when it works.
    const bool read = Read(s, pixmap, a, *h.format, out);
    const bool isNamed = s.Check(named);
    if (isNamed) xcb_free_pixmap(s.c, pixmap);
    if (read && isNamed) return true;
    // Not redirected (no compositing manager): redirect it and try once more.
    if (isNamed || attempt > 0 || !RedirectForCapture(s, h.id)) return false;
  }
  return false;
}

bool ReadWindow(State& s, const Holder& h, const ScreenRect& rect, Bitmap& out) {
  // GetImage on a window reads only what lies on the screen.
  const ScreenRect part = Intersect(Intersect(rect, h.outer), ScreenBounds(s));
  const ScreenPoint inside{h.outer.left + h.border, h.outer.top + h.border};
  return Read(s, h.id, AreaOf(part, inside, {rect.left, rect.top}), *h.format, out);
}

}  // namespace

Bitmap X11Platform::CaptureScreen(int x, int y, int width, int height) const {
  Bitmap out(width, height, 0);
  if (out.IsNull()) return out;
  // Only the part on the screen is read; the rest stays 0.
  const ScreenRect part = Intersect({x, y, x + width, y + height}, ScreenBounds(*s_));
  if (part.IsEmpty()) return out;
  // A screen that cannot be read (rootless Xwayland has no picture on its
  // root window) gives nothing rather than a black picture.
  if (!Read(*s_, s_->root, AreaOf(part, {0, 0}, {x, y}), s_->screenFormat, out)) return {};
  return out;
}

Bitmap X11Platform::CaptureWindow(WindowId w, int margin) const {
  State& s = *s_;
  s.lastCaptureMethod = "failed";
  const xcb_window_t x = ToX(w);
  if (x == XCB_NONE) return {};
  if (x == s.root) {
    const Bitmap screen = CaptureScreen(0, 0, ScreenWidth(), ScreenHeight());
    if (screen.IsNull()) return {};
    s.lastCaptureMethod = "screen";
    return screen.Copy(0, 0, screen.Width() + margin, screen.Height() + margin, kNoPixel);
  }
  // Sent before the rectangle's requests, answered in the same round trip.
  const Asked asked = Ask(s, x);
  const std::optional<ScreenRect> rect = WindowRect(w);
  if (!rect || rect->IsEmpty()) {
    Discard(s, asked);
    return {};
  }
  const std::optional<Holder> h = FindHolder(s, asked);
  // A hidden or minimised window has no picture to read; what the screen
  // shows at its place belongs to other windows.
  if (!h || !h->viewable) return {};
  const bool allowed[] = {
      (s.captureMethods & static_cast<std::uint8_t>(CaptureMethod::kComposite)) != 0,
      (s.captureMethods & static_cast<std::uint8_t>(CaptureMethod::kWindow)) != 0,
      (s.captureMethods & static_cast<std::uint8_t>(CaptureMethod::kScreen)) != 0};
  Bitmap out(rect->Width() + margin, rect->Height() + margin, kNoPixel);
  if (h->format != nullptr) {
    if (allowed[0] && s.compositePresent && ReadComposite(s, *h, *rect, out)) {
      s.lastCaptureMethod = "composite";
      return out;
    }
    if (allowed[1]) {
      out.Fill(kNoPixel);
      if (ReadWindow(s, *h, *rect, out)) {
        s.lastCaptureMethod = "window";
        return out;
      }
    }
  }
  if (allowed[2] && s.rootHasPicture) {
    out.Fill(kNoPixel);
    const ScreenRect part = Intersect(*rect, ScreenBounds(s));
    if (!part.IsEmpty() &&
        Read(s, s.root, AreaOf(part, {0, 0}, {rect->left, rect->top}), s.screenFormat, out)) {
      s.lastCaptureMethod = "screen";
      return out;
    }
  }
  return {};
}

std::string X11Platform::LastCaptureMethod() const {
  return s_->lastCaptureMethod;
}

void X11Platform::SetCaptureMethods(const std::vector<CaptureMethod>& methods) {
  s_->captureMethods = 0;
  for (CaptureMethod m : methods)
    s_->captureMethods |= static_cast<std::uint8_t>(m);
}

void X11Platform::SetRedirectWindows(bool redirect) {
  s_->redirectWindows = redirect;
}

bool X11Platform::HasComposite() const {
  return s_->compositePresent;
}

int X11Platform::ScreenWidth() const {
  return ScreenBounds(*s_).Width();
}

int X11Platform::ScreenHeight() const {
  return ScreenBounds(*s_).Height();
}

bool X11Platform::UsesSharedMemory() const {
  return s_->useShm;
}

void X11Platform::SetUseSharedMemory(bool use) {
  s_->useShm = use && s_->shmPresent;
  if (!s_->useShm) ReleaseSegment(*s_);
}

}  // namespace corvane
