#pragma once
// What `vantorel info` tells about a drawing, kept apart from the command
// line so that the window and the tests use the same texts.

#include <cstdint>
#include <iosfwd>
#include <string>

#include "reader/DxfDocument.h"

namespace vantorel {

// The status line after a read: "152 entities read (return code 0)".
std::string ReadStatusText(std::int32_t entityCount, std::int16_t returnCode);

// The DXF version, the numbers of layers and blocks, and the entities of the
// ENTITIES section by type, one item a line.
std::string DescribeDrawing(const DxfDocument& document);

// Reads the drawing at `path`, prints the status line and the summary to
// `out` and, when the read was not clean, the reason to `err`. Returns the
// process exit status: 0 for a clean read, 1 otherwise.
int RunInfoCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vantorel
