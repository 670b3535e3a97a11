// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "level_plugin.h"

#include "level_body.h"

LevelPlugin::LevelPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<LevelBody>()) { start(); }
