#include "displays.h"

#include "text.h"

void displayPercent(const EffectPlugin&, float value, char* text) {
    formatInt(text, kParamTextSize, truncToInt32(100.0 * static_cast<double>(value)));
}

void displayDoublePercent(const EffectPlugin&, float value, char* text) {
    formatInt(text, kParamTextSize, truncToInt32(200.0 * static_cast<double>(value)));
}

void displayPassAct(const EffectPlugin&, float value, char* text) {
    copyText(text, value < 0.5f ? "PASS" : "ACT", kParamTextSize);
}
