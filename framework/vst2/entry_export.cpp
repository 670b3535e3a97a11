// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The exported entry symbols of a deliverable. Compiled into each plug-in
// library (not into the shared framework archive, whose members are only
// linked when referenced). Both call the plug-in's own createPluginInstance,
// never each other, so no reference can bind to a host's `main`.
#include "entry.h"

#if defined(_WIN32)
// Windows: the .def file of the deliverable exports this as `main`.
extern "C" AEffect* VST_CALL vstEntryMain(audioMasterCallback host) { return createPluginInstance(host); }
#if defined(_WIN64)
extern "C" __declspec(dllexport) AEffect* VSTPluginMain(audioMasterCallback host) { return createPluginInstance(host); }
#endif
#else
// g++ refuses a non-int function named main: give the symbol its name with an asm label.
extern "C" __attribute__((visibility("default"))) AEffect* vstEntryMain(audioMasterCallback host) __asm__("main");
extern "C" __attribute__((visibility("default"))) AEffect* vstEntryMain(audioMasterCallback host) {
    return createPluginInstance(host);
}
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host) {
    return createPluginInstance(host);
}
#endif
