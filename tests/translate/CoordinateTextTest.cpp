// The quick number reading and writing of large meshes gives exactly what
// StrictNumberValue and NumberText give, for the texts drawings hold and for
// numbers of every size.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "reader/ValueText.h"
#include "translate/CoordinateText.h"

namespace vantorel {
namespace {

// One writer for a whole test, as for a mesh: it starts from the decimals
// of the number before.
std::string Written(NumberTextWriter& writer, double value) {
    char buffer[kNumberTextRoom];
    return std::string(buffer, writer.Write(buffer, value));
}

// Same value, same sign of zero.
void ExpectSameReading(const std::string& text) {
    SCOPED_TRACE(text);
    const std::optional<double> quick = DecimalValue(text), strict = StrictNumberValue(text);
    ASSERT_EQ(quick.has_value(), strict.has_value());
    if (!strict) return;
    EXPECT_EQ(std::memcmp(&*quick, &*strict, sizeof(double)), 0) << *quick << " " << *strict;
}

TEST(CoordinateText, ReadsAsStrictNumberValue) {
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

TEST(CoordinateText, WritesAsNumberText) {
    NumberTextWriter writer;
    for (double value : {0.0,
                         -0.0,
                         1.0,
                         -1.0,
                         0.5,
                         0.1,
                         1e-5,
                         1.5e-5,
                         0.0001,
                         123456789012345.0,
                         1e15,
                         1e16,
                         -2.5e20,
                         0.163313,
                         1.0 / 3,
                         2.0 / 3,
                         1e-300,
                         5e-324,
                         std::numeric_limits<double>::max(),
                         999999999999999.9,
                         0.30000000000000004})
        EXPECT_EQ(Written(writer, value), NumberText(value)) << value;
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int k = 0; k < 200000; ++k) {
        // Numbers as drawings hold them (a few decimals, often as many as
        // the number before) and as arithmetic makes them, over many
        // magnitudes.
        const double scale = std::pow(10.0, static_cast<int>(random() % 40) - 20);
        double value = unit(random) * scale;
        if (k % 3) {
            const double decimals = std::pow(10.0, static_cast<int>(random() % 3) + 2);
            value = std::round(value * decimals) / decimals;
        }
        ASSERT_EQ(Written(writer, value), NumberText(value)) << value;
    }
}

}  // namespace
}  // namespace vantorel
