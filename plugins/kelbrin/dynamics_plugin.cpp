// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "dynamics_plugin.h"

#include "dynamics_body.h"

DynamicsPlugin::DynamicsPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<DynamicsBody>()) {
    start();
}
