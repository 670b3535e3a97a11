// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Tarvel's VST 2.x edition: the filter body behind the VST 2.x interface,
// taking MIDI controllers 71 and 74 from the host's event lists.
#pragma once

#include "effect_plugin.h"

class FilterPlugin : public EffectPlugin {
public:
    explicit FilterPlugin(audioMasterCallback host);

    int32_t processEvents(VstEvents* events) override;
    void resume() override;
};
