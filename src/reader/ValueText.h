#pragma once
// How numbers become text and texts become numbers, the same on every
// machine: nothing here consults the process locale, so a user whose system
// writes a decimal comma gets the same bytes as everyone else.

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vantorel {

// The number text of POV-Ray output and the dialog's lists: at most 15
// significant digits, no trailing zeros, a zero before the point below 1,
// and E notation (1E-05, 1.5E+20) when the decimal exponent is below -4 or
// at least 15. A negative zero is written "0".
std::string NumberText(double value);
void AppendNumberText(std::string& out, double value);

// Room the writers below need at `At`: a little more than the longest
// text, as they copy in fixed sizes.
inline constexpr int kNumberTextRoom = 40;
inline constexpr int kIndexTextRoom = 16;

// Writes the number text of `Value` at `At` and returns its end: the way to
// write many numbers into one buffer.
char* WriteNumberText(char* At, double Value);

// The plain decimals drawings hold, an optional sign, digits and a point
// (at most 15 digits, and not below 10^-4): gives the value as
// StrictNumberValue does and, in `Places`, the count of decimals its number
// text has; false, nothing given, for any other text.
bool PlainDecimalValue(std::string_view Text, double& Value, int& Places);
// The same where at least 24 bytes may be read at `At`, for decimals of at
// most seven digits before and after the point: returns the end of the
// number, or null when it is none of those (such a text is left to the
// long way).
const char* LeadingPlainDecimal(const char* At, double& Value, int& Places);
// Writes what WriteNumberText writes for a value PlainDecimalValue gave,
// given the places it gave, the cheaper way: the digits of the value times
// 10^Places, with the point put back.
char* WriteDecimalText(char* At, double Value, int Places);
// Writes the decimal digits of `Value` at `At` and returns their end.
char* WriteIndexText(char* At, std::uint32_t Value);

// The print form of a single-precision number used for colour components:
// a blank (or a minus sign), at most 7 significant digits with no zero
// before the point, and a closing blank: " .5019608 ", " 1 ", " 0 ".
std::string SinglePrintText(float value);

// The number a text begins with, blanks ignored; 0 when it begins with none.
// Never fails: a number too large for a double gives the largest double.
double LeadingNumberValue(std::string_view text);

// The text must hold a number and nothing else (blanks around it aside).
std::optional<double> StrictNumberValue(std::string_view text);

// A value text that may be copied into POV-Ray text where a number belongs:
// an optional sign, digits with an optional point, an optional exponent and
// nothing else, not even blanks, of a size a double can hold. Gives the
// double the text stands for; nothing for any other text.
std::optional<double> NumberTextValue(std::string_view text);
inline bool IsNumberText(std::string_view text) { return NumberTextValue(text).has_value(); }

// A number rounded to the nearest whole number, an exact half to the even
// neighbour, that must fit the width.
std::optional<std::int16_t> IntegerValue16(std::string_view text);
std::optional<std::int32_t> IntegerValue32(std::string_view text);

// The quick case of the two above, the form nearly every whole number in a
// drawing has: an optional minus and one to nine digits, nothing else. False,
// with `value` untouched, for any other text (which may still be a number).
bool PlainWholeValue(std::string_view text, std::int32_t& value);

namespace detail {

constexpr std::uint64_t kByteOnes = 0x0101010101010101u;

// The eight bytes at `at` as a word, the first in the lowest byte, each
// less '0' (so that digits become 0 to 9).
[[gnu::always_inline]] inline std::uint64_t DigitWord(const char* at) {
    std::uint64_t bytes;
    std::memcpy(&bytes, at, 8);
    if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
    return bytes ^ 0x30 * kByteOnes;
}

// How many digits begin a DigitWord, 8 when all do: a byte is none when it
// is 10 or more, seen in its high bit after adding 0x76 to its low seven
// bits (no carry between bytes) or in its own high bit.
[[gnu::always_inline]] inline int LeadingDigitCount(std::uint64_t word) {
    const std::uint64_t other =
        (((word & 0x7F * kByteOnes) + 0x76 * kByteOnes) | word) & 0x80 * kByteOnes;
    return std::countr_zero(other) / 8;
}

// The number the first `count` (1 to 8) bytes of a DigitWord make when they
// are digits: moved up to the last bytes, zeros before them, then put
// together in pairs, fours and the eight by multiplications.
[[gnu::always_inline]] inline std::uint64_t LeadingDigitsValue(std::uint64_t word, int count) {
    std::uint64_t v = word << (8 * (8 - count));
    v = v * 10 + (v >> 8);
    return ((v & 0x000000FF000000FFu) * (100 + (std::uint64_t{1000000} << 32)) +
            ((v >> 16) & 0x000000FF000000FFu) * (1 + (std::uint64_t{10000} << 32))) >>
           32;
}

}  // namespace detail

// The optional minus and one to seven digits at `At`, where at least 16
// bytes may be read, as a number; returns the end of the digits, or null
// when there are none or more than seven (such a text is left to the long
// way). Inline, without a branch on the count: the reader's whole numbers
// (flags, counts, indices) pass here by the million.
[[gnu::always_inline]] inline const char* LeadingPlainWhole(const char* At, std::int32_t& Value) {
    const bool negative = *At == '-';
    const char* const digits = At + negative;
    const std::uint64_t word = detail::DigitWord(digits);
    const int count = detail::LeadingDigitCount(word);
    if (count == 0 || count == 8) return nullptr;
    const auto whole = static_cast<std::int32_t>(detail::LeadingDigitsValue(word, count));
    Value = negative ? -whole : whole;
    return digits + count;
}

// A number (true unless 0), or the words True and False in any letter case.
std::optional<bool> BooleanValue(std::string_view text);

}  // namespace vantorel
