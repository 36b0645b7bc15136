// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The Corvane developers

#pragma once
// Plays a wave file without waiting for it.

#include <functional>
#include <string>

namespace corvane {

// Starts playing the wave file at path and returns at once. A missing or
// unplayable file, or a machine without a sound device, plays nothing and
// reports nothing. Needs a QCoreApplication; may be called from any thread
// (the sound is started on the application's thread).
void PlayWaveFileAsync(const std::string& path);

// The playing time in milliseconds of the wave file at path (PCM or float
// samples), or -1 when it is missing, not a regular file (a FIFO, a device,
// a folder), larger than 64 MiB, not a wave file, of another encoding, cut
// short, or holds its samples after more than 64 chunks. Never blocks and
// reads at most a few hundred bytes, whatever the file.
int WaveFileDurationMs(const std::string& path);

// Makes PlayWaveFileAsync hand every path to player instead of playing it
// (tests); an empty function restores the real player.
void SetWavePlayerOverride(std::function<void(const std::string&)> player);

}  // namespace corvane
