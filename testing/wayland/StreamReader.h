// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// A small PipeWire video consumer for the tests of the test desktop: takes
// a portal's PipeWire remote and one stream node, accepts BGRx/BGRA frames in
// memory buffers (the headless shell has no DMA-BUF), and keeps the latest
// frame. Frames come on damage only.

#include <QImage>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

namespace corvane::wayland {

class StreamReader {
 public:
  StreamReader();
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Connects to the remote `fd` (taken over) and starts the stream of
  // `node` on a thread loop of its own.
  bool Start(int fd, std::uint32_t node, QString* error);
  void Stop();
  // Waits up to `timeoutMs` for a frame after the one numbered `after`
  // (0: any); the frame (Format_RGB32, the stream's size) and its number.
  bool WaitFrame(std::uint64_t after, int timeoutMs, QImage* frame, std::uint64_t* number);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvane::wayland
