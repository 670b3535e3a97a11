// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "lfo_plugin.h"

#include "lfo_body.h"

LfoPlugin::LfoPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<LfoBody>()) { start(); }
