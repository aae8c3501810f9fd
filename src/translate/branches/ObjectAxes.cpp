// Entities whose points are given in the object coordinates of their
// extrusion direction, placed in the drawing's axes.

#include "translate/branches/ObjectAxes.h"

#include <cmath>
#include <vector>

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {

// All three texts empty means the default direction 0,0,1. A lone missing coordinate reads as 0,
// so z "-1" alone gives 0,0,-1. Returns false when any present text is not a strict number, and
// `e` may then be partly written.
bool ReadExtrusion(std::string_view x, std::string_view y, std::string_view z, Vec3& e) {
    if (x.empty() && y.empty() && z.empty()) {
        e = {0, 0, 1};
        return true;
    }
    const auto number = [](std::string_view text, double& value) {
        value = 0;
        if (text.empty()) return true;
        const std::optional<double> read = StrictNumberValue(text);
        if (read) value = *read;
        return read.has_value();
    };
    return number(x, e.x) && number(y, e.y) && number(z, e.z);
}

// A direction along positive z, such as 0,0,2, needs no change of axes. Any other direction
// answers true, including 0,0,0 and 0,0,-1, so that the branch can place the points or report the
// fault.
bool HasObjectAxes(const DxfGroup& groups) {
    Vec3 e;
    // A direction that is not a number is reported by the branch.
    if (!ReadExtrusion(groups, e)) return true;
    return !(e.x == 0 && e.y == 0 && e.z > 0);
}

const char* AppendLwPolylineInObjectAxes(std::string& out, TranslateContext& context,
                                         const DxfGroup& groups, std::int16_t indent) {
    const std::string_view countText = Value(groups, 90);
    const std::optional<std::int32_t> count = IntegerValue32(countText);
    if (!count) return "LWPOLYLINE whose vertex count is not a number";
    // POV-Ray refuses a polygon of fewer than three points.
    if (*count < 3) return "LWPOLYLINE of fewer than three vertices";
    Vec3 e;
    if (!ReadExtrusion(groups, e)) return "LWPOLYLINE whose extrusion direction is not a number";
    if (e.x == 0 && e.y == 0 && e.z == 0) return "LWPOLYLINE whose extrusion direction is zero";
    const Placement axes = ObjectAxesOf(e);
    double elevation = 0;
    // Group 38 is the z of every vertex in object coordinates; without it the vertices lie at z 0.
    if (const std::string_view text = Value(groups, 38); !text.empty()) {
        const std::optional<double> read = StrictNumberValue(text);
        if (!read) return "LWPOLYLINE whose elevation is not a number";
        elevation = *read;
    }

    thread_local std::vector<Vec3> points;
    points.clear();
    std::int32_t x = 0, y = 0;
    // Exactly `*count` vertices are read, so the count text written below matches the number of
    // points appended.
    for (std::int32_t i = 0; i < *count; ++i) {
        // Each vertex's group 10 is searched from one pair after the last.
        const std::string_view xText = FindGroup(groups, 10, x + 1, x);
        // A search that finds no further group 10 leaves `x` at 0.
        if (x == 0) return "LWPOLYLINE with fewer vertices than its count";
        // Group 20 is searched from the group 10 just found, so each y pairs with its own x.
        const std::string_view yText = FindGroup(groups, 20, x, y);
        const std::optional<double> px = StrictNumberValue(xText), py = StrictNumberValue(yText);
        if (!px || !py) return "LWPOLYLINE whose vertex is not a number";
        // Each vertex is mapped from its extrusion's object axes into the drawing's axes before it
        // is written.
        const Vec3 p = axes.Apply({*px, *py, elevation});
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "LWPOLYLINE placed beyond the range of numbers";
        points.push_back(p);
    }

    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += countText;
    out += ' ';
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) out += ", ";
        out += '<';
        AppendPoint(out, context, points[i]);
        out += '>';
    }
    out += kLineBreak;
    return nullptr;
}

}  // namespace vantorel::detail
