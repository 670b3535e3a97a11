// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Pindrel's VST 2.x edition: the delay body behind the VST 2.x interface,
// taking MIDI controller 94 from the host's event lists.
#pragma once

#include "effect_plugin.h"

class DelayPlugin : public EffectPlugin {
public:
    explicit DelayPlugin(audioMasterCallback host);

    void resume() override;
    int32_t processEvents(VstEvents* events) override;
};
