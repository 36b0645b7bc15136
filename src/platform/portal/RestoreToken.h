// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The desktop portal's restore token: a secret that lets a later start share
// the same window without asking again. It is kept in a file of its own,
// readable by the owner only, in the program's settings folder.

#include <string>

namespace corvane {

// The token in `path`, "" when there is none or it is unusable (a token is
// one line of printable ASCII, at most 256 characters).
std::string ReadRestoreToken(const std::string& path);
// Writes the token (mode 0600, replacing the file); an empty token removes
// the file. False when it could not be written. An empty path keeps nothing.
bool WriteRestoreToken(const std::string& path, const std::string& token);
// The token file beside a settings file ("<folder>/portal-restore-token").
std::string RestoreTokenPathBeside(const std::string& settingsFile);

}  // namespace corvane
