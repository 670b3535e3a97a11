// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The entry of a plug-in's .clap file: clap_entry, its factory and the one
// descriptor, whose id, name and features follow from the body's key.
#include <clap/entry.h>
#include <clap/plugin-factory.h>
#include <clap/version.h>

#include <cstring>
#include <new>

#include "body_factory.h"
#include "clap_features.h"
#include "clap_plugin.h"
#include "text.h"
#include "vendor.h"

namespace {

// Filled in by the entry's init, read by the factory.
struct Described {
    IdentityText id;
    char name[64];
    ClapFeatures features;
    clap_plugin_descriptor_t descriptor;
};
Described described;
bool ready = false;

bool entryInit(const char*) {
    if (ready) return true;
    try {
        const auto body = createEffectBody();
        const EffectInfo& info = body->description();
        described.id = reverseDomainIdOf(info.key);
        copyText(described.name, info.productName, sizeof(described.name));
        described.features = clapFeaturesOf(info.key.category);
    } catch (const std::bad_alloc&) {
        return false;
    }
    described.descriptor = {
        CLAP_VERSION,       described.id.text,      described.name,          kVendorText, "", "", "",
        SUITE_CLAP_VERSION, SUITE_CLAP_DESCRIPTION, described.features.words};
    ready = true;
    return true;
}

void entryDeinit() { ready = false; }

uint32_t pluginCount(const clap_plugin_factory_t*) { return ready ? 1 : 0; }

const clap_plugin_descriptor_t* pluginDescriptor(const clap_plugin_factory_t*, uint32_t index) {
    return ready && index == 0 ? &described.descriptor : nullptr;
}

// No plug-in for another id, or for a host of a CLAP version we do not speak.
const clap_plugin_t* createPlugin(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
    if (!ready || host == nullptr || id == nullptr || !clap_version_is_compatible(host->clap_version) ||
        std::strcmp(id, described.descriptor.id) != 0)
        return nullptr;
    return createClapPlugin(host, &described.descriptor);
}

const clap_plugin_factory_t kFactory = {pluginCount, pluginDescriptor, createPlugin};

const void* factoryOf(const char* id) {
    return id != nullptr && std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &kFactory : nullptr;
}

}  // namespace

extern "C" CLAP_EXPORT const clap_plugin_entry_t clap_entry = {CLAP_VERSION, entryInit, entryDeinit, factoryOf};
