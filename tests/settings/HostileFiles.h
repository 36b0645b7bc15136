// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Files that hang or flood a careless reader: FIFOs, huge sparse files, and a
// guard that turns a read stuck on a FIFO into a test failure instead of a
// test that never ends.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

namespace corvane::testing {

// Makes a FIFO at path; true on success.
inline bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

// Makes a file of `size` bytes that starts with `head` and holds zeros after
// it, without writing them (a sparse file).
inline bool MakeSparseFile(const std::string& path, const std::string& head, std::int64_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size());
  ok = ok && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  return ::close(fd) == 0 && ok;
}

// Runs `call` on a thread of its own. True when it returns within the grace
// time; otherwise it is taken to be stuck opening or reading the FIFO, which
// is then opened and closed by a writer to release it, and the result is
// false.
inline bool ReturnsWithoutAWriter(const std::string& fifo, const std::function<void()>& call,
                                  std::chrono::seconds grace = std::chrono::seconds(20)) {
  auto done = std::async(std::launch::async, call);
  if (done.wait_for(grace) == std::future_status::ready) {
    done.get();
    return true;
  }
  const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (writer >= 0) ::close(writer);
  done.wait();
  return false;
}

// Releases a reader stuck on the FIFO when the code under test has not
// finished within the grace time (the test's own thread runs that code).
// Fired() tells whether it had to.
class FifoWatchdog {
 public:
  explicit FifoWatchdog(std::string fifo, std::chrono::seconds grace = std::chrono::seconds(20))
      : fifo_(std::move(fifo)), thread_([this, grace] { Watch(grace); }) {}
  ~FifoWatchdog() { Stop(); }
  FifoWatchdog(const FifoWatchdog&) = delete;
  FifoWatchdog& operator=(const FifoWatchdog&) = delete;

  // Ends the watch; true when the reader had to be released.
  bool Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  void Watch(std::chrono::seconds grace) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, grace, [this] { return stopped_; })) return;
    fired_ = true;
    // Keep opening until the reader is gone: it may reopen.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopped_; })) {
      const int writer = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
  }

  std::string fifo_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopped_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

}  // namespace corvane::testing
