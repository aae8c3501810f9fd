// Which value texts may be copied where POV-Ray reads a number: anything
// else would be read as scene code.

#include <gtest/gtest.h>

#include <optional>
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

}  // namespace
}  // namespace vantorel
