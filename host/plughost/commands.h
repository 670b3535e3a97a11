// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// The subcommands of plughost. Each adds itself to the command line; its
// callback throws HostError for the user's mistakes.
#pragma once

namespace CLI {
class App;
}

void addInfoCommand(CLI::App& app);
void addRenderCommand(CLI::App& app);
void addDemoCommand(CLI::App& app);
void addPlotCommand(CLI::App& app);
void addBenchCommand(CLI::App& app);
void addListCommand(CLI::App& app);
void addPresetCommand(CLI::App& app);
