// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "edition_start.h"

#include "factory_program_list.h"

bool startEdition(EffectBody& body, float sampleRate) {
    if (!body.setRate(sampleRate)) return false;
    applyFactoryProgram(body, 0);
    body.requestReset();
    return body.hasEngines();
}
