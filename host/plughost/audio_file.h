// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Whole-file writers for the demo: a stereo signal held in memory as a WAV
// file, and a text file, each put in place safely (see output_target.h).
#pragma once

#include <string>

#include "plugin_instance.h"

// Writes a two-channel 32-bit float WAV file; throws HostError.
void writeWavFile(const std::string& path, const StereoBuffer& audio, int sampleRate);

// Writes `contents` to `path` through a temporary file and a rename.
void writeTextFile(const std::string& path, const std::string& contents);
