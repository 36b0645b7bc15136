// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "xsession/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace corvane::xsession {

pid_t SpawnProcess(const std::vector<std::string>& args, const std::string& display, int stdoutFd,
                   bool ownGroup, int keepFd) {
  // The parent's pid is read before the fork so that the child can later tell whether it has
  // already been reparented.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  // In the parent, fork returns the child's pid (or -1 on failure), and that value is handed back
  // as is; only the child runs past this line.
  if (pid != 0) return pid;
  if (ownGroup) setpgid(0, 0);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // PR_SET_PDEATHSIG only covers a parent that dies after the prctl call; this check covers a
  // parent that died between the fork and the prctl.
  if (getppid() != parent) _exit(127);  // the parent is already gone
  const int null = open("/dev/null", O_RDWR);
  dup2(null, 0);
  dup2(stdoutFd >= 0 ? stdoutFd : null, 1);
  dup2(null, 2);
  // Every inherited descriptor from 3 to 1023 is closed except keepFd, so the child holds no stray
  // pipe ends; the write end of Xvfb's -displayfd pipe is the one kept.
  for (int fd = 3; fd < 1024; ++fd) {
    if (fd != keepFd) close(fd);
  }
  // The forked child runs no other thread.
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  std::vector<char*> argv;
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

void StopProcess(pid_t& pid, bool group) {
  if (pid <= 0) return;
  // A negative pid makes kill address every process in the group led by pid.
  const pid_t target = group ? -pid : pid;
  kill(target, SIGTERM);
  // 200 polls of 10 ms give the 2 s grace period before SIGKILL.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      // The leader is gone; what is left of its group goes at once.
      if (group) kill(target, SIGKILL);
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(target, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (done()) return true;
    // `done` is tried at least once, even with a zero limit, and once more after the deadline
    // passes before false is returned.
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace corvane::xsession
