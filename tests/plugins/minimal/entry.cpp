// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "entry.h"
#include "level_plugin.h"

AEffect* createPluginInstance(audioMasterCallback host) { return createInstance<LevelPlugin>(host); }
