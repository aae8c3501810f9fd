// The one executable: the command line, which opens the window when no
// command is given.

#include "cli/CommandLine.h"
#include "gui/GuiApp.h"

int main(int argc, char** argv) {
    return vantorel::RunCommandLine(argc, argv, vantorel::RunWindow);
}
