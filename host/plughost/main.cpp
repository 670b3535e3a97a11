// plughost: renders audio through VST 2.x plug-ins, shows them, plots them
// and times them. See `plughost --help`.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "commands.h"
#include "host_error.h"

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
