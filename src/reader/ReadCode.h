#pragma once
#include <cstdint>

namespace vantorel {

// Return codes of DxfDocument::ReadFile.
enum ReadCode : std::int16_t {
    kReadOk = 0,          // the file was read whole
    kReadCannotOpen = 1,  // missing, a folder, unreadable, or too large to hold
    kReadNotDxf = 2,      // empty, or it does not begin like a DXF file
    kReadDamaged = 3,     // a line or value that cannot be part of a DXF pair
    kReadCutShort = 4,    // the file ends before its EOF marker
};

}  // namespace vantorel
