#include "reader/ValueText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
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

Decimal ToDecimal(double value, int digits) {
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
// and ".5".
void AppendDecimal(std::string& out, const Decimal& d, int maxExponent, bool leadingZero) {
    if (d.exponent < -4 || d.exponent >= maxExponent) {
        out.push_back(d.digits[0]);
        if (d.count > 1) {
            out.push_back('.');
            out.append(d.digits + 1, d.count - 1);
        }
        int e = d.exponent;
        out.push_back('E');
        out.push_back(e < 0 ? '-' : '+');
        if (e < 0) e = -e;
        if (e < 10) out.push_back('0');
        char buffer[8];
        auto r = std::to_chars(buffer, buffer + sizeof buffer, e);
        out.append(buffer, r.ptr);
    } else if (d.exponent < 0) {
        if (leadingZero) out.push_back('0');
        out.push_back('.');
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out.append(d.digits, d.count);
    } else {
        int whole = d.exponent + 1;
        if (d.count <= whole) {
            out.append(d.digits, d.count);
            out.append(static_cast<std::size_t>(whole - d.count), '0');
        } else {
            out.append(d.digits, whole);
            out.push_back('.');
            out.append(d.digits + whole, d.count - whole);
        }
    }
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

std::optional<double> StrictNumberValue(std::string_view text) {
    text = Trim(text);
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
    // Every corner of every face passes here, so the form is checked in one
    // pass that also gathers the digits. Digits that make a whole number of
    // at most 2^53, scaled by a power of ten up to 22, are exact as doubles
    // on both sides of one multiplication or division, which therefore
    // rounds correctly (Clinger's fast path); other numbers go to
    // std::from_chars.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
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
    if (count <= 19 && digits <= (std::uint64_t{1} << 53) && exponent >= -22 && exponent <= 22) {
        const double value = static_cast<double>(digits);
        const double scaled = exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
        return negative ? -scaled : scaled;
    }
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
