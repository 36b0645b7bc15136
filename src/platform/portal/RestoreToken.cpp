// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "platform/portal/RestoreToken.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

namespace corvane {

namespace {

// This is the longest token that Usable accepts.
constexpr std::size_t kMaxToken = 256;

// A usable token has 1 to 256 characters, each from '!' to '~'. Spaces, control characters and
// bytes of 127 and above all fail.
bool Usable(const std::string& token) {
  return !token.empty() && token.size() <= kMaxToken &&
         std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

}  // namespace

std::string ReadRestoreToken(const std::string& path) {
  if (path.empty()) return {};
  // With O_NOFOLLOW, a symbolic link at `path` fails to open and reads as no token.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return {};
  // The buffer has two bytes more than the longest token, room for a trailing "\r\n". A longer
  // file fills it and then fails Usable.
  std::array<char, kMaxToken + 2> buffer{};
  std::size_t got = 0;
  while (got < buffer.size()) {
    const ssize_t n = read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  std::string token(buffer.data(), got);
  // Trailing line ends are stripped, so "abc\r\n" reads as "abc".
  while (!token.empty() && (token.back() == '\n' || token.back() == '\r'))
    token.pop_back();
  return Usable(token) ? token : std::string();
}

bool WriteRestoreToken(const std::string& path, const std::string& token) {
  if (path.empty()) return false;
  // An empty token means removing the file; a file that is already missing counts as success.
  if (token.empty()) return unlink(path.c_str()) == 0 || errno == ENOENT;
  if (!Usable(token)) return false;
  // Writing to `path`.new and renaming it over `path` means a reader sees either the old file or
  // the new one whole.
  const std::string temporary = path + ".new";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW,
                      S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  const std::string line = token + "\n";
  std::size_t written = 0;
  while (written < line.size()) {
    const ssize_t n = write(fd, line.data() + written, line.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  // fchmod sets 0600 even when `path`.new already existed, because open's mode only applies to
  // newly created files and is masked by the umask.
  const bool ok = written == line.size() && fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // On any failure the temporary file is removed and `path` is left as it was.
  if (close(fd) != 0 || !ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// For example, "/a/b/settings.ini" gives "/a/b/portal-restore-token", "settings.ini" gives
// "./portal-restore-token", and "/settings.ini" gives "/portal-restore-token".
std::string RestoreTokenPathBeside(const std::string& settingsFile) {
  const std::size_t slash = settingsFile.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : settingsFile.substr(0, slash);
  return (folder.empty() ? std::string("/") : folder + "/") + "portal-restore-token";
}

}  // namespace corvane
