// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "suite_showcases.h"

#include "suite_listing.h"

namespace {

// Built on first use, so registrations from any file's start-up find it.
std::vector<Showcase>& registeredShowcases() {
    static std::vector<Showcase> showcases;
    return showcases;
}

}  // namespace

ShowcaseRegistration::ShowcaseRegistration(Showcase showcase) {
    insertInListingOrder(registeredShowcases(), std::move(showcase));
}

const std::vector<Showcase>& suiteShowcases() { return registeredShowcases(); }
