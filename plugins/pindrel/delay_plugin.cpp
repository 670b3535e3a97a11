// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "delay_plugin.h"

#include "delay_body.h"

DelayPlugin::DelayPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<DelayBody>()) { start(); }

void DelayPlugin::resume() { hostWantMidi(1); }

int32_t DelayPlugin::processEvents(VstEvents* events) {
    // Stored like a host change; the line follows at the next block start.
    takeControlChanges(events);
    return 1;
}
