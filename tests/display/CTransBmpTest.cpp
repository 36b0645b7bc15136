// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#include "display/CTransBmp.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace corvane {
namespace {

// A colour distinct from white and from every picture colour used here, so a pixel still equal to
// it shows that nothing was drawn there.
constexpr QRgb kGround = 0xFF204060;

// An opaque RGB32 canvas filled with the ground, so every pixel the picture leaves alone keeps
// kGround.
QImage Canvas(int w, int h) {
  QImage canvas(w, h, QImage::Format_RGB32);
  canvas.fill(kGround);
  return canvas;
}

TEST(CTransBmp, OnlyExactWhiteIsTransparent) {
  Bitmap picture(3, 1);
  picture.Set(0, 0, MakePixel(255, 255, 255));
  // One step below white in the red channel must still be drawn: only an exact match is treated as
  // transparent.
  picture.Set(1, 0, MakePixel(254, 255, 255));
  picture.Set(2, 0, MakePixel(10, 20, 30));
  const CTransBmp bmp(picture);
  EXPECT_EQ(bmp.GetSize(), QSize(3, 1));

  QImage canvas = Canvas(5, 3);
  QPainter painter(&canvas);
  // Drawn from (1, 1), so picture column i lands on canvas x = 1 + i; x = 0 and x = 4 are the
  // neighbours just outside.
  bmp.Draw(painter, 1, 1);
  painter.end();
  EXPECT_EQ(canvas.pixel(1, 1), kGround);
  EXPECT_EQ(canvas.pixel(2, 1), qRgb(254, 255, 255));
  EXPECT_EQ(canvas.pixel(3, 1), qRgb(10, 20, 30));
  EXPECT_EQ(canvas.pixel(0, 1), kGround);
  EXPECT_EQ(canvas.pixel(4, 1), kGround);
}

TEST(CTransBmp, DrawStretchedFillsTheBoxAndKeepsWhiteTransparent) {
  // Left half red, right half white: stretched 4x, the red covers the left
  // part of the box and the ground shows through the right part.
  Bitmap picture(4, 2, MakePixel(255, 0, 0));
  picture.FillRect(2, 0, 2, 2, MakePixel(255, 255, 255));
  const CTransBmp bmp(picture);

  QImage canvas = Canvas(20, 12);
  QPainter painter(&canvas);
  // A box of 16 x 8 at (2, 2) scales the 4 x 2 picture by 4 on both axes: red covers x 2..9 and
  // white covers x 10..17, both over rows 2..9.
  bmp.DrawStretched(painter, 2, 2, 16, 8);
  painter.end();
  EXPECT_EQ(canvas.pixel(2, 2), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(7, 9), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.pixel(17, 9), kGround);
  EXPECT_EQ(canvas.pixel(12, 5), kGround);
  EXPECT_EQ(canvas.pixel(1, 2), kGround);  // outside the box
  EXPECT_EQ(canvas.pixel(2, 10), kGround);
}

TEST(CTransBmp, EmptyPictureOrBoxDrawsNothing) {
  const CTransBmp empty;
  EXPECT_TRUE(empty.IsNull());
  EXPECT_EQ(empty.GetSize(), QSize(0, 0));
  const CTransBmp red(Bitmap(2, 2, MakePixel(255, 0, 0)));

  QImage canvas = Canvas(6, 6);
  const QImage before = canvas;
  QPainter painter(&canvas);
  empty.Draw(painter, 0, 0);
  empty.DrawStretched(painter, 0, 0, 4, 4);
  // A zero width and a negative height each leave the canvas as it was, as the null picture does.
  red.DrawStretched(painter, 0, 0, 0, 4);
  red.DrawStretched(painter, 0, 0, 4, -1);
  painter.end();
  EXPECT_EQ(canvas, before);
}

TEST(CTransBmp, HighDensityPictureKeepsItsLogicalSize) {
  QImage dense(46, 46, QImage::Format_RGB32);
  dense.fill(Qt::blue);
  // At device pixel ratio 2 the 46 x 46 image has a logical size of 23 x 23. It is drawn at that
  // size, so from (1, 1) the last blue pixel is (23, 23).
  dense.setDevicePixelRatio(2.0);
  const CTransBmp bmp(dense);
  EXPECT_EQ(bmp.GetSize(), QSize(23, 23));

  QImage canvas = Canvas(30, 30);
  QPainter painter(&canvas);
  bmp.Draw(painter, 1, 1);
  painter.end();
  EXPECT_EQ(canvas.pixel(23, 23), qRgb(0, 0, 255));
  EXPECT_EQ(canvas.pixel(24, 24), kGround);
}

}  // namespace
}  // namespace corvane
