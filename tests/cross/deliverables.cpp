// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "deliverables.h"

#include <sstream>

#include "suite_bodies.h"

namespace {

// Built on first use, so registrations from any file's start-up find it.
std::vector<ExpectedDeliverable>& registry() {
    static std::vector<ExpectedDeliverable> deliverables;
    return deliverables;
}

std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream stream(list);
    for (std::string item; std::getline(stream, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

}  // namespace

DeliverableRegistration::DeliverableRegistration(ExpectedDeliverable deliverable) {
    registry().push_back(std::move(deliverable));
}

const std::vector<ExpectedDeliverable>& registeredDeliverables() { return registry(); }

const ExpectedDeliverable* findDeliverable(const std::string& product) {
    for (const auto& deliverable : registry())
        if (deliverable.product == product) return &deliverable;
    return nullptr;
}

std::vector<ExpectedProgram> sameProgram(int count, const char* name, const std::vector<float>& values) {
    return std::vector<ExpectedProgram>(static_cast<size_t>(count), ExpectedProgram{name, values});
}

std::vector<ExpectedProgram> withSecond(std::vector<ExpectedProgram> programs, ExpectedProgram second) {
    programs[1] = std::move(second);
    return programs;
}

ExpectedOutput scaledAndDelayed(const std::vector<float>& l, const std::vector<float>& r, double gain, size_t frames) {
    ExpectedOutput e{std::vector<double>(l.size(), 0.0), std::vector<double>(r.size(), 0.0)};
    for (size_t i = frames; i < l.size(); ++i) {
        e.left[i] = gain * l[i - frames];
        e.right[i] = gain * r[i - frames];
    }
    return e;
}

std::vector<DeclaredController> declaredControllers() {
    std::vector<DeclaredController> controllers;
    for (const SuiteBody& entry : suiteBodies()) {
        const auto body = entry.make();
        for (int32_t i = 0; i < body->parameterCount; ++i) {
            const MidiControl& midi = body->row(i).midi;
            if (midi.valueOf != nullptr) controllers.push_back({entry.product, midi.controller, i, body->row(i).name});
        }
    }
    return controllers;
}

std::vector<std::string> builtPlugins() { return splitList(SUITE_BUILT_PLUGINS); }
