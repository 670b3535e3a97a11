// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The framework's eight-character value texts: decimal numbers with digits cut
// (never rounded), decibels, frequency and time from a length in samples.
#include <cmath>
#include <cstring>

#include "plugin_core.h"
#include "text.h"

namespace {
constexpr int kValueTextSize = 9;  // 8 characters and the NUL
}

void PluginCore::floatToText(float value, char* text) {
    if (text == nullptr || std::isnan(value)) return;
    double v = value;
    const bool negative = value < 0;
    int count = negative ? 1 : 0;
    const double limit = negative ? 9999999.0 : 99999999.0;
    if (negative) v = -v;
    if (v > limit) return;  // too wide for the budget: the buffer keeps what it had

    char integerDigits[10];
    int integerCount = 0;
    double i = std::floor(v);
    integerDigits[integerCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(i, 10.0)));
    i *= 0.1;
    count += 2;
    while (i >= 1.0 && count < 8) {
        integerDigits[integerCount++] = static_cast<char>('0' + static_cast<int>(std::fmod(i, 10.0)));
        i *= 0.1;
        ++count;
    }

    char out[kValueTextSize];
    int pos = 0;
    if (negative) out[pos++] = '-';
    while (integerCount > 0) out[pos++] = integerDigits[--integerCount];
    out[pos++] = '.';
    if (count < 8) {
        const int n = 8 - count;
        double m = std::fmod(v, 1.0) * std::pow(10.0, n);
        char fraction[8];
        for (int k = n - 1; k >= 0; --k) {
            if (m <= 0) {
                fraction[k] = '0';
            } else {
                fraction[k] = static_cast<char>('0' + static_cast<int>(std::fmod(m, 10.0)));
                m *= 0.1;
            }
        }
        std::memcpy(out + pos, fraction, n);
        pos += n;
    }
    out[pos] = '\0';
    std::memcpy(text, out, pos + 1);
}

void PluginCore::dbToText(float gain, char* text) {
    if (text == nullptr) return;
    if (gain <= 0) return copyText(text, "-oo", kValueTextSize);
    floatToText(static_cast<float>(20.0 * std::log10(static_cast<double>(gain))), text);
}

void PluginCore::hzToText(float samples, char* text) {
    if (samples == 0) return floatToText(0.0f, text);
    floatToText(static_cast<float>(static_cast<double>(currentSampleRate()) / samples), text);
}

void PluginCore::msToText(float samples, char* text) {
    floatToText(static_cast<float>(static_cast<double>(samples) * 1000.0 / static_cast<double>(currentSampleRate())),
                text);
}

void PluginCore::intToText(int32_t value, char* text) {
    if (text == nullptr) return;
    if (value >= 100000000) return copyText(text, "Huge!", kValueTextSize);
    char digits[16];
    formatInt(digits, sizeof(digits), value);
    char padded[24];
    const int length = static_cast<int>(std::strlen(digits));
    const int pad = length < 7 ? 7 - length : 0;
    std::memset(padded, ' ', pad);
    std::memcpy(padded + pad, digits, length + 1);
    copyText(text, padded, kValueTextSize);  // "%7d" of a very negative value keeps 8 characters
}
