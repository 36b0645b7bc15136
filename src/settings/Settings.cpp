// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/Settings.h"

#include <type_traits>
#include <vector>

#include "settings/CConfig.h"

namespace corvane {

// Each starts at its row's default. The numbers and flags are constant-
// initialized (constinit), so start-up code in other files sees them set.
constinit int PlaySpeed = SettingOf(&SettingsValues::PlaySpeed).defaultValue;
constinit bool AlwaysHint = SettingOf(&SettingsValues::AlwaysHint).defaultValue;
constinit bool MinimizeToTray = SettingOf(&SettingsValues::MinimizeToTray).defaultValue;
constinit bool AlwaysOnTop = SettingOf(&SettingsValues::AlwaysOnTop).defaultValue;
constinit bool AlwaysPlayAgain = SettingOf(&SettingsValues::AlwaysPlayAgain).defaultValue;
constinit int PlayTime = SettingOf(&SettingsValues::PlayTime).defaultValue;
constinit bool PlaySoundOnStart2 = SettingOf(&SettingsValues::PlaySoundOnStart2).defaultValue;
std::string SoundFile = SettingOf(&SettingsValues::SoundFile).defaultValue;
constinit bool outoftime = SettingOf(&SettingsValues::outoftime).defaultValue;
constinit bool JoiningPlayer = SettingOf(&SettingsValues::JoiningPlayer).defaultValue;
constinit bool MissingPlayer = SettingOf(&SettingsValues::MissingPlayer).defaultValue;

namespace {

// PlayTime 0..5 is a limit of 1 to 24 hours, 6 none.
constexpr int kNoPlayTimeLimit = 6;

template <typename T>
T Read(const IniFileRead& file, const Setting<T>& row) {
  if constexpr (std::is_same_v<T, std::string>) {
    return CConfig::StringFrom(file, row.section, row.key, row.defaultValue);
  } else if constexpr (std::is_same_v<T, bool>) {
    return CConfig::IntFrom(file, row.section, row.key, row.defaultValue) != 0;
  } else {
    return CConfig::IntFrom(file, row.section, row.key, row.defaultValue);
  }
}

// The value as the file stores it.
template <typename T>
std::string FileText(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) {
    return value;
  } else {
    return std::to_string(static_cast<int>(value));  // a bool as 0 or 1
  }
}

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// Backslashes become '/', runs of separators become one '/'.
std::string NormalizeSeparators(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsSeparator(c)) {
      if (out.empty() || out.back() != '/') out.push_back('/');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

void ApplySettings(const SettingsValues& v) {
  ForEachSetting([&](const auto& row) { *row.variable = v.*row.member; });
}

SettingsValues CurrentSettings() {
  SettingsValues v;
  ForEachSetting([&](const auto& row) { v.*row.member = *row.variable; });
  return v;
}

SettingsValues ValidatedSettings(SettingsValues v) {
  ForEachSetting([&](const auto& row) { v.*row.member = row.Validated(v.*row.member); });
  // The play time limit works by switching playing again off when the time
  // is up, so it needs playing again on.
  if (v.PlayTime < kNoPlayTimeLimit && !v.AlwaysPlayAgain) v.AlwaysPlayAgain = true;
  return v;
}

void LoadSettings() {
  const IniFileRead file = CConfig().Read();
  SettingsValues v;
  ForEachSetting([&](const auto& row) { v.*row.member = Read(file, row); });
  ApplySettings(ValidatedSettings(v));
}

bool SaveSettings(const SettingsValues& v, std::string* error) {
  std::vector<IniEntry> entries;
  ForEachSetting([&](const auto& row) {
    entries.push_back({row.section, row.key, FileText(v.*row.member)});
  });
  return CConfig().WriteEntries(entries, error);
}

std::string ResolveSoundPath(const std::string& programFolder, const std::string& fileName) {
  if (!fileName.empty() && IsSeparator(fileName.front())) return NormalizeSeparators(fileName);
  return NormalizeSeparators(programFolder + "/" + fileName);
}

}  // namespace corvane
