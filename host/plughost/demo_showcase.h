// The demo's showcases: one render per plug-in of ours that shows what it is
// for, each made by plughost render's own code from a table row, so the
// command printed for it repeats it sample for sample.
#pragma once

#include <string>

// Renders the showcases of the built plug-ins from <outDir>/input.wav into
// <outDir>/<product>-showcase.wav, draws Kelbrin's gain reduction over time
// (kelbrin-gain-reduction.png), and returns the summary's section: each
// showcase's purpose and the exact command that repeats it. `plughost` is
// the path of this program, for the commands.
std::string renderShowcases(const std::string& outDir, const std::string& plughost, int& wavs, int& plots);
