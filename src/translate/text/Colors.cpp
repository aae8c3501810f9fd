#include "translate/text/Colors.h"

#include <cmath>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

struct Rgb {
    double red, green, blue;
};

// The original program rounded with the Basic conversion to an integer,
// which takes an exact half to the even neighbour (127.5 gives 128). Done by
// hand so that no floating-point rounding mode set elsewhere can change it.
std::int16_t RoundHalfEven(double value) {
    double whole = std::floor(value);
    double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<std::int16_t>(whole);
}

bool FixedColor(int number, Rgb& rgb) {
    struct Row {
        int number;
        Rgb rgb;
    };
    static constexpr Row kFixed[] = {
        {1, {255, 0, 0}},       {2, {255, 255, 0}},     {3, {0, 255, 0}},
        {4, {0, 255, 255}},     {5, {0, 0, 255}},       {6, {255, 0, 255}},
        {7, {255, 255, 255}},   {8, {127, 127, 127}},   {9, {191, 191, 191}},
        {250, {48, 48, 48}},    {251, {79, 79, 79}},    {252, {127, 127, 127}},
        {253, {175, 175, 175}}, {254, {208, 208, 208}}, {255, {255, 255, 255}},
    };
    for (const Row& row : kFixed) {
        if (row.number == number) {
            rgb = row.rgb;
            return true;
        }
    }
    return false;
}

// Numbers 10 to 249: the tens give the hue h, the last digit the shade s.
// The formulas keep the order of operations of the colour table they come
// from, so the double results, and with them the rounding of exact halves,
// are the table's own.
Rgb ComputedColor(int number) {
    constexpr double Q = 63.75;  // a quarter of 255
    struct Shade {
        double level, floor;
    };
    static constexpr Shade kShades[] = {
        {1.0, 127}, {191.0 / 255.0, 96}, {144.0 / 255.0, 72}, {0.5, 63}, {63.0 / 255.0, 32}};
    const int h = number / 10;
    const int s = number % 10;
    const double L = kShades[s / 2].level;
    const double F = kShades[s / 2].floor;
    const bool pale = s % 2 != 0;
    if (h <= 5) {
        const double rise = (h - 1) * Q;
        if (!pale) return {255 * L, rise * L, 0};
        return {255 * L, L * (rise * L + 255) / 2, F};
    }
    if (h <= 13) {
        const double A = MinOf({(h - 5) * Q, 255});
        const double B = MaxOf({(h - 9) * Q, 0});
        if (!pale) return {(255 - A) * L, 255 * L, B * L};
        return {L * (510 - L * A) / 2, 255 * L, L * (255 + L * B) / 2};
    }
    if (h <= 21) {
        const double C = MinOf({(h - 13) * Q, 255});
        const double D = MaxOf({(h - 17) * Q, 0});
        if (!pale) return {D * L, (255 - C) * L, 255 * L};
        return {L * (255 + D) / 2, L * (510 - C) / 2, 255 * L};
    }
    const double fall = (h - 21) * Q;
    if (!pale) return {255 * L, 0, (255 - fall) * L};
    return {255 * L, F, L * (510 - fall) / 2};
}

}  // namespace

void AciToRgb(std::int16_t Number, std::int16_t& Red, std::int16_t& Green, std::int16_t& Blue) {
    Rgb rgb{255, 255, 255};
    if (!FixedColor(Number, rgb) && Number >= 10 && Number <= 249) rgb = ComputedColor(Number);
    Red = RoundHalfEven(rgb.red);
    Green = RoundHalfEven(rgb.green);
    Blue = RoundHalfEven(rgb.blue);
}

double MinOf(std::initializer_list<double> Values) {
    if (Values.size() == 0) return 0;
    double result = *Values.begin();
    for (double value : Values)
        if (value < result) result = value;
    return result;
}

double MaxOf(std::initializer_list<double> Values) {
    if (Values.size() == 0) return 0;
    double result = *Values.begin();
    for (double value : Values)
        if (value > result) result = value;
    return result;
}

std::string RgbComponentsText(std::int16_t Color) {
    std::int16_t red = 0, green = 0, blue = 0;
    AciToRgb(Color, red, green, blue);
    // The component over 255 is taken in double and then held in single
    // precision, as the original's conversion did.
    auto component = [](std::int16_t value) {
        return SinglePrintText(static_cast<float>(value / 255.0));
    };
    return component(red) + ", " + component(green) + ", " + component(blue);
}

}  // namespace vantorel
