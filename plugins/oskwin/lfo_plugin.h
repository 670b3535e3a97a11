// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Oskwin's VST 2.x edition: the tremolo and auto-pan body behind the VST 2.x interface.
#pragma once

#include "effect_plugin.h"

class LfoPlugin : public EffectPlugin {
public:
    explicit LfoPlugin(audioMasterCallback host);
};
