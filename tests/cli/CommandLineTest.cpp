// The one executable's command line: which command a call runs, and a
// drawing named without a command opens in the window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

struct Call {
    int status = -1;
    bool window = false;
    std::string drawing;  // what the window was given
};

// Prepends "vantorel" as argv[0] and ends argv with a null pointer, as a C main expects; argv
// points into the by-value `arguments`, which outlives the call. The window callback records the
// drawing and returns 7, so a status of 7 shows the window's result was passed through.
Call Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vantorel");
    std::vector<char*> argv;
    // A non-const reference is needed here: data() yields the char* that argv holds only on a
    // non-const string.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    Call call;
    call.status = RunCommandLine(static_cast<int>(arguments.size()), argv.data(),
                                 [&call](int, char**, const std::string& Drawing) {
                                     call.window = true;
                                     call.drawing = Drawing;
                                     return 7;
                                 });
    return call;
}

TEST(CommandLine, ADrawingAloneOpensTheWindowWithIt) {
    Call call = Start({"plan.dxf"});
    EXPECT_TRUE(call.window);
    EXPECT_EQ(call.drawing, "plan.dxf");
    EXPECT_EQ(call.status, 7);
    // No arguments at all still open the window, with an empty drawing.
    call = Start({});
    EXPECT_TRUE(call.window);
    EXPECT_EQ(call.drawing, "");
    // A command is no drawing.
    call = Start({"info", "/nonexistent/plan.dxf"});
    EXPECT_FALSE(call.window);
    EXPECT_EQ(call.status, 1);
    // Two drawings and no command are refused with status 2 instead of opening either.
    call = Start({"plan.dxf", "other.dxf"});
    EXPECT_FALSE(call.window);
    EXPECT_EQ(call.status, 2);
}

TEST(CommandLine, SmoothingTakesAnAngleAndAllGeometry) {
    const test::TempFolder folder;
    const std::string house = VANTOREL_SOURCE_DIR "/examples/house.dxf";
    const std::string scene = folder.File("house.pov");
    // Each case gives the arguments, the expected exit status, and whether the objects file should
    // hold smoothed normals.
    const struct {
        std::vector<std::string> arguments;
        int status;
        bool normals;
    } cases[] = {
        {{"convert", "--all-geometry", "--no-pov", house, scene}, 0, false},
        {{"convert", "--all-geometry", "--smooth", "30", "--no-pov", house, scene}, 0, true},
        {{"convert", "--complete", "--smooth=179.5", "--no-pov", house, scene}, 0, true},
        // Without all 3D geometry there is no surface to smooth.
        {{"convert", "--smooth", "30", "--no-pov", house, scene}, 2, false},
        {{"convert", "--complete", "--smooth", "0", "--no-pov", house, scene}, 2, false},
        {{"convert", "--complete", "--smooth", "181", "--no-pov", house, scene}, 2, false},
        {{"convert", "--complete", "--smooth", "flat", "--no-pov", house, scene}, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[2] + " " + c.arguments[3]);
        // Removing house.inc first means a file found afterwards was written by this case alone,
        // so a refused case must leave none.
        std::filesystem::remove(folder.File("house.inc"));
        EXPECT_EQ(Start(c.arguments).status, c.status);
        EXPECT_EQ(folder.Has("house.inc"), c.status == 0);
        // Smoothing is judged only by whether "normal_vectors" appears in the written objects
        // file.
        if (c.status == 0) {
            EXPECT_EQ(folder.Read("house.inc").find("normal_vectors") != std::string::npos,
                      c.normals);
        }
    }
}

}  // namespace
}  // namespace vantorel
