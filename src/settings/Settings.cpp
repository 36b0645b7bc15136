#include "settings/Settings.h"

#include "settings/CConfig.h"

namespace corvane {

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

namespace {

constexpr const char* kSpeed = "SPEED";
constexpr const char* kGeneral = "GENERAL";
constexpr const char* kAutoPlay = "AUTO-PLAY";
constexpr const char* kSound = "SOUND";
constexpr const char* kGame = "GAME";

// Eight keys end with a colon, three do not.
constexpr const char* kPlaySpeedKey = "PlaySpeed:";
constexpr const char* kAlwaysHintKey = "AlwaysHint:";
constexpr const char* kMinimizeToTrayKey = "MinimizeToTray:";
constexpr const char* kAlwaysOnTopKey = "AlwaysOnTop:";
constexpr const char* kAlwaysPlayAgainKey = "AlwaysPlayAgain:";
constexpr const char* kPlayTimeKey = "PlayTime:";
constexpr const char* kPlaySoundOnStart2Key = "PlaySoundOnStart2:";
constexpr const char* kSoundFileKey = "SoundFile:";
constexpr const char* kOutoftimeKey = "outoftime";
constexpr const char* kJoiningPlayerKey = "JoiningPlayer";
constexpr const char* kMissingPlayerKey = "MissingPlayer";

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
  PlaySpeed = v.PlaySpeed;
  AlwaysHint = v.AlwaysHint;
  MinimizeToTray = v.MinimizeToTray;
  AlwaysOnTop = v.AlwaysOnTop;
  AlwaysPlayAgain = v.AlwaysPlayAgain;
  PlayTime = v.PlayTime;
  PlaySoundOnStart2 = v.PlaySoundOnStart2;
  SoundFile = v.SoundFile;
  outoftime = v.outoftime;
  JoiningPlayer = v.JoiningPlayer;
  MissingPlayer = v.MissingPlayer;
}

SettingsValues CurrentSettings() {
  SettingsValues v;
  v.PlaySpeed = PlaySpeed;
  v.AlwaysHint = AlwaysHint;
  v.MinimizeToTray = MinimizeToTray;
  v.AlwaysOnTop = AlwaysOnTop;
  v.AlwaysPlayAgain = AlwaysPlayAgain;
  v.PlayTime = PlayTime;
  v.PlaySoundOnStart2 = PlaySoundOnStart2;
  v.SoundFile = SoundFile;
  v.outoftime = outoftime;
  v.JoiningPlayer = JoiningPlayer;
  v.MissingPlayer = MissingPlayer;
  return v;
}

void LoadSettings() {
  const CConfig config;
  PlaySpeed = config.GetInt(kSpeed, kPlaySpeedKey, kDefaultPlaySpeed);
  AlwaysHint = config.GetInt(kGeneral, kAlwaysHintKey, kDefaultAlwaysHint) != 0;
  MinimizeToTray = config.GetInt(kGeneral, kMinimizeToTrayKey, kDefaultMinimizeToTray) != 0;
  AlwaysOnTop = config.GetInt(kGeneral, kAlwaysOnTopKey, kDefaultAlwaysOnTop) != 0;
  AlwaysPlayAgain = config.GetInt(kAutoPlay, kAlwaysPlayAgainKey, kDefaultAlwaysPlayAgain) != 0;
  PlayTime = config.GetInt(kAutoPlay, kPlayTimeKey, kDefaultPlayTime);
  PlaySoundOnStart2 = config.GetInt(kSound, kPlaySoundOnStart2Key, kDefaultPlaySoundOnStart2) != 0;
  SoundFile = config.GetString(kSound, kSoundFileKey, kDefaultSoundFile);
  outoftime = config.GetInt(kGame, kOutoftimeKey, kDefaultOutoftime) != 0;
  JoiningPlayer = config.GetInt(kAutoPlay, kJoiningPlayerKey, kDefaultJoiningPlayer) != 0;
  MissingPlayer = config.GetInt(kAutoPlay, kMissingPlayerKey, kDefaultMissingPlayer) != 0;

  if (PlaySpeed < 1 || PlaySpeed > 10) PlaySpeed = kDefaultPlaySpeed;
  // The play time limit works by switching playing again off when the time
  // is up, so it needs playing again on.
  if (PlayTime < 6 && !AlwaysPlayAgain) AlwaysPlayAgain = true;
}

bool SaveSettings(const SettingsValues& v) {
  const CConfig config;
  bool ok = true;
  ok &= config.WriteInt(kSpeed, kPlaySpeedKey, v.PlaySpeed);
  ok &= config.WriteInt(kGeneral, kAlwaysHintKey, v.AlwaysHint);
  ok &= config.WriteInt(kGeneral, kMinimizeToTrayKey, v.MinimizeToTray);
  ok &= config.WriteInt(kGeneral, kAlwaysOnTopKey, v.AlwaysOnTop);
  ok &= config.WriteInt(kAutoPlay, kAlwaysPlayAgainKey, v.AlwaysPlayAgain);
  ok &= config.WriteInt(kAutoPlay, kPlayTimeKey, v.PlayTime);
  ok &= config.WriteInt(kSound, kPlaySoundOnStart2Key, v.PlaySoundOnStart2);
  ok &= config.WriteString(kSound, kSoundFileKey, v.SoundFile);
  ok &= config.WriteInt(kAutoPlay, kJoiningPlayerKey, v.JoiningPlayer);
  ok &= config.WriteInt(kAutoPlay, kMissingPlayerKey, v.MissingPlayer);
  ok &= config.WriteInt(kGame, kOutoftimeKey, v.outoftime);
  return ok;
}

std::string ResolveSoundPath(const std::string& programFolder, const std::string& fileName) {
  if (!fileName.empty() && IsSeparator(fileName.front())) return NormalizeSeparators(fileName);
  return NormalizeSeparators(programFolder + "/" + fileName);
}

}  // namespace corvane
