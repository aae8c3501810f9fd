#pragma once
// Reading the planar entities of other programs: numbers that must be
// numbers when present, the object coordinates of an extrusion direction,
// and points written as POV-Ray reads them.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/Geometry.h"
#include "reader/ValueText.h"
#include "translate/context/TranslateContext.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {

// Values of one group chain: a missing group gives its default, a value
// that is not a number marks the whole reading as failed.
class NumberReader {
public:
    explicit NumberReader(const DxfGroup& groups) : groups_(groups) {}

    double Get(std::int16_t code, double fallback = 0) {
        const std::string_view text = Value(groups_, code);
        if (text.empty()) return fallback;
        const std::optional<double> value = StrictNumberValue(text);
        if (!value) failed_ = true;
        return value.value_or(fallback);
    }
    bool Has(std::int16_t code) const { return !Value(groups_, code).empty(); }
    bool Failed() const { return failed_; }

    // The object axes of the extrusion direction 210, 220, 230 ((0, 0, 1)
    // when absent); none when the direction has no length.
    std::optional<Placement> ObjectAxes() {
        const Vec3 direction{Get(210, 0), Get(220, 0), Get(230, 1)};
        if (!(Length(direction) > 0) || !std::isfinite(Length(direction))) return std::nullopt;
        return ObjectCoordinates(direction);
    }

private:
    const DxfGroup& groups_;
    bool failed_ = false;
};

// The extrusion direction of the texts of 210, 220 and 230: (0, 0, 1) when
// all are empty, 0 for a component left out of one given in part. False
// when a text is not a number.
bool ReadExtrusion(std::string_view x, std::string_view y, std::string_view z, Vec3& e);
inline bool ReadExtrusion(const DxfGroup& groups, Vec3& e) {
    return ReadExtrusion(Value(groups, 210), Value(groups, 220), Value(groups, 230), e);
}

// The object axes of a direction that is not zero: the drawing's own when
// it points straight up, else those of the direction scaled to its largest
// component first, so that its length cannot overflow.
inline Placement ObjectAxesOf(Vec3 e) {
    if (e.x == 0 && e.y == 0 && e.z > 0) return Placement{};
    const double largest = std::max({std::abs(e.x), std::abs(e.y), std::abs(e.z)});
    return ObjectCoordinates((1 / largest) * e);
}

// "x, z, y" of a point in the drawing's axes, less the survey offset, each
// as number text; the point goes to the extent.
inline void AppendPoint(std::string& out, TranslateContext& context, Vec3 p) {
    const Vec3 written = context.WrittenAt(p);
    AppendNumberText(out, written.x);
    out += ", ";
    AppendNumberText(out, written.z);
    out += ", ";
    AppendNumberText(out, written.y);
    context.AddToExtent(p);
}

}  // namespace vantorel::detail
