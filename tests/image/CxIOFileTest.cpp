// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "image/CxIOFile.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace corvane {
namespace {

TEST(CxIOFile, WithoutAFileEveryOperationGivesItsNeutralAnswer) {
  CxIOFile file;
  char buffer[4] = {};
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(file.Read(buffer, 1, 4), 0u);
  EXPECT_EQ(file.Write(buffer, 1, 4), 0u);
  EXPECT_FALSE(file.Seek(0, SEEK_SET));
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_EQ(file.Size(), -1);
  EXPECT_FALSE(file.Flush());
  EXPECT_TRUE(file.Eof());
  EXPECT_EQ(file.Error(), -1);
  EXPECT_FALSE(file.PutC('x'));
  EXPECT_EQ(file.GetC(), -1);
}

TEST(CxIOFile, SizeKeepsThePositionAndAWrappedFileStaysOpen) {
  std::FILE* fp = std::tmpfile();
  ASSERT_NE(fp, nullptr);
  {
    CxIOFile file(fp);
    EXPECT_EQ(file.Write("abcdef", 1, 6), 6u);
    ASSERT_TRUE(file.Seek(2, SEEK_SET));
    EXPECT_EQ(file.Size(), 6);
    EXPECT_EQ(file.Tell(), 2);
    EXPECT_EQ(file.GetC(), 'c');
    EXPECT_TRUE(file.PutC(0xFF));  // a byte above 127 still reports success
    EXPECT_TRUE(file.Close());     // wrapped: nothing is closed
  }
  // The wrapper is gone; the FILE must still be usable.
  EXPECT_EQ(std::fseek(fp, 0, SEEK_END), 0);
  EXPECT_EQ(std::ftell(fp), 6);
  std::fclose(fp);
}

}  // namespace
}  // namespace corvane
