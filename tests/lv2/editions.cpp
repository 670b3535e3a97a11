// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "editions.h"

#include <stdexcept>

#include "chorus_body.h"
#include "delay_body.h"
#include "dynamics_body.h"
#include "filter_body.h"
#include "lfo_body.h"
#include "stereo_body.h"

namespace {
template <class Body>
std::unique_ptr<EffectBody> make() {
    return std::make_unique<Body>();
}
}  // namespace

const std::vector<Edition>& editions() {
    static const std::vector<Edition> all = {
        {"Tarvel", "urn:fernwick-audio:suite:tarvel", make<FilterBody>},
        {"Oskwin", "urn:fernwick-audio:suite:oskwin", make<LfoBody>},
        {"Marovex", "urn:fernwick-audio:suite:marovex", make<ChorusBody>},
        {"Kelbrin", "urn:fernwick-audio:suite:kelbrin", make<DynamicsBody>},
        {"DurnaVell", "urn:fernwick-audio:suite:durnavell", make<StereoBody>},
        {"Pindrel", "urn:fernwick-audio:suite:pindrel", make<DelayBody>},
    };
    return all;
}

const Edition& edition(const std::string& product) {
    for (const Edition& e : editions()) {
        if (e.product == product) return e;
    }
    throw std::invalid_argument("no LV2 edition named " + product);
}
