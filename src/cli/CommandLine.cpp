/*
 * Builds the one command line of the executable. It has the info, convert and render subcommands,
 * and require_subcommand(0, 1) allows at most one of them. Convert and render get the same
 * conversion and camera flags from AddConversionFlags, and both bind --angle to one shared string.
 * After parsing, RunCommandLine settles what the flags alone cannot: the angle, whether smoothing
 * has geometry to work on and, for render, the defaults and a right vector matched to the picture.
 * With no subcommand it hands argc, argv and the optional top-level DRAWING to the window starter,
 * or prints the help when there is no starter.
 */
#include "cli/CommandLine.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "cli/ConvertCommand.h"
#include "cli/InfoCommand.h"
#include "cli/RenderCommand.h"
#include "reader/ValueText.h"

namespace vantorel {
namespace {

// The check boxes and the camera dialog as flags, shared by convert and
// render.
void AddConversionFlags(CLI::App& command, ConversionOptions& o, CameraChoice& c,
                        std::string& angle) {
    // Callbacks, not "--no-textures{false}": the help would print the braces.
    command.add_flag_callback(
        "--no-textures", [&o] { o.chkTextures = false; }, "Do not write the textures file");
    command.add_flag_callback(
        "--no-blocks", [&o] { o.chkBlocks = false; }, "Do not write the block files");
    command.add_flag_callback(
        "--no-layers", [&o] { o.chkLayers = false; }, "Do not use layers as textures (no effect)");
    command.add_flag("--header", o.chkHeader, "Include the custom header pov.h");
    command.add_flag("--megapov", o.chkMegaPOV, "Write MegaPOV syntax");
    command.add_flag("--place-inserts", o.chkPlaceInserts,
                     "Place inserted blocks where the drawing puts them");
    command.add_flag("--all-geometry", o.chkAllGeometry,
                     "Convert all 3D geometry, in the entities' own colours");
    command.add_flag("--frame", o.chkFrame, "Add a camera and lights when the drawing has none");
    // Sets all three flags at parse time, so giving --complete with any of them changes nothing.
    command.add_flag_callback(
        "--complete", [&o] { o.chkPlaceInserts = o.chkAllGeometry = o.chkFrame = true; },
        "All three above: the way to convert a drawing made in another program");
    command.add_option("--view", c.viewName,
                       "Look from the drawing's named view NAME (see `vantorel info`)");
    command
        .add_option_function<std::string>(
            "--smooth",
            [&o](const std::string& degrees) {
                o.chkSmooth = true;
                // value_or(0) leaves 0 where the text is not a strict number; the check below
                // accepts only numbers above 0 and at most 180.
                o.smoothAngle = StrictNumberValue(degrees).value_or(0);
            },
            "With all 3D geometry: shade surfaces smooth across edges of less than DEGREES "
            "(30 suits most models)")
        ->type_name("DEGREES")
        ->check(
            [](const std::string& degrees) -> std::string {
                const std::optional<double> value = StrictNumberValue(degrees);
                // For example "30" and "180" pass, while "0", "200" and "abc" get the message
                // below.
                if (value && *value > 0 && *value <= 180) return {};
                return "the smoothing angle must be a number of degrees above 0, at most 180";
            },
            "above 0, at most 180");
    command.add_option("--camera", c.camera, "Camera list position, from 0")->default_val(0);
    command.add_option("--target", c.target, "Target list position, from 0")->default_val(0);
    command.add_option("--type", c.type, "Camera type")->default_val("perspective");
    command.add_option("--cylinder-type", c.cylinderType, "Cylinder camera type")
        ->check(CLI::IsMember({"1", "2", "3", "4"}))
        ->default_val("1");
    // No default here: SettleCamera copies the string only when the flag was given, so without
    // --angle the camera keeps its ignoreAngle setting.
    command.add_option("--angle", angle, "Camera angle (otherwise none is written)");
    command.add_option("--right", c.right, "The camera's right vector")->default_val("4/3*x");
    command.add_option("--up", c.up, "The camera's up vector")->default_val("y");
    command.add_flag("--blur", c.blur, "Camera blur");
    command.add_option("--aperture", c.aperture, "Blur aperture")->default_val("0.1");
    command.add_option("--focal-point", c.focalPoint, "Blur focal point")->default_val("<0, 0, 0>");
}

void AddConvertOptions(CLI::App& convert, ConvertArguments& args, std::string& angle) {
    convert.add_option("DRAWING", args.drawing, "The DXF file to convert")->required();
    convert.add_option("SCENE", args.scene, "The scene file to write (its folder gets the others)")
        ->required();
    convert.add_flag("--no-pov", args.options.chkNoPOV, "Do not write the scene file");
    AddConversionFlags(convert, args.options, args.camera, angle);
    convert.add_option("--povray-ini", args.povrayIni, "POV-Ray settings file for library folders");
    convert.add_option(
        "--report", args.report,
        "Write a JSON account of the conversion: every entity and what became of it");
}

void AddRenderOptions(CLI::App& render, RenderArguments& args, std::string& angle) {
    render.add_option("DRAWING", args.drawing, "The DXF file to render")->required();
    render.add_option("IMAGE", args.image,
                      "The PNG picture to write (default: the drawing's name with .png)");
    render.add_option("--keep", args.keep,
                      "Convert into this folder and keep it (default: a private folder, removed)");
    // CLI::Range rejects 0 and anything above 16384 at parse time, so the right vector built from
    // width and height never divides by zero.
    render.add_option("--width", args.width, "Picture width in pixels")
        ->check(CLI::Range(1, 16384))
        ->default_val(800);
    render.add_option("--height", args.height, "Picture height in pixels")
        ->check(CLI::Range(1, 16384))
        ->default_val(600);
    render.add_flag("--force", args.force, "Replace the picture when it exists");
    render.add_option("--report", args.report,
                      "Write a JSON account of the conversion: every entity and what became of it");
    AddConversionFlags(render, args.options, args.camera, angle);
}

// What the camera flags leave to be settled after parsing.
void SettleCamera(const CLI::App& command, const std::string& angle, CameraChoice& camera) {
    // Tests whether the flag was given, not the text, so even an empty --angle turns the angle on.
    if (command.count("--angle")) {
        camera.ignoreAngle = false;
        camera.angle = angle;
    }
}

// Smoothing shades the gathered surfaces of all 3D geometry; without it
// there are none.
bool SmoothingHasGeometry(const ConversionOptions& o) {
    // Passes when smoothing is off or all 3D geometry is on. --complete, or render's defaults set
    // before this call, count as all 3D geometry.
    if (!o.chkSmooth || o.chkAllGeometry) return true;
    std::cerr << "vantorel: --smooth needs --all-geometry (or --complete)\n";
    return false;
}

}  // namespace

int RunCommandLine(int argc, char** argv, const WindowStarter& StartWindow) {
    CLI::App app{"Vantorel turns DXF drawings into POV-Ray scene files.", "vantorel"};
    app.set_version_flag("--version", std::string("vantorel ") + VANTOREL_VERSION);
    app.require_subcommand(0, 1);
    std::string windowDrawing;
    // Read only when no subcommand is given, and then handed to the window.
    app.add_option("DRAWING", windowDrawing, "A drawing for the window to read as it opens");

    std::string drawing;
    CLI::App* info = app.add_subcommand("info", "Read a DXF drawing and say what it holds");
    info->add_option("DRAWING", drawing, "The DXF file, ASCII or binary")->required();

    ConvertArguments convertArgs;
    std::string angle;
    // convert and render both write into this one angle string; only one subcommand can be parsed,
    // so they never conflict.
    CLI::App* convert =
        app.add_subcommand("convert", "Convert a DXF drawing into POV-Ray scene files");
    AddConvertOptions(*convert, convertArgs, angle);

    RenderArguments renderArgs;
    CLI::App* render = app.add_subcommand(
        "render", "Convert a DXF drawing and render it with POV-Ray into a PNG picture");
    AddRenderOptions(*render, renderArgs, angle);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; a wrong call gets 2.
        return app.exit(error) == 0 ? 0 : 2;
    }

    if (*info) return RunInfoCommand(drawing, std::cout, std::cerr);
    if (*convert) {
        SettleCamera(*convert, angle, convertArgs.camera);
        if (!SmoothingHasGeometry(convertArgs.options)) return 2;
        // isatty(2) tells the command whether standard error is a terminal.
        return RunConvertCommand(convertArgs, std::cout, std::cerr, isatty(2) != 0);
    }
    if (*render) {
        SettleCamera(*render, angle, renderArgs.camera);
        // A drawing from another program is what a render usually gets.
        ConversionOptions& o = renderArgs.options;
        // The three defaults apply only when none of these four flags was given. So "render
        // --frame" leaves placed inserts and all 3D geometry off.
        if (!render->count("--place-inserts") && !render->count("--all-geometry") &&
            !render->count("--frame") && !render->count("--complete"))
            o.chkPlaceInserts = o.chkAllGeometry = o.chkFrame = true;
        // Comes after the defaults, so a plain render with --smooth passes. Next, with the default
        // 800 x 600 and no --right, the right vector becomes "800/600*x".
        if (!SmoothingHasGeometry(o)) return 2;
        // Without a right vector of its own, the camera takes the picture's shape.
        if (!render->count("--right"))
            renderArgs.camera.right =
                std::to_string(renderArgs.width) + "/" + std::to_string(renderArgs.height) + "*x";
        return RunRenderCommand(renderArgs, std::cout, std::cerr, isatty(2) != 0);
    }
    // An empty WindowStarter falls through to printing the help, with status 0.
    if (StartWindow) return StartWindow(argc, argv, windowDrawing);
    std::cout << app.help();
    return 0;
}

}  // namespace vantorel
