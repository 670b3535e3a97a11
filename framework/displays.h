// Display texts shared by several plug-ins' parameter tables.
#pragma once

#include "effect_plugin.h"

// "%d" of the whole part of 100 v.
void displayPercent(const EffectPlugin&, float value, char* text);
// "%d" of the whole part of 200 v (a 0..2 gain shown in percent).
void displayDoublePercent(const EffectPlugin&, float value, char* text);
// "PASS" below 0.5, "ACT" otherwise.
void displayPassAct(const EffectPlugin&, float value, char* text);
