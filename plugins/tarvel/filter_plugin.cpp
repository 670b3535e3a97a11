// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "filter_plugin.h"

#include "filter_body.h"

FilterPlugin::FilterPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<FilterBody>()) { start(); }

int32_t FilterPlugin::processEvents(VstEvents* events) {
    takeControlChanges(events);
    return 1;
}

void FilterPlugin::resume() { hostWantMidi(1); }
