#pragma once
// How numbers become text and texts become numbers, the same on every
// machine: nothing here consults the process locale, so a user whose system
// writes a decimal comma gets the same bytes as everyone else.

#include <cstdint>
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

// A number (true unless 0), or the words True and False in any letter case.
std::optional<bool> BooleanValue(std::string_view text);

}  // namespace vantorel
