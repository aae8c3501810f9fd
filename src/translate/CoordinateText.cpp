#include "translate/CoordinateText.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

// Every power of ten a double holds exactly that fifteen digits need.
constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

char* Copy(char* at, const std::string& text) {
    std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int DigitCount(std::uint64_t value) {
    int count = 1;
    for (std::uint64_t limit = 10; value >= limit && count < 19; limit *= 10) ++count;
    return count;
}

// Writes the `count` decimal digits of `value` so that they end at `end`,
// last digits first, two at a time.
template <class Unsigned>
void WriteDigitsBefore(char* end, Unsigned value, int count) {
    for (; count >= 2; count -= 2) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (count == 1) *--end = static_cast<char>('0' + value % 10);
}

// `whole` with `decimals` of its digits after the point, at `at`.
char* WriteDecimal(char* at, std::uint64_t whole, int decimals) {
    const int count = DigitCount(whole);
    if (count <= decimals) {
        // 0.000ddd: the text's first digit comes after the point.
        *at++ = '0';
        *at++ = '.';
        for (int k = count; k < decimals; ++k) *at++ = '0';
        WriteDigitsBefore(at + count, whole, count);
        return at + count;
    }
    if (decimals == 0) {
        WriteDigitsBefore(at + count, whole, count);
        return at + count;
    }
    // The decimals, the point, then the whole part, from the end.
    char* end = at + count + 1;
    const auto scale = static_cast<std::uint64_t>(kPowers[decimals]);
    WriteDigitsBefore(end, whole % scale, decimals);
    end[-decimals - 1] = '.';
    WriteDigitsBefore(end - decimals - 1, whole / scale, count - decimals);
    return end;
}

// The whole number that `magnitude` times 10^decimals stands for, when
// that divided back is `magnitude`; 0 otherwise.
std::uint64_t WholeFor(double magnitude, int decimals) {
    const double scaled = magnitude * kPowers[decimals];
    if (scaled >= 1e15) return 0;
    // Scaled lies within a hair of the whole number it stands for.
    const auto whole = static_cast<std::uint64_t>(scaled + 0.5);
    return static_cast<double>(whole) / kPowers[decimals] == magnitude ? whole : 0;
}

}  // namespace

char* NumberTextWriter::Write(char* At, double Value) {
    if (Value == 0) {
        *At = '0';
        return At + 1;
    }
    // Numbers that came from a decimal text of up to fifteen digits are that
    // decimal again: the fewest decimals whose whole number, divided back,
    // is Value. Such a decimal is also what rounding Value to fifteen digits
    // gives, the fifteen-digit step being wider than the double's own for
    // normal numbers. Others go the long way.
    const double magnitude = std::abs(Value);
    if (!(magnitude >= 1e-4 && magnitude < 1e15)) return Copy(At, NumberText(Value));
    // The last count of decimals is the fewest when its last digit is not 0:
    // one decimal fewer would have given a tenth of the same whole number.
    int decimals = lastDecimals_;
    std::uint64_t whole = WholeFor(magnitude, decimals);
    if (whole == 0 || (whole % 10 == 0 && decimals > 0)) {
        for (decimals = 0; decimals <= 15; ++decimals)
            if ((whole = WholeFor(magnitude, decimals)) != 0 ||
                magnitude * kPowers[decimals] >= 1e15)
                break;
        if (whole == 0) return Copy(At, NumberText(Value));
        lastDecimals_ = decimals;
    }
    if (Value < 0) *At++ = '-';
    return WriteDecimal(At, whole, decimals);
}

char* WriteIndexText(char* At, std::uint32_t Value) {
    int count = 1;
    for (std::uint32_t limit = 10; count < 10 && Value >= limit; limit *= 10) ++count;
    WriteDigitsBefore(At + count, Value, count);
    return At + count;
}

}  // namespace vantorel
