// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// How every edition starts a body: engines for the host's rate, factory
// program 0 and no history.
#pragma once

#include "effect_body.h"

// Calling thread, before processing: builds the engines for `sampleRate`,
// stores program 0's values and asks for the history to be cleared at the
// first block. False where the rate is no rate or no engine set could be
// built (the edition then offers no instance).
bool startEdition(EffectBody& body, float sampleRate);
