// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "suite_plots.h"

#include "suite_listing.h"

namespace {

// Built on first use, so registrations from any file's start-up find it.
std::vector<SuitePlot>& registeredPlots() {
    static std::vector<SuitePlot> plots;
    return plots;
}

}  // namespace

SuitePlotRegistration::SuitePlotRegistration(SuitePlot plot) {
    insertInListingOrder(registeredPlots(), std::move(plot));
}

const std::vector<SuitePlot>& suitePlots() { return registeredPlots(); }
