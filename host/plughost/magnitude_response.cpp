// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
#include "magnitude_response.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

namespace {
struct FftwFree {
    void operator()(void* p) const { fftw_free(p); }
};
}  // namespace

std::vector<double> magnitudeAt(const std::vector<float>& impulseResponse, double sampleRate,
                                const std::vector<double>& frequencies, size_t fftSize) {
    const size_t n = std::max(fftSize, impulseResponse.size());
    std::unique_ptr<double, FftwFree> time(static_cast<double*>(fftw_malloc(sizeof(double) * n)));
    std::unique_ptr<fftw_complex, FftwFree> spectrum(
        static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * (n / 2 + 1))));
    fftw_plan plan = fftw_plan_dft_r2c_1d(static_cast<int>(n), time.get(), spectrum.get(), FFTW_ESTIMATE);
    std::fill(time.get(), time.get() + n, 0.0);
    std::copy(impulseResponse.begin(), impulseResponse.end(), time.get());
    fftw_execute(plan);
    fftw_destroy_plan(plan);

    std::vector<double> result;
    result.reserve(frequencies.size());
    for (double frequency : frequencies) {
        const long bin = std::lround(frequency / sampleRate * static_cast<double>(n));
        const size_t k = static_cast<size_t>(std::clamp<long>(bin, 0, static_cast<long>(n / 2)));
        const double magnitude = std::hypot(spectrum.get()[k][0], spectrum.get()[k][1]);
        result.push_back(20.0 * std::log10(std::max(magnitude, 1e-12)));
    }
    return result;
}

std::vector<double> logFrequencies(double low, double high, int count) {
    std::vector<double> result;
    for (int i = 0; i < count; ++i)
        result.push_back(low * std::pow(high / low, count > 1 ? static_cast<double>(i) / (count - 1) : 0.0));
    return result;
}
