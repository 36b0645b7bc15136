// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The stand-in's web pages: plain HTML and JavaScript, no framework.

#include <string>

namespace corvane::standin {

// The game page: the picture at (left, top) of the page, titled `title`.
std::string GamePage(const std::string& title, int left, int top, int width, int height);
// A prompt's pop-up page: the prompt window's picture at the page's top-left
// corner, titled like the prompt.
std::string PromptPage(const std::string& title, int kind, int width, int height);

}  // namespace corvane::standin
