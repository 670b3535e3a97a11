// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Host-thread changes racing the audio thread, as hosts make them: one thread
// processes blocks while another sets parameters, switches and renames
// programs and reads every text. Run under ThreadSanitizer to prove the
// hand-over is race-free; the outputs are checked finite here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct StressOptions {
    int blocks = 3000;  // audio blocks processed while the host thread works
    int32_t blockSize = 64;
    float sampleRate = 44100.0f;
    bool sendMidi = false;  // also send controller lists from the audio thread
    bool allTexts = false;  // also every text query of every index, over-long names
    uint32_t seed = 1;
};

// Returns the number of non-finite output samples seen.
size_t stressWhileProcessing(const std::string& product, const StressOptions& options = {});
