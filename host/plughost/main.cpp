// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 the Fernwick Audio effect suite authors
// plughost: renders audio through VST 2.x plug-ins, shows them, plots them
// and times them. See `plughost --help`.
#include <CLI/CLI.hpp>

#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "commands.h"
#include "exit_codes.h"
#include "host_error.h"
#include "plugin_step.h"
#include "printable_text.h"
#include "sanitizer_build.h"
#include "signal_handlers.h"
#include "standard_output.h"

#if defined(SUITE_ASAN_BUILD)
// Sanitizer builds: fontconfig (under PLplot's cairo driver) keeps its font
// cache for the life of the process on purpose; libsndfile's Ogg writer,
// closed after a failed write (a full disk), leaves its encoder's buffers.
// Neither is our leak.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libogg\nleak:libvorbis\n";
}
// ...and says nothing of it, so an error stays one line on stderr.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_options() {
    return "print_suppressions=0";
}
#endif
#if defined(SUITE_TSAN_BUILD)
// Thread-sanitizer builds: pango's font thread and the font libraries under
// PLplot's cairo driver are not instrumented, so their own locking is invisible.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\n"
           "race:libpangocairo-1.0.so\nrace:libcairo.so\nrace:libharfbuzz.so\nrace:libfreetype.so\n";
}
#endif

namespace {

// CLI11 alone says only "arguments were not expected" for a misspelt command.
bool isUnknownSubcommand(const CLI::App& app, const char* word) {
    if (word == nullptr || word[0] == '-') return false;
    for (const CLI::App* command : app.get_subcommands({}))
        if (command->check_name(word)) return false;
    return true;
}

std::string subcommandNames(const CLI::App& app) {
    std::string names;
    for (const CLI::App* command : app.get_subcommands({})) names += (names.empty() ? "" : ", ") + command->get_name();
    return names;
}

// A C++ exception that came out of a plug-in's call: the plug-in's fault.
int pluginThrew(const char* what) {
    const PluginStep::Where source = PluginStep::exceptionSource();
    std::cerr << "plughost: plug-in " << source.plugin << " threw a C++ exception";
    if (what != nullptr) std::cerr << " (" << printableText(what) << ")";
    std::cerr << " while " << (source.step ? source.step : "in use") << "\n";
    return exitStatus(ExitCode::PluginFailed);
}

}  // namespace

int main(int argc, char** argv) {
    reserveStandardOutput();
    installSignalHandlers();
    CLI::App app("plughost: a command-line host for VST 2.x effect plug-ins");
    app.require_subcommand(1);
    app.set_version_flag("--version", std::string("plughost ") + PLUGHOST_VERSION);
    // One line per error, named as ours.
    app.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("plughost: ") + error.what() + "\n"; });
    addInfoCommand(app);
    addRenderCommand(app);
    addDemoCommand(app);
    addPlotCommand(app);
    addBenchCommand(app);
    addListCommand(app);
    addPresetCommand(app);
    if (argc > 1 && isUnknownSubcommand(app, argv[1])) {
        std::cerr << "plughost: unknown subcommand '" << argv[1] << "'; use one of " << subcommandNames(app) << "\n";
        return exitStatus(ExitCode::Usage);
    }
    try {
        app.parse(argc, argv);
        finishStandardOutput();
    } catch (const CLI::ParseError& error) {
        // --help and --version end parsing with success; every other is a usage error.
        const int status = app.exit(error);
        if (status != 0) return exitStatus(ExitCode::Usage);
        try {
            finishStandardOutput();  // the help or version text must arrive too
        } catch (const HostError& failed) {
            std::cerr << "plughost: " << failed.what() << "\n";
            return exitStatus(failed.code());
        }
        return 0;
    } catch (const HostError& error) {
        std::cerr << "plughost: " << error.what() << "\n";
        return exitStatus(error.code());
    } catch (const std::exception& error) {
        if (PluginStep::exceptionSource().plugin != nullptr) return pluginThrew(error.what());
        const bool memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr;
        std::cerr << "plughost: " << (memory ? "out of memory" : error.what()) << "\n";
        return exitStatus(ExitCode::InputOutput);
    } catch (...) {
        if (PluginStep::exceptionSource().plugin != nullptr) return pluginThrew(nullptr);
        std::cerr << "plughost: an unknown exception ended the run\n";
        return exitStatus(ExitCode::InputOutput);
    }
    return 0;
}
