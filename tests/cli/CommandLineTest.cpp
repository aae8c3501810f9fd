// The one executable's command line: which command a call runs, and a
// drawing named without a command opens in the window.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace vantorel {
namespace {

struct Call {
    int status = -1;
    bool window = false;
    std::string drawing;  // what the window was given
};

Call Start(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "vantorel");
    std::vector<char*> argv;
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
    call = Start({});
    EXPECT_TRUE(call.window);
    EXPECT_EQ(call.drawing, "");
    // A command is no drawing.
    call = Start({"info", "/nonexistent/plan.dxf"});
    EXPECT_FALSE(call.window);
    EXPECT_EQ(call.status, 1);
    call = Start({"plan.dxf", "other.dxf"});
    EXPECT_FALSE(call.window);
    EXPECT_EQ(call.status, 2);
}

}  // namespace
}  // namespace vantorel
