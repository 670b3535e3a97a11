// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The order in which plughost lists our plug-ins with what each is for (the
// demo's showcases, the plots): add_vst_plugin's LISTING_ORDER, the order of
// the package texts too.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// 0 for the first; a product not in the list comes after all of ours.
size_t listingPosition(const std::string& product);

// Inserts `entry` after the entries of its own and earlier positions, so a
// registry filled in any order reads in listing order.
template <typename Entry>
void insertInListingOrder(std::vector<Entry>& entries, Entry entry) {
    const size_t position = listingPosition(entry.product);
    const auto after = std::upper_bound(
        entries.begin(), entries.end(), position,
        [](size_t wanted, const Entry& existing) { return wanted < listingPosition(existing.product); });
    entries.insert(after, std::move(entry));
}
