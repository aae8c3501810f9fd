#include "reader/ValueText.h"

#include <bit>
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

// Number texts are made from the value rounded to a count of significant
// digits: those digits as one whole number of exactly that many digits,
// trailing zeros kept, and the decimal exponent of the first of them.
struct Rounded {
    std::uint64_t digits = 0;
    int exponent = 0;
};

constexpr std::uint64_t kPowers[] = {1ull,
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

// The powers of ten that are exact as doubles.
constexpr double kScales[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

__extension__ typedef unsigned __int128 Wide;

// `magnitude` (above 0) rounded to `Count` significant digits by integer
// arithmetic, for the magnitudes nearly every number written has: false
// outside them. The value is m / 2^shift exactly, so m * 10^power / 2^shift
// is the scaled value exactly, and its rounding, ties to even, is the
// library's.
template <int Count>
bool QuickRound(double magnitude, Rounded& rounded) {
    if (!(magnitude >= 1e-5 && magnitude < 1e15)) return false;
    // A normal double is its 52 fraction bits with a leading 1, times 2 to
    // its biased exponent less 1075.
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = static_cast<int>(bits >> 52) - 1023;
    const std::uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const int shift = 52 - binaryExponent;  // from 3 to 69 in this range
    constexpr std::uint64_t low = kPowers[Count - 1], high = kPowers[Count];
    // floor(binaryExponent * log10(2)) exactly in this range: the decimal
    // exponent, or one less when the value is past a power of ten.
    int exponent = (binaryExponent * 78913) >> 18;
    int power = Count - 1 - exponent;
    if (power < 0 || power > 19) return false;
    Wide scaled = static_cast<Wide>(m) * kPowers[power];
    // The quotient by 2^shift with one more bit: the half.
    auto halves = static_cast<std::uint64_t>(scaled >> (shift - 1));
    if (halves >= 2 * high) {
        ++exponent;
        if (--power < 0) return false;
        scaled = static_cast<Wide>(m) * kPowers[power];
        halves = static_cast<std::uint64_t>(scaled >> (shift - 1));
    }
    std::uint64_t q = halves >> 1;
    // Up from a half and more, but from a half exactly only when odd. The
    // bits below the half are all 0 when the product ends in as many 0 bits:
    // those of m and the power's of 10^power = 2^power * 5^power.
    const bool moreThanHalf = std::countr_zero(m) + power < shift - 1;
    q += halves & (q | moreThanHalf) & 1;
    if (q == high) {  // 9.99...95 and up round to 10
        q = low;
        ++exponent;
    }
    rounded = {q, exponent};
    return true;
}

// The same by the library, for the rest.
template <int Count>
Rounded RoundTo(double magnitude) {
    Rounded rounded;
    if (QuickRound<Count>(magnitude, rounded)) return rounded;
    char text[48];
    const char* const end =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, Count - 1)
            .ptr;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p)
        if (IsDigit(*p)) rounded.digits = rounded.digits * 10 + static_cast<unsigned>(*p - '0');
    std::from_chars(p + 1 + (p[1] == '+'), end, rounded.exponent);
    return rounded;
}

// The eight decimal digits of `value` (below 10^8) as the bytes of a word,
// the first digit in the lowest byte, each as its value 0 to 9: the two
// halves, their two pairs and the pairs' two digits are split side by side
// in the lanes of one 64-bit number (each division by a multiplication that
// is exact for the lane's range).
std::uint64_t EightDigits(std::uint32_t value) {
    std::uint64_t v = value / 10000 | static_cast<std::uint64_t>(value % 10000) << 32;
    std::uint64_t h = (v * 10486 >> 20) & 0x0000007F0000007Full;  // by 100
    v = (v - h * 100) << 16 | h;
    h = (v * 103 >> 10) & 0x000F000F000F000Full;  // by 10
    return (v - h * 10) << 8 | h;
}

constexpr std::uint64_t kZeros = 0x3030303030303030ull;

// Writes the bytes of `word` at `at`, its lowest first.
void StoreWord(char* at, std::uint64_t word) {
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    std::memcpy(at, &word, sizeof word);
}

void StoreWide(char* at, Wide text) {
    StoreWord(at, static_cast<std::uint64_t>(text));
    StoreWord(at + 8, static_cast<std::uint64_t>(text >> 64));
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

void WritePair(char* at, std::uint32_t pair) { std::memcpy(at, kDigitPairs + 2 * pair, 2); }

// The digits of a whole number.
template <class Unsigned>
char* WriteWhole(char* at, Unsigned value) {
    constexpr int kMost = std::numeric_limits<Unsigned>::digits10 + 1;
    int count = 1;
    for (Unsigned limit = 10; count < kMost && value >= limit; limit *= 10) ++count;
    char* const end = at + count;
    for (char* p = end; count >= 2; count -= 2, value /= 100) {
        p -= 2;
        WritePair(p, static_cast<std::uint32_t>(value % 100));
    }
    if (count == 1) *at = static_cast<char>('0' + value);
    return end;
}

// Writes the rounded digits without their trailing zeros: plainly, or in E
// notation (1E-05, 1.5E+20) when the exponent is below -4 or at least
// `MaxExponent`; `LeadingZero` chooses between "0.5" and ".5". The digits
// are the 16 bytes of one wide number, moved whole, so the room after `at`
// must be kNumberTextRoom; returns the end of the text.
template <int Count, int MaxExponent, bool LeadingZero>
char* WriteRounded(char* at, Rounded rounded) {
    static_assert(Count == 7 || Count == 15);
    // Sixteen digits: the fifteen (or seven) and zeros.
    std::uint64_t first, second = 0;
    if constexpr (Count == 15) {
        first = EightDigits(static_cast<std::uint32_t>(rounded.digits / 10000000));
        // Numbers from drawings seldom have more than eight digits.
        if (const auto last = static_cast<std::uint32_t>(rounded.digits % 10000000))
            second = EightDigits(last * 10);
    } else {
        first = EightDigits(static_cast<std::uint32_t>(rounded.digits * 10));
    }
    // The last digit that is not 0 is the highest byte that is not 0.
    const int significant =
        second != 0 ? 16 - std::countl_zero(second) / 8 : 8 - std::countl_zero(first) / 8;
    const Wide digits = (first + kZeros) | static_cast<Wide>(second + kZeros) << 64;
    const int e = rounded.exponent;
    if (e < -4 || e >= MaxExponent) {
        *at = static_cast<char>(digits);
        if (significant > 1) {
            at[1] = '.';
            StoreWide(at + 2, digits >> 8);
            at += significant + 1;
        } else {
            ++at;
        }
        *at++ = 'E';
        *at++ = e < 0 ? '-' : '+';
        auto written = static_cast<std::uint32_t>(e < 0 ? -e : e);
        if (written >= 100) {
            *at++ = static_cast<char>('0' + written / 100);
            written %= 100;
        }
        WritePair(at, written);
        return at + 2;
    }
    if (e < 0) {
        // 0.000ddd: the point, then -e - 1 zeros before the digits.
        std::memcpy(at, LeadingZero ? "0.000000" : ".0000000", 8);
        at += LeadingZero - e;
        StoreWide(at, digits);
        return at + significant;
    }
    const int whole = e + 1;
    StoreWide(at, digits);
    if (significant <= whole) return at + whole;
    // The point after the whole part, and the rest one place on.
    at[whole] = '.';
    StoreWide(at + whole + 1, digits >> (8 * whole));
    return at + significant + 1;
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
    if (std::int32_t plain = 0; PlainWholeValue(text, plain)) {
        if (plain < std::numeric_limits<Int>::min() || plain > std::numeric_limits<Int>::max())
            return std::nullopt;
        return static_cast<Int>(plain);
    }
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

char* WriteNumberText(char* At, double Value) {
    if (Value == 0) {
        *At = '0';
        return At + 1;
    }
    if (!std::isfinite(Value)) {
        const char* const word = std::isnan(Value) ? "NaN" : Value < 0 ? "-Inf" : "Inf";
        const std::size_t length = std::strlen(word);
        std::memcpy(At, word, length);
        return At + length;
    }
    if (Value < 0) *At++ = '-';
    const double magnitude = std::fabs(Value);
    // Whole numbers below 10^15 are their digits.
    if (magnitude < 1e15) {
        const auto whole = static_cast<std::int64_t>(magnitude);
        if (static_cast<double>(whole) == magnitude)
            return WriteWhole(At, static_cast<std::uint64_t>(whole));
    }
    return WriteRounded<15, 15, true>(At, RoundTo<15>(magnitude));
}

void AppendNumberText(std::string& out, double value) {
    char text[kNumberTextRoom];
    out.append(text, static_cast<std::size_t>(WriteNumberText(text, value) - text));
}

std::string NumberText(double value) {
    char text[kNumberTextRoom];
    return std::string(text, WriteNumberText(text, value));
}

char* WriteIndexText(char* At, std::uint32_t Value) { return WriteWhole(At, Value); }

std::string SinglePrintText(float value) {
    if (value == 0.0f || !std::isfinite(value)) return " 0 ";
    char text[kNumberTextRoom + 2];
    text[0] = value < 0 ? '-' : ' ';
    char* const end =
        WriteRounded<7, 7, false>(text + 1, RoundTo<7>(std::fabs(static_cast<double>(value))));
    *end = ' ';
    return std::string(text, end + 1);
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

// Eight digit characters, the first in the lowest byte, as a number; false
// when a byte is no digit.
[[gnu::always_inline]] static inline bool EightDigitsValue(std::uint64_t bytes,
                                                           std::uint64_t& value) {
    constexpr std::uint64_t kOnes = detail::kByteOnes;
    // A digit's high half is 3, and adding 6 to its low half does not carry.
    if (((bytes & 0xF0 * kOnes) | (((bytes + 0x06 * kOnes) & 0xF0 * kOnes) >> 4)) != 0x33 * kOnes)
        return false;
    value = detail::LeadingDigitsValue(bytes - 0x30 * kOnes, 8);
    return true;
}

// The `count` digits at `p` (1 to 16 of them, all inside the text) as a
// number; false when a byte is no digit. Runs of four and more are read a
// word at a time, the bytes of a short run put after '0's.
[[gnu::always_inline]] static inline bool DigitRunValue(const char* p, std::size_t count,
                                                        std::uint64_t& value) {
    std::uint64_t high = 0, scale = 1;
    if constexpr (std::endian::native == std::endian::little) {
        auto word = [](const char* at, std::size_t n) {  // 4 <= n <= 8
            std::uint32_t first, last;
            std::memcpy(&first, at, 4);
            std::memcpy(&last, at + n - 4, 4);
            const std::uint64_t bytes = first | std::uint64_t{last} << (8 * (n - 4));
            return n == 8 ? bytes : bytes << (8 * (8 - n)) | 0x3030303030303030u >> (8 * n);
        };
        if (count > 8) {
            if (!EightDigitsValue(word(p, 8), high)) return false;
            p += 8;
            count -= 8;
            scale = kPowers[count];
        }
        if (count >= 4) {
            std::uint64_t low;
            if (!EightDigitsValue(word(p, count), low)) return false;
            value = high * scale + low;
            return true;
        }
    }
    std::uint64_t read = 0;
    unsigned notDigit = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const unsigned digit = static_cast<unsigned char>(p[k]) - unsigned{'0'};
        notDigit |= digit > 9 ? 1u : 0u;
        read = read * 10 + digit;
    }
    value = high * scale + read;
    return notDigit == 0;
}

// Where at least eight bytes are left: the digits that begin them (up to
// seven) as a number, and how many there are; 8 when all eight are digits,
// and nothing read then.
[[gnu::always_inline]] static inline std::size_t LeadingDigits(const char* p,
                                                               std::uint64_t& value) {
    const std::uint64_t word = detail::DigitWord(p);
    const int count = detail::LeadingDigitCount(word);
    value = count == 0 || count == 8 ? 0 : detail::LeadingDigitsValue(word, count);
    return static_cast<std::size_t>(count);
}

// The sign, digits and point a number text begins with.
struct Decimal {
    const char* end;        // where they stop
    std::uint64_t digits;   // all of them as one number, wrapping past 19
    std::ptrdiff_t count;   // how many digits
    std::ptrdiff_t places;  // how many of them follow the point
    bool negative;
};

[[gnu::always_inline]] static inline Decimal ScanDecimal(const char* p, const char* const end) {
    Decimal decimal{};
    decimal.negative = p != end && *p == '-';
    if (p != end) p += (*p == '-') | (*p == '+');
    std::uint64_t digits = 0;
    const char* const whole = p;
    if (end - p >= 8) {
        const std::size_t count = LeadingDigits(p, digits);
        if (count < 8) p += count;
    }
    while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
    decimal.count = p - whole;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        // Most numbers end in their fraction: its digits are read at once.
        const auto rest = static_cast<std::size_t>(end - p);
        std::uint64_t run;
        if (rest >= 1 && rest <= 16 && DigitRunValue(p, rest, run)) {
            digits = digits * kPowers[rest] + run;
            p = end;
        } else {
            while (p != end && IsDigit(*p))
                digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        }
        decimal.places = p - fraction;
        decimal.count += decimal.places;
    }
    decimal.end = p;
    decimal.digits = digits;
    return decimal;
}

// The value of a number text by Clinger's fast path, the case of nearly
// every number a drawing holds; nothing when the path does not apply.
// `wellFormed` says whether the text has the form of a number text at all.
[[gnu::always_inline]] static inline std::optional<double> QuickNumberValue(std::string_view text,
                                                                            bool& wellFormed) {
    // Every number of every entity passes here, so the form is checked in
    // one pass that also gathers the digits. Digits that make a whole number of
    // at most 2^53, scaled by a power of ten up to 22, are exact as doubles
    // on both sides of one multiplication or division, which therefore
    // rounds correctly (Clinger's fast path); other numbers go to
    // std::from_chars.
    wellFormed = false;
    if (text.empty()) return std::nullopt;
    const char* const end = text.data() + text.size();
    const Decimal decimal = ScanDecimal(text.data(), end);
    const char* p = decimal.end;
    const bool negative = decimal.negative;
    const std::uint64_t digits = decimal.digits;
    const std::ptrdiff_t count = decimal.count;
    std::ptrdiff_t exponent = -decimal.places;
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
        const double scaled = exponent < 0 ? value / kScales[-exponent] : value * kScales[exponent];
        return negative ? -scaled : scaled;
    }
    return std::nullopt;
}

std::optional<double> StrictNumberValue(std::string_view text) {
    // The reader's values come without blanks around them nearly always.
    bool wellFormed = false;
    if (const std::optional<double> quick = QuickNumberValue(text, wellFormed)) return quick;
    if (!wellFormed) {
        text = Trim(text);
        if (const std::optional<double> quick = QuickNumberValue(text, wellFormed)) return quick;
    }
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

// The value and the places of a plain decimal read as `digits` with
// `places` decimals, `trailingZeros` of them 0; false below 10^-4, where its
// text is in E notation.
static bool PlainDecimalOf(std::uint64_t digits, int places, int trailingZeros, bool negative,
                           double& Value, int& Places) {
    if (digits != 0 && digits * 10000 < kPowers[places]) return false;
    // Clinger's fast path, as StrictNumberValue takes it.
    const double magnitude = static_cast<double>(digits) / kScales[places];
    Value = negative ? -magnitude : magnitude;
    Places = places - trailingZeros;
    return true;
}

bool PlainDecimalValue(std::string_view Text, double& Value, int& Places) {
    const char* const end = Text.data() + Text.size();
    const Decimal decimal = ScanDecimal(Text.data(), end);
    if (decimal.end != end || decimal.count == 0 || decimal.count > 15) return false;
    const char* last = end;
    for (const char* const fraction = end - decimal.places; last != fraction && last[-1] == '0';)
        --last;
    return PlainDecimalOf(decimal.digits, static_cast<int>(decimal.places),
                          static_cast<int>(end - last), decimal.negative, Value, Places);
}

const char* LeadingPlainDecimal(const char* At, double& Value, int& Places) {
    const bool negative = *At == '-';
    const char* p = At + ((*At == '-') | (*At == '+'));
    std::uint64_t word = detail::DigitWord(p);
    const int whole = detail::LeadingDigitCount(word);
    if (whole == 8) return nullptr;
    std::uint64_t digits = whole > 0 ? detail::LeadingDigitsValue(word, whole) : 0;
    p += whole;
    int places = 0, trailingZeros = 0;
    if (*p == '.') {
        word = detail::DigitWord(++p);
        places = detail::LeadingDigitCount(word);
        if (places == 8) return nullptr;
        if (places > 0) {
            digits = digits * kPowers[places] + detail::LeadingDigitsValue(word, places);
            // The fraction's digits moved up to the last bytes: the bytes
            // that are 0 at the top are its trailing zeros.
            const std::uint64_t fraction = word << (8 * (8 - places));
            trailingZeros = fraction == 0 ? places : std::countl_zero(fraction) / 8;
            p += places;
        }
    }
    if (whole + places == 0 ||
        !PlainDecimalOf(digits, places, trailingZeros, negative, Value, Places))
        return nullptr;
    return p;
}

char* WriteDecimalText(char* At, double Value, int Places) {
    if (Value == 0) {
        *At = '0';
        return At + 1;
    }
    if (Value < 0) *At++ = '-';
    // The digits as a whole number: the value times 10^Places lies within a
    // quarter of it, as both are exact to 2^-52 or so and it is below 10^15.
    const auto digits = static_cast<std::int64_t>(std::fabs(Value) * kScales[Places] + 0.5);
    if (digits < 100000000 && Places < 8) {
        // Eight digits, zeros leading: the usual number, in one word.
        const std::uint64_t text = EightDigits(static_cast<std::uint32_t>(digits));
        const int length = std::max(8 - std::countr_zero(text) / 8, Places + 1);
        const int whole = length - Places;
        StoreWord(At, (text + kZeros) >> (8 * (8 - length)));
        if (Places == 0) return At + whole;
        At[whole] = '.';
        StoreWord(At + whole + 1, (text + kZeros) >> (8 * (8 - Places)));
        return At + length + 1;
    }
    const std::uint64_t first = EightDigits(static_cast<std::uint32_t>(digits / 100000000)),
                        second = EightDigits(static_cast<std::uint32_t>(digits % 100000000));
    const int zeros = first != 0 ? std::countr_zero(first) / 8 : 8 + std::countr_zero(second) / 8;
    const int length = std::max(16 - zeros, Places + 1);  // a 0 before the point at least
    const Wide text = (first + kZeros) | static_cast<Wide>(second + kZeros) << 64;
    const int whole = length - Places;
    StoreWide(At, text >> (8 * (16 - length)));
    if (Places == 0) return At + whole;
    At[whole] = '.';
    StoreWide(At + whole + 1, text >> (8 * (16 - Places)));
    return At + length + 1;
}

bool PlainWholeValue(std::string_view text, std::int32_t& value) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    const char* const digits = text.data() + sign;
    const std::size_t count = text.size() - sign;
    // Nine digits at most, so no test for overflow.
    std::uint64_t read = 0;
    if (count == 0 || count > 9 || !DigitRunValue(digits, count, read)) return false;
    const auto whole = static_cast<std::int32_t>(read);
    value = sign ? -whole : whole;
    return true;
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
