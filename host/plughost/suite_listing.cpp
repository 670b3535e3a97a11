// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "suite_listing.h"

#include <sstream>

#include "text_case.h"

size_t listingPosition(const std::string& product) {
    // "A,B,C" in LISTING_ORDER, from CMake (suite_plugins_listed).
    static const std::vector<std::string> listed = [] {
        std::vector<std::string> names;
        std::stringstream all(SUITE_PLUGIN_LISTING);
        for (std::string name; std::getline(all, name, ',');)
            if (!name.empty()) names.push_back(lowerCase(name));
        return names;
    }();
    const auto found = std::find(listed.begin(), listed.end(), lowerCase(product));
    return static_cast<size_t>(found - listed.begin());
}
