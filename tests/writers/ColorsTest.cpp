/*
 * Checks the colour helpers against tables of known values. ExpectColors feeds each row's number
 * to AciToRgb and compares the three components it writes back. Further tests check the bounds of
 * every component, the white given to numbers outside 1 to 255, and that no earlier call changes a
 * later result. The remaining tests cover MinOf and MaxOf, including which value they keep on a
 * tie, and the text RgbComponentsText makes of a colour.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <utility>

#include "translate/text/Colors.h"

namespace vantorel {
namespace {

// One expected mapping: a colour number and the red, green and blue it must give, each from 0 to
// 255.
struct ColorRow {
    int number;
    int red, green, blue;
};

void ExpectColors(const ColorRow* begin, const ColorRow* end) {
    for (const ColorRow* row = begin; row != end; ++row) {
        // Tags every failure inside this row with its colour number, so a bad row can be found in
        // the table.
        SCOPED_TRACE(row->number);
        // Seeded with -1, which no row expects, so a component that AciToRgb leaves unwritten
        // fails the check.
        std::int16_t red = -1, green = -1, blue = -1;
        AciToRgb(static_cast<std::int16_t>(row->number), red, green, blue);
        EXPECT_EQ(red, row->red);
        EXPECT_EQ(green, row->green);
        EXPECT_EQ(blue, row->blue);
    }
}

TEST(AciToRgb, FixedColors) {
    // Numbers 1 to 9 and the greys 250 to 255; 8 and 252 both give 127.
    static constexpr ColorRow kRows[] = {
        {1, 255, 0, 0},       {2, 255, 255, 0},     {3, 0, 255, 0},       {4, 0, 255, 255},
        {5, 0, 0, 255},       {6, 255, 0, 255},     {7, 255, 255, 255},   {8, 127, 127, 127},
        {9, 191, 191, 191},   {250, 48, 48, 48},    {251, 79, 79, 79},    {252, 127, 127, 127},
        {253, 175, 175, 175}, {254, 208, 208, 208}, {255, 255, 255, 255},
    };
    ExpectColors(std::begin(kRows), std::end(kRows));
}

TEST(AciToRgb, TellingRowsOfTheComputedRange) {
    // Hues step every 10 numbers: 10 red, 20 and 30 orange, 50 yellow, 90 green, 130 cyan, 170
    // blue and 210 magenta. An odd number next to a hue is a paler form of it, such as 11 giving
    // 255, 128, 127, and higher numbers in a group are darker, such as 12 giving 191, 0, 0 and 19
    // giving 63, 32, 32.
    static constexpr ColorRow kRows[] = {
        {10, 255, 0, 0},     {11, 255, 128, 127},  {12, 191, 0, 0},   {19, 63, 32, 32},
        {20, 255, 64, 0},    {30, 255, 128, 0},    {50, 255, 255, 0}, {90, 0, 255, 0},
        {91, 128, 255, 128}, {130, 0, 255, 255},   {170, 0, 0, 255},  {171, 128, 128, 255},
        {210, 255, 0, 255},  {211, 255, 128, 255}, {249, 63, 32, 39},
    };
    ExpectColors(std::begin(kRows), std::end(kRows));
}

TEST(AciToRgb, NumbersOutsideTheTableAreWhite) {
    // Includes 0, 256, negatives and both ends of the int16 range.
    static constexpr ColorRow kRows[] = {
        {0, 255, 255, 255},    {256, 255, 255, 255},   {-1, 255, 255, 255},     {-7, 255, 255, 255},
        {-255, 255, 255, 255}, {32767, 255, 255, 255}, {-32768, 255, 255, 255},
    };
    ExpectColors(std::begin(kRows), std::end(kRows));
}

TEST(AciToRgb, SaturatedEndsOfTheWheelLackOneComponent) {
    for (int number = 10; number <= 58; number += 2) {
        std::int16_t red, green, blue;
        AciToRgb(static_cast<std::int16_t>(number), red, green, blue);
        EXPECT_EQ(blue, 0) << number;
    }
    for (int number = 220; number <= 248; number += 2) {
        std::int16_t red, green, blue;
        AciToRgb(static_cast<std::int16_t>(number), red, green, blue);
        EXPECT_EQ(green, 0) << number;
    }
}

TEST(AciToRgb, EveryComponentLiesBetween0And255) {
    // Runs past both ends of the table, so the white fallback is held to the same bounds.
    for (int number = -300; number <= 300; ++number) {
        std::int16_t red, green, blue;
        AciToRgb(static_cast<std::int16_t>(number), red, green, blue);
        for (std::int16_t component : {red, green, blue}) {
            EXPECT_GE(component, 0) << number;
            EXPECT_LE(component, 255) << number;
        }
    }
}

TEST(AciToRgb, TheSameNumberGivesTheSameColor) {
    std::int16_t r1, g1, b1, r2, g2, b2;
    AciToRgb(123, r1, g1, b1);
    // A different colour between the two calls with 123 shows that no state carries from one call
    // to the next.
    AciToRgb(45, r2, g2, b2);
    AciToRgb(123, r2, g2, b2);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(g1, g2);
    EXPECT_EQ(b1, b2);
}

TEST(MinMaxOf, GiveTheExtremeAndKeepTheEarlierOnATie) {
    EXPECT_EQ(MaxOf({1, -4}), 1);
    EXPECT_EQ(MinOf({63.75, 255}), 63.75);
    EXPECT_EQ(MinOf({255, 63.75}), 63.75);
    EXPECT_EQ(MaxOf({-4, 1}), 1);
    EXPECT_EQ(MinOf({3, 1, 2, 1}), 1);
    EXPECT_EQ(MaxOf({3, 7, 2, 7}), 7);
    EXPECT_EQ(MinOf({5}), 5);
    EXPECT_EQ(MaxOf({5}), 5);
    // On a tie the first value stays: 0.0 and -0.0 compare equal but keep
    // their sign, which shows which one was kept.
    EXPECT_FALSE(std::signbit(MinOf({0.0, -0.0})));
    EXPECT_TRUE(std::signbit(MinOf({-0.0, 0.0})));
    EXPECT_FALSE(std::signbit(MaxOf({0.0, -0.0})));
    EXPECT_TRUE(std::signbit(MaxOf({-0.0, 0.0})));
}

TEST(RgbComponentsText, IsThePrintFormOfEachComponentOver255) {
    // Each component over 255 is printed with a blank on both sides and no leading zero: 128/255
    // gives .5019608 and 127/255 gives .4980392.
    const std::pair<int, const char*> cases[] = {
        {6, " 1 ,  0 ,  1 "},          // red 255, green 0, blue 255
        {30, " 1 ,  .5019608 ,  0 "},  // red 255, green 128, blue 0
        {1, " 1 ,  0 ,  0 "},
        {7, " 1 ,  1 ,  1 "},
        {0, " 1 ,  1 ,  1 "},
        {-3, " 1 ,  1 ,  1 "},
        {8, " .4980392 ,  .4980392 ,  .4980392 "},
    };
    for (const auto& [color, text] : cases) EXPECT_EQ(RgbComponentsText(color), text) << color;
}

}  // namespace
}  // namespace vantorel
