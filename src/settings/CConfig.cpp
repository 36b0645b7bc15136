// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/CConfig.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "settings/IniFile.h"

namespace corvane {
namespace {

constexpr const char* kFileName = "Tessaro.ini";
// StringFrom cuts longer values to this many characters, so a 40000-character value comes back as
// its first 32767.
constexpr std::size_t kMaxStringValue = 32767;

// One string shared by DefaultConfigPath and SetConfigPathOverride. Empty means no override is
// set.
std::string& PathOverride() {
  static std::string override;
  return override;
}

// A non-empty home argument wins. Otherwise the real user id's entry in the user database is used,
// and an empty string comes back when neither gives a folder.
std::string HomeFolder(const char* home) {
  if (home && *home) return home;
  // No $HOME: the account's home folder from the user database.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* result = nullptr;
  // getpwuid_r can return 0 with a null result when no entry exists, so both are checked.
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
      result->pw_dir && *result->pw_dir) {
    return result->pw_dir;
  }
  return {};
}

}  // namespace

std::string GetProgramFolder() {
  std::vector<char> buf(256);
  for (;;) {
    // readlink does not add a terminator and reports the bytes it stored. A result equal to the
    // buffer size may be cut off, so only a shorter result is accepted. Example: a 300-byte path
    // fills the 256-byte buffer, which then grows to 512, where n = 300 is accepted.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      const std::string exe(buf.data(), static_cast<std::size_t>(n));
      const auto slash = exe.rfind('/');
      // "/usr/bin/app" gives "/usr/bin". An executable directly under "/" gives "", which callers
      // treat as an unknown folder.
      return slash == std::string::npos ? std::string() : exe.substr(0, slash);
    }
    buf.resize(buf.size() * 2);  // the path may have been cut off: try a larger buffer
  }
}

std::string SelectConfigPath(const std::string& programFolder, const char* xdgConfigHome,
                             const char* home) {
  // Built before the emptiness check because it is also the last resort when no configuration
  // folder is known.
  const std::string beside = programFolder + "/" + kFileName;
  if (!programFolder.empty()) {
    std::error_code ec;
    // An existing file beside the program is chosen even in a read-only folder. A filesystem error
    // counts as "does not exist" instead of throwing.
    if (std::filesystem::exists(beside, ec) || ::access(programFolder.c_str(), W_OK) == 0) {
      return beside;
    }
  }
  // Installed where it cannot write: the user's configuration folder.
  std::string base;
  // Only an absolute XDG_CONFIG_HOME is used. An empty or relative one falls back to the home
  // folder.
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    base = xdgConfigHome;
  } else {
    const std::string h = HomeFolder(home);
    if (!h.empty()) base = h + "/.config";
  }
  if (base.empty()) return beside;
  return base + "/corvane/" + kFileName;
}

std::string DefaultConfigPath() {
  // A set override is returned as is, without reading the environment.
  if (!PathOverride().empty()) return PathOverride();
  // The program never changes its environment, so reading it is safe.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");  // NOLINT(concurrency-mt-unsafe)
  const char* home = std::getenv("HOME");            // NOLINT(concurrency-mt-unsafe)
  return SelectConfigPath(GetProgramFolder(), xdg, home);
}

void SetConfigPathOverride(std::string path) {
  PathOverride() = std::move(path);
}

// The path is fixed here, so a later SetConfigPathOverride does not affect this object.
CConfig::CConfig() : path(DefaultConfigPath()) {}

CConfig::CConfig(std::string filePath) : path(std::move(filePath)) {}

CConfig::~CConfig() = default;

int CConfig::GetInt(const char* section, const char* key, int def) const {
  // Each call reads and parses the whole file again.
  return IntFrom(Read(), section, key, def);
}

std::string CConfig::GetString(const char* section, const char* key, const std::string& def) const {
  return StringFrom(Read(), section, key, def);
}

IniFileRead CConfig::Read() const {
  return ReadIniFile(path);
}

int CConfig::IntFrom(const IniFileRead& file, const char* section, const char* key, int def) {
  if (file.status != IniFileRead::Status::kRead) return def;
  const auto value = file.text.Get(section, key);
  // An empty value gives def, but text without digits such as "abc" gives 0.
  if (!value || value->empty()) return def;
  return ParseIniInt(*value);
}

std::string CConfig::StringFrom(const IniFileRead& file, const char* section, const char* key,
                                const std::string& def) {
  if (file.status != IniFileRead::Status::kRead) return def;
  auto value = file.text.Get(section, key);
  if (!value) return def;
  if (value->size() > kMaxStringValue) value->resize(kMaxStringValue);
  return std::move(*value);
}

bool CConfig::WriteInt(const char* section, const char* key, int value) const {
  return WriteString(section, key, std::to_string(value));
}

bool CConfig::WriteString(const char* section, const char* key, const std::string& text) const {
  const IniEntry entry{section, key, text};
  return WriteEntries(std::span<const IniEntry>(&entry, 1));
}

bool CConfig::WriteEntries(std::span<const IniEntry> entries, std::string* error) const {
  // The user's configuration folder may not exist yet.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // Errors here are not reported; a folder that could not be made shows up as a failure from
  // WriteIniEntries.
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
  }
  return WriteIniEntries(path, entries, error);
}

}  // namespace corvane
