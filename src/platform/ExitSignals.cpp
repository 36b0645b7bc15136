// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/ExitSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/Platform.h"

namespace corvane {

namespace {

static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<int> exitSignal{0};
std::atomic<bool> installed{false};
int pipeRead = -1;
int pipeWrite = -1;

constexpr int kOrderlySignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kMaxSignal = 65;
struct sigaction previous[kMaxSignal];

void ReleaseThroughBackend() {
  if (Platform* p = InstalledPlatform()) p->ReleaseHeldInput();
}

void OnOrderlySignal(int signal) {
  const int savedErrno = errno;
  int expected = 0;
  if (exitSignal.compare_exchange_strong(expected, signal)) {
    const char byte = 1;
    if (pipeWrite >= 0) (void)!write(pipeWrite, &byte, 1);
  } else {
    // Asked again: the window thread did not end the program in time.
    ReleaseThroughBackend();
    ::signal(signal, SIG_DFL);
    raise(signal);
  }
  errno = savedErrno;
}

void OnCrashSignal(int signal) {
  ReleaseThroughBackend();
  // Whatever handled it before (the default action, or a sanitizer's
  // report) takes over; a fault repeats when this handler returns.
  sigaction(signal, &previous[signal], nullptr);
  if (signal == SIGABRT) raise(signal);
}

// exit() from anywhere (Qt ends the program so when its own X connection
// breaks) releases too.
void ReleaseAtExit() {
  ReleaseThroughBackend();
}

}  // namespace

void InstallExitSignalHandlers() {
  if (installed.exchange(true)) return;
  std::atexit(ReleaseAtExit);
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
    pipeRead = fds[0];
    pipeWrite = fds[1];
  }
  struct sigaction orderly {};
  orderly.sa_handler = OnOrderlySignal;
  sigemptyset(&orderly.sa_mask);
  orderly.sa_flags = SA_RESTART;
  for (int s : kOrderlySignals)
    sigaction(s, &orderly, &previous[s]);
  struct sigaction crash {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = 0;
  for (int s : kCrashSignals)
    sigaction(s, &crash, &previous[s]);
}

int ExitSignal() {
  return exitSignal.load();
}

int ExitSignalFd() {
  return pipeRead;
}

void DrainExitSignalFd() {
  if (pipeRead < 0) return;
  char buffer[16];
  while (read(pipeRead, buffer, sizeof buffer) > 0) {
  }
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  raise(signal);
  std::_Exit(128 + signal);
}

void RaiseExitRequestForTests(int signal) {
  int expected = 0;
  exitSignal.compare_exchange_strong(expected, signal);
}

void ClearExitRequestForTests() {
  exitSignal.store(0);
}

}  // namespace corvane
