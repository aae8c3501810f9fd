#include "cli/CommandLine.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"

namespace vantorel {
namespace {

void AddConvertOptions(CLI::App& convert, ConvertArguments& args, std::string& angle) {
    ConversionOptions& o = args.options;
    CameraChoice& c = args.camera;
    convert.add_option("DRAWING", args.drawing, "The DXF file to convert")->required();
    convert.add_option("SCENE", args.scene, "The scene file to write (its folder gets the others)")
        ->required();
    convert.add_flag("--no-textures{false}", o.chkTextures, "Do not write the textures file");
    convert.add_flag("--no-blocks{false}", o.chkBlocks, "Do not write the block files");
    convert.add_flag("--no-layers{false}", o.chkLayers,
                     "Do not use layers as textures (no effect)");
    convert.add_flag("--no-pov", o.chkNoPOV, "Do not write the scene file");
    convert.add_flag("--header", o.chkHeader, "Include the custom header pov.h");
    convert.add_flag("--megapov", o.chkMegaPOV, "Write MegaPOV syntax");
    convert.add_flag("--place-inserts", o.chkPlaceInserts,
                     "Place inserted blocks where the drawing puts them");
    convert.add_flag("--all-geometry", o.chkAllGeometry,
                     "Convert all 3D geometry, in the entities' own colours");
    convert.add_flag("--frame", o.chkFrame, "Add a camera and lights when the drawing has none");
    convert.add_flag_callback(
        "--complete", [&o] { o.chkPlaceInserts = o.chkAllGeometry = o.chkFrame = true; },
        "All three above: the way to convert a drawing made in another program");
    convert.add_option("--povray-ini", args.povrayIni, "POV-Ray settings file for library folders");
    convert.add_option("--camera", c.camera, "Camera list position, from 0")->default_val(0);
    convert.add_option("--target", c.target, "Target list position, from 0")->default_val(0);
    convert.add_option("--type", c.type, "Camera type")->default_val("perspective");
    convert.add_option("--cylinder-type", c.cylinderType, "Cylinder camera type")
        ->check(CLI::IsMember({"1", "2", "3", "4"}))
        ->default_val("1");
    convert.add_option("--angle", angle, "Camera angle (otherwise none is written)");
    convert.add_option("--right", c.right, "The camera's right vector")->default_val("4/3*x");
    convert.add_option("--up", c.up, "The camera's up vector")->default_val("y");
    convert.add_flag("--blur", c.blur, "Camera blur");
    convert.add_option("--aperture", c.aperture, "Blur aperture")->default_val("0.1");
    convert.add_option("--focal-point", c.focalPoint, "Blur focal point")->default_val("<0, 0, 0>");
}

}  // namespace

int RunCommandLine(int argc, char** argv, const WindowStarter& StartWindow) {
    CLI::App app{"Vantorel turns DXF drawings into POV-Ray scene files.", "vantorel"};
    app.set_version_flag("--version", std::string("vantorel ") + VANTOREL_VERSION);
    app.require_subcommand(0, 1);

    std::string drawing;
    CLI::App* info = app.add_subcommand("info", "Read a DXF drawing and say what it holds");
    info->add_option("DRAWING", drawing, "The DXF file, ASCII or binary")->required();

    ConvertArguments convertArgs;
    std::string angle;
    CLI::App* convert =
        app.add_subcommand("convert", "Convert a DXF drawing into POV-Ray scene files");
    AddConvertOptions(*convert, convertArgs, angle);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; a wrong call gets 2.
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (*info) return RunInfoCommand(drawing, std::cout, std::cerr);
    if (*convert) {
        if (convert->count("--angle")) {
            convertArgs.camera.ignoreAngle = false;
            convertArgs.camera.angle = angle;
        }
        return RunConvertCommand(convertArgs, std::cout, std::cerr, isatty(2) != 0);
    }
    if (StartWindow) return StartWindow(argc, argv);
    std::cout << app.help();
    return 0;
}

}  // namespace vantorel
