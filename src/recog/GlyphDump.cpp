// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "recog/GlyphDump.h"

#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace corvane {

std::vector<std::uint32_t> DumpedGlyphHashes;
std::int32_t DumpCounter = 0;

namespace {

// A function-local static exists before its first use, whatever order the globals of different
// files are initialised in.
std::optional<std::string>& ExecutablePathOverride() {
  static std::optional<std::string> path;
  return path;
}

// Set until the first log line of the process has cleared the file.
bool DebugLogNotCleared = true;

}  // namespace

std::string ExecutablePath() {
  // An override that is set wins even when it holds an empty string; only nullopt falls back to
  // /proc/self/exe.
  if (const auto& path = ExecutablePathOverride()) return *path;
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminating NUL and cuts long targets silently, so a result that fills the
  // whole buffer may be cut and is treated like an error (-1): the path is empty.
  if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<std::size_t>(n));
}

void SetExecutablePath(std::optional<std::string> path) {
  ExecutablePathOverride() = std::move(path);
}

std::string DumpBaseFolder(std::string_view exePath) {
  const std::size_t r = exePath.rfind('R');
  if (r == std::string_view::npos) return {};
  return std::string(exePath.substr(0, r));
}

std::string DumpFilePrefix(std::string_view exePath) {
  return DumpBaseFolder(exePath) + "unknown/new_lett_";
}

std::string DebugLogPath() {
  return DumpBaseFolder(ExecutablePath()) + "DebugLog.txt";
}

void WriteDebugLog(const char* format, ...) {
  const std::string path = DebugLogPath();
  // Only the first line of each process removes the old log, so each run starts with a fresh file
  // and later lines append.
  if (DebugLogNotCleared) {
    std::remove(path.c_str());
    DebugLogNotCleared = false;
  }
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (file == nullptr) return;

  // Messages of any length are written whole.
  std::va_list args;
  va_start(args, format);
  std::va_list copy;
  // vsnprintf uses up the va_list it is given, so the length is measured on a copy and `args`
  // stays usable for the real formatting.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // A negative length means the format failed: nothing is written, but the file is still closed.
  if (length >= 0) {
    // The extra byte takes the NUL that vsnprintf writes; for "%d" with 42 the length is 2, the
    // buffer 3, and the resize trims it back to 2.
    std::string message(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(message.data(), message.size(), format, args);
    message.resize(static_cast<std::size_t>(length));
    std::fprintf(file, "%s\n", message.c_str());
  }
  va_end(args);
  std::fclose(file);
}

}  // namespace corvane
