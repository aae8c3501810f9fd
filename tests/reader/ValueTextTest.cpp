/*
 * Checks the reader's conversions between numbers and value texts against fixed tables of expected
 * results. One function runs every table, and two tests call it: once under the usual locale and
 * once with a global C++ locale and, where one is installed, a C locale that write a decimal
 * comma. This shows that the results do not depend on locale. A separate test covers the true and
 * false words.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

struct NumberCase {
    double value;
    const char* text;
};

// Texts keep at most 15 significant digits and switch to E form with a signed exponent of at least
// two digits once 16 would be needed. For example, 99999999999999.99 rounds to the 15 digits
// 100000000000000, while 999999999999999.9 rounds to 1E+15. Negative zero writes as "0".
const NumberCase kNumberTexts[] = {
    {0.5, "0.5"},
    {-0.25, "-0.25"},
    {1e-05, "1E-05"},
    {1.5e20, "1.5E+20"},
    {123456789012345.0, "123456789012345"},
    {1e15, "1E+15"},
    {9.99999985098839, "9.99999985098839"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {-1e-100, "-1E-100"},
    {1.7976931348623157e308, "1.79769313486232E+308"},
    {100, "100"},
    {-42, "-42"},
    {0.0, "0"},
    {-0.0, "0"},
    {99999999999999.99, "100000000000000"},
    {999999999999999.9, "1E+15"},
};

// Single precision keeps 7 significant digits, drops the leading zero, and pads with a blank on
// the right and, unless negative, on the left. For example, 12345678 becomes " 1.234568E+07 ".
const NumberCase kSingleTexts[] = {
    {128 / 255.0, " .5019608 "},
    {1, " 1 "},
    {0, " 0 "},
    {1 / 255.0, " .003921569 "},
    {254 / 255.0, " .9960784 "},
    {-0.5, "-.5 "},
    {12345678, " 1.234568E+07 "},
    {1e-05, " 1E-05 "},
};

// strict is empty unless the whole text, blanks around it aside, is one number. leading is the
// number at the text's start, or 0 when none is there.
struct ParseCase {
    const char* text;
    std::optional<double> strict;
    double leading;
};

// Overflow in the leading number clamps to the largest double of that sign, and underflow reads as
// 0 under both rules.
const ParseCase kParses[] = {
    {"1.5", 1.5, 1.5},
    {"  -2.25  ", -2.25, -2.25},
    {"+3", 3, 3},
    {".5", 0.5, 0.5},
    {"1.", 1, 1},
    {"1e3", 1000, 1000},
    {"-1.5E-2", -0.015, -0.015},
    {"1 2", std::nullopt, 12},  // blanks count for nothing in the leading number
    {"47.11xyz", std::nullopt, 47.11},
    {"1e", std::nullopt, 1},
    {"-6,63", std::nullopt, -6},  // a decimal comma is no decimal point
    {"1.2.3", std::nullopt, 1.2},
    {"", std::nullopt, 0},
    {"abc", std::nullopt, 0},
    {"-", std::nullopt, 0},
    {"nan", std::nullopt, 0},
    {"inf", std::nullopt, 0},
    {"1e309", std::nullopt, std::numeric_limits<double>::max()},
    {"-1e309", std::nullopt, -std::numeric_limits<double>::max()},
    {"1e-400", 0, 0},
    {"0.000000001e-320", 0, 0},
};

struct IntegerCase {
    const char* text;
    std::optional<std::int16_t> value16;
    std::optional<std::int32_t> value32;
};

// Values round half to even before the range check. This is why "32767.5" becomes 32768, which
// fits only 32 bits, and why "2147483647.4" still fits 32 bits.
const IntegerCase kIntegers[] = {
    {"7", 7, 7},
    {"2.5", 2, 2},  // an exact half goes to the even neighbour
    {"3.5", 4, 4},
    {"-2.5", -2, -2},
    {"2.51", 3, 3},
    {"-0.4", 0, 0},
    {"32767", 32767, 32767},
    {"32767.5", std::nullopt, 32768},
    {"-32768", -32768, -32768},
    {"-32768.6", std::nullopt, -32769},
    {"2147483648", std::nullopt, std::nullopt},
    {"2147483647.4", std::nullopt, 2147483647},
    {"12abc", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    // Plain digits take a quick way, which must agree with the long one.
    {"-0", 0, 0},
    {"0012", 12, 12},
    {"999999999", std::nullopt, 999999999},
    {"-123456789", std::nullopt, -123456789},
    {"1234567890", std::nullopt, 1234567890},
    {"40000", std::nullopt, 40000},
    {" 42 ", 42, 42},
    {"1:2", std::nullopt, std::nullopt},
    {"1/2", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"--5", std::nullopt, std::nullopt},
};

// Shared by both tests so that the comma locale is checked against exactly the same tables.
void ExpectConversions() {
    for (const NumberCase& c : kNumberTexts) EXPECT_EQ(NumberText(c.value), c.text) << c.text;
    for (const NumberCase& c : kSingleTexts)
        EXPECT_EQ(SinglePrintText(static_cast<float>(c.value)), c.text) << c.text;
    for (const ParseCase& c : kParses) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrictNumberValue(c.text), c.strict);
        EXPECT_EQ(LeadingNumberValue(c.text), c.leading);
    }
    for (const IntegerCase& c : kIntegers) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IntegerValue16(c.text), c.value16);
        EXPECT_EQ(IntegerValue32(c.text), c.value32);
    }
}

TEST(ValueText, NumbersAndTextsConvertBothWays) { ExpectConversions(); }

TEST(ValueText, BooleanValueTakesNumbersAndWords) {
    EXPECT_EQ(BooleanValue("1"), true);
    EXPECT_EQ(BooleanValue("-0.5"), true);
    EXPECT_EQ(BooleanValue("0"), false);
    EXPECT_EQ(BooleanValue("0.0"), false);
    EXPECT_EQ(BooleanValue("True"), true);
    EXPECT_EQ(BooleanValue(" false "), false);
    EXPECT_EQ(BooleanValue("TRUE"), true);
    EXPECT_EQ(BooleanValue("yes"), std::nullopt);
    EXPECT_EQ(BooleanValue(""), std::nullopt);
}

// Digits in groups of three, separated by dots, with a comma as the decimal point.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A user whose system writes a decimal comma gets the same texts.
TEST(ValueText, LocaleWithADecimalCommaChangesNothing) {
    // The previous global locale is kept so that later tests see it restored.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    // Copied at once, since the returned text may be overwritten by the next setlocale call.
    const std::string previousC = std::setlocale(LC_ALL, nullptr);
    bool haveCommaLocale = false;
    // Any of several names is tried, since installed locales vary. When none exists, only the C++
    // locale differs.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) {
            haveCommaLocale = true;
            break;
        }
    }
    RecordProperty("c_locale_with_comma", haveCommaLocale ? "yes" : "no");
    if (haveCommaLocale) {
        // The C library now writes a comma: what the conversions must not follow.
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        ASSERT_STREQ(text, "0,5");
    }
    ExpectConversions();
    // The C locale is restored first, then the C++ one, each to its value before the test.
    std::setlocale(LC_ALL, previousC.c_str());
    std::locale::global(previous);
}

}  // namespace
}  // namespace vantorel
