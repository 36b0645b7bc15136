// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// CConfig: access to the settings file "Tessaro.ini". One is made for each
// load or save; every call goes to the file, nothing is cached.

#include <span>
#include <string>

#include "settings/IniFile.h"

namespace corvane {

// The folder of the running executable, without a trailing '/'
// (empty when the system does not report the executable's path).
std::string GetProgramFolder();

// The settings file to use for a program in programFolder: "Tessaro.ini"
// there when the folder holds one or can be written (portable use);
// otherwise $XDG_CONFIG_HOME/corvane/Tessaro.ini, or
// <home>/.config/corvane/Tessaro.ini when xdgConfigHome is unset, empty or
// relative. xdgConfigHome and home may be null.
std::string SelectConfigPath(const std::string& programFolder, const char* xdgConfigHome,
                             const char* home);

// SelectConfigPath for the running program and its environment, unless an
// override is set (see SetConfigPathOverride).
std::string DefaultConfigPath();

// Makes every CConfig made with the default constructor use path instead of
// the default location (tests, and anything that must not touch the real
// file). An empty path removes the override.
void SetConfigPathOverride(std::string path);

class CConfig {
 public:
  CConfig();  // DefaultConfigPath()
  explicit CConfig(std::string filePath);
  virtual ~CConfig();

  const std::string& Path() const { return path; }

  // The value's optional sign and leading decimal digits (0 when there are
  // none); def when the file, section or key is missing or the value empty.
  // Blanks and one pair of quotes around a value are not part of it.
  int GetInt(const char* section, const char* key, int def) const;
  // The value, at most 32767 characters; def when missing.
  std::string GetString(const char* section, const char* key, const std::string& def) const;

  // The whole file, read once, for reading many values (IntFrom, StringFrom).
  IniFileRead Read() const;
  // GetInt and GetString on a file read before; a file that could not be
  // read gives the defaults.
  static int IntFrom(const IniFileRead& file, const char* section, const char* key, int def);
  static std::string StringFrom(const IniFileRead& file, const char* section, const char* key,
                                const std::string& def);

  // Write the value; false when the file could not be written.
  bool WriteInt(const char* section, const char* key, int value) const;
  bool WriteString(const char* section, const char* key, const std::string& text) const;
  // Writes every entry with one write of the file, creating the file's
  // folder when it is missing. False, with the reason in `error` and the file
  // as it was, when the file could not be written (see WriteIniEntries).
  bool WriteEntries(std::span<const IniEntry> entries, std::string* error = nullptr) const;

 private:
  std::string path;
};

}  // namespace corvane
