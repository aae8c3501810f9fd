#pragma once
// Numbers written for the large meshes, whose vertex lists are most of
// what a conversion writes: the same texts as AppendNumberText, with a
// quick way for the numbers drawings hold.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantorel {

// Room the writers below need at their start: a little more than the
// longest text, as they copy in fixed sizes.
inline constexpr int kNumberTextRoom = 40;
inline constexpr int kIndexTextRoom = 16;

// Writes number texts. The numbers of one mesh tend to have as many
// decimals as one another; the writer tries the count of the last first.
class NumberTextWriter {
public:
    // Writes the number text of `Value` at `At` and returns its end.
    char* Write(char* At, double Value);

private:
    int lastDecimals_ = 0;
};

// Writes the decimal digits of `Value` at `At` and returns their end.
char* WriteIndexText(char* At, std::uint32_t Value);

}  // namespace vantorel
