// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "chorus_plugin.h"

#include "chorus_body.h"

ChorusPlugin::ChorusPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<ChorusBody>()) { start(); }
