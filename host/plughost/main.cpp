// plughost: renders audio through VST 2.x plug-ins, shows them, plots them
// and times them. See `plughost --help`.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "commands.h"
#include "host_error.h"
#include "sanitizer_build.h"

#if defined(SUITE_ASAN_BUILD)
// Sanitizer builds: fontconfig (under PLplot's cairo driver) keeps its font
// cache for the life of the process on purpose; that is not our leak.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
#endif
#if defined(SUITE_TSAN_BUILD)
// Thread-sanitizer builds: pango's font thread and the font libraries under
// PLplot's cairo driver are not instrumented, so their own locking is invisible.
extern "C" __attribute__((visibility("default"), used)) const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so\nrace:libglib-2.0.so\nrace:libpango-1.0.so\nrace:libpangoft2-1.0.so\n"
           "race:libpangocairo-1.0.so\nrace:libcairo.so\nrace:libharfbuzz.so\nrace:libfreetype.so\n";
}
#endif

int main(int argc, char** argv) {
    CLI::App app("plughost: a command-line host for VST 2.x effect plug-ins");
    app.require_subcommand(1);
    // One line per error, named as ours.
    app.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("plughost: ") + error.what() + "\n";
    });
    addInfoCommand(app);
    addRenderCommand(app);
    addDemoCommand(app);
    addPlotCommand(app);
    addBenchCommand(app);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error);
    } catch (const HostError& error) {
        std::cerr << "plughost: " << error.what() << "\n";
        return 1;
    } catch (const std::exception& error) {
        std::cerr << "plughost: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
