#include "settings/IniFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "settings/CConfig.h"
#include "settings/TestFolder.h"

namespace corvane {
namespace {

using testing::CountEntries;
using testing::ReadFileBytes;
using testing::TestFolder;
using testing::WriteFileBytes;

// ---------------------------------------------------------------- reading

const char kSample[] =
    "; Tessaro settings\r\n"
    "top=before any section\r\n"
    "[SPEED]\r\n"
    "PlaySpeed:=5\r\n"
    "PlaySpeed=3\r\n"
    "  Spaced Key  =   spaced value  \r\n"
    ";Hidden=1\r\n"
    "NoEquals\r\n"
    "Empty=\r\n"
    "Twice=first\r\n"
    "Twice=second\r\n"
    "Path=a=b\r\n"
    "[ General ]\r\n"
    "AlwaysHint:=0\r\n"
    "[speed]\r\n"
    "Later=in the second SPEED section\r\n"
    "[Other]\r\n"
    "PlaySpeed:=9";  // last line without a line ending

struct ReadCase {
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};
// Readable test names in ctest's list.
void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << "[" << c.section << "] " << c.key;
}

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, FindsValue) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, kSample);
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadIniString(path, c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Lookup, IniReadTest,
    ::testing::Values(
        ReadCase{"SPEED", "PlaySpeed:", "5"},
        ReadCase{"speed", "playspeed:", "5"},  // names match case-insensitively
        ReadCase{"SPEED", "PlaySpeed", "3"},   // without the colon: another key
        ReadCase{"SPEED", "Spaced Key", "spaced value"},
        ReadCase{"SPEED", "Hidden", std::nullopt},  // comment line
        ReadCase{"SPEED", ";Hidden", std::nullopt}, ReadCase{"SPEED", "NoEquals", std::nullopt},
        ReadCase{"SPEED", "Empty", ""}, ReadCase{"SPEED", "Twice", "first"},  // first entry wins
        ReadCase{"SPEED", "Path", "a=b"},          // value runs past a second '='
        ReadCase{"SPEED", "Later", std::nullopt},  // only the first matching section
        ReadCase{"SPEED", "AlwaysHint:", std::nullopt},
        ReadCase{"GENERAL", "AlwaysHint:", "0"},  // blanks inside the brackets trimmed
        ReadCase{"Other", "PlaySpeed:", "9"}, ReadCase{"Missing", "PlaySpeed:", std::nullopt},
        ReadCase{"", "top", std::nullopt}));

TEST(IniRead, MissingFileGivesNothingAndCreatesNothing) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  EXPECT_EQ(ReadIniString(path, "SPEED", "PlaySpeed:"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(CountEntries(folder.Path()), 0);
}

TEST(IniRead, LineFeedOnlyFile) {
  TestFolder folder;
  const std::string path = folder.File("a.ini");
  WriteFileBytes(path, "[A]\nx=1\ny = two \n");
  EXPECT_EQ(ReadIniString(path, "a", "X"), "1");
  EXPECT_EQ(ReadIniString(path, "A", "y"), "two");
}

struct IntCase {
  const char* text;
  int expected;
};
void PrintTo(const IntCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class IniIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(IniIntTest, Parses) {
  EXPECT_EQ(ParseIniInt(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IniIntTest,
                         ::testing::Values(IntCase{"7", 7}, IntCase{"-1", -1}, IntCase{"+12", 12},
                                           IntCase{"0", 0}, IntCase{"007", 7}, IntCase{"12abc", 12},
                                           IntCase{"3.9", 3}, IntCase{"abc", 0}, IntCase{"-", 0},
                                           IntCase{"+-3", 0}, IntCase{"- 3", 0}, IntCase{"0x10", 0},
                                           IntCase{"2147483647", INT_MAX},
                                           IntCase{"-2147483648", INT_MIN},
                                           IntCase{"99999999999999999999", INT_MAX},
                                           IntCase{"-99999999999999999999", INT_MIN}));

TEST(CConfigRead, DefaultsForMissingAndEmptyValues) {
  TestFolder folder;
  const CConfig config(folder.File("Tessaro.ini"));
  EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 7), 7);
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", "Tessaro.wav"), "Tessaro.wav");

  WriteFileBytes(config.Path(), "[SPEED]\r\nPlaySpeed:=\r\nBad=x\r\n[SOUND]\r\nSoundFile:=\r\n");
  EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 7), 7);                  // empty: the default
  EXPECT_EQ(config.GetInt("SPEED", "Bad", 7), 0);                         // not a number: 0
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", "Tessaro.wav"), "");  // present, empty
}

TEST(CConfigRead, LongStringIsCutAt32767) {
  TestFolder folder;
  const CConfig config(folder.File("Tessaro.ini"));
  ASSERT_TRUE(config.WriteString("SOUND", "SoundFile:", std::string(40000, 'a')));
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", ""), std::string(32767, 'a'));
}

// ---------------------------------------------------------------- writing

struct WriteCase {
  const char* name;
  const char* before;  // nullptr: no file
  const char* section;
  const char* key;
  const char* value;
  const char* after;
};
void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWriteTest, KeepsEverythingElse) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  const WriteCase& c = GetParam();
  if (c.before) WriteFileBytes(path, c.before);
  ASSERT_TRUE(WriteIniString(path, c.section, c.key, c.value));
  EXPECT_EQ(ReadFileBytes(path), c.after);
  EXPECT_EQ(ReadIniString(path, c.section, c.key), c.value);
  EXPECT_EQ(CountEntries(folder.Path()), 1) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", nullptr, "SPEED", "PlaySpeed:", "7", "[SPEED]\r\nPlaySpeed:=7\r\n"},
        WriteCase{"EmptyFile", "", "SPEED", "PlaySpeed:", "7", "[SPEED]\r\nPlaySpeed:=7\r\n"},
        WriteCase{"ReplaceInPlace",
                  "; keep me\r\n[SPEED]\r\nFoo=bar\r\nplayspeed:=3\r\nPlaySpeed=1\r\n\r\n"
                  "[X]\r\nq=1\r\n",
                  "speed", "PlaySpeed:", "10",
                  "; keep me\r\n[SPEED]\r\nFoo=bar\r\nPlaySpeed:=10\r\nPlaySpeed=1\r\n\r\n"
                  "[X]\r\nq=1\r\n"},
        WriteCase{"AddKeyAtEndOfSection", "[SPEED]\r\nFoo=bar\r\n; note\r\n\r\n[X]\r\nq=1\r\n",
                  "SPEED", "PlaySpeed:", "7",
                  "[SPEED]\r\nFoo=bar\r\n; note\r\nPlaySpeed:=7\r\n\r\n[X]\r\nq=1\r\n"},
        WriteCase{"AddKeyToEmptyLastSection", "[A]\r\nx=1\r\n[SOUND]", "SOUND",
                  "SoundFile:", "a b.wav", "[A]\r\nx=1\r\n[SOUND]\r\nSoundFile:=a b.wav\r\n"},
        WriteCase{"AppendSection", "[A]\r\nx=1\r\n", "GAME", "outoftime", "0",
                  "[A]\r\nx=1\r\n\r\n[GAME]\r\noutoftime=0\r\n"},
        WriteCase{"AppendSectionNoFinalNewline", "[A]\r\nx=1", "GAME", "outoftime", "1",
                  "[A]\r\nx=1\r\n\r\n[GAME]\r\noutoftime=1\r\n"},
        WriteCase{"LineFeedFileStaysLineFeed", "# x\n[A]\nx=1\n", "A", "y", "2",
                  "# x\n[A]\nx=1\ny=2\n"},
        WriteCase{"SecondSectionOfSameNameUntouched", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n", "A",
                  "y", "3", "[A]\r\nx=1\r\ny=3\r\n[B]\r\n[a]\r\ny=2\r\n"},
        WriteCase{"NegativeValue", "[AUTO-PLAY]\r\nPlayTime:=6\r\n", "AUTO-PLAY", "PlayTime:", "-1",
                  "[AUTO-PLAY]\r\nPlayTime:=-1\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& paramInfo) { return paramInfo.param.name; });

TEST(IniWrite, RejectsWhatCannotBeOneLine) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "[SOUND]\r\nSoundFile:=a.wav\r\n");
  EXPECT_FALSE(WriteIniString(path, "SOUND", "SoundFile:", "x.wav\r\n[SPEED]\r\nPlaySpeed:=1"));
  EXPECT_FALSE(WriteIniString(path, "SOUND", "Sound=File", "x"));
  EXPECT_FALSE(WriteIniString(path, "SO]UND", "SoundFile:", "x"));
  EXPECT_FALSE(WriteIniString(path, "SOUND", "", "x"));
  EXPECT_EQ(ReadFileBytes(path), "[SOUND]\r\nSoundFile:=a.wav\r\n");
}

TEST(IniWrite, UnwritableLocationFailsWithoutChange) {
  TestFolder folder;
  const std::string blocker = folder.File("plain-file");
  WriteFileBytes(blocker, "not a folder");
  // A path below a regular file cannot be created, even by root.
  EXPECT_FALSE(WriteIniString(blocker + "/Tessaro.ini", "SPEED", "PlaySpeed:", "3"));
  EXPECT_EQ(ReadIniString(blocker + "/Tessaro.ini", "SPEED", "PlaySpeed:"), std::nullopt);
  EXPECT_EQ(ReadFileBytes(blocker), "not a folder");
  EXPECT_EQ(CountEntries(folder.Path()), 1);
}

TEST(IniWrite, KeepsPermissionBits) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "[A]\r\nx=1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(WriteIniString(path, "A", "x", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace corvane
