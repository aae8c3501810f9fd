#include "reader/ValueText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace vantorel {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Digits and exponent of `value` rounded to `digits` significant digits:
// the mantissa without point or trailing zeros, and the decimal exponent of
// its first digit.
struct Decimal {
    char digits[24];
    int count = 0;
    int exponent = 0;
    bool negative = false;
};

// A 128-bit number as two halves, for the exact products below.
struct Wide {
    std::uint64_t high = 0, low = 0;
    bool operator>(const Wide& other) const {
        return high != other.high ? high > other.high : low > other.low;
    }
    bool operator==(const Wide& other) const = default;
};

Wide Multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow;
    const std::uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {aHigh * bHigh + (lh >> 32) + (hl >> 32) + (middle >> 32),
            (middle << 32) | (ll & 0xFFFFFFFFu)};
}

// `value` rounded to `digits` significant digits by integer arithmetic, for
// the magnitudes most numbers written have: false outside them. The value is
// m / 2^shift exactly, so m * 10^power / 2^shift is the scaled value exactly,
// and its rounding, ties to even, is the library's.
bool FastDecimal(double value, int digits, Decimal& d) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
    static constexpr std::uint64_t kPowers[] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};
    // A normal double is its 52 fraction bits with a leading 1, times 2 to its
    // biased exponent less 1075.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    const std::uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int shift = 52 - binaryExponent;  // from 3 to 69 in this range
    const std::uint64_t low = kPowers[digits - 1], high = kPowers[digits];
    // floor(binaryExponent * log10(2)): the decimal exponent or one less.
    int exponent = (binaryExponent * 78913) >> 18;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int power = digits - 1 - exponent;
        if (power < 0 || power > 19) return false;
        const Wide scaled = Multiply(m, kPowers[power]);
        // The quotient and remainder of scaled / 2^shift, and half the divisor.
        std::uint64_t q;
        Wide rest, half;
        if (shift < 64) {
            q = (scaled.high << (64 - shift)) | (scaled.low >> shift);
            rest = {0, scaled.low & ((1ull << shift) - 1)};
            half = {0, 1ull << (shift - 1)};
        } else {
            q = scaled.high >> (shift - 64);
            rest = {scaled.high & ((1ull << (shift - 64)) - 1), scaled.low};
            half = shift == 64 ? Wide{0, 1ull << 63} : Wide{1ull << (shift - 65), 0};
        }
        // The first guess of the exponent may be one too small.
        if (q >= high) {
            ++exponent;
            continue;
        }
        if (q < low) {
            --exponent;
            continue;
        }
        if (rest > half || (rest == half && (q & 1))) ++q;
        if (q == high) {  // 9.99...95 and up round to 10
            q = low;
            ++exponent;
        }
        // q has exactly `digits` digits; they are made two at a time.
        static constexpr auto kPairs = [] {
            std::array<char, 200> pairs{};
            for (int i = 0; i < 100; ++i) {
                pairs[2 * i] = static_cast<char>('0' + i / 10);
                pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
            }
            return pairs;
        }();
        int at = digits;
        for (; at >= 2; at -= 2, q /= 100)
            std::memcpy(d.digits + at - 2, &kPairs[2 * (q % 100)], 2);
        if (at == 1) d.digits[0] = static_cast<char>('0' + q);
        d.count = digits;
        while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
        d.exponent = exponent;
        d.negative = value < 0;
        return true;
    }
    return false;
}

Decimal ToDecimal(double value, int digits) {
    if (Decimal d; FastDecimal(value, digits, d)) return d;
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, digits - 1);
    Decimal d;
    const char* p = buffer;
    if (*p == '-') {
        d.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p)
        if (IsDigit(*p)) d.digits[d.count++] = *p;
    while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
    std::from_chars(p + 1 + (p[1] == '+'), result.ptr, d.exponent);
    return d;
}

// Writes `d` in plain or E notation; `leadingZero` decides between "0.5"
// and ".5". The text is made in a buffer and appended at once.
void AppendDecimal(std::string& out, const Decimal& d, int maxExponent, bool leadingZero) {
    char text[64];
    char* p = text;
    const auto copy = [&p](const char* from, int count) {
        std::memcpy(p, from, static_cast<std::size_t>(count));
        p += count;
    };
    if (d.exponent < -4 || d.exponent >= maxExponent) {
        *p++ = d.digits[0];
        if (d.count > 1) {
            *p++ = '.';
            copy(d.digits + 1, d.count - 1);
        }
        int e = d.exponent;
        *p++ = 'E';
        *p++ = e < 0 ? '-' : '+';
        if (e < 0) e = -e;
        if (e < 10) *p++ = '0';
        p = std::to_chars(p, text + sizeof text, e).ptr;
    } else if (d.exponent < 0) {
        if (leadingZero) *p++ = '0';
        *p++ = '.';
        for (int i = -d.exponent - 1; i > 0; --i) *p++ = '0';
        copy(d.digits, d.count);
    } else {
        const int whole = d.exponent + 1;
        if (d.count <= whole) {
            copy(d.digits, d.count);
            for (int i = whole - d.count; i > 0; --i) *p++ = '0';
        } else {
            copy(d.digits, whole);
            *p++ = '.';
            copy(d.digits + whole, d.count - whole);
        }
    }
    out.append(text, static_cast<std::size_t>(p - text));
}

// The decimal exponent a number text would have, to tell an overflow from an
// underflow when std::from_chars reports a value out of range.
bool IsTooSmall(std::string_view text) {
    long long leadingZeros = 0, wholeDigits = 0, exponent = 0;
    std::size_t i = 0;
    bool sawNonZero = false;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (text[i] != '0') sawNonZero = true;
        if (sawNonZero) ++wholeDigits;
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i) {
            if (sawNonZero) continue;
            if (text[i] == '0') ++leadingZeros;
            else sawNonZero = true;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        for (; i < text.size() && IsDigit(text[i]) && exponent < 100000; ++i)
            exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    long long magnitude = wholeDigits > 0 ? wholeDigits + exponent : exponent - leadingZeros;
    return magnitude <= 0;
}

// Parses an unsigned decimal number at the start of `text`. Returns the
// value and how many characters it used; 0 characters when there is none.
struct Parsed {
    double value = 0;
    std::size_t used = 0;
    bool overflow = false;  // too large for a double; value is then the largest double
};

Parsed ParseUnsigned(std::string_view text) {
    Parsed parsed;
    if (text.empty() || !(IsDigit(text[0]) || text[0] == '.')) return parsed;
    const char* begin = text.data();
    auto result = std::from_chars(begin, begin + text.size(), parsed.value);
    if (result.ec == std::errc::invalid_argument) return parsed;
    parsed.used = static_cast<std::size_t>(result.ptr - begin);
    if (result.ec == std::errc::result_out_of_range) {
        parsed.overflow = !IsTooSmall(text.substr(0, parsed.used));
        parsed.value = parsed.overflow ? std::numeric_limits<double>::max() : 0.0;
    }
    return parsed;
}

std::optional<double> Round(std::string_view text) {
    std::optional<double> value = StrictNumberValue(text);
    if (!value) return std::nullopt;
    double whole = std::floor(*value);
    double fraction = *value - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return whole;
}

template <class Int>
std::optional<Int> RoundedInteger(std::string_view text) {
    std::optional<double> value = Round(text);
    if (!value || *value < std::numeric_limits<Int>::min() ||
        *value > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(*value);
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

void AppendNumberText(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append(std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf");
        return;
    }
    if (value == 0.0) {
        out.push_back('0');
        return;
    }
    // Whole numbers below 10^15 are their digits.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        char text[24];
        out.append(text,
                   std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value)).ptr);
        return;
    }
    Decimal d = ToDecimal(value, 15);
    if (d.negative) out.push_back('-');
    AppendDecimal(out, d, 15, true);
}

std::string NumberText(double value) {
    std::string text;
    AppendNumberText(text, value);
    return text;
}

std::string SinglePrintText(float value) {
    std::string text;
    if (value == 0.0f || !std::isfinite(value)) return " 0 ";
    Decimal d = ToDecimal(static_cast<double>(value), 7);
    text.push_back(d.negative ? '-' : ' ');
    AppendDecimal(text, d, 7, false);
    text.push_back(' ');
    return text;
}

double LeadingNumberValue(std::string_view text) {
    // Blanks count for nothing anywhere in the text, so "1 2" is 12.
    std::string compact;
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) {
        compact.reserve(text.size());
        for (char c : text)
            if (!IsSpace(c)) compact.push_back(c);
        text = compact;
    }
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    double value = ParseUnsigned(text).value;
    return negative ? -value : value;
}

// The value of a number text by Clinger's fast path, the case of nearly
// every number a drawing holds; nothing when the path does not apply.
// `wellFormed` says whether the text has the form of a number text at all.
static std::optional<double> QuickNumberValue(std::string_view text, bool& wellFormed) {
    // Every number of every entity passes here, so the form is checked in
    // one pass that also gathers the digits. Digits that make a whole number of
    // at most 2^53, scaled by a power of ten up to 22, are exact as doubles
    // on both sides of one multiplication or division, which therefore
    // rounds correctly (Clinger's fast path); other numbers go to
    // std::from_chars.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    wellFormed = false;
    if (p == end) return std::nullopt;
    const bool negative = *p == '-';
    p += (*p == '-') | (*p == '+');
    std::uint64_t digits = 0;  // wraps past 19 digits, when it is not used
    const char* const whole = p;
    while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    std::ptrdiff_t count = p - whole, exponent = 0;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        exponent = fraction - p;
        count -= exponent;
    }
    if (count == 0) return std::nullopt;
    if (p != end) {
        if (*p != 'e' && *p != 'E') return std::nullopt;
        ++p;
        bool negativeExponent = false;
        if (p != end && (*p == '-' || *p == '+')) negativeExponent = *p++ == '-';
        if (p == end || !IsDigit(*p)) return std::nullopt;
        std::ptrdiff_t written = 0;
        for (; p != end && IsDigit(*p); ++p)
            if (written < 100000) written = written * 10 + (*p - '0');
        if (p != end) return std::nullopt;
        exponent += negativeExponent ? -written : written;
    }
    wellFormed = true;
    if (count <= 19 && digits <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double value = static_cast<double>(digits);
        const double scaled = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
        return negative ? -scaled : scaled;
    }
    return std::nullopt;
}

std::optional<double> StrictNumberValue(std::string_view text) {
    text = Trim(text);
    bool wellFormed = false;
    if (const std::optional<double> quick = QuickNumberValue(text, wellFormed)) return quick;
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    Parsed parsed = ParseUnsigned(text);
    if (parsed.used == 0 || parsed.used != text.size() || parsed.overflow) return std::nullopt;
    return negative ? -parsed.value : parsed.value;
}

std::optional<double> NumberTextValue(std::string_view text) {
    bool wellFormed = false;
    if (const std::optional<double> quick = QuickNumberValue(text, wellFormed)) return quick;
    if (!wellFormed) return std::nullopt;
    return StrictNumberValue(text);
}

std::optional<std::int16_t> IntegerValue16(std::string_view text) {
    return RoundedInteger<std::int16_t>(text);
}

std::optional<std::int32_t> IntegerValue32(std::string_view text) {
    return RoundedInteger<std::int32_t>(text);
}

std::optional<bool> BooleanValue(std::string_view text) {
    if (std::optional<double> number = StrictNumberValue(text)) return *number != 0.0;
    text = Trim(text);
    if (EqualsNoCase(text, "true")) return true;
    if (EqualsNoCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace vantorel
