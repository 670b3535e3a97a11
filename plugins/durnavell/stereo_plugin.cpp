// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "stereo_plugin.h"

#include "stereo_body.h"

StereoPlugin::StereoPlugin(audioMasterCallback host) : EffectPlugin(host, std::make_unique<StereoBody>()) { start(); }
