// Entities with a thickness, as CAD programs show them: a line, circle, arc
// or polyline in its object plane is raised along the extrusion direction
// into walls. A circle becomes an open cylinder; arcs, bulged polyline
// segments and straight segments become strips of quads, curves in pieces
// of at most 10 degrees. Without a thickness these are lines in CAD and
// produce nothing here.

#include <algorithm>
#include <cmath>
#include <vector>

#include "translate/branches/ObjectAxes.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/cad/PlaneCurves.h"
#include "translate/meshes/Mesh2.h"

namespace vantorel::detail {
namespace {

// The points of an arc round `centre` from `start` through `angle`
// radians (counter-clockwise when positive), the first one left out.
void AppendArc(std::vector<Point2>& points, Point2 centre, double radius, double start,
               double angle) {
    const int pieces = Pieces(angle);
    for (int k = 1; k <= pieces; ++k) {
        const double at = start + angle * k / pieces;
        points.push_back({centre.x + radius * std::cos(at), centre.y + radius * std::sin(at)});
    }
}

// From the last point of `points` to `to` along a segment whose bulge is
// `bulge`: the tangent of a quarter of the arc's angle, positive
// counter-clockwise; 0 is straight.
void AppendSegment(std::vector<Point2>& points, Point2 to, double bulge) {
    const Point2 from = points.back();
    const double dx = to.x - from.x, dy = to.y - from.y;
    const double chord = std::hypot(dx, dy);
    if (bulge == 0 || !(chord > 0)) {
        points.push_back(to);
        return;
    }
    const BulgeArc arc = ArcOfBulge(from, to, bulge);
    AppendArc(points, arc.centre, arc.radius, arc.start, arc.angle);
    // The arc's last point is `to` up to rounding: make it exact.
    points.back() = to;
}

// The walls raised by `height` over a chain of points in the drawing's axes.
void AddWalls(TriangleMesh& mesh, Vec3 height, const std::vector<Vec3>& base) {
    mesh.vertices.reserve(2 * base.size());
    std::uint32_t lastBase = 0, lastTop = 0;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const std::uint32_t b = mesh.Add(base[i]), t = mesh.Add(base[i] + height);
        if (i > 0) mesh.AddQuad(lastBase, b, t, lastTop);
        lastBase = b;
        lastTop = t;
    }
}

// The same over points of the object plane at `elevation`.
void AddWalls(TriangleMesh& mesh, const Placement& axes, double elevation, Vec3 height,
              const std::vector<Point2>& points) {
    std::vector<Vec3> base;
    base.reserve(points.size());
    for (const Point2& p : points) base.push_back(axes.Apply({p.x, p.y, elevation}));
    AddWalls(mesh, height, base);
}

struct PathVertex {
    Point2 at;
    double bulge = 0;
};

// The points along a polyline through `vertices`, back to the first when
// closed.
std::vector<Point2> Trace(const std::vector<PathVertex>& vertices, bool closed) {
    std::vector<Point2> points{vertices.front().at};
    for (std::size_t i = 1; i < vertices.size(); ++i)
        AppendSegment(points, vertices[i].at, vertices[i - 1].bulge);
    if (closed) AppendSegment(points, vertices.front().at, vertices.back().bulge);
    return points;
}

// What the walls of every type share: thickness, object axes, the mesh.
struct Raised {
    double thickness = 0;
    Placement axes;
    Vec3 height;  // the thickness along the extrusion direction
};

const char* ReadRaised(NumberReader& numbers, Raised& raised, const char* notNumbers,
                       const char* noDirection) {
    raised.thickness = numbers.Get(39);
    const std::optional<Placement> axes = numbers.ObjectAxes();
    if (numbers.Failed()) return notNumbers;
    if (!axes) return noDirection;
    raised.axes = *axes;
    raised.height = raised.thickness * axes->z;
    return nullptr;
}

const char* WriteWalls(std::string& out, TranslateContext& context, std::int16_t indent,
                       TriangleMesh& mesh, const char* nothingToShow) {
    return AppendMesh2(out, context, indent, mesh) ? nullptr : nothingToShow;
}

// LINE: its points are in the drawing's axes; only the height follows the
// extrusion direction, taken at unit length, with a thickness of either
// sign. Written as a mesh like the other walls: a four-corner polygon whose
// corners are not exactly in one plane as POV-Ray reads them is dropped.
const char* AppendLine(std::string& out, TranslateContext& context, const DxfGroup& groups,
                       std::int16_t indent, bool& thick) {
    NumberReader numbers(groups);
    Raised raised;
    if (const char* failure = ReadRaised(numbers, raised, "LINE whose values are not numbers",
                                         "LINE whose extrusion direction has no length"))
        return failure;
    const Vec3 start{numbers.Get(10), numbers.Get(20), numbers.Get(30)};
    const Vec3 end{numbers.Get(11), numbers.Get(21), numbers.Get(31)};
    if (numbers.Failed()) return "LINE whose values are not numbers";
    thick = raised.thickness != 0;
    if (!thick) return nullptr;
    TriangleMesh mesh;
    AddWalls(mesh, raised.height, {start, end});
    return WriteWalls(out, context, indent, mesh, "LINE too small to show");
}

// A point as the number texts we write it in.
std::string WrittenText(Vec3 p) {
    std::string text;
    for (const double component : {p.x, p.y, p.z}) {
        AppendNumberText(text, component);
        text += ' ';
    }
    return text;
}

const char* AppendCircle(std::string& out, TranslateContext& context, const DxfGroup& groups,
                         std::int16_t indent, bool& thick) {
    NumberReader numbers(groups);
    Raised raised;
    if (const char* failure = ReadRaised(numbers, raised, "CIRCLE whose values are not numbers",
                                         "CIRCLE whose extrusion direction has no length"))
        return failure;
    const double radius = numbers.Get(40);
    const Vec3 centre = raised.axes.Apply({numbers.Get(10), numbers.Get(20), numbers.Get(30)});
    if (numbers.Failed()) return "CIRCLE whose values are not numbers";
    thick = raised.thickness != 0;
    if (!thick) return nullptr;
    if (!(radius > 0)) return "CIRCLE whose radius is not above 0";
    const Vec3 top = centre + raised.height;
    // POV-Ray refuses a cylinder whose two ends read as one point.
    if (WrittenText(centre) == WrittenText(top))
        return "CIRCLE whose thickness is too small to write";
    Blanks(out, indent);
    out += "cylinder {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += '<';
    AppendPoint(out, context, centre);
    out += ">, <";
    AppendPoint(out, context, top);
    out += ">, ";
    AppendNumberText(out, radius);
    out += " open";
    out += kLineBreak;
    // The extent takes in the square round each end circle.
    for (const Vec3 end : {centre, top})
        for (const double u : {-radius, radius})
            for (const double v : {-radius, radius})
                context.AddToExtent(end + u * raised.axes.x + v * raised.axes.y);
    return nullptr;
}

const char* AppendArcWalls(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           std::int16_t indent, bool& thick) {
    constexpr const char* kNotNumbers = "ARC whose values are not numbers";
    NumberReader numbers(groups);
    Raised raised;
    if (const char* failure =
            ReadRaised(numbers, raised, kNotNumbers, "ARC whose extrusion direction has no length"))
        return failure;
    const Point2 centre{numbers.Get(10), numbers.Get(20)};
    const double elevation = numbers.Get(30), radius = numbers.Get(40);
    const double start = numbers.Get(50), end = numbers.Get(51);
    if (numbers.Failed()) return kNotNumbers;
    thick = raised.thickness != 0;
    if (!thick) return nullptr;
    if (!(radius > 0)) return "ARC whose radius is not above 0";
    // Counter-clockwise from start to end; equal angles make no arc, ends
    // a whole number of turns apart a full circle.
    if (start == end) return nullptr;
    double sweep = std::fmod(end - start, 360.0);
    if (sweep <= 0) sweep += 360;
    std::vector<Point2> points{{centre.x + radius * std::cos(start * kDegree),
                                centre.y + radius * std::sin(start * kDegree)}};
    AppendArc(points, centre, radius, start * kDegree, sweep * kDegree);
    TriangleMesh mesh;
    AddWalls(mesh, raised.axes, elevation, raised.height, points);
    return WriteWalls(out, context, indent, mesh, "ARC too small to show");
}

const char* AppendLwPolylineWalls(std::string& out, TranslateContext& context,
                                  const DxfGroup& groups, std::int16_t indent, bool& thick) {
    constexpr const char* kNotNumbers = "LWPOLYLINE whose values are not numbers";
    NumberReader numbers(groups);
    Raised raised;
    if (const char* failure = ReadRaised(numbers, raised, kNotNumbers,
                                         "LWPOLYLINE whose extrusion direction has no length"))
        return failure;
    const double elevation = numbers.Get(38);
    const std::optional<std::int32_t> count = IntegerValue32(Value(groups, 90));
    const std::optional<std::int32_t> flags =
        numbers.Has(70) ? IntegerValue32(Value(groups, 70)) : std::optional<std::int32_t>(0);
    if (numbers.Failed()) return kNotNumbers;
    if (!count) return "LWPOLYLINE whose vertex count is not a number";
    if (!flags) return "LWPOLYLINE whose flags are not a number";
    thick = raised.thickness != 0;
    if (!thick) return nullptr;

    // Each 10 begins a vertex; its 20 and its bulge (42) follow it.
    std::vector<PathVertex> vertices;
    for (DxfGroup pair = groups.NextGroup(); pair; pair = pair.NextGroup()) {
        const std::int16_t code = pair.Code();
        if (code != 10 && (vertices.empty() || (code != 20 && code != 42))) continue;
        const std::optional<double> value = StrictNumberValue(pair.Value());
        if (!value) return kNotNumbers;
        if (code == 10) vertices.push_back({{*value, 0}, 0});
        else if (code == 20) vertices.back().at.y = *value;
        else vertices.back().bulge = *value;
    }
    if (static_cast<std::int64_t>(vertices.size()) < *count)
        return "LWPOLYLINE with fewer vertices than its count";
    if (vertices.size() < 2) return "LWPOLYLINE of fewer than two vertices";
    TriangleMesh mesh;
    AddWalls(mesh, raised.axes, elevation, raised.height, Trace(vertices, (*flags & 1) != 0));
    return WriteWalls(out, context, indent, mesh, "LWPOLYLINE too small to show");
}

// A 2D POLYLINE: its elevation is the z of its own point; its vertices are
// the VERTEX entities up to the SEQEND, less the frame points of a
// spline-fit one (flag 16), which CAD does not draw.
const char* AppendPolylineWalls(std::string& out, TranslateContext& context, const DxfGroup& groups,
                                const DxfEntity& entity, std::int16_t indent, bool& thick) {
    constexpr const char* kNotNumbers = "POLYLINE whose values are not numbers";
    NumberReader numbers(groups);
    Raised raised;
    if (const char* failure = ReadRaised(numbers, raised, kNotNumbers,
                                         "POLYLINE whose extrusion direction has no length"))
        return failure;
    const double elevation = numbers.Get(30);
    const std::optional<std::int32_t> flags = PolylineFlags(groups);
    if (numbers.Failed()) return kNotNumbers;
    if (!flags) return "POLYLINE whose flags are not a number";
    thick = raised.thickness != 0;
    if (!thick) return nullptr;

    std::vector<PathVertex> vertices;
    for (DxfEntity vertex = entity.NextEntity();; vertex = vertex.NextEntity()) {
        if (!vertex) return "POLYLINE whose vertices do not end in a SEQEND";
        const DxfGroup vertexGroups = vertex.FirstGroup();
        const std::string_view type = vertexGroups.Value();
        if (type == "SEQEND") break;
        if (type != "VERTEX") return "POLYLINE whose vertices do not end in a SEQEND";
        NumberReader values(vertexGroups);
        const PathVertex read{{values.Get(10), values.Get(20)}, values.Get(42)};
        const std::optional<std::int32_t> vertexFlags =
            values.Has(70) ? IntegerValue32(Value(vertexGroups, 70))
                           : std::optional<std::int32_t>(0);
        if (values.Failed() || !vertexFlags) return kNotNumbers;
        if ((*vertexFlags & 16) == 0) vertices.push_back(read);
    }
    if (vertices.size() < 2) return "POLYLINE of fewer than two vertices";
    TriangleMesh mesh;
    AddWalls(mesh, raised.axes, elevation, raised.height, Trace(vertices, (*flags & 1) != 0));
    return WriteWalls(out, context, indent, mesh, "POLYLINE too small to show");
}

}  // namespace

const char* AppendWalls(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfEntity& entity, std::string_view type, std::int16_t indent,
                        bool& thick) {
    thick = false;
    if (type == "LINE") return AppendLine(out, context, groups, indent, thick);
    if (type == "CIRCLE") return AppendCircle(out, context, groups, indent, thick);
    if (type == "ARC") return AppendArcWalls(out, context, groups, indent, thick);
    if (type == "LWPOLYLINE") return AppendLwPolylineWalls(out, context, groups, indent, thick);
    return AppendPolylineWalls(out, context, groups, entity, indent, thick);
}

}  // namespace vantorel::detail
