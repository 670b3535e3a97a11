// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Kelbrin's VST 2.x edition: the compressor body behind the VST 2.x interface.
#pragma once

#include "effect_plugin.h"

class DynamicsPlugin : public EffectPlugin {
public:
    explicit DynamicsPlugin(audioMasterCallback host);
};
