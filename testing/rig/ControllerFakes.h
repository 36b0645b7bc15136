// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Recording stand-ins for the main window and the board display, for tests
// that drive the play controller without a GUI.

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/ControllerViews.h"

namespace corvane::rig {

class FakeWindow : public ControllerWindow {
 public:
  bool SetSlotText(int slot, const std::string& text) override {
    if (slot < 0 || slot > 4) return false;
    slotTexts[static_cast<std::size_t>(slot)] = text;
    writes.emplace_back(slot, text);
    return true;
  }
  void ShowAutoPlayState(bool running) override { autoPlayStates.push_back(running); }
  WindowId AutoPlayButton() const override { return button; }
  void HideIntoTray() override { ++trayHides; }
  void MoveWindowTo(ScreenPoint topLeft) override {
    moves.push_back(topLeft);
    if (onMove) onMove(topLeft);
  }

  // How often the slot was written.
  int Writes(int slot) const {
    return static_cast<int>(std::count_if(writes.begin(), writes.end(),
                                          [slot](const auto& w) { return w.first == slot; }));
  }

  std::array<std::string, 5> slotTexts;  // the text of each slot as last written
  std::vector<std::pair<int, std::string>> writes;
  std::vector<bool> autoPlayStates;
  WindowId button = kNoWindow;
  int trayHides = 0;
  std::vector<ScreenPoint> moves;           // every MoveWindowTo
  std::function<void(ScreenPoint)> onMove;  // does the move
};

class FakeDisplay : public BoardDisplay {
 public:
  void SetState(const std::string& s) override { states.push_back(s); }
  void ShowActions(const ActionList& a) override { actions.push_back(a); }
  std::vector<std::string> states;
  std::vector<ActionList> actions;
};

}  // namespace corvane::rig
