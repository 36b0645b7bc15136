// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// PipeWireStream: receives one video stream (a portal's screen cast node) on
// PipeWire's own thread loop and keeps the latest frame.
//
// A compositor sends frames on damage only, so the latest frame is what the
// window shows now, however old it is. The PipeWire thread copies each frame
// (BGRx or BGRA, shared-memory buffers) into a new StreamFrame and publishes
// it under a mutex; readers get a shared pointer to an immutable frame and
// never wait for the next one.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/portal/StreamFrame.h"

namespace corvane {

class PipeWireStream {
 public:
  // Connects to the PipeWire remote `fd` (taken over, closed by the stream
  // or on failure) and starts receiving `node`. Nullptr and *error set when
  // PipeWire cannot be reached or the stream not created.
  static std::unique_ptr<PipeWireStream> Open(int fd, std::uint32_t node, std::string* error);
  ~PipeWireStream();
  PipeWireStream(const PipeWireStream&) = delete;
  PipeWireStream& operator=(const PipeWireStream&) = delete;

  // The latest frame, or nullptr before the first. Any thread.
  std::shared_ptr<const StreamFrame> Latest() const;
  // False once the stream has ended or failed (the window closed, the user
  // stopped sharing). Any thread.
  bool IsAlive() const { return alive_.load(); }
  std::string Failure() const;
  // Waits until a frame newer than `sequence` arrives or `ms` pass; returns
  // the latest frame (maybe older). Any thread but PipeWire's.
  std::shared_ptr<const StreamFrame> WaitNewer(std::uint64_t sequence, std::uint32_t ms) const;

  // CPU time the PipeWire thread spent copying frames, in microseconds, and
  // the number of frames copied (benchmarks).
  std::uint64_t CopyMicros() const { return copyMicros_.load(); }
  std::uint64_t FramesCopied() const { return framesCopied_.load(); }

  struct Impl;  // the PipeWire objects; PipeWireStream.cpp only
  struct Pool;  // frames whose readers are done, for the next copies

 private:
  PipeWireStream();
  // A frame to copy into: one given back by its readers, else a new one.
  // Its pixels keep their memory, so a frame of the same size costs no
  // allocation (and no page faults).
  std::shared_ptr<StreamFrame> NewFrame();
  void Publish(std::shared_ptr<const StreamFrame> frame);
  void Fail(const std::string& why);

  std::shared_ptr<Pool> pool_;
  std::unique_ptr<Impl> impl_;
  mutable std::mutex mutex_;
  mutable std::condition_variable_any arrived_;
  std::shared_ptr<const StreamFrame> latest_;
  std::string failure_;
  std::atomic<bool> alive_{true};
  std::atomic<std::uint64_t> copyMicros_{0};
  std::atomic<std::uint64_t> framesCopied_{0};
};

}  // namespace corvane
