// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The main function of Qt tests that need a real X server: a private Xvfb
// with openbox for the whole run, Qt on xcb there, and the application named
// like the program (so its windows carry the program's window class). Test
// discovery only lists the tests and starts nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "xsession/XServer.h"

namespace corvane::testing {

// The server of the run (null while tests are only listed).
inline xsession::XServer*& PrivateXServer() {
  static xsession::XServer* server = nullptr;
  return server;
}

inline int RunQtTestsOnPrivateX(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  std::string error;
  auto server = xsession::XServer::Start({.windowManager = true, .extra = {}}, &error);
  if (!server) {
    std::fprintf(stderr, "no X server: %s\n", error.c_str());
    return 1;
  }
  PrivateXServer() = server.get();
  // Before QApplication exists, so no other thread runs yet.
  setenv("DISPLAY", server->Display().c_str(), 1);  // NOLINT(concurrency-mt-unsafe)
  qputenv("QT_QPA_PLATFORM", "xcb");
  int result = 0;
  {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvane"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    result = RUN_ALL_TESTS();
  }
  PrivateXServer() = nullptr;
  return result;
}

}  // namespace corvane::testing
