#pragma once
// The two tokenizers. Each walks the drawing's bytes once, never writing to
// them, and hands every pair to a DrawingBuilder; both leave the value texts
// in the store: an ASCII drawing's are its own bytes, which must then live as
// long as the store.

#include <cstddef>
#include <cstdint>
#include <string>

#include "reader/DrawingStore.h"
#include "reader/Progress.h"

namespace vantorel::detail {

struct ScanResult {
    std::int16_t code = 0;  // a ReadCode
    std::string message;
};

inline constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";  // and a NUL
inline constexpr std::size_t kBinarySentinelSize = 22;

// `progressBase` is the work already reported before the scan starts.
ScanResult ScanAscii(DrawingStore& store, const char* data, std::size_t size,
                     ProgressReporter& progress, std::size_t progressBase);
ScanResult ScanBinary(DrawingStore& store, const char* data, std::size_t size,
                      ProgressReporter& progress, std::size_t progressBase);

}  // namespace vantorel::detail
