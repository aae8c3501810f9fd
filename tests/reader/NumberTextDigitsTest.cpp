// Number texts hold the value correctly rounded to 15 significant digits,
// ties to even, over every magnitude: checked against the standard library's
// own rounding of the same doubles, for random values and for those where
// rounding is hardest (exact ties, neighbours of midpoints, powers of ten,
// the carries of 9.99...).

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

// Significant digits (no trailing zeros) and the exponent of the first one.
struct Digits {
    std::string digits;
    int exponent = 0;
    bool operator==(const Digits&) const = default;
};

Digits FromText(const std::string& text) {
    Digits d;
    int point = -1, first = -1, count = 0;
    std::size_t i = text[0] == '-' ? 1 : 0;
    for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            point = count;
            continue;
        }
        if (first < 0 && text[i] == '0') {
            ++count;
            continue;
        }
        if (first < 0) first = count;
        d.digits += text[i];
        ++count;
    }
    if (point < 0) point = count;
    int exponent = 0;
    if (i < text.size())
        std::from_chars(text.data() + i + 1 + (text[i + 1] == '+'), text.data() + text.size(),
                        exponent);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    d.exponent = point - first - 1 + exponent;
    return d;
}

Digits Expected(double value, int digits = 15) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value,
                                   std::chars_format::scientific, digits - 1)
                         .ptr;
    return FromText(std::string(buffer, end));
}

TEST(NumberTextDigits, AreTheValueRoundedTo15Digits) {
    std::vector<double> values;
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(1.0, 10.0);
    std::uniform_int_distribution<int> power(-8, 17);
    for (int i = 0; i < 200000; ++i) {
        const double v = unit(random) * std::pow(10.0, power(random));
        values.push_back(i % 2 ? v : -v);
    }
    // Exact ties: 32769 / 2^15 = 1.000030517578125 has 16 digits ending in 5.
    for (int j = 1; j < 4000; j += 2) {
        values.push_back(j / 32768.0 + 1);
        values.push_back(std::ldexp(static_cast<double>(j), -15) * 1000);
    }
    // Doubles next to 16-digit midpoints, and next to powers of ten.
    std::uniform_int_distribution<std::int64_t> fifteen(100000000000000, 999999999999999);
    for (int i = 0; i < 20000; ++i) {
        const double mid =
            (static_cast<double>(fifteen(random)) * 10 + 5) * std::pow(10.0, power(random) - 15);
        values.push_back(mid);
        values.push_back(std::nextafter(mid, 0.0));
        values.push_back(std::nextafter(mid, 1e300));
    }
    for (int p = -320; p <= 308; ++p) {
        const double ten = std::pow(10.0, p);
        for (double v : {ten, std::nextafter(ten, 0.0), std::nextafter(ten, 1e300),
                         9.999999999999995 * ten, std::nextafter(9.999999999999995 * ten, 0.0)})
            if (std::isfinite(v) && v != 0) values.push_back(v);
    }
    values.push_back(std::numeric_limits<double>::max());
    values.push_back(std::numeric_limits<double>::denorm_min());

    int wrong = 0;
    for (double v : values) {
        const std::string text = NumberText(v);
        if (FromText(text) == Expected(v)) continue;
        if (++wrong <= 10) ADD_FAILURE() << "value " << v << " written " << text;
    }
    EXPECT_EQ(wrong, 0) << "of " << values.size();
}

// Colour components: single-precision numbers to 7 digits, " .5019608 ".
TEST(NumberTextDigits, SinglePrintTextsAreTheValueRoundedTo7Digits) {
    std::mt19937 random(99);
    std::uniform_real_distribution<float> unit(-2.0f, 2.0f);
    int wrong = 0;
    for (int i = 0; i < 100000; ++i) {
        const float v = i < 256 ? static_cast<float>(i) / 255.0f : unit(random);
        const std::string printed = SinglePrintText(v);
        // The blanks (or sign) around it.
        std::string text(v < 0 ? "-" : "");
        text.append(printed, 1, printed.size() - 2);
        if (v == 0 || FromText(text) == Expected(static_cast<double>(v), 7)) continue;
        if (++wrong <= 10) ADD_FAILURE() << "value " << v << " written " << text;
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vantorel
