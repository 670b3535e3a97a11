// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Example's VST 2.x edition: its body behind the VST 2.x interface, taking
// MIDI controller 20 from the host's event lists.
#pragma once

#include "effect_plugin.h"

class ExamplePlugin : public EffectPlugin {
public:
    explicit ExamplePlugin(audioMasterCallback host);

    void resume() override;
    int32_t processEvents(VstEvents* events) override;
};
