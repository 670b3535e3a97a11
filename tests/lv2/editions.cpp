// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// editions() itself is generated from the build's plug-in list
// (edition_list.cpp in the build folder).
#include "editions.h"

#include <stdexcept>

const Edition& edition(const std::string& product) {
    for (const Edition& e : editions()) {
        if (e.product == product) return e;
    }
    throw std::invalid_argument("no LV2 edition named " + product);
}

std::vector<std::string> editionProducts() {
    std::vector<std::string> products;
    for (const Edition& e : editions()) products.push_back(e.product);
    return products;
}
