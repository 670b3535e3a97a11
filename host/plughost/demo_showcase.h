// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The demo's showcases: one render per plug-in of ours that shows what it is
// for, each made by plughost render's own code from its registered settings
// (suite_showcases.h), so the command printed for it repeats it sample for
// sample.
#pragma once

#include <string>

// Renders the showcases of the built plug-ins from <outDir>/input.wav into
// <outDir>/<product>-showcase.wav, lets each plug-in measure its own render
// (figures, summary lines), and returns the summary's section: each
// showcase's purpose and the exact command that repeats it. `plughost` is
// the path of this program, for the commands; `plots` counts the figure
// files written.
std::string renderShowcases(const std::string& outDir, const std::string& plughost, int& wavs, int& plots);
