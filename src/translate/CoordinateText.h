#pragma once
// Numbers read and written for the large meshes, whose vertex lists are
// most of what a conversion reads and writes: the same results as
// StrictNumberValue and AppendNumberText, with quick ways for the plain
// texts drawings hold.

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

// StrictNumberValue of `Text`. Plain decimals of up to fifteen digits are
// read here: their digits as a whole number divided by a power of ten that
// a double holds exactly is the correctly rounded value, as the long way
// gives it.
std::optional<double> DecimalValue(std::string_view Text);
// The same as a flag and the value in `Value`, which a caller reading
// millions of numbers gets without a stall.
bool ReadDecimal(std::string_view Text, double& Value);

// Writes the decimal digits of `Value` at `At` and returns their end.
char* WriteIndexText(char* At, std::uint32_t Value);

}  // namespace vantorel
