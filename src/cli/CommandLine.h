#pragma once
// The one executable's command line: with a subcommand it works headless
// and never needs a display; without one it hands over to the window.

#include <functional>
#include <string>

namespace vantorel {

// Opens the window, reading `Drawing` first unless it is empty, and runs it
// until it closes; returns the exit status.
using WindowStarter = std::function<int(int argc, char** argv, const std::string& Drawing)>;

// Parses the command line and runs the command it names. Without a command
// it calls `StartWindow`, or prints the help when there is none. Returns the
// process exit status: 2 for a call it does not understand.
int RunCommandLine(int argc, char** argv, const WindowStarter& StartWindow);

}  // namespace vantorel
