#pragma once
// The desktop program: the main window and its event loop.

#include <string>

namespace vantorel {

// Opens the main window, reads `Drawing` into it unless that is empty, and
// runs until it is closed; returns the exit status. Without a display it
// says so on stderr and returns 1.
int RunWindow(int argc, char** argv, const std::string& Drawing);

}  // namespace vantorel
