// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Marhovex's VST 2.x edition: the two-band chorus body behind the VST 2.x
// interface.
#pragma once

#include "effect_plugin.h"

class ChorusPlugin : public EffectPlugin {
public:
    explicit ChorusPlugin(audioMasterCallback host);
};
