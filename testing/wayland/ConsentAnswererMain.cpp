// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// corvane-consent-answerer: runs beside a test on the Wayland test desktop
// and answers every RemoteDesktop consent dialog of the portal (allows
// remote interaction, shares) until it is ended (SIGTERM) or, with --once,
// after the first. With --seed TOKEN APP_ID TITLE it first grants that
// window in the permission store under TOKEN (the ScreenCast picker is then
// skipped for SelectSources with restore_token TOKEN). Prints "ready" once
// it watches, and a line for each dialog it answers.

#include <signal.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "wayland/Consent.h"
#include "wayland/GnomeShell.h"

namespace {

int stopPipe[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto n = write(stopPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  bool once = false;
  bool verbose = false;
  const QStringList args = QCoreApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == "--once") {
      once = true;
    } else if (args[i] == "--verbose") {
      verbose = true;
    } else if (args[i] == "--seed" && i + 3 < args.size()) {
      QString error;
      if (!corvane::wayland::SeedScreenCastPermission(args[i + 1], args[i + 2], args[i + 3],
                                                      &error)) {
        std::fprintf(stderr, "corvane-consent-answerer: %s\n", qPrintable(error));
        return 1;
      }
      i += 3;
    } else {
      std::fputs(
          "usage: corvane-consent-answerer [--once] [--verbose] [--seed TOKEN APP_ID TITLE]\n",
          stderr);
      return 2;
    }
  }
  QString why;
  if (!corvane::wayland::InTestDesktop(&why)) {
    std::fprintf(stderr, "corvane-consent-answerer: %s\n", qPrintable(why));
    return 1;
  }

  if (pipe(stopPipe) != 0) return 1;
  QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  signal(SIGTERM, OnSignal);
  signal(SIGINT, OnSignal);

  int reported = 0;
  corvane::wayland::ConsentAnswerer answerer([verbose](const QString& line) {
    if (verbose) std::fprintf(stderr, "%s\n", qPrintable(line));
  });
  QString error;
  if (!answerer.Start(&error)) {
    std::fprintf(stderr, "corvane-consent-answerer: %s\n", qPrintable(error));
    return 1;
  }
  QTimer progress;
  QObject::connect(&progress, &QTimer::timeout, [&] {
    while (reported < answerer.Answered()) {
      ++reported;
      std::printf("answered %d\n", reported);
      std::fflush(stdout);
      if (once) QCoreApplication::quit();
    }
  });
  progress.start(100);
  std::printf("ready\n");
  std::fflush(stdout);
  const int status = QCoreApplication::exec();
  answerer.Stop();
  return status;
}
