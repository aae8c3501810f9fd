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

// Whether an entity's coordinates are in the drawing's own axes: it has no
// extrusion direction, or one straight up.
bool InDrawingAxes(DxfGroup groups) {
    for (; groups; groups = groups.NextGroup()) {
        const std::int16_t code = groups.Code();
        if (code != 210 && code != 220 && code != 230) continue;
        const std::optional<double> value = StrictNumberValue(groups.Value());
        if (!value || (code == 230 ? *value <= 0 : *value != 0)) return false;
    }
    return true;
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
        if (!DrawsItsPoints(groups) || !InDrawingAxes(groups)) continue;
        for (DxfGroup pair = groups; pair; pair = pair.NextGroup()) {
            const std::int16_t code = pair.Code();
            if (code < 10 || code > 38 || code % 10 > 8) continue;
            const int axis = code / 10 - 1;
            const std::optional<double> value = StrictNumberValue(pair.Value());
            if (!value || !std::isfinite(*value)) continue;
            low[axis] = seen[axis] ? std::min(low[axis], *value) : *value;
            high[axis] = seen[axis] ? std::max(high[axis], *value) : *value;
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
