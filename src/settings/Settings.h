// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The process-wide settings, named by their keys in "Tessaro.ini". kSettings
// below is their one list: where each lives in the file, its default, its
// valid range and the variable it binds to. The defaults, LoadSettings,
// SaveSettings, CurrentSettings and ApplySettings all work from it, so a new
// setting is a variable, a SettingsValues field and a row of kSettings.
// The variables hold their defaults from process start; LoadSettings replaces
// all of them with the file's values. Read and written on the window thread
// only.

#include <limits>
#include <string>
#include <tuple>
#include <type_traits>

namespace corvane {

// Speed factor 1 (fastest) to 10: autoplay step period and pause between
// actions are PlaySpeed x 301 ms.
extern int PlaySpeed;
// Compute and show a hint every poll while AutoPlay is off.
extern bool AlwaysHint;
// Minimizing the main window hides it into the tray.
extern bool MinimizeToTray;
// The main window stays above other windows.
extern bool AlwaysOnTop;
// AutoPlay answers the end-of-game prompt and continues.
extern bool AlwaysPlayAgain;
// Play time limit: 0..5 = 1, 2, 4, 8, 16, 24 hours; 6 (or anything else) = none.
extern int PlayTime;
// Play SoundFile once when the main window opens.
extern bool PlaySoundOnStart2;
// Name or path of the start-up sound (see ResolveSoundPath).
extern std::string SoundFile;
// Extend Turn Time prompt: true = Extend, false = Don't Extend.
extern bool outoftime;
// A player asks to join: true = Allow, false = Deny.
extern bool JoiningPlayer;
// A player is missing: true = Play Robot, false = Wait.
extern bool MissingPlayer;

// The settings as one record, named as the variables.
struct SettingsValues {
  int PlaySpeed{};
  bool AlwaysHint{};
  bool MinimizeToTray{};
  bool AlwaysOnTop{};
  bool AlwaysPlayAgain{};
  int PlayTime{};
  bool PlaySoundOnStart2{};
  std::string SoundFile;
  bool outoftime{};
  bool JoiningPlayer{};
  bool MissingPlayer{};

  // Every value at its default (from kSettings).
  SettingsValues();
  bool operator==(const SettingsValues&) const = default;
};

// One row of kSettings. T is how the value is kept: int and bool are stored
// in the file as decimal numbers (bool as 0 or 1; any non-zero number reads
// as true), std::string as it is.
template <typename T>
struct Setting {
  // The default as the table spells it: a string literal for text.
  using Default = std::conditional_t<std::is_same_v<T, std::string>, const char*, T>;

  const char* section;
  const char* key;
  Default defaultValue;
  T SettingsValues::*member;
  T* variable;
  // Integers only: the valid values. LoadSettings replaces a value read
  // outside them with the default; SaveSettings writes any value.
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();

  constexpr bool HasRange() const {
    return min != std::numeric_limits<int>::min() || max != std::numeric_limits<int>::max();
  }
  // value, or the default when value is outside the valid range.
  T Validated(const T& value) const {
    if constexpr (std::is_same_v<T, int>) {
      if (value < min || value > max) return defaultValue;
    }
    return value;
  }
};

// The settings, in the order SaveSettings writes them (a new file gets its
// sections and keys in this order). Eight keys end with a colon, three do not.
inline constexpr std::tuple kSettings{
    Setting<int>{"SPEED", "PlaySpeed:", 7, &SettingsValues::PlaySpeed, &PlaySpeed, 1, 10},
    Setting<bool>{"GENERAL", "AlwaysHint:", true, &SettingsValues::AlwaysHint, &AlwaysHint},
    Setting<bool>{"GENERAL", "MinimizeToTray:", false, &SettingsValues::MinimizeToTray,
                  &MinimizeToTray},
    Setting<bool>{"GENERAL", "AlwaysOnTop:", true, &SettingsValues::AlwaysOnTop, &AlwaysOnTop},
    Setting<bool>{"AUTO-PLAY", "AlwaysPlayAgain:", true, &SettingsValues::AlwaysPlayAgain,
                  &AlwaysPlayAgain},
    // Not validated: anything but 0..5 means no limit.
    Setting<int>{"AUTO-PLAY", "PlayTime:", 6, &SettingsValues::PlayTime, &PlayTime},
    Setting<bool>{"SOUND", "PlaySoundOnStart2:", false, &SettingsValues::PlaySoundOnStart2,
                  &PlaySoundOnStart2},
    Setting<std::string>{"SOUND", "SoundFile:", "Tessaro.wav", &SettingsValues::SoundFile,
                         &SoundFile},
    Setting<bool>{"AUTO-PLAY", "JoiningPlayer", true, &SettingsValues::JoiningPlayer,
                  &JoiningPlayer},
    Setting<bool>{"AUTO-PLAY", "MissingPlayer", true, &SettingsValues::MissingPlayer,
                  &MissingPlayer},
    Setting<bool>{"GAME", "outoftime", true, &SettingsValues::outoftime, &outoftime},
};

// Calls f(row) for every row of kSettings, in order.
template <typename F>
constexpr void ForEachSetting(F&& f) {
  std::apply([&](const auto&... row) { (f(row), ...); }, kSettings);
}

// The row of kSettings bound to member (a compile error when there is none).
template <typename T>
consteval const Setting<T>& SettingOf(T SettingsValues::*member) {
  const Setting<T>* found = nullptr;
  ForEachSetting([&](const auto& row) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(row)>, Setting<T>>) {
      if (row.member == member) found = &row;
    }
  });
  return *found;
}

inline SettingsValues::SettingsValues() {
  ForEachSetting([this](const auto& row) { this->*row.member = row.defaultValue; });
}

// The current process-wide values.
SettingsValues CurrentSettings();
// Sets every process-wide value (no file access).
void ApplySettings(const SettingsValues& values);
// Puts every value back to its default (tests, demo sessions).
inline void RestoreDefaultSettings() {
  ApplySettings(SettingsValues{});
}

// The rules LoadSettings applies to what it read: a value outside its row's
// valid range becomes the default (PlaySpeed outside 1..10 becomes 7), and a
// play time limit (PlayTime below 6) switches AlwaysPlayAgain on.
SettingsValues ValidatedSettings(SettingsValues values);

// Reads every value from the settings file (defaults for whatever is
// missing, or for everything when the file cannot be read), then applies
// ValidatedSettings. Never creates the file.
void LoadSettings();

// Writes every value to the settings file, unvalidated, keeping the rest of
// the file, with one write of the file. Does not change the process-wide
// values. Returns false, with the reason in `error` and the file as it was,
// when the file cannot be written or a value cannot be stored.
bool SaveSettings(const SettingsValues& values, std::string* error = nullptr);

// Full path of the sound file fileName: '/' and '\' both separate folders,
// an absolute name stays as it is, a relative one is taken from
// programFolder, and repeated separators collapse.
std::string ResolveSoundPath(const std::string& programFolder, const std::string& fileName);

}  // namespace corvane
