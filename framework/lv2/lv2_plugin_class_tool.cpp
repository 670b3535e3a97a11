// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Run at build time: prints the LV2 class of the plug-in's body, which the
// build hands to the data generator (write_ttl.cmake).
#include <cstdio>

#include "body_factory.h"
#include "lv2_plugin_class.h"

int main() {
    const auto body = createEffectBody();
    std::printf("%s\n", lv2PluginClassOf(body->description().key.category));
    return 0;
}
