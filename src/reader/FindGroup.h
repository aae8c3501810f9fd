#pragma once
#include <cstdint>
#include <string_view>

#include "reader/DxfDocument.h"

namespace vantorel {

// The value of the first pair with group code `Code` at or after position
// `Skip` of `Chain` (positions count from 0 at `Chain`). `Position` receives
// the position of that pair, or 0 when there is none. When `Chain` is none
// the result is empty and `Position` keeps its value. A `Skip` at or past the
// end of the chain finds nothing; a negative one counts as 0.
std::string_view FindGroup(const DxfGroup& Chain, std::int16_t Code, std::int32_t Skip,
                           std::int32_t& Position);

}  // namespace vantorel
