// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Extension point for a plug-in with a window of its own. No plug-in of this
// suite attaches one, so the editor opcodes answer 0.
#pragma once

#include <cstdint>

struct VstKeyCode;

class PluginEditor {
public:
    virtual ~PluginEditor() = default;
    virtual int32_t editGetRect(void* rect) = 0;
    virtual int32_t editOpen(void* parentWindow) = 0;
    virtual void editClose() = 0;
    virtual void editIdle() = 0;
    virtual void editUnused1() {}
    virtual void editUnused2() {}
    virtual int32_t editKeyDown(VstKeyCode& key) = 0;
    virtual int32_t editKeyUp(VstKeyCode& key) = 0;
    virtual int32_t setEditKnobMode(int32_t mode) = 0;
};
