// The one executable: with a subcommand it works headless; without one it
// will open the main window.

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "app/InfoCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Vantorel turns DXF drawings into POV-Ray scene files.", "vantorel"};
    app.set_version_flag("--version", std::string("vantorel ") + VANTOREL_VERSION);
    app.require_subcommand(0, 1);

    std::string drawing;
    CLI::App* info = app.add_subcommand("info", "Read a DXF drawing and say what it holds");
    info->add_option("DRAWING", drawing, "The DXF file, ASCII or binary")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; a wrong call gets 2.
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (*info) return vantorel::RunInfoCommand(drawing, std::cout, std::cerr);
    // The main window takes over here once it exists.
    std::cout << app.help();
    return 0;
}
