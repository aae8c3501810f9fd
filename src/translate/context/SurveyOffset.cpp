#include "translate/context/SurveyOffset.h"

#include <cmath>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

// The entities whose points the translator writes as they are, so that
// their groups 10 to 38 are what is drawn; other entities keep points there
// that draw nothing (a light's target, a text's alignment point).
bool DrawsItsPoints(const DxfGroup& groups) {
    for (std::string_view type : {"3DFACE", "LINE", "LWPOLYLINE", "POLYLINE", "VERTEX", "INSERT",
                                  "CIRCLE", "ARC", "SOLID", "TRACE", "MESH"})
        if (groups.ValueIs(type)) return true;
    return false;
}

// A coordinate's value: plain decimals, nearly all of them, read where
// they stand.
bool CoordinateValue(const DxfGroup& pair, double& value) {
    int places;
    if (pair.PlainDecimal(value, places)) return true;
    const std::optional<double> read = StrictNumberValue(pair.Value());
    value = read.value_or(0);
    return read.has_value();
}

}  // namespace

std::optional<Vec3> SurveyOffsetOf(const Extent& Box) {
    if (Box.Empty()) return std::nullopt;
    const Vec3 centre = 0.5 * (Box.min + Box.max);
    const double distance = Length(centre);
    const double size = Length(Box.max - Box.min);
    if (!std::isfinite(distance) || !std::isfinite(size)) return std::nullopt;
    if (!(distance > kSurveyDistance) && !(size < 1e-3 * distance)) return std::nullopt;
    const double step = std::pow(10.0, std::floor(std::log10(std::max(size, 1.0))));
    const auto round = [step](double c) { return std::round(c / step) * step; };
    const Vec3 offset{round(centre.x), round(centre.y), round(centre.z)};
    if (offset.x == 0 && offset.y == 0 && offset.z == 0) return std::nullopt;
    return offset;
}

std::optional<Vec3> FindSurveyOffset(DxfEntity First) {
    double low[3], high[3];
    bool seen[3] = {false, false, false};
    for (DxfEntity entity = First; entity; entity = entity.NextEntity()) {
        const DxfGroup groups = entity.FirstGroup();
        if (!DrawsItsPoints(groups)) continue;
        // One walk over the pairs: the entity's own extent, kept when it
        // turns out to be in the drawing's own axes (no extrusion
        // direction, or one straight up).
        double from[3], to[3];
        bool has[3] = {false, false, false};
        bool inDrawingAxes = true;
        const std::int16_t* const codes = groups.Codes();
        const std::uint32_t count = groups.Remaining();
        for (std::uint32_t k = 0; k < count && inDrawingAxes; ++k) {
            const std::int16_t code = codes[k];
            if (code < 10 || code > 230) continue;
            if (code == 210 || code == 220 || code == 230) {
                const std::optional<double> value = StrictNumberValue(groups.Ahead(k).Value());
                inDrawingAxes = value && (code == 230 ? *value > 0 : *value == 0);
                continue;
            }
            if (code > 38 || code % 10 > 8) continue;
            double value;
            if (!CoordinateValue(groups.Ahead(k), value) || !std::isfinite(value)) continue;
            const int axis = code / 10 - 1;
            from[axis] = has[axis] ? std::min(from[axis], value) : value;
            to[axis] = has[axis] ? std::max(to[axis], value) : value;
            has[axis] = true;
        }
        if (!inDrawingAxes) continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (!has[axis]) continue;
            low[axis] = seen[axis] ? std::min(low[axis], from[axis]) : from[axis];
            high[axis] = seen[axis] ? std::max(high[axis], to[axis]) : to[axis];
            seen[axis] = true;
        }
    }
    if (!seen[0] && !seen[1] && !seen[2]) return std::nullopt;
    Extent box;
    for (int axis = 0; axis < 3; ++axis)
        if (!seen[axis]) low[axis] = high[axis] = 0;
    box.Add(Vec3{low[0], low[1], low[2]});
    box.Add(Vec3{high[0], high[1], high[2]});
    return SurveyOffsetOf(box);
}

}  // namespace vantorel
