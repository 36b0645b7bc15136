// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// Screen capture of the X11 backend: the root window read through a shared
// memory segment (MIT-SHM) or, where the server cannot share memory with
// us, with GetImage.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

#include "platform/x11/X11State.h"

namespace corvane {

namespace {

using State = X11Platform::State;

constexpr std::uint32_t kAllPlanes = ~0u;

// Copies a w × h ZPixmap of 32-bit pixels (rows `stride` bytes apart) into
// `out` at (dx, dy), as 0x00RRGGBB.
void CopyPixels(const State& s, const std::uint8_t* src, int stride, int w, int h, Bitmap& out,
                int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = src + static_cast<std::size_t>(y) * stride;
    Pixel* dst = out.Row(dy + y) + dx;
    if (s.nativeLayout) {
      std::memcpy(dst, row, static_cast<std::size_t>(w) * 4);
      // The unused byte may hold anything (alpha, garbage): clear it.
      for (int x = 0; x < w; ++x)
        dst[x] &= 0x00FFFFFFu;
      continue;
    }
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* b = row + 4 * x;
      const std::uint32_t v =
          s.lsbFirst ? (b[0] | (b[1] << 8) | (b[2] << 16) | (std::uint32_t{b[3]} << 24))
                     : ((std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3]);
      dst[x] = MakePixel(static_cast<int>((v >> s.redShift) & 0xFF),
                         static_cast<int>((v >> s.greenShift) & 0xFF),
                         static_cast<int>((v >> s.blueShift) & 0xFF));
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

bool CaptureShm(State& s, int x, int y, int w, int h, Bitmap& out, int dx, int dy) {
  const std::size_t size = static_cast<std::size_t>(w) * h * 4;
  if (!EnsureSegment(s, size)) return false;
  xcb_generic_error_t* error = nullptr;
  auto reply = s.Take(
      xcb_shm_get_image_reply(
          s.c,
          xcb_shm_get_image(s.c, s.root, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h),
                            kAllPlanes, XCB_IMAGE_FORMAT_Z_PIXMAP, s.shmSeg, 0),
          &error),
      &error);
  if (!reply) return false;
  CopyPixels(s, s.shmAddr, w * 4, w, h, out, dx, dy);
  return true;
}

bool CaptureGetImage(const State& s, int x, int y, int w, int h, Bitmap& out, int dx, int dy) {
  // One request per band of rows keeps each reply well below the server's
  // limits.
  const int band = std::max(1, (4 << 20) / (w * 4));
  for (int top = 0; top < h; top += band) {
    const int rows = std::min(band, h - top);
    xcb_generic_error_t* error = nullptr;
    auto reply = s.Take(
        xcb_get_image_reply(
            s.c,
            xcb_get_image(s.c, XCB_IMAGE_FORMAT_Z_PIXMAP, s.root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y + top), static_cast<std::uint16_t>(w),
                          static_cast<std::uint16_t>(rows), kAllPlanes),
            &error),
        &error);
    if (!reply) return false;
    const int length = xcb_get_image_data_length(reply.get());
    if (length < w * rows * 4) return false;
    CopyPixels(s, xcb_get_image_data(reply.get()), length / rows, w, rows, out, dx, dy + top);
  }
  return true;
}

}  // namespace

Bitmap X11Platform::CaptureScreen(int x, int y, int width, int height) const {
  Bitmap out(width, height, 0);
  if (out.IsNull()) return out;
  // Only the part on the screen is read; the rest stays 0.
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  const int right = std::min(x + width, ScreenWidth());
  const int bottom = std::min(y + height, ScreenHeight());
  if (right <= left || bottom <= top) return out;
  const int w = right - left;
  const int h = bottom - top;
  if (s_->useShm && CaptureShm(*s_, left, top, w, h, out, left - x, top - y)) return out;
  if (!CaptureGetImage(*s_, left, top, w, h, out, left - x, top - y)) out.Fill(0);
  return out;
}

int X11Platform::ScreenWidth() const {
  xcb_generic_error_t* error = nullptr;
  auto geometry =
      s_->Take(xcb_get_geometry_reply(s_->c, xcb_get_geometry(s_->c, s_->root), &error), &error);
  if (geometry) s_->screenWidth = geometry->width;
  return s_->screenWidth;
}

int X11Platform::ScreenHeight() const {
  xcb_generic_error_t* error = nullptr;
  auto geometry =
      s_->Take(xcb_get_geometry_reply(s_->c, xcb_get_geometry(s_->c, s_->root), &error), &error);
  if (geometry) s_->screenHeight = geometry->height;
  return s_->screenHeight;
}

bool X11Platform::UsesSharedMemory() const {
  return s_->useShm;
}

void X11Platform::SetUseSharedMemory(bool use) {
  s_->useShm = use && s_->shmPresent;
  if (!s_->useShm) ReleaseSegment(*s_);
}

}  // namespace corvane
