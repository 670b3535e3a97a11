// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The demo's showcases: per plug-in of ours, the settings of one render that
// shows what it is for. Each plug-in keeps its own in its folder
// (plugins/<name>/plughost_showcase.cpp, compiled into plughost only; it
// includes plughost_parts.h), where a ShowcaseRegistration adds it here at
// start-up.
#pragma once

#include <string>
#include <vector>

#include "plugin_instance.h"

// A controller moved in steps from `from` to `to` and back over the whole input.
struct Sweep {
    int controller = -1;  // -1: none
    int from = 0, to = 0;
    int steps = 0;  // per direction
};

// A showcase as rendered, for the plug-in's own measurement of it.
struct ShowcaseRender {
    std::string outDir;
    const StereoBuffer& input;
    const StereoBuffer& output;
    int sampleRate;
};

// What a plug-in's own measurement adds to the demo.
struct ShowcaseNotes {
    std::string summary;  // whole lines, each indented by two spaces
    int plotFiles = 0;    // figure files it wrote into outDir
};

struct Showcase {
    std::string product;                          // as the build names it
    std::string purpose;                          // what the render shows, for the summary
    std::vector<std::string> programs, settings;  // as plughost render's --program and --set take them
    Sweep sweep;
    bool compensate = false;  // render's --compensate
    // Null, or a further look at the render (figures, summary lines).
    ShowcaseNotes (*measure)(const ShowcaseRender&) = nullptr;
};

// A namespace-scope object of this type registers its showcase.
struct ShowcaseRegistration {
    explicit ShowcaseRegistration(Showcase showcase);
};

// The registered showcases, in the plug-ins' listing order.
const std::vector<Showcase>& suiteShowcases();
