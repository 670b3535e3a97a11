// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Base of the per-sample stereo engines: no data, three virtual operations.
#pragma once

class SampleProcessor {
public:
    virtual ~SampleProcessor() = default;
    virtual void setSampleRate(double) {}
    virtual void processStereo(float inL, float inR, float& outL, float& outR) {
        outL = inL;
        outR = inR;
    }
    virtual void processMono(float in, float& out) { out = in; }
};
