#pragma once
// The eleven process-wide settings, named by their keys in "Tessaro.ini".
// They hold their defaults from process start; LoadSettings replaces all of
// them with the file's values. Read and written on the window thread only.

#include <string>

namespace corvane {

inline constexpr int kDefaultPlaySpeed = 7;
inline constexpr bool kDefaultAlwaysHint = true;
inline constexpr bool kDefaultMinimizeToTray = false;
inline constexpr bool kDefaultAlwaysOnTop = true;
inline constexpr bool kDefaultAlwaysPlayAgain = true;
inline constexpr int kDefaultPlayTime = 6;
inline constexpr bool kDefaultPlaySoundOnStart2 = false;
inline constexpr const char* kDefaultSoundFile = "Tessaro.wav";
inline constexpr bool kDefaultOutoftime = true;
inline constexpr bool kDefaultJoiningPlayer = true;
inline constexpr bool kDefaultMissingPlayer = true;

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

// The eleven values as one record, for SaveSettings.
struct SettingsValues {
  int PlaySpeed = kDefaultPlaySpeed;
  bool AlwaysHint = kDefaultAlwaysHint;
  bool MinimizeToTray = kDefaultMinimizeToTray;
  bool AlwaysOnTop = kDefaultAlwaysOnTop;
  bool AlwaysPlayAgain = kDefaultAlwaysPlayAgain;
  int PlayTime = kDefaultPlayTime;
  bool PlaySoundOnStart2 = kDefaultPlaySoundOnStart2;
  std::string SoundFile = kDefaultSoundFile;
  bool outoftime = kDefaultOutoftime;
  bool JoiningPlayer = kDefaultJoiningPlayer;
  bool MissingPlayer = kDefaultMissingPlayer;

  bool operator==(const SettingsValues&) const = default;
};

// The current process-wide values.
SettingsValues CurrentSettings();
// Sets the eleven process-wide values (no file access).
void ApplySettings(const SettingsValues& values);
// Puts the eleven values back to their defaults (tests, demo sessions).
inline void RestoreDefaultSettings() {
  ApplySettings(SettingsValues{});
}

// Reads all eleven values from the settings file (defaults for whatever is
// missing), then: PlaySpeed outside 1..10 becomes 7, and a play time limit
// (PlayTime below 6) switches AlwaysPlayAgain on. Never creates the file.
void LoadSettings();

// Writes all eleven values to the settings file, unvalidated, keeping the
// rest of the file. Does not change the process-wide values. Returns false
// when any write failed (the file then keeps its old content for that key).
bool SaveSettings(const SettingsValues& values);

// Full path of the sound file fileName: '/' and '\' both separate folders,
// an absolute name stays as it is, a relative one is taken from
// programFolder, and repeated separators collapse.
std::string ResolveSoundPath(const std::string& programFolder, const std::string& fileName);

}  // namespace corvane
