// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The pure parts of the portal backend, without a desktop: copying stream
// buffers, finding the window in a monitor-size frame, cutting captures out of
// it, pointer positions in stream coordinates, the key codes, and the restore
// token file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/portal/PortalPlatform.h"
#include "platform/portal/RestoreToken.h"
#include "platform/portal/StreamFrame.h"

namespace corvane {
namespace {

// A frame of the given size, black, with a window of `window` size at the
// top left whose pixels are x + 1000 * y + 1 (never black).
StreamFrame FrameWithWindow(int width, int height, ScreenRect window) {
  StreamFrame f;
  f.width = width;
  f.height = height;
  f.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  for (int y = window.top; y < window.bottom; ++y) {
    for (int x = window.left; x < window.right; ++x) {
      f.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<Pixel>(x + 1000 * y + 1);
    }
  }
  return f;
}

TEST(StreamFrame, CopiesBgrxRowsAndClearsTheFourthByte) {
  // Two rows of two pixels, stride 12 (4 bytes of padding per row).
  const std::vector<std::uint8_t> bytes = {0x01, 0x02, 0x03, 0xFF, 0x04, 0x05, 0x06, 0x80,
                                           0xAA, 0xAA, 0xAA, 0xAA, 0x07, 0x08, 0x09, 0x00,
                                           0x0A, 0x0B, 0x0C, 0x11, 0xAA, 0xAA, 0xAA, 0xAA};
  std::vector<Pixel> out;
  ASSERT_TRUE(CopyBgrxRows(bytes.data(), bytes.size(), 12, 2, 2, out));
  EXPECT_EQ(out, (std::vector<Pixel>{0x030201, 0x060504, 0x090807, 0x0C0B0A}));
  // The last row needs only its pixels, not the padding.
  EXPECT_TRUE(CopyBgrxRows(bytes.data(), 20, 12, 2, 2, out));
}

TEST(StreamFrame, RefusesBuffersThatDoNotFit) {
  const std::vector<std::uint8_t> bytes(64, 0x10);
  std::vector<Pixel> out = {7};
  struct Case {
    const char* name;
    std::size_t size;
    int stride;
    int width;
    int height;
  };
  const Case cases[] = {{"too small", 63, 16, 4, 5},
                        {"stride below the row", 64, 8, 4, 2},
                        {"no width", 64, 16, 0, 2},
                        {"no height", 64, 16, 4, 0},
                        {"negative stride", 64, -16, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(CopyBgrxRows(bytes.data(), c.size, c.stride, c.width, c.height, out));
    EXPECT_EQ(out, std::vector<Pixel>{7});
  }
  EXPECT_FALSE(CopyBgrxRows(nullptr, 64, 16, 4, 1, out));
}

TEST(StreamFrame, FindsTheWindowInAMonitorSizeFrame) {
  struct Case {
    const char* name;
    StreamFrame frame;
    ScreenRect expected;
  };
  StreamFrame withCrop = FrameWithWindow(64, 48, {0, 0, 30, 20});
  withCrop.crop = ScreenRect{2, 3, 40, 25};
  StreamFrame cropOutside = FrameWithWindow(64, 48, {0, 0, 30, 20});
  cropOutside.crop = ScreenRect{50, 40, 100, 90};
  StreamFrame cropBeyond = FrameWithWindow(64, 48, {0, 0, 30, 20});
  cropBeyond.crop = ScreenRect{100, 100, 120, 120};
  StreamFrame blackInside = FrameWithWindow(64, 48, {0, 0, 30, 20});
  // Black pixels inside the window (but not its whole last column) do not
  // shrink it.
  blackInside.pixels[5 * 64 + 29] = 0;
  blackInside.pixels[19 * 64 + 3] = 0;
  StreamFrame shortFrame = FrameWithWindow(64, 48, {0, 0, 30, 20});
  shortFrame.pixels.resize(10);
  const Case cases[] = {
      {"window at the top left", FrameWithWindow(64, 48, {0, 0, 30, 20}), {0, 0, 30, 20}},
      {"window fills the frame", FrameWithWindow(64, 48, {0, 0, 64, 48}), {0, 0, 64, 48}},
      {"crop metadata wins", withCrop, {2, 3, 40, 25}},
      {"crop clipped to the frame", cropOutside, {50, 40, 64, 48}},
      {"crop beyond the frame: the picture decides", cropBeyond, {0, 0, 30, 20}},
      {"black pixels inside", blackInside, {0, 0, 30, 20}},
      {"all black", FrameWithWindow(64, 48, {0, 0, 0, 0}), {}},
      {"no frame", StreamFrame{}, {}},
      {"pixels missing", shortFrame, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowRegion(c.frame), c.expected);
  }
}

TEST(StreamFrame, CutsRectanglesOutOfTheFrame) {
  const StreamFrame f = FrameWithWindow(64, 48, {0, 0, 64, 48});
  const Bitmap inside = CopyFrameRect(f, 10, 5, 4, 3, kNoPixel);
  ASSERT_EQ(inside.Width(), 4);
  ASSERT_EQ(inside.Height(), 3);
  EXPECT_EQ(inside.Row(0)[0], f.pixels[5 * 64 + 10]);
  EXPECT_EQ(inside.Row(2)[3], f.pixels[7 * 64 + 13]);
  // Over the corner: what lies outside is the fill.
  const Bitmap corner = CopyFrameRect(f, 62, -1, 4, 3, 0);
  EXPECT_EQ(corner.Row(0)[0], 0u);
  EXPECT_EQ(corner.Row(1)[0], f.pixels[0 * 64 + 62]);
  EXPECT_EQ(corner.Row(1)[1], f.pixels[0 * 64 + 63]);
  EXPECT_EQ(corner.Row(1)[2], 0u);
  EXPECT_EQ(CopyFrameRect(f, 100, 100, 2, 2, kNoPixel).Row(1)[1], kNoPixel);
  EXPECT_TRUE(CopyFrameRect(f, 0, 0, 0, 5, 0).IsNull());
  EXPECT_TRUE(CopyFrameRect(f, 0, 0, 5, -1, 0).IsNull());
}

TEST(StreamFrame, PointerPositionsAreStreamPixelsClampedToTheFrame) {
  struct Case {
    ScreenPoint p;
    int width;
    int height;
    std::optional<StreamPoint> expected;
  };
  const Case cases[] = {
      {{10, 20}, 1280, 1024, StreamPoint{10, 20}},
      {{0, 0}, 1280, 1024, StreamPoint{0, 0}},
      {{1279, 1023}, 1280, 1024, StreamPoint{1279, 1023}},
      {{1280, 1024}, 1280, 1024, StreamPoint{1279, 1023}},
      {{-5, 2000}, 1280, 1024, StreamPoint{0, 1023}},
      {{10, 20}, 0, 1024, std::nullopt},
      {{10, 20}, 1280, -1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(ToStreamPoint(c.p, c.width, c.height), c.expected);
  }
}

TEST(PortalPlatform, SendsTheEvdevCodes) {
  EXPECT_EQ(EvdevButton(MouseButton::kLeft), 0x110);
  EXPECT_EQ(EvdevButton(MouseButton::kRight), 0x111);
  EXPECT_EQ(EvdevKey(Key::kControl), 29);
  EXPECT_EQ(EvdevKey(Key::kDigit0), 11);
  EXPECT_EQ(EvdevKey(Key::kShift), 42);
  EXPECT_EQ(EvdevKey(Key::kAlt), 56);
  EXPECT_EQ(EvdevKey(Key::kEscape), 1);
}

class RestoreTokenTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-token-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/portal-restore-token";
  }
  void TearDown() override {
    std::remove(path_.c_str());
    std::remove((path_ + ".new").c_str());
    rmdir(dir_.c_str());
  }
  std::string dir_;
  std::string path_;
};

TEST_F(RestoreTokenTest, KeepsTheTokenForTheOwnerOnly) {
  EXPECT_EQ(ReadRestoreToken(path_), "");
  ASSERT_TRUE(WriteRestoreToken(path_, "b5a4e7a2-6f2c-4e53-9b1a-0d3c1e2f4a5b"));
  EXPECT_EQ(ReadRestoreToken(path_), "b5a4e7a2-6f2c-4e53-9b1a-0d3c1e2f4a5b");
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_TRUE(WriteRestoreToken(path_, "second"));
  EXPECT_EQ(ReadRestoreToken(path_), "second");
  // An empty token forgets it.
  ASSERT_TRUE(WriteRestoreToken(path_, ""));
  EXPECT_EQ(ReadRestoreToken(path_), "");
  EXPECT_NE(access(path_.c_str(), F_OK), 0);
}

TEST_F(RestoreTokenTest, IgnoresUnusableTokens) {
  const std::string tooLong(300, 'a');
  for (const std::string& bad : {std::string("two words"), std::string("line\nbreak"), tooLong}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(WriteRestoreToken(path_, bad));
    std::ofstream(path_) << bad;
    EXPECT_EQ(ReadRestoreToken(path_), "");
  }
  EXPECT_FALSE(WriteRestoreToken("", "token"));
  EXPECT_EQ(ReadRestoreToken(""), "");
}

TEST(RestoreToken, LivesBesideTheSettingsFile) {
  EXPECT_EQ(RestoreTokenPathBeside("/home/u/.config/corvane/Tessaro.ini"),
            "/home/u/.config/corvane/portal-restore-token");
  EXPECT_EQ(RestoreTokenPathBeside("Tessaro.ini"), "./portal-restore-token");
  EXPECT_EQ(RestoreTokenPathBeside("/Tessaro.ini"), "/portal-restore-token");
}

}  // namespace
}  // namespace corvane
