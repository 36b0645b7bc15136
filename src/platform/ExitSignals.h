// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Ending on a signal without leaving the user's mouse held.
//
// A shot holds the mouse button down for most of a second. A logout, Ctrl+C
// or `kill` in that time must not leave the button pressed, so the program
// takes SIGTERM, SIGINT and SIGHUP itself:
// - The first one only records the signal and writes one byte to a pipe.
//   Move execution watches `ExitSignal()` in every pause of a drag or click:
//   it releases the button, puts the cursor back and returns at once; the GUI
//   watches the pipe (`ExitSignalFd()`) and closes the program. `main` then
//   ends by the same signal (`EndBySignal`).
// - A second one does not wait for the window thread: the handler releases
//   what is held through the backend's async-signal-safe path
//   (Platform::ReleaseHeldInput) and the signal's default action ends the
//   process.
// Crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) release through the same
// path and then go on to the handler that was there before (the default, or a
// sanitizer's).

namespace corvane {

// Installs the handlers (once; later calls do nothing). Call before the GUI
// starts any thread.
void InstallExitSignalHandlers();
// The first SIGTERM, SIGINT or SIGHUP received, 0 while none has come. Any
// thread.
int ExitSignal();
// The read end of the pipe the handler writes to (non-blocking), -1 before
// InstallExitSignalHandlers.
int ExitSignalFd();
// Reads what is waiting in the pipe (the GUI, when it is readable).
void DrainExitSignalFd();
// Ends the process by `signal` with its default action (after the program has
// shut down in order), so that the parent sees the signal.
[[noreturn]] void EndBySignal(int signal);

// Tests: acts as if `signal` had been received (the first time).
void RaiseExitRequestForTests(int signal);
void ClearExitRequestForTests();

}  // namespace corvane
