// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/Settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <filesystem>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "settings/CConfig.h"
#include "settings/HostileFiles.h"
#include "settings/TestFolder.h"
#include "settings/UnusualSettings.h"

namespace corvane {
namespace {

using testing::CountEntries;
using testing::ReadFileBytes;
using testing::TestFolder;
using testing::WriteFileBytes;

// Every field differs from its default, so an assertion that a load set a field cannot pass by the
// field simply being left alone.
SettingsValues Unusual() {
  return testing::UnusualSettings();
}

// Points the settings file at a fresh folder, and scrambles the values so
// that a load must set every one of them.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConfigPathOverride(path_);
    // Scrambling the globals before each test means a load that skipped a key leaves a visible
    // non-default value behind.
    ApplySettings(Unusual());
  }
  void TearDown() override {
    SetConfigPathOverride("");
    // The settings are process-wide globals shared by every test in this binary, so they are put
    // back to defaults for the next test.
    ApplySettings(SettingsValues{});
  }
  // Writes the exact bytes given, so each test controls line ends, encoding and letter case.
  void WriteIni(const std::string& text) { WriteFileBytes(path_, text); }

  TestFolder folder_;
  std::string path_ = folder_.File("Tessaro.ini");
};

// No file: the load must still reset every scrambled global to its default, and it must create
// neither the settings file nor any other entry in the folder.
TEST_F(SettingsTest, DefaultsWithoutFileAndNoFileCreated) {
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
  EXPECT_EQ(PlaySpeed, 7);
  EXPECT_TRUE(AlwaysHint);
  EXPECT_FALSE(MinimizeToTray);
  EXPECT_TRUE(AlwaysOnTop);
  EXPECT_TRUE(AlwaysPlayAgain);
  EXPECT_EQ(PlayTime, 6);
  EXPECT_FALSE(PlaySoundOnStart2);
  EXPECT_EQ(SoundFile, "Tessaro.wav");
  EXPECT_TRUE(outoftime);
  EXPECT_TRUE(JoiningPlayer);
  EXPECT_TRUE(MissingPlayer);
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(CountEntries(folder_.Path()), 0);
}

struct SpeedCase {
  const char* text;
  int expected;
};
// Readable test names in ctest's list.
void PrintTo(const SpeedCase& c, std::ostream* os) {
  *os << "PlaySpeed " << c.text;
}

class PlaySpeedTest : public SettingsTest, public ::testing::WithParamInterface<SpeedCase> {};

// PlaySpeed is accepted only from 1 to 10. By these cases 0, 11, -3 and text with no leading
// number load as 7, while "4 (slow)" loads as 4, so text after a leading number is ignored.
TEST_P(PlaySpeedTest, Validated) {
  WriteIni(std::string("[SPEED]\r\nPlaySpeed:=") + GetParam().text + "\r\n");
  LoadSettings();
  EXPECT_EQ(PlaySpeed, GetParam().expected) << "PlaySpeed:=" << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, PlaySpeedTest,
                         ::testing::Values(SpeedCase{"0", 7}, SpeedCase{"11", 7},
                                           SpeedCase{"10", 10}, SpeedCase{"1", 1},
                                           SpeedCase{"-3", 7}, SpeedCase{"fast", 7},
                                           SpeedCase{"4 (slow)", 4}));

struct PlayAgainCase {
  int alwaysPlayAgain;
  int playTime;
  bool expectedPlayAgain;
};
void PrintTo(const PlayAgainCase& c, std::ostream* os) {
  *os << "AlwaysPlayAgain " << c.alwaysPlayAgain << ", PlayTime " << c.playTime;
}

class PlayAgainTest : public SettingsTest, public ::testing::WithParamInterface<PlayAgainCase> {};

// Per these cases a file with AlwaysPlayAgain:=0 and a PlayTime of 3, 0 or -1 loads with
// AlwaysPlayAgain on, while 6 or 9 keeps it off; a 1 in the file stays on whatever the PlayTime.
TEST_P(PlayAgainTest, ForcedOnByTimeLimit) {
  const PlayAgainCase& c = GetParam();
  WriteIni("[AUTO-PLAY]\r\nAlwaysPlayAgain:=" + std::to_string(c.alwaysPlayAgain) +
           "\r\nPlayTime:=" + std::to_string(c.playTime) + "\r\n");
  LoadSettings();
  EXPECT_EQ(AlwaysPlayAgain, c.expectedPlayAgain);
  EXPECT_EQ(PlayTime, c.playTime);  // PlayTime itself is taken as read
}

INSTANTIATE_TEST_SUITE_P(Values, PlayAgainTest,
                         ::testing::Values(PlayAgainCase{0, 3, true}, PlayAgainCase{0, 6, false},
                                           PlayAgainCase{0, 0, true}, PlayAgainCase{0, -1, true},
                                           PlayAgainCase{0, 9, false}, PlayAgainCase{1, 6, true}));

// The ':' is part of the key name and '=' separates the value: PlaySpeed, AlwaysHint and the other
// ':=' keys carry the colon, while JoiningPlayer, MissingPlayer and outoftime do not. Lower-case
// [speed]/playspeed are found, and SoundFile loses its outer blanks.
TEST_F(SettingsTest, ReadsEveryKeyFromItsSection) {
  WriteIni(
      "[speed]\r\nplayspeed:=2\r\n"
      "[GENERAL]\r\nAlwaysHint:=0\r\nMinimizeToTray:=5\r\nAlwaysOnTop:=0\r\n"
      "[AUTO-PLAY]\r\nAlwaysPlayAgain:=1\r\nPlayTime:=4\r\nJoiningPlayer=0\r\nMissingPlayer=0\r\n"
      "[SOUND]\r\nPlaySoundOnStart2:=1\r\nSoundFile:=  /usr/share/sounds/x.wav  \r\n"
      "[GAME]\r\noutoftime=0\r\n");
  LoadSettings();
  EXPECT_EQ(PlaySpeed, 2);
  EXPECT_FALSE(AlwaysHint);
  EXPECT_TRUE(MinimizeToTray);  // any non-zero number is on
  EXPECT_FALSE(AlwaysOnTop);
  EXPECT_TRUE(AlwaysPlayAgain);
  EXPECT_EQ(PlayTime, 4);
  EXPECT_TRUE(PlaySoundOnStart2);
  EXPECT_EQ(SoundFile, "/usr/share/sounds/x.wav");
  EXPECT_FALSE(outoftime);
  EXPECT_FALSE(JoiningPlayer);
  EXPECT_FALSE(MissingPlayer);
}

TEST_F(SettingsTest, KeysMustBeSpelledExactly) {
  // Without its colon PlaySpeed is another key; outoftime has no colon, and
  // a key in the wrong section is not seen.
  WriteIni(
      "[SPEED]\r\nPlaySpeed=5\r\n[GAME]\r\noutoftime:=0\r\n"
      "[GENERAL]\r\nJoiningPlayer=0\r\n");
  LoadSettings();
  // The load resets the scrambled globals to defaults, and none of the three wrongly spelled or
  // misplaced lines may change any of them.
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
}

// Sections follow each other without blank lines, as Windows writes them.
constexpr const char* kUnusualFile =
    "[SPEED]\r\nPlaySpeed:=3\r\n"
    "[GENERAL]\r\nAlwaysHint:=0\r\nMinimizeToTray:=1\r\nAlwaysOnTop:=0\r\n"
    "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=6\r\nJoiningPlayer=0\r\n"
    "MissingPlayer=0\r\n"
    "[SOUND]\r\nPlaySoundOnStart2:=1\r\nSoundFile:=sounds\\start up.wav\r\n"
    "[GAME]\r\noutoftime=0\r\n";

// A save into an empty folder writes exactly kUnusualFile: fixed section order, booleans as 0 or
// 1, the backslash in SoundFile kept. The folder holds only the settings file, so no temporary
// file is left.
TEST_F(SettingsTest, SaveWritesElevenKeysInFiveSections) {
  ASSERT_TRUE(SaveSettings(Unusual()));
  EXPECT_EQ(ReadFileBytes(path_), kUnusualFile);
  EXPECT_EQ(CountEntries(folder_.Path()), 1);
}

// Existing keys are updated where they stand, even under a lower-case [speed]. Comments, blank
// lines, unknown keys and unknown sections are kept, the existing [GAME] is updated in place, and
// the sections not yet in the file are appended at the end in table order.
TEST_F(SettingsTest, SaveKeepsForeignContent) {
  WriteIni(
      "; my notes\r\n[speed]\r\nPlaySpeed:=9\r\nExtra=keep\r\n\r\n[Unknown]\r\nfoo=bar\r\n"
      "[GAME]\r\noutoftime=1\r\nOther=1\r\n");
  ASSERT_TRUE(SaveSettings(Unusual()));
  EXPECT_EQ(ReadFileBytes(path_),
            "; my notes\r\n[speed]\r\nPlaySpeed:=3\r\nExtra=keep\r\n\r\n[Unknown]\r\nfoo=bar\r\n"
            "[GAME]\r\noutoftime=0\r\nOther=1\r\n"
            "[GENERAL]\r\nAlwaysHint:=0\r\nMinimizeToTray:=1\r\nAlwaysOnTop:=0\r\n"
            "[AUTO-PLAY]\r\nAlwaysPlayAgain:=0\r\nPlayTime:=6\r\nJoiningPlayer=0\r\n"
            "MissingPlayer=0\r\n"
            "[SOUND]\r\nPlaySoundOnStart2:=1\r\nSoundFile:=sounds\\start up.wav\r\n");
}

// SaveSettings writes only the values passed to it; the globals keep whatever they held before the
// call.
TEST_F(SettingsTest, SaveLeavesValuesInMemoryAlone) {
  ApplySettings(SettingsValues{});
  ASSERT_TRUE(SaveSettings(Unusual()));
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
}

TEST_F(SettingsTest, RoundTrip) {
  SettingsValues v = Unusual();
  // -1 is outside the list the dialog offers; the round trip must keep it together with
  // AlwaysPlayAgain on.
  v.PlayTime = -1;  // no limit, shown without a selection
  v.AlwaysPlayAgain = true;
  v.PlaySpeed = 10;
  ASSERT_TRUE(SaveSettings(v));
  ApplySettings(SettingsValues{});
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), v);

  // w holds defaults except PlayTime 2; the reload must bring every other field back to its
  // default, not keep v's values from the earlier file.
  SettingsValues w;  // saving again over the file replaces every value
  w.PlayTime = 2;
  ASSERT_TRUE(SaveSettings(w));
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), w);
}

// ---------------------------------------------------------------- the table

// Values other than a row's default that a save and a load must keep: the
// ends of a valid range; beyond the default either way, -1 and the extremes
// otherwise.
std::vector<int> OtherValues(const Setting<int>& row) {
  std::vector<int> values;
  // For a ranged row only the two ends are tried; for example a row with range 1..10 and default 7
  // yields {1, 10}.
  if (row.HasRange()) {
    values = {row.min, row.max};
  } else {
    // Without a range, the neighbours of the default, -1 and both int extremes are tried; for a
    // default of 6 that is {5, 7, -1, INT_MIN, INT_MAX}.
    values = {row.defaultValue - 1, row.defaultValue + 1, -1, std::numeric_limits<int>::min(),
              std::numeric_limits<int>::max()};
  }
  // A candidate equal to the default would not show whether the value came from the file, so it is
  // dropped; for example a range whose minimum is the default leaves only {max}.
  std::erase(values, row.defaultValue);
  return values;
}
std::vector<bool> OtherValues(const Setting<bool>& row) {
  return {!row.defaultValue};
}
std::vector<std::string> OtherValues(const Setting<std::string>& row) {
  // Covers an empty name, a name derived from the default, mixed separators with a blank, and a
  // name with bytes outside ASCII; none of them may be altered by a save and a load.
  return {"", std::string(row.defaultValue) + "2", "sub\\dir/a b.wav", "\xC3\xA9t\xC3\xA9.wav"};
}

// Row::variable is a pointer to the row's global, so removing the pointer gives the row's value
// type, for example int for Setting<int>.
template <typename Row>
using ValueOf = std::remove_pointer_t<decltype(Row::variable)>;

TEST_F(SettingsTest, EveryRowRoundTripsAlone) {
  // ForEachSetting calls this generic lambda once per row; decltype(row) is a const reference, so
  // remove_cvref recovers the Setting type before ValueOf is applied.
  ForEachSetting([&](const auto& row) {
    using T = ValueOf<std::remove_cvref_t<decltype(row)>>;
    for (const T& value : OtherValues(row)) {
      SCOPED_TRACE(::testing::Message() << "[" << row.section << "] " << row.key << " " << value);
      SettingsValues v;
      // member is a pointer to a SettingsValues field, so only that field is set and every other
      // field of v keeps its default.
      v.*row.member = value;
      ASSERT_TRUE(SaveSettings(v));
      // Scrambling between the save and the load proves that each loaded value came from the file,
      // not from memory.
      ApplySettings(Unusual());
      LoadSettings();
      EXPECT_EQ(*row.variable, value);
      EXPECT_EQ(CurrentSettings(), v);  // and every other value its default
    }
  });
}

TEST_F(SettingsTest, DefaultsAreTheRowsDefaults) {
  const SettingsValues defaults;
  ApplySettings(Unusual());
  // RestoreDefaultSettings must give each global the same default that a default-constructed
  // SettingsValues holds and that the row declares.
  RestoreDefaultSettings();
  ForEachSetting([&](const auto& row) {
    using T = ValueOf<std::remove_cvref_t<decltype(row)>>;
    SCOPED_TRACE(row.key);
    // Both sides are converted to the field type with T(...), so the row's default is compared as
    // the same type as the field.
    EXPECT_EQ(defaults.*row.member, T(row.defaultValue));
    EXPECT_EQ(*row.variable, T(row.defaultValue));
  });
}

// Run by ctest in a process of its own: what the program starts with.
TEST(SettingsStart, VariablesStartAtTheirDefaults) {
  // No fixture runs here, so nothing has called ApplySettings or LoadSettings yet; the globals
  // must already equal a default SettingsValues.
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
}

std::string Lower(std::string s) {
  // Each char goes through unsigned char because std::tolower has undefined behaviour for negative
  // values other than EOF.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Rows must not share a case-folded section and key, a SettingsValues field or a global; otherwise
// two rows would read or write the same line or variable.
TEST(SettingsTable, EachKeyFieldAndVariableOnce) {
  std::set<std::string> keys;
  std::set<const void*> fields;
  std::set<const void*> variables;
  const SettingsValues probe;
  ForEachSetting([&](const auto& row) {
    SCOPED_TRACE(row.key);
    // The file matches sections and keys whatever their letter case.
    EXPECT_TRUE(keys.insert(Lower(row.section) + "]" + Lower(row.key)).second);
    // The address of the field within one probe object stands for the member pointer, so two rows
    // naming the same field collide here.
    EXPECT_TRUE(fields.insert(&(probe.*row.member)).second);
    EXPECT_TRUE(variables.insert(row.variable).second);
  });
}

// For each ranged int row, both ends load as themselves and one step beyond either end loads as
// the row's default, with every other field at its default too.
TEST_F(SettingsTest, ValuesOutsideARangeLoadAsTheDefault) {
  int ranges = 0;
  ForEachSetting([&](const auto& row) {
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(row)>, Setting<int>>) {
      if (!row.HasRange()) return;
      ++ranges;
      // The written value is long long, so min - 1 and max + 1 are computed without int overflow;
      // the cases beyond an end are added only when that end is not already the int extreme.
      std::vector<std::pair<long long, int>> cases = {{row.min, row.min}, {row.max, row.max}};
      if (row.min > std::numeric_limits<int>::min())
        cases.emplace_back(row.min - 1LL, row.defaultValue);
      if (row.max < std::numeric_limits<int>::max())
        cases.emplace_back(row.max + 1LL, row.defaultValue);
      for (const auto& [written, expected] : cases) {
        SCOPED_TRACE(::testing::Message() << row.key << " " << written);
        // row.key is joined straight to '=', which only works because the colon of the ':=' keys
        // belongs to the key name.
        WriteIni(std::string("[") + row.section + "]\r\n" + row.key + "=" +
                 std::to_string(written) + "\r\n");
        ApplySettings(Unusual());
        LoadSettings();
        SettingsValues v;
        v.*row.member = expected;
        EXPECT_EQ(CurrentSettings(), v);
      }
    }
  });
  // Without this check, a table with no ranged rows would let the loop above pass while testing
  // nothing.
  EXPECT_GT(ranges, 0);
}

// Each key as the file spells it, with a value other than its default, and
// the variable that value must reach.
struct KeyCase {
  const char* section;
  const char* line;
  // Starting from defaults, set assigns the one global that this case's line must reach.
  void (*set)();
};
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.section << " " << c.line;
}

class KeyTest : public SettingsTest, public ::testing::WithParamInterface<KeyCase> {};

// The expectation is the defaults with only set() applied; loading a file holding just this line
// must give exactly that, and saving those values must put the line inside its own section.
TEST_P(KeyTest, ReachesItsOwnVariableOnly) {
  const KeyCase& c = GetParam();
  RestoreDefaultSettings();
  c.set();
  const SettingsValues expected = CurrentSettings();
  // A set() that left every value at its default would make the load check prove nothing.
  ASSERT_NE(expected, SettingsValues{});

  WriteIni(std::string("[") + c.section + "]\r\n" + c.line + "\r\n");
  ApplySettings(Unusual());
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), expected);

  // Saved, the line stands in its section.
  std::filesystem::remove(path_);
  ASSERT_TRUE(SaveSettings(expected));
  const std::string text = ReadFileBytes(path_);
  const std::size_t section = text.find(std::string("[") + c.section + "]\r\n");
  ASSERT_NE(section, std::string::npos);
  const std::size_t line = text.find(std::string("\r\n") + c.line + "\r\n", section);
  ASSERT_NE(line, std::string::npos);
  // The next "\r\n[" after the header and the next one after the line must be the same position,
  // so no other section starts between them; both are npos when the section is the last one.
  EXPECT_EQ(text.find("\r\n[", section), text.find("\r\n[", line)) << "not in its section";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTest,
    ::testing::Values(KeyCase{"SPEED", "PlaySpeed:=2", [] { PlaySpeed = 2; }},
                      KeyCase{"GENERAL", "AlwaysHint:=0", [] { AlwaysHint = false; }},
                      KeyCase{"GENERAL", "MinimizeToTray:=1", [] { MinimizeToTray = true; }},
                      KeyCase{"GENERAL", "AlwaysOnTop:=0", [] { AlwaysOnTop = false; }},
                      KeyCase{"AUTO-PLAY", "AlwaysPlayAgain:=0", [] { AlwaysPlayAgain = false; }},
                      KeyCase{"AUTO-PLAY", "PlayTime:=3", [] { PlayTime = 3; }},
                      KeyCase{"SOUND", "PlaySoundOnStart2:=1", [] { PlaySoundOnStart2 = true; }},
                      KeyCase{"SOUND", "SoundFile:=x.wav", [] { SoundFile = "x.wav"; }},
                      KeyCase{"AUTO-PLAY", "JoiningPlayer=0", [] { JoiningPlayer = false; }},
                      KeyCase{"AUTO-PLAY", "MissingPlayer=0", [] { MissingPlayer = false; }},
                      KeyCase{"GAME", "outoftime=0", [] { outoftime = false; }}));

// The target lies below a regular file, so the folders leading to it cannot be created; the reason
// returned through error is the system's text for that case.
TEST_F(SettingsTest, UnwritableLocationFailsWithAReason) {
  const std::string blocker = folder_.File("plain-file");
  WriteFileBytes(blocker, "x");
  // Root can write anywhere, but not below a regular file.
  SetConfigPathOverride(blocker + "/sub/Tessaro.ini");
  std::string error;
  EXPECT_FALSE(SaveSettings(Unusual(), &error));
  EXPECT_EQ(error, "Not a directory");
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), SettingsValues{});  // the old values: here the defaults
}

// All or nothing: a value that cannot be stored keeps every other value out
// of the file too, so the file never holds half of a save.
TEST_F(SettingsTest, AValueThatCannotBeWrittenStopsTheWholeSave) {
  WriteIni("[SPEED]\r\nPlaySpeed:=2\r\n");
  SettingsValues v = Unusual();
  // A line break cannot be stored in a one-line value; the save is refused with a reason and the
  // file keeps its earlier bytes exactly.
  v.SoundFile = "two\nlines";
  std::string error;
  EXPECT_FALSE(SaveSettings(v, &error));
  EXPECT_EQ(error, "the value holds a line break or a NUL character");
  EXPECT_EQ(ReadFileBytes(path_), "[SPEED]\r\nPlaySpeed:=2\r\n");
}

// Quoted values, as Windows reads them: once, SoundFile kept its quotes,
// AlwaysOnTop:="1" loaded as off and PlaySpeed:="3" as 7.
TEST_F(SettingsTest, QuotedValuesLoseTheirQuotes) {
  WriteIni(
      "[SPEED]\r\nPlaySpeed:=\"3\"\r\n[GENERAL]\r\nAlwaysOnTop:=\"1\"\r\nAlwaysHint:='0'\r\n"
      "[SOUND]\r\nSoundFile:=\"my sound.wav\"\r\n[AUTO-PLAY]\r\nPlayTime:=\" 2 \"\r\n");
  LoadSettings();
  EXPECT_EQ(PlaySpeed, 3);
  EXPECT_TRUE(AlwaysOnTop);
  EXPECT_FALSE(AlwaysHint);
  EXPECT_EQ(SoundFile, "my sound.wav");
  EXPECT_EQ(PlayTime, 2);

  // A name with blanks at its ends or quotes around it is saved quoted, so
  // it loads as it was.
  for (const std::string name : {" padded.wav ", "\"quoted.wav\"", "'x'"}) {
    SCOPED_TRACE(name);
    SettingsValues v;
    v.SoundFile = name;
    ASSERT_TRUE(SaveSettings(v));
    LoadSettings();
    EXPECT_EQ(SoundFile, name);
  }
}

// A file with CR line ends alone once read as one line: every value took its
// default and a save added a second copy of each section.
TEST_F(SettingsTest, CarriageReturnFileLoadsAndSavesInPlace) {
  std::string cr = kUnusualFile;
  // Erases the LF of each CRLF; searching again from at is safe because the CR there is now
  // followed by the next line's first character.
  for (std::size_t at = cr.find("\r\n"); at != std::string::npos; at = cr.find("\r\n", at))
    cr.erase(at + 1, 1);
  WriteIni(cr);
  ApplySettings(SettingsValues{});
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), Unusual());

  SettingsValues v = Unusual();
  v.PlaySpeed = 9;
  ASSERT_TRUE(SaveSettings(v));
  std::string expected = cr;
  // 12 is the length of "PlaySpeed:=3": only that number may change, and the file keeps its
  // lone-CR line ends.
  expected.replace(expected.find("PlaySpeed:=3"), 12, "PlaySpeed:=9");
  EXPECT_EQ(ReadFileBytes(path_), expected);
}

// A file from Windows Notepad's "Unicode": read, and saved as UTF-16 again.
TEST_F(SettingsTest, Utf16FileLoadsAndSavesAsUtf16) {
  // Prepends the two marker bytes and widens each ASCII byte to a 16-bit little-endian unit by
  // appending a zero byte.
  auto utf16 = [](const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) {
      out += c;
      out += '\0';
    }
    return out;
  };
  WriteIni(utf16(kUnusualFile));
  ApplySettings(SettingsValues{});
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), Unusual());
  // Saving defaults over the UTF-16 file rewrites every value in place and keeps the encoding and
  // marker.
  ASSERT_TRUE(SaveSettings(SettingsValues{}));
  EXPECT_EQ(ReadFileBytes(path_),
            utf16("[SPEED]\r\nPlaySpeed:=7\r\n"
                  "[GENERAL]\r\nAlwaysHint:=1\r\nMinimizeToTray:=0\r\nAlwaysOnTop:=1\r\n"
                  "[AUTO-PLAY]\r\nAlwaysPlayAgain:=1\r\nPlayTime:=6\r\nJoiningPlayer=1\r\n"
                  "MissingPlayer=1\r\n"
                  "[SOUND]\r\nPlaySoundOnStart2:=0\r\nSoundFile:=Tessaro.wav\r\n"
                  "[GAME]\r\noutoftime=1\r\n"));
}

// Once eleven rewrites of the file, each with its own fsync: now one.
TEST_F(SettingsTest, OneSaveIsOneWriteOfTheFile) {
  WriteIni("; notes\r\n");
  // Watches the folder, not the file: a save that writes elsewhere and renames onto the settings
  // name shows up as an IN_MOVED_TO event for that name.
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder_.Path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
  ASSERT_TRUE(SaveSettings(Unusual()));
  int replaced = 0;
  alignas(inotify_event) char buffer[16384];
  // The descriptor is non-blocking, so read returns -1 once the queue is empty and the loop ends
  // after draining every event.
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if ((event->mask & IN_MOVED_TO) != 0 && std::string(event->name) == "Tessaro.ini") ++replaced;
      // Events vary in length: a fixed header followed by len bytes of name, so p advances by
      // both.
      p += sizeof(inotify_event) + event->len;
    }
  }
  ::close(watch);
  EXPECT_EQ(replaced, 1);
  EXPECT_EQ(ReadFileBytes(path_), std::string("; notes\r\n") + kUnusualFile);

  // Saving the same values again changes nothing and writes nothing.
  const auto before = std::filesystem::last_write_time(path_);
  // An unchanged inode together with an unchanged modification time shows the file was neither
  // replaced by a rename nor rewritten in place.
  const auto inode = [this] {
    struct stat st {};
    ::stat(path_.c_str(), &st);
    return st.st_ino;
  };
  const ino_t was = inode();
  ASSERT_TRUE(SaveSettings(Unusual()));
  EXPECT_EQ(inode(), was);
  EXPECT_EQ(std::filesystem::last_write_time(path_), before);
}

// Settings that cannot be read are not overwritten: a FIFO, a device.
TEST_F(SettingsTest, OddFilesGiveDefaultsAndAreNotOverwritten) {
  // Opening a FIFO for reading blocks until a writer appears, so both calls run inside
  // ReturnsWithoutAWriter. Loading gives defaults and saving is refused with "not a regular file".
  ASSERT_TRUE(testing::MakeFifo(path_));
  bool saved = true;
  std::string error;
  EXPECT_TRUE(testing::ReturnsWithoutAWriter(path_, [&] {
    LoadSettings();
    saved = SaveSettings(Unusual(), &error);
  }));
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "not a regular file");

  std::filesystem::remove(path_);
  // A link to a character device: the load must still give defaults and the save must be refused
  // rather than write through the link.
  std::filesystem::create_symlink("/dev/zero", path_);
  ApplySettings(Unusual());
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), SettingsValues{});
  EXPECT_FALSE(SaveSettings(Unusual()));
}

// Lowers the process's file size limit so that writing a file fails midway.
class FileSizeLimit {
 public:
  // Only the soft limit is lowered, so the destructor may raise it back to the old value without
  // privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // make write() fail with EFBIG instead
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ok_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
  }
  // Puts back the size limit and the signal handler, so later tests in the same process write
  // normally.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = SIG_DFL;
  bool ok_ = false;
};

// 16 bytes is less than the full text, so the save fails partway. The old file must stay byte for
// byte, no temporary file may remain, and loading gives back the earlier values.
TEST_F(SettingsTest, FailedSaveKeepsOldFile) {
  SettingsValues old;
  old.PlaySpeed = 2;
  old.SoundFile = "old.wav";
  ASSERT_TRUE(SaveSettings(old));
  const std::string before = ReadFileBytes(path_);
  {
    FileSizeLimit limit(16);
    ASSERT_TRUE(limit.ok());
    EXPECT_FALSE(SaveSettings(Unusual()));
  }
  EXPECT_EQ(ReadFileBytes(path_), before);
  EXPECT_EQ(CountEntries(folder_.Path()), 1) << "a temporary file was left behind";
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), old);
}

TEST_F(SettingsTest, SaveCreatesMissingConfigFolder) {
  // Two folder levels below the test folder do not exist yet; the save must create them before
  // writing.
  const std::string nested = folder_.File("config/corvane/Tessaro.ini");
  SetConfigPathOverride(nested);
  ASSERT_TRUE(SaveSettings(Unusual()));
  LoadSettings();
  EXPECT_EQ(CurrentSettings(), Unusual());
}

// ---------------------------------------------------------------- location

TEST(ConfigLocation, ProgramFolderIsTheExecutablesFolder) {
  // GetProgramFolder must equal the folder of the running executable, read from /proc/self/exe,
  // with no trailing slash.
  const std::string folder = GetProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), '/');
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(folder, exe.parent_path().string());
  EXPECT_TRUE(std::filesystem::equivalent(folder + "/" + exe.filename().string(), exe));
}

// By these cases a writable first argument wins. Otherwise the second argument is used when it is
// an absolute path, with corvane/ appended; a null, empty or relative second argument falls back
// to .config/corvane under the third. An empty first argument falls through as well.
TEST(ConfigLocation, SelectsProgramFolderOrUserConfigFolder) {
  TestFolder folder;
  const std::string writable = folder.Path().string();
  WriteFileBytes(folder.File("plain-file"), "x");
  const std::string unwritable = folder.File("plain-file") + "/bin";

  EXPECT_EQ(SelectConfigPath(writable, "/cfg", "/home/u"), writable + "/Tessaro.ini");
  EXPECT_EQ(SelectConfigPath(unwritable, "/cfg", "/home/u"), "/cfg/corvane/Tessaro.ini");
  EXPECT_EQ(SelectConfigPath(unwritable, nullptr, "/home/u"),
            "/home/u/.config/corvane/Tessaro.ini");
  EXPECT_EQ(SelectConfigPath(unwritable, "", "/home/u"), "/home/u/.config/corvane/Tessaro.ini");
  EXPECT_EQ(SelectConfigPath(unwritable, "relative/cfg", "/home/u"),
            "/home/u/.config/corvane/Tessaro.ini");
  EXPECT_EQ(SelectConfigPath("", "/cfg", "/home/u"), "/cfg/corvane/Tessaro.ini");
}

// The override takes the place of DefaultConfigPath and of the path a default-constructed CConfig
// uses; clearing it brings the computed path back.
TEST(ConfigLocation, OverrideReplacesDefault) {
  SetConfigPathOverride("/somewhere/else.ini");
  EXPECT_EQ(DefaultConfigPath(), "/somewhere/else.ini");
  EXPECT_EQ(CConfig().Path(), "/somewhere/else.ini");
  SetConfigPathOverride("");
  EXPECT_NE(DefaultConfigPath(), "/somewhere/else.ini");
}

// ---------------------------------------------------------------- sound path

struct SoundCase {
  const char* folder;
  const char* file;
  const char* expected;
};
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.folder << " + " << c.file;
}

class SoundPathTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundPathTest, Resolves) {
  const SoundCase& c = GetParam();
  // Backslashes become slashes and runs of separators collapse. A file starting with either
  // separator ignores the folder, an empty folder resolves against the root, and an empty file
  // leaves the folder with a trailing slash.
  EXPECT_EQ(ResolveSoundPath(c.folder, c.file), c.expected)
      << "folder '" << c.folder << "', file '" << c.file << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPathTest,
    ::testing::Values(SoundCase{"/opt/corvane", "Tessaro.wav", "/opt/corvane/Tessaro.wav"},
                      SoundCase{"/opt/corvane", "a.wav", "/opt/corvane/a.wav"},
                      SoundCase{"/opt/corvane", "sounds\\x.wav", "/opt/corvane/sounds/x.wav"},
                      SoundCase{"/opt/corvane", "sounds/x.wav", "/opt/corvane/sounds/x.wav"},
                      SoundCase{"/opt/corvane", "sounds//\\x.wav", "/opt/corvane/sounds/x.wav"},
                      SoundCase{"/opt/corvane", "/usr/share/a.wav", "/usr/share/a.wav"},
                      SoundCase{"/opt/corvane", "\\sounds\\a.wav", "/sounds/a.wav"},
                      SoundCase{"/opt/corvane/", "a.wav", "/opt/corvane/a.wav"},
                      SoundCase{"//opt//corvane//", "a.wav", "/opt/corvane/a.wav"},
                      SoundCase{"\\opt\\\\corvane", "a.wav", "/opt/corvane/a.wav"},
                      SoundCase{"", "a.wav", "/a.wav"},
                      SoundCase{"/opt/corvane", "", "/opt/corvane/"}));

}  // namespace
}  // namespace corvane
