// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// One Corvane per X display: two would drive the same mouse, play the same
// shot twice and put "the user's" cursor back onto each other's drags.
//
// The first Corvane on a display holds an exclusive lock (flock) on
// "corvane-<display>.lock" in the user's runtime folder and listens on the
// socket "corvane-<display>.socket" beside it. A second start finds the lock
// taken, asks the first over the socket to bring its window to the front
// (restored from the tray if need be), and ends. The kernel drops the lock
// with its process, so a lock left by a crashed Corvane is simply taken
// over, and its socket file is replaced.

#include <memory>
#include <string>

namespace corvane {

class InstanceLock;

struct InstanceClaim {
  enum class Result {
    kFirst,        // this process is the one; `lock` holds it
    kHandedOver,   // another Corvane runs and brought its window to the front
    kOtherSilent,  // another Corvane holds the lock but did not answer
    kUnguarded,    // no lock could be made (no usable runtime folder)
  };
  Result result = Result::kUnguarded;
  std::unique_ptr<InstanceLock> lock;
  std::string message;  // for the user, when not kFirst
};

class InstanceLock {
 public:
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Claims `display` (an X display name) in `runtimeDir`. A second claim
  // waits up to `answerWaitMs` for the first one's answer.
  static InstanceClaim Claim(const std::string& runtimeDir, const std::string& display,
                             int answerWaitMs = 5000);

  // The listening socket; readable when a second start asks for the window.
  int ListenFd() const { return listenFd_; }
  // Answers every waiting request; true when at least one asked for the
  // window to come to the front.
  bool TakeShowRequests();

  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

 private:
  InstanceLock() = default;
  int lockFd_ = -1;
  int listenFd_ = -1;
  std::string lockPath_;
  std::string socketPath_;
};

// The user's runtime folder: $XDG_RUNTIME_DIR, else a private folder
// /tmp/corvane-<uid> (made with mode 0700, refused unless it is the user's
// own folder and nobody else's to write). Empty when neither can be used.
std::string UserRuntimeDir();
// The display's part of the file names: the display name without a screen
// number (":0.0" and ":0" are one display), '/' replaced.
std::string DisplayKey(const std::string& display);

}  // namespace corvane
