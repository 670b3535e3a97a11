// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// RateBoundBody<Engines>: an EffectBody whose engines depend on the
// sample rate (filter designs, time constants, delay-line lengths). The
// plug-in says only how to build its engines for a rate, as the constructor
// Engines(float sampleRate); for every rate change a whole new set is built
// in the calling thread and handed to the audio thread, which takes it up
// at its next block start (see HandOver).
#pragma once

#include "effect_body.h"
#include "hand_over.h"

template <class Engines>
class RateBoundBody : public EffectBody {
public:
    using EffectBody::EffectBody;

    // The first set offered is live at once, before any processing.
    bool hasEngines() final { return set.get() != nullptr; }

protected:
    // Audio thread (applyParameter, resetEngines, renderRun): the set in
    // use for this block.
    Engines& engines() { return *set.get(); }

private:
    bool prepareEngines(float newRate) final { return set.offer(newRate); }
    bool takeUpPreparedEngines() final { return set.pickUp(); }

    HandOver<Engines> set;
};
