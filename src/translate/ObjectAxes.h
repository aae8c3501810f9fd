#pragma once
// Reading the planar entities of other programs: numbers that must be
// numbers when present, the object coordinates of an extrusion direction,
// and points written as POV-Ray reads them.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "reader/ValueText.h"
#include "translate/Geometry.h"
#include "translate/TextOut.h"
#include "translate/Translator.h"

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

// "x, z, y" of a point in the drawing's axes, each as number text; the
// point goes to the extent.
inline void AppendPoint(std::string& out, TranslateContext& context, Vec3 p) {
    AppendNumberText(out, p.x);
    out += ", ";
    AppendNumberText(out, p.z);
    out += ", ";
    AppendNumberText(out, p.y);
    context.AddToExtent(p);
}

}  // namespace vantorel::detail
