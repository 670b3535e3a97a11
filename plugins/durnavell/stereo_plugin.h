// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// DurnaVell's VST 2.x edition: the stereo image body behind the VST 2.x
// interface.
#pragma once

#include "effect_plugin.h"

class StereoPlugin : public EffectPlugin {
public:
    explicit StereoPlugin(audioMasterCallback host);

protected:
    const char* labelOutsideTable() const override { return "%"; }
};
