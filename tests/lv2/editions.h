// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The plug-ins with an LV2 edition: product (library and bundle name), URI,
// description and a way to build the plug-in's body for reading its tables.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "effect_body.h"

struct Edition {
    std::string product;
    std::string uri;
    std::string description;  // the plug-in's line in the package texts
    std::unique_ptr<EffectBody> (*body)();
};

const std::vector<Edition>& editions();
const Edition& edition(const std::string& product);
// The products of editions(), in its order (test parameters).
std::vector<std::string> editionProducts();
