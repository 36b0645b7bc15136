// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The screenshots a user would take of the game to make a template pack:
// the browser window on each screen of the game, and each prompt window,
// drawn in a given look. The game-over shots show known numbers.

#include <string>
#include <vector>

#include "image/Bitmap.h"
#include "standin/Geometry.h"
#include "standin/Look.h"

namespace corvane::standin {

struct Screenshot {
  std::string name;  // file name without extension: "title", "prompt-play-again", ...
  Bitmap picture;    // the whole window as a capture shows it
  // The game origin in the picture's coordinates; for a prompt window the
  // top-left corner of its first (leftmost) button's label, where the
  // template cutter's --origin puts a window.
  Point origin;
  // Score and tokens won shown by a game-over shot; -1 when it shows none.
  int score = -1;
  int tokens = -1;
  // What the shot shows, as a user would tell the template cutter: the
  // screen's name for its --screen, and the pictures shown only in some
  // states of that screen for its --shows (ids joined by commas; empty when
  // none).
  std::string screen;
  std::string shows;
  // Pictures without a place of their own (walls, bumpers, pucks) that the
  // user points at for the cutter's --place: "ID@X,Y" with the picture's
  // centre, joined by ';' (empty when none).
  std::string places;
};

// The score every game-over shot shows (its tokens won are twice as many).
constexpr int kScreenshotScore = 47;
// The score of the second results shot: with its tokens won (twice as many)
// it shows every digit the first results shot lacks.
constexpr int kSecondScreenshotScore = 13580;

// Title, lobby, table ready (plain and under the pointer), the game table
// with every wall piece, a bumper and resting pucks of both colours (waiting
// for GO, with the ready puck of each colour, waiting for OK), the practice
// table, the game-over button over the table, the game-over screen with each
// of its bars, the results panel over the table (twice, together showing
// every digit), and every prompt window.
std::vector<Screenshot> UserScreenshots(Look look);

// Writes each shot as "<name>.png" into `folder` (which must exist) and a
// "shots.txt" with one line per shot: name, origin x and y, score, tokens,
// screen, shows and places ("-" for none).
// False with a message in `error` on the first failure.
bool WriteScreenshots(const std::vector<Screenshot>& shots, const std::string& folder,
                      std::string& error);

}  // namespace corvane::standin
