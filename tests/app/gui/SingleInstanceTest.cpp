// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

// The one-instance lock in a private runtime folder: the first claim holds
// it, a second claim asks the first to show its window and is told it did,
// a silent holder is reported, a lock and socket left behind by a dead
// Corvane are taken over, and displays are kept apart.

#include "app/gui/SingleInstance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace corvane {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/corvane-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

TEST_F(SingleInstanceTest, TheSecondClaimAsksTheFirstToShowItsWindow) {
  InstanceClaim first = InstanceLock::Claim(dir_, ":5");
  ASSERT_EQ(first.result, InstanceClaim::Result::kFirst);
  ASSERT_NE(first.lock, nullptr);
  ASSERT_GE(first.lock->ListenFd(), 0);

  // The first one answers as its GUI would: when the socket is readable.
  std::atomic<bool> stop{false};
  std::atomic<int> shown{0};
  std::thread gui([&] {
    while (!stop) {
      pollfd p{first.lock->ListenFd(), POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && first.lock->TakeShowRequests()) ++shown;
    }
  });
  InstanceClaim second = InstanceLock::Claim(dir_, ":5.0");  // the same display
  stop = true;
  gui.join();
  EXPECT_EQ(second.result, InstanceClaim::Result::kHandedOver) << second.message;
  EXPECT_EQ(second.lock, nullptr);
  EXPECT_EQ(shown.load(), 1);

  // Another display has a Corvane of its own.
  InstanceClaim other = InstanceLock::Claim(dir_, ":6");
  EXPECT_EQ(other.result, InstanceClaim::Result::kFirst);
}

TEST_F(SingleInstanceTest, AHolderThatDoesNotAnswerIsReported) {
  InstanceClaim first = InstanceLock::Claim(dir_, ":5");
  ASSERT_EQ(first.result, InstanceClaim::Result::kFirst);
  // Nobody answers on the socket.
  InstanceClaim second = InstanceLock::Claim(dir_, ":5", 300);
  EXPECT_EQ(second.result, InstanceClaim::Result::kOtherSilent);
  EXPECT_NE(second.message.find("does not answer"), std::string::npos) << second.message;
}

TEST_F(SingleInstanceTest, WhatADeadCorvaneLeftIsTakenOver) {
  // A lock file with another pid and a socket file nobody listens on.
  std::ofstream(dir_ + "/corvane-:5.lock") << "99999\n";
  const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = dir_ + "/corvane-:5.socket";
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(stale, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(stale);

  InstanceClaim claim = InstanceLock::Claim(dir_, ":5", 300);
  ASSERT_EQ(claim.result, InstanceClaim::Result::kFirst) << claim.message;
  EXPECT_GE(claim.lock->ListenFd(), 0);
  std::ifstream pid(claim.lock->LockPath());
  int written = 0;
  pid >> written;
  EXPECT_EQ(written, getpid());
  // Ending the holder frees the display for the next one.
  claim.lock.reset();
  EXPECT_EQ(InstanceLock::Claim(dir_, ":5").result, InstanceClaim::Result::kFirst);
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderTheProgramIsTold) {
  InstanceClaim claim = InstanceLock::Claim("", ":5");
  EXPECT_EQ(claim.result, InstanceClaim::Result::kUnguarded);
  EXPECT_FALSE(claim.message.empty());
}

TEST(DisplayKeyTest, ScreensOfOneDisplayShareTheKey) {
  EXPECT_EQ(DisplayKey(":0"), ":0");
  EXPECT_EQ(DisplayKey(":0.1"), ":0");
  EXPECT_EQ(DisplayKey("localhost:10.0"), "localhost:10");
  EXPECT_EQ(DisplayKey("/tmp/launch/org.x:0"), "_tmp_launch_org.x:0");
  EXPECT_EQ(DisplayKey(""), "default");
}

}  // namespace
}  // namespace corvane
