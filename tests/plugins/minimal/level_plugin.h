// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Minimal's VST 2.x edition: its body behind the VST 2.x interface.
#pragma once

#include "effect_plugin.h"

class LevelPlugin : public EffectPlugin {
public:
    explicit LevelPlugin(audioMasterCallback host);
};
