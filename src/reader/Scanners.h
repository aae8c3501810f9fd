#pragma once
// The two tokenizers. Each walks the file buffer once and hands every pair to
// a DrawingBuilder; both leave the value texts in the store.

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

// The file buffer holds `size` bytes followed by at least kScanPadding bytes
// the scanner may overwrite.
inline constexpr std::size_t kScanPadding = 128;

// `progressBase` is the work already reported before the scan starts.
ScanResult ScanAscii(DrawingStore& store, std::size_t size, ProgressReporter& progress,
                     std::size_t progressBase);
ScanResult ScanBinary(DrawingStore& store, std::size_t size, ProgressReporter& progress,
                      std::size_t progressBase);

}  // namespace vantorel::detail
