#pragma once
// What `vantorel info` tells about a drawing, kept apart from the command
// line so that the window and the tests use the same texts.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "convert/Convert.h"
#include "reader/DxfDocument.h"

namespace vantorel {

// The DXF version, the numbers of layers and blocks, and the entities of the
// ENTITIES section by type, one item a line.
std::string DescribeDrawing(const DxfDocument& document);

// Reads the drawing at `path`, prints the status line and the summary to
// `out` and, when the read was not clean, the reason to `err`. Returns the
// process exit status: 0 for a clean read, 1 otherwise.
int RunInfoCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vantorel
