// Number texts as the long way makes them: the standard library rounds the
// value to 15 significant digits, and a plain formatter turns its digits
// into our form. Checked for numbers as drawings hold them (few decimals),
// as arithmetic makes them (every digit used), whole numbers, and the
// values where rounding or the form changes.

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

// Builds the expected text independently of WriteNumberText: to_chars rounds to 15 significant
// digits (precision 14 after the first), then plain string work lays out those digits.
std::string LongWayText(double value) {
    // Both 0.0 and -0.0 compare equal to 0, so negative zero is written "0" with no sign.
    if (value == 0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    char buffer[64];
    const char* const end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const std::string scientific(buffer,
                                 static_cast<std::size_t>(end - buffer));  // -d.ddddddddddddddde+XX
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9') digits += scientific[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int exponent = std::stoi(scientific.substr(e + 1));
    std::string text = value < 0 ? "-" : "";
    // Exponents below -4 or from 15 up use E form with at least two exponent digits: 1e-5 gives
    // "1E-05", -2.5e20 gives "-2.5E+20".
    if (exponent < -4 || exponent >= 15) {
        text += digits[0];
        if (digits.size() > 1) text.append(".").append(digits, 1);
        const std::string power = std::to_string(std::abs(exponent));
        text += exponent < 0 ? "E-" : "E+";
        if (power.size() < 2) text += '0';
        text += power;
    } else if (exponent < 0) {
        // Leading zeros for small values: 0.00015 has exponent -4 and digits "15", giving "0."
        // plus three zeros plus "15", that is "0.00015".
        text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else {
        // whole counts the digits before the point: 123.5 has exponent 2, so 3, and digits "1235"
        // give "123.5"; 100.0 has digits "1" and is padded to "100".
        const auto whole = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= whole) {
            text.append(digits).append(whole - digits.size(), '0');
        } else {
            text.append(digits, 0, whole).append(".").append(digits, whole);
        }
    }
    return text;
}

// The text written into a buffer, which must keep to its room.
std::string Written(double value) {
    // Eight guard bytes past kNumberTextRoom are filled with '#' and checked afterwards, so any
    // write beyond the room fails the test.
    char buffer[kNumberTextRoom + 8];
    std::memset(buffer, '#', sizeof buffer);
    const char* const end = WriteNumberText(buffer, value);
    EXPECT_EQ(std::string(buffer + kNumberTextRoom, 8), "########") << value;
    return std::string(buffer, static_cast<std::size_t>(end - buffer));
}

std::vector<double> Values() {
    // Hand-picked values sit at the edges of each rule: 1e-5 against 0.0001 for the switch to E
    // form, 999999999999999.x against 1e15 at the other end, and also infinities, NaN, the
    // smallest and largest doubles, and integers above 2^53.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.5,
                                  0.1,
                                  1e-5,
                                  1.5e-5,
                                  9.99999999999999e-6,
                                  0.0001,
                                  0.000099999999999999995,
                                  0.00009999999999999995,
                                  123456789012345.0,
                                  999999999999999.0,
                                  999999999999999.4,
                                  999999999999999.6,
                                  1e15,
                                  1e16,
                                  -2.5e20,
                                  0.163313,
                                  1.0 / 3,
                                  2.0 / 3,
                                  1e-300,
                                  5e-324,
                                  std::numeric_limits<double>::min(),
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  0.30000000000000004,
                                  9007199254740993.0,
                                  18446744073709551615.0};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(1, 10);
    // As drawings hold them: a decimal text of a few digits, read.
    for (int k = 0; k < 300000; ++k) {
        std::string text = random() % 2 ? "-" : "";
        // The whole part is a random integer below 2^k for k up to 39, followed by up to eight
        // decimals, and is parsed by from_chars as a drawing's text would be.
        text += std::to_string(random() % (std::uint64_t{1} << (random() % 40)));
        const int decimals = static_cast<int>(random() % 9);
        if (decimals > 0) text += '.';
        for (int d = 0; d < decimals; ++d) text += static_cast<char>('0' + random() % 10);
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        values.push_back(value);
    }
    // As arithmetic makes them, over every magnitude.
    for (int k = 0; k < 300000; ++k) {
        // Powers of ten from -325 to 314 reach from the subnormal range to beyond the largest
        // double, where the product becomes infinity.
        const double value = unit(random) * std::pow(10.0, static_cast<int>(random() % 640) - 325);
        values.push_back(k % 2 ? value : -value);
    }
    // Around the ends of the plain form and of the quick rounding.
    for (int k = 0; k < 100000; ++k) {
        // Exponents -6 to -4 and 13 to 15 put values on both sides of the two switches of form.
        const int power = std::array{-6, -5, -4, 13, 14, 15}[random() % 6];
        values.push_back(unit(random) * std::pow(10.0, power));
    }
    // Whole numbers, and the carries of 9.99...
    for (int k = 0; k < 50000; ++k) {
        values.push_back(static_cast<double>(random() >> (random() % 64)));
        // 1 - 10^-k for k from 15 to 17 is a run of nines; the longer runs round up to a power of
        // ten at 15 digits, carrying through every digit.
        const double nines = (1 - std::pow(10.0, -15 - static_cast<int>(random() % 3))) *
                             std::pow(10.0, static_cast<int>(random() % 40) - 20);
        values.push_back(nines);
        values.push_back(std::nextafter(nines, 0.0));
    }
    // Exact ties of the sixteenth digit and their neighbours.
    for (int j = 1; j < 20000; j += 2) {
        // For odd j, j / 2^15 + 1 has 16 significant digits ending in 5, an exact tie at the
        // fifteenth digit; its neighbours check both sides, and the times-1000 copy checks a
        // larger magnitude.
        const double tie = std::ldexp(static_cast<double>(j), -15) + 1;
        values.insert(values.end(), {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 2.0),
                                     std::ldexp(static_cast<double>(j), -15) * 1000});
    }
    return values;
}

TEST(NumberTextLongWay, EveryTextIsTheLongWays) {
    int wrong = 0;
    const std::vector<double> values = Values();
    for (double value : values) {
        const std::string expected = LongWayText(value), text = Written(value);
        // Both WriteNumberText, through Written, and NumberText must give the expected text.
        if (text == expected && NumberText(value) == expected) continue;
        // Only the first ten mismatches are reported, which keeps the output short across about a
        // million values.
        if (++wrong <= 10)
            ADD_FAILURE() << "value " << value << " written " << text << " not " << expected;
    }
    EXPECT_EQ(wrong, 0) << "of " << values.size();
}

TEST(NumberTextLongWay, AppendedAfterWhatIsThere) {
    std::string text = "<";
    // AppendNumberText adds after existing content: -0.25 stays plain, while 1e20 takes E form.
    AppendNumberText(text, -0.25);
    text += ',';
    AppendNumberText(text, 1e20);
    EXPECT_EQ(text, "<-0.25,1E+20");
}

TEST(NumberTextLongWay, IndexTextsAreTheDigits) {
    // The list includes 4294967295, the largest uint32_t at ten digits, so the full length of
    // kIndexTextRoom is used.
    for (std::uint32_t value :
         {0u, 7u, 10u, 99u, 100u, 12345u, 999999999u, 1000000000u, 4294967295u}) {
        char buffer[kIndexTextRoom];
        EXPECT_EQ(std::string(buffer, WriteIndexText(buffer, value)), std::to_string(value));
    }
}

}  // namespace
}  // namespace vantorel
