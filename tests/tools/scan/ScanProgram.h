// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Runs the corvane-scan program (CORVANE_SCAN) as a user runs it and reads
// what it prints.

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace corvane {

struct ScanRun {
  int exitCode = -1;
  std::string output;

  // What it printed as JSON; discarded (is_discarded()) when it is no JSON.
  nlohmann::json Report() const {
    return nlohmann::json::parse(output, nullptr, /*allow_exceptions=*/false);
  }
};

inline std::string Quoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs corvane-scan with the arguments and reads what it prints (with
// `errors`, what it says on its error output instead).
inline ScanRun RunScanProgram(const std::vector<std::string>& args, bool errors = false) {
  std::string command = Quoted(CORVANE_SCAN);
  for (const std::string& a : args)
    command += " " + Quoted(a);
  command += errors ? " 2>&1 >/dev/null" : " 2>/dev/null";
  ScanRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    run.output.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace corvane
