// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "app/gui/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace corvane {

namespace {

// The whole exchange is one line each way: the second start sends this line and counts the window
// as shown only when the answer it reads back equals kShowAnswer exactly, newline included.
constexpr char kShowRequest[] = "show\n";
constexpr char kShowAnswer[] = "shown\n";

// Refuses a path that, with its terminating zero, does not fit sun_path; the zeroed struct and the
// copied terminator leave the stored path NUL-ended.
bool FillAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof(address->sun_path)) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Reads up to `size` bytes or until a newline, waiting at most `waitMs`.
std::string ReadLine(int fd, int waitMs) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  // Stops at the first newline or once 64 bytes have come, whichever is first; every byte of a
  // read is kept, so text after the newline stays in the result.
  while (text.find('\n') == std::string::npos && text.size() < 64) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          end - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    // A timeout or a failed poll goes round again, and the deadline check above ends the loop.
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

bool WriteAll(int fd, const char* text) {
  const std::size_t size = std::strlen(text);
  for (std::size_t sent = 0; sent < size;) {
    // MSG_NOSIGNAL makes a peer that has gone away an error return here, not a SIGPIPE that would
    // end the process.
    const ssize_t n = send(fd, text + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Asks the Corvane that holds the lock to show its window; true when it said
// it did. It may still be starting (lock taken, socket not yet there), so
// connecting is tried again until `waitMs` have passed.
bool AskToShow(const std::string& socketPath, int waitMs) {
  sockaddr_un address{};
  if (!FillAddress(socketPath, &address)) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (std::chrono::steady_clock::now() < end) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      // The reply may use only the time left, clamped to at least 1 ms so that a connect made at
      // the deadline still polls once.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      const bool shown =
          WriteAll(fd, kShowRequest) &&
          ReadLine(fd, static_cast<int>(std::max<std::int64_t>(left.count(), 1))) == kShowAnswer;
      close(fd);
      return shown;
    }
    close(fd);
    // Nothing listens yet, so try again every 50 ms: the default 5000 ms allows about 100
    // attempts, each on a new socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

std::string DisplayKey(const std::string& display) {
  // Examples: "" gives "default", ":0.1" gives ":0", "host.lan:0.0" gives "host.lan:0" (only a dot
  // after the last colon starts a screen number), and "/tmp/x:1" gives "_tmp_x:1", so the key
  // stays one file name.
  std::string key = display.empty() ? std::string("default") : display;
  // ":0.1" is screen 1 of display ":0": one mouse.
  if (const auto colon = key.rfind(':'); colon != std::string::npos) {
    if (const auto dot = key.find('.', colon); dot != std::string::npos) key.erase(dot);
  }
  for (char& c : key) {
    if (c == '/') c = '_';
  }
  return key;
}

std::string UserRuntimeDir() {
  // Read at start-up, before any other thread runs.
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");  // NOLINT(concurrency-mt-unsafe)
  // Only an absolute path to an existing folder this user may write to is used; anything else
  // falls back to /tmp.
  if (xdg != nullptr && *xdg == '/') {
    struct stat info {};
    if (stat(xdg, &info) == 0 && S_ISDIR(info.st_mode) && access(xdg, W_OK) == 0) return xdg;
  }
  const std::string own = "/tmp/corvane-" + std::to_string(getuid());
  if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat info {};
  // lstat, so a symbolic link at this path is refused rather than followed; the folder must belong
  // to this user and grant group and others no bits.
  if (lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
      (info.st_mode & 0077) != 0) {
    return {};
  }
  return own;
}

InstanceClaim InstanceLock::Claim(const std::string& runtimeDir, const std::string& display,
                                  int answerWaitMs) {
  InstanceClaim claim;
  if (runtimeDir.empty()) {
    claim.message =
        "no private runtime folder (XDG_RUNTIME_DIR) to keep the one-instance lock in; "
        "make sure no other Corvane runs on this display.";
    return claim;
  }
  const std::string base = runtimeDir + "/corvane-" + DisplayKey(display);
  // Plain new, because the constructor is private and make_unique could not reach it.
  std::unique_ptr<InstanceLock> lock(new InstanceLock);
  lock->lockPath_ = base + ".lock";
  lock->socketPath_ = base + ".socket";
  lock->lockFd_ = open(lock->lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock->lockFd_ < 0) {
    claim.message = "cannot open the one-instance lock " + lock->lockPath_ + "; make sure no " +
                    "other Corvane runs on this display.";
    return claim;
  }
  // LOCK_NB: a lock held by another process fails at once instead of blocking.
  if (flock(lock->lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const std::string socketPath = lock->socketPath_;
    const std::string lockPath = lock->lockPath_;
    // The paths are copied first because reset destroys the object holding them; its listenFd_ is
    // still -1, so the destructor closes the lock file but leaves the holder's socket file in
    // place.
    lock.reset();
    if (AskToShow(socketPath, answerWaitMs)) {
      claim.result = InstanceClaim::Result::kHandedOver;
      claim.message = "Corvane already runs on this display; its window was brought to the front.";
    } else {
      claim.result = InstanceClaim::Result::kOtherSilent;
      claim.message = "another Corvane holds " + lockPath +
                      " but does not answer; only one Corvane may drive the mouse.";
    }
    return claim;
  }
  // Ours. Whatever a previous holder left (its pid, its socket file) goes.
  if (ftruncate(lock->lockFd_, 0) == 0) {
    const std::string pid = std::to_string(getpid()) + "\n";
    (void)!write(lock->lockFd_, pid.data(), pid.size());
  }
  // A socket file left by an earlier holder would make bind fail.
  unlink(lock->socketPath_.c_str());
  sockaddr_un address{};
  // Non-blocking so that accept4 in TakeShowRequests returns -1 once no connection waits, instead
  // of blocking the GUI thread.
  lock->listenFd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
  const auto* generic = reinterpret_cast<const sockaddr*>(&address);
  if (lock->listenFd_ < 0 || !FillAddress(lock->socketPath_, &address) ||
      bind(lock->listenFd_, generic, sizeof address) != 0 || listen(lock->listenFd_, 4) != 0) {
    // Still the one instance; a second start just cannot show this window.
    if (lock->listenFd_ >= 0) close(lock->listenFd_);
    lock->listenFd_ = -1;
  }
  claim.result = InstanceClaim::Result::kFirst;
  claim.lock = std::move(lock);
  return claim;
}

InstanceLock::~InstanceLock() {
  // The socket file is removed only when this object listened on it, so a lock dropped before
  // listening leaves another holder's socket alone.
  if (listenFd_ >= 0) {
    close(listenFd_);
    unlink(socketPath_.c_str());
  }
  // The lock file stays (removing it would race with a starting Corvane);
  // closing it drops the lock.
  if (lockFd_ >= 0) close(lockFd_);
}

bool InstanceLock::TakeShowRequests() {
  bool show = false;
  for (;;) {
    const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) break;
    // Each connection may hold the GUI thread up to 500 ms; only an exact request line is
    // answered, and any other text is closed unanswered.
    if (ReadLine(fd, 500) == kShowRequest) {
      show = true;
      WriteAll(fd, kShowAnswer);
    }
    close(fd);
  }
  return show;
}

}  // namespace corvane
