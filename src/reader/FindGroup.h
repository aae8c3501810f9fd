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

// The position in `Chain` of the marker (group 100) that opens the entity's
// own part, the first marker that is not AcDbEntity; 0 when there is none,
// as in drawings older than subclass markers. The AcDbEntity part may hold
// codes the entity's own part uses again for something else (proxy
// graphics give their byte count in a 92, which a MESH uses for its vertex
// count), so a branch that reads such a code starts its lookup here.
std::int32_t OwnGroupsStart(const DxfGroup& Chain);

}  // namespace vantorel
