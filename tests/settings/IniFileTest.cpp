// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/IniFile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/CConfig.h"
#include "settings/HostileFiles.h"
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
    "Quoted=\"my sound.wav\"\r\n"
    "Single= 'x y' \r\n"
    "Inner=\" a \"\r\n"
    "Twice quoted=\"\"x\"\"\r\n"
    "Mismatched=\"x'\r\n"
    "Lone=\"\r\n"
    "EmptyQuotes=\"\"\r\n"
    "Middle=a \"b\" c\r\n"
    "[ General ]\r\n"
    "AlwaysHint:=0\r\n"
    "[speed]\r\n"
    "Later=in the second SPEED section\r\n"
    "[Other]\r\n"
    "PlaySpeed:=9";  // last line without a line ending

// `expected` is `nullopt` when `ReadIniString` reports the key as absent, and an empty string when
// the key is present with nothing after '='.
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

// Each case writes `kSample` into its own `TestFolder`, so cases share no file state.
TEST_P(IniReadTest, FindsValue) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, kSample);
  const ReadCase& c = GetParam();
  EXPECT_EQ(ReadIniString(path, c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

// The cases pin these rules. Section and key names match regardless of case. Key text is otherwise
// literal, so "PlaySpeed:" and "PlaySpeed" are different keys. Blanks around keys and values are
// trimmed, and the first of duplicate keys wins. Only one outer pair of matching quotes is
// stripped, so "\"\"x\"\"" reads as "\"x\"". Keys before any section cannot be reached with an
// empty section name.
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
        ReadCase{"SPEED", "Path", "a=b"},  // value runs past a second '='
        // One pair of matching quotes around a value is not part of it.
        ReadCase{"SPEED", "Quoted", "my sound.wav"}, ReadCase{"SPEED", "Single", "x y"},
        ReadCase{"SPEED", "Inner", " a "}, ReadCase{"SPEED", "Twice quoted", "\"x\""},
        ReadCase{"SPEED", "Mismatched", "\"x'"}, ReadCase{"SPEED", "Lone", "\""},
        ReadCase{"SPEED", "EmptyQuotes", ""}, ReadCase{"SPEED", "Middle", "a \"b\" c"},
        ReadCase{"SPEED", "Later", std::nullopt},  // only the first matching section
        ReadCase{"SPEED", "AlwaysHint:", std::nullopt},
        ReadCase{"GENERAL", "AlwaysHint:", "0"},  // blanks inside the brackets trimmed
        ReadCase{"Other", "PlaySpeed:", "9"}, ReadCase{"Missing", "PlaySpeed:", std::nullopt},
        ReadCase{"", "top", std::nullopt}));

// Reading a missing file must neither create it nor leave any other entry in the folder.
TEST(IniRead, MissingFileGivesNothingAndCreatesNothing) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  EXPECT_EQ(ReadIniString(path, "SPEED", "PlaySpeed:"), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(CountEntries(folder.Path()), 0);
}

// The same file with every kind of line ending: CR alone once read as one
// long line, so every value took its default.
TEST(IniRead, EveryLineEnding) {
  TestFolder folder;
  const std::string path = folder.File("a.ini");
  // Each ending is tested alone. The "y = two " line also checks that trimming removes the blanks
  // before each kind of line end.
  for (const std::string eol : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(::testing::PrintToString(eol));
    WriteFileBytes(path, "[A]" + eol + "x=1" + eol + "y = two " + eol + "[B]" + eol + "x=3");
    EXPECT_EQ(ReadIniString(path, "a", "X"), "1");
    EXPECT_EQ(ReadIniString(path, "A", "y"), "two");
    EXPECT_EQ(ReadIniString(path, "B", "x"), "3");
  }
  // This file mixes lone CR, LF, CRLF, and CR followed by CRLF. "x=2" must read as exactly "2", so
  // "\r\r\n" ends the line and adds nothing to the value.
  WriteFileBytes(path, "[A]\rx=1\n[B]\r\nx=2\r\r\ny=3");
  EXPECT_EQ(ReadIniString(path, "A", "x"), "1");
  EXPECT_EQ(ReadIniString(path, "B", "x"), "2");
  EXPECT_EQ(ReadIniString(path, "B", "y"), "3");
}

// ---------------------------------------------------------------- UTF-16

// text (ASCII or UTF-8) as UTF-16 with its byte-order mark.
std::string Utf16(const std::u16string& text, bool bigEndian = false) {
  // The byte-order mark comes first and tells the reader which byte order the rest of the text
  // uses.
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  // Each UTF-16 code unit is split into two bytes, ordered by endianness. For example, u'A'
  // (0x0041) becomes 41 00 little-endian and 00 41 big-endian. A character above U+FFFF is already
  // two surrogate units in the u16string, so no pairing is done here.
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
  }
  return out;
}

// Values come back as UTF-8 whatever the file's byte order. Writes take UTF-8 and keep the file in
// UTF-16 with its original byte order and mark.
TEST(IniUtf16, ReadAndWrittenAsUtf16) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    WriteFileBytes(
        path, Utf16(u"; notes \u00e9\r\n[SOUND]\r\nSoundFile:=\"Z\u00fcrich \U0001F3B5.wav\"\r\n"
                    u"[SPEED]\r\nPlaySpeed:=4\r\n",
                    bigEndian));
    // The expected value is the same text in UTF-8, including the character that UTF-16 stores as
    // a surrogate pair.
    EXPECT_EQ(ReadIniString(path, "SOUND", "SoundFile:"), "Z\xC3\xBCrich \xF0\x9F\x8E\xB5.wav");
    EXPECT_EQ(CConfig(path).GetInt("SPEED", "PlaySpeed:", 7), 4);

    // The three writes cover the three edits: replacing a value in place, adding a key at the end
    // of an existing section, and appending a new section at the end. The comment line and its
    // non-ASCII character must come out unchanged.
    ASSERT_TRUE(WriteIniString(path, "SPEED", "PlaySpeed:", "9"));
    ASSERT_TRUE(WriteIniString(path, "SOUND", "Other", "\xC3\xA9t\xC3\xA9"));
    ASSERT_TRUE(WriteIniString(path, "GAME", "outoftime", "0"));
    EXPECT_EQ(ReadFileBytes(path),
              Utf16(u"; notes \u00e9\r\n[SOUND]\r\nSoundFile:=\"Z\u00fcrich \U0001F3B5.wav\"\r\n"
                    u"Other=\u00e9t\u00e9\r\n[SPEED]\r\nPlaySpeed:=9\r\n[GAME]\r\noutoftime=0\r\n",
                    bigEndian));
  }
}

// The unpaired surrogate cannot be turned into UTF-8. A write elsewhere in the file must still
// succeed and leave that line's bytes as they were.
TEST(IniUtf16, OtherLinesKeptEvenWhenMalformed) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  // An unpaired surrogate in a comment line and an LF-only file.
  const std::string before = Utf16(u"; \xD800 x\n[A]\nx=1\n");
  WriteFileBytes(path, before);
  ASSERT_TRUE(WriteIniString(path, "A", "y", "2"));
  // `substr(2)` drops the mark that `Utf16` puts first, so the expectation is the old bytes
  // followed by the new line alone, ending in LF like the rest of the file.
  EXPECT_EQ(ReadFileBytes(path), before + Utf16(u"y=2\n").substr(2));
  EXPECT_EQ(ReadIniString(path, "A", "x"), "1");
}

// In both refused writes, the file must be left byte for byte as it was, and the error must name
// the reason.
TEST(IniUtf16, WhatUtf16CannotHoldIsRefused) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  const std::string utf16 = Utf16(u"[A]\r\nx=1\r\n");
  WriteFileBytes(path, utf16);
  std::string error;
  EXPECT_FALSE(WriteIniString(path, "A", "x", "Latin-1 \xE9", &error));  // not UTF-8
  EXPECT_NE(error.find("UTF-8"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(path), utf16);

  // Reading tolerates the extra trailing byte and still finds x; only writing refuses the file.
  const std::string odd = utf16 + "x";  // cut in the middle of a character
  WriteFileBytes(path, odd);
  EXPECT_EQ(ReadIniString(path, "A", "x"), "1");
  EXPECT_FALSE(WriteIniString(path, "A", "x", "2", &error));
  EXPECT_NE(error.find("odd number of bytes"), std::string::npos) << error;
  EXPECT_EQ(ReadFileBytes(path), odd);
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

// The cases show how a value is parsed. An optional single sign is followed by decimal digits up
// to the first non-digit: "12abc" gives 12, "3.9" gives 3, and "0x10" stops at 'x' after 0, giving
// 0. Text without digits gives 0, as do "+-3" and "- 3". Values beyond int range clamp to
// `INT_MAX` or `INT_MIN` rather than wrap.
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

  // `GetInt` treats an empty value like a missing one but turns a non-numeric one into 0, while
  // `GetString` returns a present empty value as it is.
  WriteFileBytes(config.Path(), "[SPEED]\r\nPlaySpeed:=\r\nBad=x\r\n[SOUND]\r\nSoundFile:=\r\n");
  EXPECT_EQ(config.GetInt("SPEED", "PlaySpeed:", 7), 7);                  // empty: the default
  EXPECT_EQ(config.GetInt("SPEED", "Bad", 7), 0);                         // not a number: 0
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", "Tessaro.wav"), "");  // present, empty
}

// The 40000-character write succeeds, but `GetString` gives back only the first 32767 characters.
TEST(CConfigRead, LongStringIsCutAt32767) {
  TestFolder folder;
  const CConfig config(folder.File("Tessaro.ini"));
  ASSERT_TRUE(config.WriteString("SOUND", "SoundFile:", std::string(40000, 'a')));
  EXPECT_EQ(config.GetString("SOUND", "SoundFile:", ""), std::string(32767, 'a'));
}

// ---------------------------------------------------------------- writing

struct WriteCase {
  // Through the lambda at the end of the instantiation, `name` also becomes the gtest parameter
  // name, so it must be made of letters, digits and underscores only.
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

// Each case checks the exact bytes, reads the value back, and counts the folder's entries. A write
// that goes through a temporary file must therefore leave nothing beside the ini file.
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

// In "ReplaceInPlace", section and key match regardless of case, but the key is rewritten in the
// spelling given ("playspeed:" becomes "PlaySpeed:"), and "PlaySpeed=1", a different key, stays.
// In "AddKeyAtEndOfSection", a new key goes after the section's last non-blank line, including a
// comment, and before the blank line. A new section follows the last line with no blank line, and
// a missing final line ending is added first. In "QuotedBecauseOfQuotes", the value "\"q\"" is
// written as "\"\"q\"\"", so reading strips only the outer pair.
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
        // A new section follows the last line directly, as Windows writes it.
        WriteCase{"AppendSection", "[A]\r\nx=1\r\n", "GAME", "outoftime", "0",
                  "[A]\r\nx=1\r\n[GAME]\r\noutoftime=0\r\n"},
        WriteCase{"AppendSectionNoFinalNewline", "[A]\r\nx=1", "GAME", "outoftime", "1",
                  "[A]\r\nx=1\r\n[GAME]\r\noutoftime=1\r\n"},
        WriteCase{"AppendSectionAfterBlankLine", "[A]\r\nx=1\r\n\r\n", "B", "y", "2",
                  "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n"},
        // Line endings: new lines take the file's first line ending.
        WriteCase{"CarriageReturnFileStaysCarriageReturn", "[A]\rx=1\r[B]\rz=3\r", "A", "y", "2",
                  "[A]\rx=1\ry=2\r[B]\rz=3\r"},
        WriteCase{"CarriageReturnFileReplace", "[A]\rx=1\r[B]\rz=3", "b", "Z", "4",
                  "[A]\rx=1\r[B]\rZ=4\r"},
        WriteCase{"CarriageReturnFileNewSection", "[A]\rx=1", "C", "w", "5",
                  "[A]\rx=1\r[C]\rw=5\r"},
        WriteCase{"MixedEndingsKeptNewLinesTakeTheFirst", "[A]\nx=1\r\n[B]\rz=3\r\n", "A", "y", "2",
                  "[A]\nx=1\r\ny=2\n[B]\rz=3\r\n"},
        // Quotes: a value that would lose its blanks or quotes on reading is
        // written inside double quotes.
        WriteCase{"QuotedBecauseOfBlanks", "[A]\r\n", "A", "k", " a b ", "[A]\r\nk=\" a b \"\r\n"},
        WriteCase{"QuotedBecauseOfQuotes", "[A]\r\n", "A", "k", "\"q\"", "[A]\r\nk=\"\"q\"\"\r\n"},
        WriteCase{"QuotesInsideKept", "[A]\r\n", "A", "k", "say \"hi\"", "[A]\r\nk=say \"hi\"\r\n"},
        WriteCase{"UnmatchedQuotesKept", "[A]\r\n", "A", "k", "'x\"", "[A]\r\nk='x\"\r\n"},
        // UTF-8 with its byte-order mark.
        WriteCase{"Utf8MarkKept", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", "\xC3\xA9t\xC3\xA9",
                  "\xEF\xBB\xBF[A]\r\nx=\xC3\xA9t\xC3\xA9\r\n"},
        WriteCase{"LineFeedFileStaysLineFeed", "# x\n[A]\nx=1\n", "A", "y", "2",
                  "# x\n[A]\nx=1\ny=2\n"},
        WriteCase{"SecondSectionOfSameNameUntouched", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n", "A",
                  "y", "3", "[A]\r\nx=1\r\ny=3\r\n[B]\r\n[a]\r\ny=2\r\n"},
        WriteCase{"NegativeValue", "[AUTO-PLAY]\r\nPlayTime:=6\r\n", "AUTO-PLAY", "PlayTime:", "-1",
                  "[AUTO-PLAY]\r\nPlayTime:=-1\r\n"}),
    [](const ::testing::TestParamInfo<WriteCase>& paramInfo) { return paramInfo.param.name; });

// Each refused input would change the file's structure if written. A value with line breaks would
// add a section. A key with '=' would split elsewhere on reading. A ']' in a section name would
// end the header early. An empty key could not be read back. The file must stay unchanged.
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

// The count of 1 shows that the failed write left nothing beside the blocker.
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

// The mode is compared on its low twelve bits (07777), so setuid, setgid and sticky bits count as
// well as the permissions.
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

// ---------------------------------------------------------------- odd files

TEST(IniFiles, FifoIsRefusedWithoutWaiting) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  ASSERT_TRUE(testing::MakeFifo(path));
  IniFileRead read;
  std::string error;
  bool written = true;
  // Both calls run under `ReturnsWithoutAWriter`, so an open that blocks waiting for a writer
  // fails the test instead of hanging it.
  EXPECT_TRUE(testing::ReturnsWithoutAWriter(path, [&] {
    read = ReadIniFile(path);
    written = WriteIniString(path, "A", "x", "1", &error);
  }));
  EXPECT_EQ(read.status, IniFileRead::Status::kFailed);
  EXPECT_EQ(read.error, "not a regular file");
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "not a regular file");
  // `CConfig` falls back to the default when the file is refused.
  EXPECT_EQ(CConfig(path).GetInt("A", "x", 7), 7);
}

// Each kind of file is refused with its own message, and reading and writing give the same one.
TEST(IniFiles, DevicesFoldersAndHugeFilesAreRefused) {
  TestFolder folder;
  const std::string zero = folder.File("zero.ini");
  std::filesystem::create_symlink("/dev/zero", zero);  // once ended in std::bad_alloc
  const std::string dir = folder.File("dir.ini");
  std::filesystem::create_directory(dir);
  const std::string huge = folder.File("huge.ini");
  // One byte over the limit is refused, while a file of exactly `kMaxIniFileBytes` still reads, so
  // the limit is inclusive. Sparse files keep the test from writing 16 MiB.
  ASSERT_TRUE(testing::MakeSparseFile(huge, "[A]\r\nx=1\r\n", kMaxIniFileBytes + 1));
  const std::string fits = folder.File("fits.ini");
  ASSERT_TRUE(testing::MakeSparseFile(fits, "[A]\r\nx=1\r\n", kMaxIniFileBytes));

  const struct {
    std::string path;
    const char* error;
  } cases[] = {
      {zero, "not a regular file"}, {dir, "it is a folder"}, {huge, "it is larger than 16 MiB"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const IniFileRead read = ReadIniFile(c.path);
    EXPECT_EQ(read.status, IniFileRead::Status::kFailed);
    EXPECT_EQ(read.error, c.error);
    std::string error;
    EXPECT_FALSE(WriteIniString(c.path, "A", "x", "2", &error));
    EXPECT_EQ(error, c.error);
  }
  // The refused write left the huge file's size unchanged.
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t(kMaxIniFileBytes) + 1);
  EXPECT_EQ(ReadIniString(fits, "A", "x"), "1");
}

// Writing through a chain of links changes the final target and leaves every link a link.
TEST(IniFiles, SymbolicLinksAreWrittenThrough) {
  TestFolder folder;
  std::filesystem::create_directory(folder.File("real"));
  const std::string target = folder.File("real/Tessaro.ini");
  WriteFileBytes(target, "[A]\r\nx=1\r\n");
  const std::string link = folder.File("Tessaro.ini");
  // The relative target is resolved from the link's own folder, not the working directory.
  std::filesystem::create_symlink("real/Tessaro.ini", link);  // relative
  const std::string link2 = folder.File("second.ini");
  std::filesystem::create_symlink(link, link2);  // a link to the link

  ASSERT_TRUE(WriteIniString(link2, "A", "x", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_TRUE(std::filesystem::is_symlink(link2));
  EXPECT_EQ(ReadFileBytes(target), "[A]\r\nx=2\r\n");
  // Any temporary file would land beside the target, so the entries are counted in "real".
  EXPECT_EQ(CountEntries(folder.File("real")), 1) << "a temporary file was left behind";

  // A dangling link: the write creates its target.
  const std::string dangling = folder.File("dangling.ini");
  std::filesystem::create_symlink("real/new.ini", dangling);
  ASSERT_TRUE(WriteIniString(dangling, "B", "y", "3"));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(ReadFileBytes(folder.File("real/new.ini")), "[B]\r\ny=3\r\n");

  // A loop fails plainly.
  const std::string loop = folder.File("loop.ini");
  // The link points to itself, so it can never be resolved. The write must end with a non-empty
  // error rather than loop.
  std::filesystem::create_symlink("loop.ini", loop);
  std::string error;
  EXPECT_FALSE(WriteIniString(loop, "A", "x", "1", &error));
  EXPECT_FALSE(error.empty());
}

// Root could open a 0444 file for writing anyway, so the refusal and its message must come from
// the writer itself.
TEST(IniFiles, ReadOnlyFileIsNotWritten) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "[A]\r\nx=1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::string error;
  EXPECT_FALSE(WriteIniString(path, "A", "x", "2", &error));  // even for root
  EXPECT_EQ(error, "the file is read-only");
  EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=1\r\n");
  EXPECT_EQ(ReadIniString(path, "A", "x"), "1");
  EXPECT_EQ(CountEntries(folder.Path()), 1);
}

// Writing through either name changes what the other shows, and the link count stays 2. So the
// file is rewritten in place, not replaced by a new file under one name.
TEST(IniFiles, HardLinkedFileIsRewrittenInPlace) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "[A]\r\nx=1\r\n");
  const std::string other = folder.File("other-name.ini");
  std::filesystem::create_hard_link(path, other);
  ASSERT_TRUE(WriteIniString(path, "A", "x", "22"));
  EXPECT_EQ(ReadFileBytes(other), "[A]\r\nx=22\r\n");
  ASSERT_TRUE(WriteIniString(other, "A", "x", "3"));
  EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=3\r\n");
  EXPECT_EQ(std::filesystem::hard_link_count(path), 2u);
}

TEST(IniFiles, OwnerGroupAndPermissionsKept) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "[A]\r\nx=1\r\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // Root saving a user's file (sudo) must leave it the user's.
  const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
  const gid_t group = ::geteuid() == 0 ? 65534 : ::getegid();
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  ASSERT_TRUE(WriteIniString(path, "A", "x", "2"));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(ReadFileBytes(path), "[A]\r\nx=2\r\n");
}

// Runs check in a child process as a user who cannot write `folder` (root
// drops to nobody, whom the folder does not let in to write), with `file`
// made writable for that user. The child's result is the test's.
bool InFolderClosedToTheUser(const TestFolder& folder, const std::string& file,
                             const std::function<bool()>& check) {
  // Root ignores folder permissions, so for root the folder stays 0755 and the child later drops
  // to 65534. Other users get the folder at 0555 instead.
  const bool root = ::geteuid() == 0;
  if (root) {
    // The file is handed to 65534 so the child, after dropping root, can still write it.
    if (::chmod(folder.Path().c_str(), 0755) != 0 || ::chown(file.c_str(), 65534, 65534) != 0)
      return false;
  } else if (::chmod(folder.Path().c_str(), 0555) != 0) {
    return false;
  }
  // The check runs in a forked child so that `setuid`, `setrlimit` and signal changes never reach
  // the test process. The exit code carries the result, and 2 means the drop of root failed.
  const pid_t child = ::fork();
  if (child == 0) {
    // `setgid` comes before `setuid` because, once root is given up, changing the group is no
    // longer allowed.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ::chmod(folder.Path().c_str(), 0700);
  // Only a normal exit with code 0 counts; a crash or signal gives false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file left writable in a folder the user cannot write (what one run as
// root leaves behind): written in place, and nothing else appears.
TEST(IniFiles, WritableFileInAClosedFolderIsWrittenInPlace) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  WriteFileBytes(path, "; mine\r\n[A]\r\nx=1\r\n");
  // A longer value followed by a shorter one checks that in-place writing both grows and shrinks
  // the file, leaving no tail of the longer text. Creating a new file in the closed folder must
  // fail.
  EXPECT_TRUE(InFolderClosedToTheUser(folder, path, [&] {
    return WriteIniString(path, "A", "x", "long value that makes the file longer") &&
           WriteIniString(path, "A", "x", "2") &&
           !WriteIniString(folder.File("new.ini"), "A", "x", "1");
  }));
  EXPECT_EQ(ReadFileBytes(path), "; mine\r\n[A]\r\nx=2\r\n");
  EXPECT_EQ(CountEntries(folder.Path()), 1);
}

// In place, a write that cannot finish (here: a file size limit) leaves the
// old content.
TEST(IniFiles, FailedWriteInPlaceKeepsTheOldContent) {
  TestFolder folder;
  const std::string path = folder.File("Tessaro.ini");
  const std::string before = "[A]\r\nx=1\r\n";
  WriteFileBytes(path, before);
  EXPECT_TRUE(InFolderClosedToTheUser(folder, path, [&] {
    // With SIGXFSZ ignored, going over the size limit makes the write fail with an error instead
    // of killing the child.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. 16 bytes lies above the 10-byte old content but far below
    // the new one, so the write fails partway.
    limit.rlim_cur = 16;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    std::string error;
    // The write must both fail and give a reason.
    return !WriteIniString(path, "A", "x", "a value far too long for sixteen bytes", &error) &&
           !error.empty();
  }));
  EXPECT_EQ(ReadFileBytes(path), before);
}

}  // namespace
}  // namespace corvane
