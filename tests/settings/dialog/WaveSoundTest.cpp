// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "settings/dialog/WaveSound.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTest>
#include <cstdint>
#include <string>
#include <thread>

#include "settings/HostileFiles.h"
#include "settings/TestFolder.h"

namespace corvane {
namespace {

using testing::TestFolder;
using testing::WriteFileBytes;

void Put16(std::string& s, std::uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<std::uint16_t>(v >> 16));
}

struct WaveShape {
  std::uint16_t tag = 1;  // PCM
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  std::uint32_t frames = 400;  // 50 ms at 8 kHz
  bool listChunk = false;      // an odd-sized chunk between "fmt " and "data"
};

// A quiet wave file of that shape.
std::string Wave(const WaveShape& w) {
  const std::uint16_t block = static_cast<std::uint16_t>(w.channels * (w.bits / 8));
  const std::uint32_t dataSize = w.frames * block;
  std::string body = "WAVEfmt ";
  Put32(body, 16);
  Put16(body, w.tag);
  Put16(body, w.channels);
  Put32(body, w.rate);
  Put32(body, w.rate * block);
  Put16(body, block);
  Put16(body, w.bits);
  if (w.listChunk) {
    body += "LIST";
    Put32(body, 3);
    body += std::string("abc") + '\0';
  }
  body += "data";
  Put32(body, dataSize);
  for (std::uint32_t i = 0; i < dataSize; ++i)
    body.push_back(static_cast<char>((i / 16) % 2 ? 3 : 0));
  std::string s = "RIFF";
  Put32(s, static_cast<std::uint32_t>(body.size()));
  return s + body;
}

struct DurationCase {
  const char* name;
  std::string bytes;
  int durationMs;
};

TEST(WaveSoundTest, DurationOnlyForCompleteWaveFiles) {
  const std::string good = Wave({});
  const DurationCase cases[] = {
      {"pcm16", good, 50},
      {"stereo8", Wave({.channels = 2, .rate = 11025, .bits = 8, .frames = 11025}), 1000},
      {"float", Wave({.tag = 3, .rate = 48000, .bits = 32, .frames = 24000}), 500},
      {"padded_chunk_before_data", Wave({.listChunk = true}), 50},
      {"empty", "", -1},
      {"text", "this is not a wave file at all", -1},
      {"header_only", good.substr(0, 20), -1},
      {"data_cut_short", good.substr(0, good.size() - 10), -1},
      {"adpcm", Wave({.tag = 2, .bits = 4}), -1},
      {"no_samples", Wave({.frames = 0}), -1},
  };
  TestFolder folder;
  for (const DurationCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.File(std::string(c.name) + ".wav");
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(WaveFileDurationMs(path), c.durationMs);
  }
  EXPECT_EQ(WaveFileDurationMs(folder.File("missing.wav")), -1);
  EXPECT_EQ(WaveFileDurationMs(folder.Path().string()), -1);
}

// Files that must be refused without waiting and after reading a few bytes:
// before, a FIFO blocked in open() for ever and a large file of empty chunks
// was walked eight bytes at a time (a 4 GiB one for about 25 minutes).
TEST(WaveSoundTest, HostileFilesAreRefusedAtOnce) {
  TestFolder folder;
  const std::string fifo = folder.File("fifo.wav");
  ASSERT_TRUE(testing::MakeFifo(fifo));
  int duration = 0;
  EXPECT_TRUE(testing::ReturnsWithoutAWriter(fifo, [&] { duration = WaveFileDurationMs(fifo); }));
  EXPECT_EQ(duration, -1);

  EXPECT_EQ(WaveFileDurationMs("/dev/zero"), -1);
  EXPECT_EQ(WaveFileDurationMs("/dev/null"), -1);

  // A RIFF/WAVE header and zeros after it: every zero chunk header names an
  // empty chunk "\0\0\0\0".
  const std::string header = Wave({}).substr(0, 12);
  for (const std::int64_t size : {std::int64_t{4} << 30, std::int64_t{100} << 20}) {
    SCOPED_TRACE(size);
    const std::string big = folder.File("big.wav");
    ASSERT_TRUE(testing::MakeSparseFile(big, header, size));
    EXPECT_EQ(WaveFileDurationMs(big), -1);
  }
}

// A real file's samples follow a handful of chunks; one that hides them
// behind hundreds of empty chunks is refused, as is one over 64 MiB.
TEST(WaveSoundTest, ChunkWalkAndSizeAreCapped) {
  TestFolder folder;
  const std::string good = Wave({});
  auto withEmptyChunks = [&](int count) {
    std::string s = good.substr(0, 12);
    for (int i = 0; i < count; ++i)
      s += std::string("JUNK") + std::string(4, '\0');
    return s + good.substr(12);  // RIFF size left as it was: only the chunks count
  };
  const std::string few = folder.File("few.wav");
  WriteFileBytes(few, withEmptyChunks(20));
  EXPECT_EQ(WaveFileDurationMs(few), 50);
  const std::string many = folder.File("many.wav");
  WriteFileBytes(many, withEmptyChunks(1000));
  EXPECT_EQ(WaveFileDurationMs(many), -1);

  // 64 MiB of samples and the file's headers: just over the limit.
  const std::string large = folder.File("large.wav");
  std::string head = good.substr(0, 36);  // RIFF, WAVE and the "fmt " chunk
  head += "data";
  Put32(head, std::uint32_t{64} << 20);
  ASSERT_TRUE(testing::MakeSparseFile(large, head, (std::int64_t{64} << 20) + 44));
  EXPECT_EQ(WaveFileDurationMs(large), -1);
  const std::string fits = folder.File("fits.wav");
  head.resize(36);
  head += "data";
  Put32(head, (std::uint32_t{64} << 20) - 44);
  ASSERT_TRUE(testing::MakeSparseFile(fits, head, std::int64_t{64} << 20));
  EXPECT_GT(WaveFileDurationMs(fits), 0);
}

int LiveEffects() {
  return static_cast<int>(
      QCoreApplication::instance()->findChildren<QSoundEffect*>(Qt::FindDirectChildrenOnly).size());
}

// Whatever the file and whether or not there is a sound device: no crash,
// no message box, and the call returns at once.
TEST(WaveSoundTest, BadFilesPlayNothing) {
  TestFolder folder;
  const std::string garbage = folder.File("garbage.wav");
  WriteFileBytes(garbage, "this is not a wave file at all");
  const std::string empty = folder.File("empty.wav");
  WriteFileBytes(empty, "");

  for (const std::string& path :
       {std::string(), folder.File("missing.wav"), folder.Path().string(), garbage, empty})
    PlayWaveFileAsync(path);
  EXPECT_EQ(LiveEffects(), 0);
  QTest::qWait(200);
  EXPECT_EQ(LiveEffects(), 0);
}

TEST(WaveSoundTest, PlaysAValidFileFromAnyThread) {
  TestFolder folder;
  const std::string wave = folder.File("quiet.wav");
  WriteFileBytes(wave, Wave({}));
  PlayWaveFileAsync(wave);
  std::thread other([&] { PlayWaveFileAsync(wave); });
  other.join();
  // With a sound device the two effects end after their 50 ms; without one
  // none is made.
  for (int i = 0; i < 100 && LiveEffects() > 0; ++i)
    QTest::qWait(50);
  QTest::qWait(50);
  EXPECT_EQ(LiveEffects(), 0);
}

// The options' Test button and the start-up sound go through here: a FIFO
// must not freeze the window thread.
TEST(WaveSoundTest, PlayingAFifoReturnsAtOnce) {
  TestFolder folder;
  const std::string fifo = folder.File("fifo.wav");
  ASSERT_TRUE(testing::MakeFifo(fifo));
  EXPECT_TRUE(testing::ReturnsWithoutAWriter(fifo, [&] { PlayWaveFileAsync(fifo); }));
  QTest::qWait(50);
  EXPECT_EQ(LiveEffects(), 0);
}

TEST(WaveSoundTest, OverrideReceivesThePath) {
  std::string got;
  SetWavePlayerOverride([&](const std::string& p) { got = p; });
  PlayWaveFileAsync("/x/y.wav");
  SetWavePlayerOverride({});
  EXPECT_EQ(got, "/x/y.wav");
}

}  // namespace
}  // namespace corvane
