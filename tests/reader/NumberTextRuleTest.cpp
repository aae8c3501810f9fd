// Which value texts may be copied where POV-Ray reads a number: anything
// else would be read as scene code.

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

TEST(NumberTextRule, AcceptsPlainNumbersWithTheirValue) {
    const struct {
        std::string_view text;
        double value;
    } accepted[] = {
        {"1", 1},           {"-1.5", -1.5}, {".5", 0.5},
        {"1e-3", 1e-3},     {"1E+05", 1e5}, {"007", 7},
        {"+2", 2},          {"1.", 1},      {"-.25", -0.25},
        {"0.000001", 1e-6}, {"1e-400", 0},  {"123456789012345678", 123456789012345678.0},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(std::string(c.text));
        const std::optional<double> value = NumberTextValue(c.text);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(*value, c.value);
        EXPECT_TRUE(IsNumberText(c.text));
    }
}

TEST(NumberTextRule, RefusesEverythingElse) {
    for (std::string_view text : {"1,2",   "1>",        "1 }",   "NaN",     "nan",
                                  "inf",   "-Infinity", "0x10",  "",        " ",
                                  " 1",    "1 ",        "1\t",   "1e",      "1e+",
                                  "--1",   "+-1",       "- 1",   ".",       "1.2.3",
                                  "1e999", "-1e999",    "1_000", "1 2",     "0,0,0>,<1,0,0>",
                                  "1;",    "1#",        "e5",    "\xd9\xa1"}) {
        SCOPED_TRACE(testing::Message() << "[" << text << "]");
        EXPECT_FALSE(IsNumberText(text));
    }
}

// The value is the double nearest to the text, as POV-Ray reads it: the
// quick path for short numbers must round as std::from_chars does.
TEST(NumberTextRule, ValuesAreTheNearestDoubles) {
    std::mt19937_64 random(12);
    std::uniform_int_distribution<int> digits(1, 19), point(0, 20), exponent(-30, 30);
    int checked = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string text = (random() & 1) ? "-" : "";
        const int count = digits(random), at = point(random);
        for (int d = 0; d < count; ++d) {
            if (d == at) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0) {
            text += 'E';
            text += std::to_string(exponent(random));
        }
        double expected = 0;
        const char* begin = text.data() + (text[0] == '-');
        const auto result = std::from_chars(begin, text.data() + text.size(), expected);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) continue;
        if (text[0] == '-') expected = -expected;
        const std::optional<double> value = NumberTextValue(text);
        ASSERT_TRUE(value.has_value()) << text;
        ASSERT_EQ(*value, expected) << text;
        ++checked;
    }
    EXPECT_GT(checked, 150000);
}

// A strict number read the long way: blanks trimmed, a sign, and the rest
// whole through from_chars, with no words such as inf or nan.
std::optional<double> LongReading(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

// The number text of `value` the usual way.
std::string Written(double value) {
    char text[kNumberTextRoom];
    return std::string(text, WriteNumberText(text, value));
}

// Same value, same sign of zero, whether the quick path reads it or not; and
// a plain decimal the mesh writers take apart reads the same and is written
// the same from its places as from its value.
void ExpectSameReading(const std::string& text) {
    SCOPED_TRACE(text);
    const std::optional<double> quick = StrictNumberValue(text), strict = LongReading(text);
    ASSERT_EQ(quick.has_value(), strict.has_value());
    if (strict) {
        EXPECT_EQ(std::memcmp(&*quick, &*strict, sizeof(double)), 0) << *quick << " " << *strict;
    }
    double plain = 0;
    int places = -1;
    const bool taken = PlainDecimalValue(text, plain, places);
    // Read where it stands, as the reader does: the text, its line's end and more.
    const std::string line = text + "\n" + std::string(24, 'x');
    double inPlace = 0;
    int inPlaces = -1;
    const bool endsThere =
        LeadingPlainDecimal(line.data(), inPlace, inPlaces) == line.data() + text.size();
    if (endsThere) {
        ASSERT_TRUE(taken);
        EXPECT_EQ(std::memcmp(&inPlace, &plain, sizeof(double)), 0) << inPlace << " " << plain;
        EXPECT_EQ(inPlaces, places);
    }
    if (!taken) return;
    // The usual decimals, up to seven digits either side of the point, are read in place.
    const std::size_t digits = text.find_first_of("0123456789."), point = text.find('.');
    const std::size_t whole = (point == std::string::npos ? text.size() : point) - digits;
    const std::size_t fraction = point == std::string::npos ? 0 : text.size() - point - 1;
    if (whole <= 7 && fraction <= 7) {
        EXPECT_TRUE(endsThere);
    }
    ASSERT_TRUE(strict.has_value());
    EXPECT_EQ(std::memcmp(&plain, &*strict, sizeof(double)), 0) << plain << " " << *strict;
    char decimal[kNumberTextRoom];
    EXPECT_EQ(std::string(decimal, WriteDecimalText(decimal, plain, places)), Written(plain));
}

TEST(StrictNumber, QuickPathReadsAsTheLongWay) {
    for (const char* text : {"0",
                             "-0",
                             "-0.000000",
                             "0.163313",
                             "-0.278300",
                             "1.",
                             ".5",
                             "-.5",
                             ".",
                             "-",
                             "",
                             "1e5",
                             "+1",
                             " 1",
                             "1 ",
                             "1.2.3",
                             "12a",
                             "000123.4500",
                             "0.000000000000001",
                             "0.0000000000000001",
                             "123456789012345",
                             "1234567890123456",
                             "99999999999999.9",
                             "9007199254740993",
                             "1.7976931348623157",
                             "NaN",
                             "inf"})
        ExpectSameReading(text);
    std::mt19937_64 random(7);
    for (int k = 0; k < 200000; ++k) {
        std::string text = random() % 2 ? "-" : "";
        const int whole = static_cast<int>(random() % 12),
                  fraction = static_cast<int>(random() % 12);
        for (int d = 0; d < whole; ++d) text += static_cast<char>('0' + random() % 10);
        if (random() % 4) text += '.';
        for (int d = 0; d < fraction; ++d) text += static_cast<char>('0' + random() % 10);
        ExpectSameReading(text);
    }
}

TEST(PlainDecimal, TakesThePlainFormsAndLeavesTheRest) {
    struct Case {
        const char* text;
        int places;  // -1: not taken
    };
    for (const Case& c : std::initializer_list<Case>{{"12.3500", 2},
                                                     {"-0.0500", 2},
                                                     {"+7", 0},
                                                     {"007.", 0},
                                                     {".25", 2},
                                                     {"-0.000", 0},
                                                     {"0.0001", 4},
                                                     {"0.00001", -1},  // written 1E-05
                                                     {"0.000012", -1},
                                                     {"123456789012345", 0},
                                                     {"1234567890123456", -1},
                                                     {"99999999.5", 1},
                                                     {"1e3", -1},
                                                     {" 1", -1},
                                                     {"1 ", -1},
                                                     {".", -1},
                                                     {"", -1}}) {
        SCOPED_TRACE(c.text);
        double value = 0;
        int places = -1;
        EXPECT_EQ(PlainDecimalValue(c.text, value, places), c.places >= 0);
        if (c.places >= 0) {
            EXPECT_EQ(places, c.places);
        }
        ExpectSameReading(c.text);
    }
}

// Whole numbers read where they stand: every byte value at every place of the
// eight read at once, the value's end at every place, both signs.
TEST(PlainWhole, ReadsAsTheLongWayWhereItIsTaken) {
    for (int count = 1; count <= 8; ++count)
        for (const char* sign : {"", "-"})
            for (int at = 0; at < 8; ++at)
                for (int byte = 0; byte < 256; ++byte) {
                    std::string digits;
                    for (int d = 0; d < count; ++d) digits += static_cast<char>('1' + (d * 4) % 9);
                    std::string text = sign + digits + "\n" + std::string(16, 'x');
                    text[std::string_view(sign).size() + static_cast<std::size_t>(at)] =
                        static_cast<char>(byte);
                    SCOPED_TRACE(testing::PrintToString(text.substr(0, 12)));
                    std::int32_t quick = 12345;
                    const char* const end = LeadingPlainWhole(text.data(), quick);
                    // The long way, on the digits and sign up to the first other byte.
                    const std::size_t first = text[0] == '-' ? 1 : 0;
                    std::size_t stop = first;
                    while (stop < text.size() && text[stop] >= '0' && text[stop] <= '9') ++stop;
                    std::int32_t slow = 0;
                    const bool plain = PlainWholeValue(text.substr(0, stop), slow);
                    const std::size_t digitCount = stop - first;
                    if (!plain || digitCount > 7) {
                        EXPECT_EQ(end, nullptr);
                        continue;
                    }
                    ASSERT_NE(end, nullptr);
                    EXPECT_EQ(end, text.data() + stop);
                    EXPECT_EQ(quick, slow);
                }
}

// Whole parts are read eight bytes at a time and fractions up to sixteen
// digits at a time: a byte that is no digit anywhere in either, whatever its
// value, must give the reading of the long way.
TEST(StrictNumber, AnyOtherByteInTheDigitsIsSeen) {
    for (const int whole : {1, 3, 7, 8, 9})
        for (int fraction = 1; fraction <= 16; ++fraction) {
            std::string digits(static_cast<std::size_t>(whole), '0');
            for (int d = 0; d < whole; ++d) digits[static_cast<std::size_t>(d)] += (d * 7 + 1) % 10;
            digits += '.';
            for (int d = 0; d < fraction; ++d) digits += static_cast<char>('1' + (d * 5) % 9);
            for (std::size_t at = 0; at < digits.size(); ++at)
                for (int byte = 0; byte < 256; ++byte) {
                    // (The long way would take a second sign for a number.)
                    if (at == 0 && (byte == '-' || byte == '+')) continue;
                    std::string text = "-" + digits;
                    text[1 + at] = static_cast<char>(byte);
                    ExpectSameReading(text);
                }
        }
}

}  // namespace
}  // namespace vantorel
