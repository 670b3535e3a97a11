// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// Magnitude responses from measured impulse responses, through FFTW.
#pragma once

#include <cstddef>
#include <vector>

// |H| in dB at each of `frequencies` (Hz), from the impulse response
// zero-padded to at least `fftSize` points; each frequency reads the nearest bin.
std::vector<double> magnitudeAt(const std::vector<float>& impulseResponse, double sampleRate,
                                const std::vector<double>& frequencies, size_t fftSize = 16384);

// `count` frequencies spaced evenly on a log scale from `low` to `high`.
std::vector<double> logFrequencies(double low, double high, int count);
