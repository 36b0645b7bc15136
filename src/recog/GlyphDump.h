// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// The recogniser's sample dump: where unrecognised glyphs are saved, which of
// them were saved already, and the debug log that receives one table line per
// saved glyph.
//
// Paths: the executable's path cut before its last capital 'R' (a program in
// /opt/corvane/Release/corvane gives /opt/corvane/; a path without an 'R'
// gives the working folder). Glyphs go to "<that>unknown/new_lett_<n>.bmp",
// the log is "<that>DebugLog.txt", next to the "unknown" folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Hashes of the glyph masks saved so far in this process.
extern std::vector<std::uint32_t> DumpedGlyphHashes;
// Number of glyphs saved so far in this process; names the next file.
extern std::int32_t DumpCounter;

// The running executable's path (/proc/self/exe), or the path set with
// SetExecutablePath. Empty when it cannot be read.
std::string ExecutablePath();
// Replaces the executable path the dump and the log are placed by; nullopt
// goes back to the real one. For tests.
void SetExecutablePath(std::optional<std::string> path);

// `exePath` up to (not including) its last 'R'; empty when it has none.
std::string DumpBaseFolder(std::string_view exePath);
// DumpBaseFolder + "unknown/new_lett_".
std::string DumpFilePrefix(std::string_view exePath);
// DumpBaseFolder(ExecutablePath()) + "DebugLog.txt".
std::string DebugLogPath();

// Appends one formatted line to the debug log. The first call in the process
// deletes the log first. Nothing happens when the file cannot be opened.
void WriteDebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace corvane
