#pragma once
// DXF colour numbers as red, green and blue, and the colour texture's text
// for them.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace vantorel {

// The components, each 0 to 255, of a DXF colour number as a layer carries it
// in group 62. Numbers below 1 and above 255 (a layer that is off has a
// negative number) give white.
void AciToRgb(std::int16_t Number, std::int16_t& Red, std::int16_t& Green, std::int16_t& Blue);

// The smallest (largest) of the values. The first value is the start; a later
// one replaces it only when strictly smaller (larger), so on a tie the earlier
// value wins. An empty list gives 0.
double MinOf(std::initializer_list<double> Values);
double MaxOf(std::initializer_list<double> Values);

// What stands between "color rgb <" and ">" in the colour texture of the
// colour number: " 1 ,  .5019608 ,  0 " for red 255, green 128, blue 0.
std::string RgbComponentsText(std::int16_t Color);

}  // namespace vantorel
