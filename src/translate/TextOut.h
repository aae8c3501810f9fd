#pragma once
// Small helpers the translator's branches share to build entity text.

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/FindGroup.h"

namespace vantorel::detail {

inline constexpr char kLineBreak = '\r';  // between the lines of one entity

inline void Blanks(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

// The value of the first pair with `code` at or after position `skip`.
inline std::string_view Value(const DxfGroup& chain, std::int16_t code, std::int32_t skip = 0) {
    std::int32_t position = 0;
    return FindGroup(chain, code, skip, position);
}

// A point of the drawing written as POV-Ray reads it: x, z, y, so the
// drawing's height axis becomes POV-Ray's y axis.
inline void AppendXzy(std::string& out, std::string_view x, std::string_view y,
                      std::string_view z) {
    out += x;
    out += ", ";
    out += z;
    out += ", ";
    out += y;
}

}  // namespace vantorel::detail
