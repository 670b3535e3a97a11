// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "example_plugin.h"

#include "example_body.h"

ExamplePlugin::ExamplePlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<ExampleBody>()) {
    start();
}

void ExamplePlugin::resume() { hostWantMidi(1); }

int32_t ExamplePlugin::processEvents(VstEvents* events) {
    takeControlChanges(events);
    return 1;
}
