// `vantorel render` as a user runs it: the picture beside the drawing, an
// existing picture kept unless asked, POV-Ray's own words when it fails, and
// one line when there is no POV-Ray at all.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "cli/RenderCommand.h"
#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

// Quoted once; Render places it after the cd and the environment assignment.
const std::string kBinary = test::ShellQuote(VANTOREL_BINARY);

// A red cube of six faces, as a program other than ours would draw it.
std::string Cube() {
    // Each string gives one corner as its x, y and z characters, each '0' or '1', and each of the
    // six rows is one face.
    const char* corners[6][4] = {{"000", "100", "110", "010"}, {"001", "101", "111", "011"},
                                 {"000", "100", "101", "001"}, {"010", "110", "111", "011"},
                                 {"000", "010", "011", "001"}, {"100", "110", "111", "101"}};
    test::Pairs faces;
    for (const auto& face : corners) {
        faces.insert(faces.end(), {{0, "3DFACE"}, {8, "WALLS"}});
        for (int k = 0; k < 4; ++k)
            for (int axis = 0; axis < 3; ++axis)
                faces.push_back({10 * (axis + 1) + k, std::string(1, face[k][axis])});
    }
    return test::AsciiDxf(test::Drawing(faces));
}

// Runs the command line in `folder` with `environment` before it; the
// output of both streams, and the exit status.
std::string Render(const test::TempFolder& folder, const std::string& arguments, int& status,
                   const std::string& environment = "") {
    std::string output;
    // cd makes relative names such as cube.dxf and cube.png resolve in the folder. The environment
    // text comes just before the binary, so a VAR=value assignment applies to that one command.
    const std::string command = "cd " + test::ShellQuote(folder.Path()) + " && " + environment +
                                " " + kBinary + " render " + arguments + " 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int code = pclose(pipe);
    // A process killed by a signal gives -1. Otherwise this is the real exit status, which
    // RunCommand's boolean does not show.
    status = WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

bool HavePovray() {
    std::string ignored;
    return test::RunCommand("command -v povray >/dev/null", ignored);
}

// The width and height a PNG's header gives.
std::pair<int, int> PngSize(const std::string& png) {
    // Width and height are big-endian 4-byte numbers at offsets 16 and 20. Text shorter than 24
    // bytes, or without "PNG" at offset 1, gives {0, 0}.
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    const auto number = [&png](std::size_t at) {
        int value = 0;
        // For example, the bytes 00 00 00 40 give 0*256... then 64.
        for (std::size_t i = at; i < at + 4; ++i) value = value * 256 + (unsigned char)png[i];
        return value;
    };
    return {number(16), number(20)};
}

TEST(RenderCommand, WithoutPovraySaysHowToInstallIt) {
    test::TempFolder folder;
    folder.Write("cube.dxf", Cube());
    int status = -1;
    // Pointing VANTOREL_POVRAY at a file that does not exist gives the case with no POV-Ray.
    const std::string output =
        Render(folder, "cube.dxf", status, "VANTOREL_POVRAY=" + folder.File("no-povray"));
    EXPECT_EQ(status, 1);
    EXPECT_EQ(output,
              "vantorel: POV-Ray 3.7 is not installed; install it with: sudo apt install povray\n");
    EXPECT_FALSE(folder.Has("cube.png"));
}

TEST(RenderCommand, PictureBesideTheDrawingAndReplacedOnlyWhenForced) {
    if (!HavePovray()) GTEST_SKIP() << "POV-Ray is not installed";
    test::TempFolder folder;
    folder.Write("cube.dxf", Cube());
    int status = -1;
    // The first render writes cube.png at 64 by 48. The second render, without --force, must fail
    // and leave those bytes alone. An explicit output name with --force writes picture.png, and a
    // last --force replaces cube.png.
    std::string output = Render(folder, "cube.dxf --width 64 --height 48", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Rendered cube.png (64 x 48)"), std::string::npos) << output;
    const std::string first = folder.Read("cube.png");
    EXPECT_EQ(PngSize(first), std::make_pair(64, 48));

    output = Render(folder, "cube.dxf --width 32 --height 24", status);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("cube.png exists; add --force to replace it"), std::string::npos)
        << output;
    EXPECT_EQ(folder.Read("cube.png"), first);

    output = Render(folder, "cube.dxf picture.png --force --width 32 --height 24", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(PngSize(folder.Read("picture.png")), std::make_pair(32, 24));
    output = Render(folder, "cube.dxf --force --width 32 --height 24", status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(PngSize(folder.Read("cube.png")), std::make_pair(32, 24));
    // Nothing of the render is left beside the drawing.
    EXPECT_FALSE(folder.Has("cube.pov"));
}

// --keep keeps the scene and the picture in the named subfolder, and the picture is also placed
// beside the drawing.
TEST(RenderCommand, KeptFolderHoldsAFramedAndLitScene) {
    if (!HavePovray()) GTEST_SKIP() << "POV-Ray is not installed";
    test::TempFolder folder;
    folder.Write("cube.dxf", Cube());
    int status = -1;
    const std::string output =
        Render(folder, "cube.dxf --keep kept --width 32 --height 24", status);
    ASSERT_EQ(status, 0) << output;
    const std::string scene = folder.Read("kept/cube.pov");
    EXPECT_NE(scene.find("camera {"), std::string::npos) << scene;
    EXPECT_NE(scene.find("light_source {"), std::string::npos) << scene;
    // The camera takes the picture's shape when not told otherwise.
    EXPECT_NE(scene.find("  right 32/24*x\r\n"), std::string::npos) << scene;
    EXPECT_TRUE(folder.Has("kept/cube.png"));
    EXPECT_TRUE(folder.Has("cube.png"));
}

TEST(RenderCommand, FailingRenderEndsWithPovraysLine) {
    test::TempFolder folder;
    folder.Write("cube.dxf", Cube());
    // This script stands in for POV-Ray. It prints a parse error and "Render failed" on stderr and
    // exits 1, and the command must report the parse error line.
    folder.Write("povray",
                 "#!/bin/sh\necho \"File 'cube.pov' line 9: Parse Error: Bad\" >&2\n"
                 "echo 'Render failed' >&2\nexit 1\n");
    // 0755 makes the script executable so the command can run it.
    chmod(folder.File("povray").c_str(), 0755);
    int status = -1;
    const std::string output =
        Render(folder, "cube.dxf", status, "VANTOREL_POVRAY=" + folder.File("povray"));
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("vantorel: POV-Ray failed: File 'cube.pov' line 9: Parse Error: Bad\n"),
              std::string::npos)
        << output;
    EXPECT_FALSE(folder.Has("cube.png"));
}

// On a terminal, the time POV-Ray spends reading the scene before its first
// pixel is said, and the percent follows in its place.
TEST(RenderCommand, TerminalSaysPovrayIsReadingTheScene) {
    test::TempFolder folder;
    folder.Write("cube.dxf", Cube());
    folder.Write("povray",
                 "#!/bin/sh\necho 'Rendered 3 of 100 pixels (3%)' >&2\n"
                 "echo 'Render failed' >&2\nexit 1\n");
    chmod(folder.File("povray").c_str(), 0755);
    // setenv changes the environment of the whole test process, so the old value is kept and
    // restored afterwards, or the variable is removed if it was unset.
    const char* old = std::getenv("VANTOREL_POVRAY");
    const std::string kept = old ? old : "";
    setenv("VANTOREL_POVRAY", folder.File("povray").c_str(), 1);
    RenderArguments arguments;
    arguments.drawing = folder.File("cube.dxf");
    arguments.options.chkAllGeometry = arguments.options.chkFrame = true;
    std::ostringstream out, err;
    // The call runs in process with true as the last argument, the terminal case this test is
    // about.
    const int status = RunRenderCommand(arguments, out, err, true);
    if (old) setenv("VANTOREL_POVRAY", kept.c_str(), 1);
    else unsetenv("VANTOREL_POVRAY");
    EXPECT_EQ(status, 1);
    const std::string shown = err.str();
    // "\r" returns to the start of the line and "\033[K" clears to its end, so each message
    // replaces the last one in place. The reading message must come before the percent.
    const std::size_t reading = shown.find("\rPOV-Ray is reading the scene...\033[K");
    const std::size_t percent = shown.find("\rRendering 3%\033[K");
    ASSERT_NE(reading, std::string::npos) << shown;
    ASSERT_NE(percent, std::string::npos) << shown;
    EXPECT_LT(reading, percent);
}

}  // namespace
}  // namespace vantorel
