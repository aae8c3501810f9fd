// The quick number writing of large meshes gives exactly what NumberText
// gives, for numbers of every size.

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
