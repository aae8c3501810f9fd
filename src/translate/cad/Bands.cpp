// Wide polylines, as CAD programs fill them: each segment a band about its
// centre line, its width going evenly from the start width to the end
// width. Straight segments that follow one another meet in a mitre (where
// the edges of the two bands cross); a bulged segment is a band of its
// own along its arc, cut square at its ends. With a thickness the band is
// raised into a slab. A polyline of no width keeps its outline or walls.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "translate/branches/ObjectAxes.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/cad/PlaneCurves.h"
#include "translate/meshes/Mesh2.h"

namespace vantorel::detail {
namespace {

// Straight segments whose directions differ by less than this many radians
// (either way) meet without a mitre: it would reach far out or nowhere.
constexpr double kLeastMitreAngle = 0.031415;

struct WideVertex {
    Point2 at;
    double startWidth = 0, endWidth = 0, bulge = 0;
};

// One piece of a band: left and right edge at its start, right and left at
// its end, in the object plane.
using BandFace = std::array<Point2, 4>;

// The faces of one band: a run of straight segments, or one arc.
struct Band {
    std::vector<BandFace> faces;
    bool closed = false;  // a run of straight segments back to its start
};

struct Line2 {
    Point2 from, direction;
};

Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
Point2 Scaled(Point2 a, double s) { return {a.x * s, a.y * s}; }
double Cross(Point2 a, Point2 b) { return a.x * b.y - a.y * b.x; }
bool Same(Point2 a, Point2 b) { return a.x == b.x && a.y == b.y; }

// Where two edge lines cross, or `fallback` when they (nearly) share a
// direction.
Point2 Mitre(const Line2& a, const Line2& b, Point2 fallback) {
    const double across = Cross(a.direction, b.direction);
    const double lengths =
        std::hypot(a.direction.x, a.direction.y) * std::hypot(b.direction.x, b.direction.y);
    if (!(std::abs(across) >= std::sin(kLeastMitreAngle) * lengths)) return fallback;
    const double t = Cross(b.from - a.from, b.direction) / across;
    return a.from + Scaled(a.direction, t);
}

// A run of straight segments through `stations` (each with the widths of
// the segment that starts there); closed when it ends where it began.
Band StraightBand(const std::vector<WideVertex>& stations) {
    Band band;
    const std::size_t segments = stations.size() - 1;
    // Each segment's corners (left start, right start, right end, left end)
    // and its two edge lines.
    std::vector<BandFace> own(segments);
    std::vector<Line2> left(segments), right(segments);
    for (std::size_t k = 0; k < segments; ++k) {
        const WideVertex& a = stations[k];
        const Point2 b = stations[k + 1].at;
        const Point2 along = b - a.at;
        const double length = std::hypot(along.x, along.y);
        const Point2 normal{-along.y / length, along.x / length};
        const Point2 start = Scaled(normal, a.startWidth / 2), end = Scaled(normal, a.endWidth / 2);
        own[k] = {a.at + start, a.at - start, b - end, b + end};
        left[k] = {own[k][0], own[k][3] - own[k][0]};
        right[k] = {own[k][1], own[k][2] - own[k][1]};
    }
    band.closed = segments > 1 && Same(stations.front().at, stations.back().at);
    band.faces = own;
    for (std::size_t k = 0; k + 1 < segments; ++k) {
        band.faces[k + 1][0] = Mitre(left[k], left[k + 1], own[k + 1][0]);
        band.faces[k + 1][1] = Mitre(right[k], right[k + 1], own[k + 1][1]);
        band.faces[k][3] = Mitre(left[k], left[k + 1], own[k][3]);
        band.faces[k][2] = Mitre(right[k], right[k + 1], own[k][2]);
    }
    if (band.closed) {
        // Where it closes as at any other join: without a mitre each face
        // keeps its own corners (a run that turns back on itself would
        // otherwise cross its last face over).
        const std::size_t last = segments - 1;
        band.faces.front()[0] = Mitre(left[last], left[0], own[0][0]);
        band.faces.front()[1] = Mitre(right[last], right[0], own[0][1]);
        band.faces.back()[3] = Mitre(left[last], left[0], own[last][3]);
        band.faces.back()[2] = Mitre(right[last], right[0], own[last][2]);
    }
    return band;
}

// A bulged segment from `from` to `to`: pieces along its arc, each cut along
// the radius, the width going evenly from `from`'s start width to its end
// width.
Band ArcBand(const WideVertex& from, Point2 to) {
    const BulgeArc arc = ArcOfBulge(from.at, to, from.bulge);
    const int pieces = std::max(3, Pieces(arc.angle));
    Band band;
    band.faces.reserve(static_cast<std::size_t>(pieces));
    Point2 lastLeft, lastRight;
    for (int k = 0; k <= pieces; ++k) {
        const double at = arc.start + arc.angle * k / pieces;
        const Point2 radial{std::cos(at), std::sin(at)};
        const Point2 point = k == pieces ? to : arc.centre + Scaled(radial, arc.radius);
        const double width = from.startWidth + (from.endWidth - from.startWidth) * k / pieces;
        // Left of the way along: outward on a clockwise arc, inward otherwise.
        const Point2 toLeft = Scaled(radial, arc.angle > 0 ? -width / 2 : width / 2);
        const Point2 leftPoint = point + toLeft, rightPoint = point - toLeft;
        if (k > 0) band.faces.push_back({lastLeft, lastRight, rightPoint, leftPoint});
        lastLeft = leftPoint;
        lastRight = rightPoint;
    }
    return band;
}

// The bands of a polyline through `vertices`, back to the first when
// closed: runs of straight segments, and each bulged segment alone.
std::vector<Band> Bands(std::vector<WideVertex> vertices, bool closed) {
    if (closed && !Same(vertices.front().at, vertices.back().at))
        vertices.push_back(vertices.front());
    // Each piece is a run of stations, or the one bulged segment from a vertex.
    struct Piece {
        std::vector<WideVertex> stations;
        bool arc = false;
    };
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
        const WideVertex& from = vertices[k];
        const WideVertex& to = vertices[k + 1];
        if (Same(from.at, to.at)) continue;  // a repeated point adds no segment
        if (from.bulge != 0) {
            pieces.push_back({{from, to}, true});
            continue;
        }
        if (pieces.empty() || pieces.back().arc) pieces.push_back({{from}, false});
        std::vector<WideVertex>& run = pieces.back().stations;
        // A station met again takes the widths of the segment that leaves it.
        if (Same(run.back().at, from.at)) run.back() = from;
        run.push_back(to);
    }
    // A closed polyline whose first and last segments are straight mitres
    // them where it closes: the last run goes on into the first.
    if (closed && pieces.size() > 1 && !pieces.front().arc && !pieces.back().arc) {
        std::vector<WideVertex>& last = pieces.back().stations;
        const std::vector<WideVertex>& first = pieces.front().stations;
        last.back() = first.front();
        last.insert(last.end(), first.begin() + 1, first.end());
        pieces.erase(pieces.begin());
    }
    std::vector<Band> bands;
    bands.reserve(pieces.size());
    for (const Piece& piece : pieces)
        bands.push_back(piece.arc ? ArcBand(piece.stations[0], piece.stations[1].at)
                                  : StraightBand(piece.stations));
    return bands;
}

Vec3 OnPlane(const Placement& axes, double elevation, Point2 p) {
    return axes.Apply({p.x, p.y, elevation});
}

bool Finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The band's faces, and with a thickness the slab they make: the faces
// raised, and walls along both edges and across the ends of each band.
// False when a point is beyond the numbers a double holds.
bool BandMesh(const std::vector<Band>& bands, const Placement& axes, double elevation, Vec3 height,
              bool thick, TriangleMesh& mesh) {
    for (const Band& band : bands) {
        // A face mostly begins where the one before it ended: those corners
        // are shared.
        const BandFace* last = nullptr;
        std::uint32_t at[4] = {}, up[4] = {};
        for (const BandFace& face : band.faces) {
            for (const Point2& p : face)
                if (!Finite(p)) return false;
            const bool joined = last && Same(face[0], (*last)[3]) && Same(face[1], (*last)[2]);
            if (joined) {
                at[0] = at[3], at[1] = at[2];
                up[0] = up[3], up[1] = up[2];
            }
            for (int k = joined ? 2 : 0; k < 4; ++k) {
                at[k] = mesh.Add(OnPlane(axes, elevation, face[k]));
                if (thick) up[k] = mesh.Add(mesh.vertices[at[k]] + height);
            }
            last = &face;
            mesh.AddQuad(at[0], at[1], at[2], at[3]);
            if (!thick) continue;
            mesh.AddQuad(up[0], up[1], up[2], up[3]);
            mesh.AddQuad(at[1], at[2], up[2], up[1]);  // right edge
            mesh.AddQuad(at[3], at[0], up[0], up[3]);  // left edge
        }
        if (!thick || band.closed || band.faces.empty()) continue;
        for (const auto& [face, a, b] : {std::array<std::size_t, 3>{0, 0, 1},
                                         std::array<std::size_t, 3>{band.faces.size() - 1, 2, 3}}) {
            const Vec3 p = OnPlane(axes, elevation, band.faces[face][a]);
            const Vec3 q = OnPlane(axes, elevation, band.faces[face][b]);
            mesh.AddQuad(mesh.Add(p), mesh.Add(q), mesh.Add(q + height), mesh.Add(p + height));
        }
    }
    for (const Vec3& p : mesh.vertices)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// Beyond this a band's edges and its centre line are no longer told apart
// by a double at the coordinates drawings use.
constexpr double kWidest = 1e15;

// A width as read: a number from 0 to kWidest.
bool ReadWidth(std::string_view text, double& width) {
    if (text.empty()) return true;
    const std::optional<double> value = StrictNumberValue(text);
    if (!value || !(*value >= 0 && *value <= kWidest)) return false;
    width = *value;
    return true;
}

// Why a band of each kind of polyline cannot be drawn.
struct BandReasons {
    const char* badWidth;
    const char* notNumbers;
    const char* noDirection;
    const char* fewVertices;
    const char* tooWide;
    const char* tooSmall;
};

constexpr BandReasons kLwPolyline = {"LWPOLYLINE whose width is not a number from 0 to 1E+15",
                                     "LWPOLYLINE whose values are not numbers",
                                     "LWPOLYLINE whose extrusion direction has no length",
                                     "LWPOLYLINE of fewer than two vertices",
                                     "LWPOLYLINE whose band is too wide to draw",
                                     "LWPOLYLINE too small to show"};
constexpr BandReasons kPolyline = {"POLYLINE whose width is not a number from 0 to 1E+15",
                                   "POLYLINE whose values are not numbers",
                                   "POLYLINE whose extrusion direction has no length",
                                   "POLYLINE of fewer than two vertices",
                                   "POLYLINE whose band is too wide to draw",
                                   "POLYLINE too small to show"};

// What the two kinds of polyline share once their vertices are read.
const char* WriteBand(std::string& out, TranslateContext& context, std::int16_t indent,
                      NumberReader& numbers, double elevation, const BandReasons& reasons,
                      const std::vector<WideVertex>& vertices, bool closed) {
    const double thickness = numbers.Get(39);
    const std::optional<Placement> axes = numbers.ObjectAxes();
    if (numbers.Failed()) return reasons.notNumbers;
    if (!axes) return reasons.noDirection;
    if (vertices.size() < 2) return reasons.fewVertices;
    TriangleMesh mesh;
    if (!BandMesh(Bands(vertices, closed), *axes, elevation, thickness * axes->z, thickness != 0,
                  mesh))
        return reasons.tooWide;
    return AppendMesh2(out, context, indent, mesh) ? nullptr : reasons.tooSmall;
}

const char* LwPolylineBand(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           std::int16_t indent, bool& wide) {
    const char* const kBadWidth = kLwPolyline.badWidth;
    double constant = 0;
    if (!ReadWidth(Value(groups, 43), constant)) return kBadWidth;
    // Each 10 begins a vertex; its 20, widths (40, 41) and bulge (42)
    // follow it.
    std::vector<WideVertex> vertices;
    bool numbersRead = true;
    for (DxfGroup pair = groups.NextGroup(); pair; pair = pair.NextGroup()) {
        const std::int16_t code = pair.Code();
        if (code != 10 && (vertices.empty() || ((code < 40 || code > 42) && code != 20))) continue;
        if (code == 40 || code == 41) {
            double& width = code == 40 ? vertices.back().startWidth : vertices.back().endWidth;
            if (!ReadWidth(pair.Value(), width)) return kBadWidth;
            wide = wide || width > 0;
            continue;
        }
        const std::optional<double> value = StrictNumberValue(pair.Value());
        if (!value) numbersRead = false;
        const double number = value.value_or(0);
        if (code == 10) vertices.push_back({{number, 0}});
        else if (code == 20) vertices.back().at.y = number;
        else vertices.back().bulge = number;
    }
    // A constant width stands for every vertex's own, as CAD draws it.
    if (constant > 0)
        for (WideVertex& vertex : vertices) vertex.startWidth = vertex.endWidth = constant;
    wide = wide || constant > 0;
    if (!wide) return nullptr;
    if (!numbersRead) return kLwPolyline.notNumbers;

    NumberReader numbers(groups);
    const double elevation = numbers.Get(38);
    const std::optional<std::int32_t> count = IntegerValue32(Value(groups, 90));
    const std::optional<std::int32_t> flags =
        numbers.Has(70) ? IntegerValue32(Value(groups, 70)) : std::optional<std::int32_t>(0);
    if (!count) return "LWPOLYLINE whose vertex count is not a number";
    if (!flags) return "LWPOLYLINE whose flags are not a number";
    if (static_cast<std::int64_t>(vertices.size()) < *count)
        return "LWPOLYLINE with fewer vertices than its count";
    return WriteBand(out, context, indent, numbers, elevation, kLwPolyline, vertices,
                     (*flags & 1) != 0);
}

// A 2D POLYLINE: its own 40 and 41 are the widths of vertices that give
// none; its VERTEX entities follow it up to the SEQEND, less the frame
// points of a spline-fit one (flag 16).
const char* PolylineBand(std::string& out, TranslateContext& context, const DxfGroup& groups,
                         const DxfEntity& entity, std::int16_t indent, bool& wide) {
    const char* const kBadWidth = kPolyline.badWidth;
    const char* const kNotNumbers = kPolyline.notNumbers;
    double startWidth = 0, endWidth = 0;
    if (!ReadWidth(Value(groups, 40), startWidth) || !ReadWidth(Value(groups, 41), endWidth))
        return kBadWidth;
    wide = startWidth > 0 || endWidth > 0;
    std::vector<WideVertex> vertices;
    const char* vertexFailure = nullptr;
    for (DxfEntity vertex = entity.NextEntity();; vertex = vertex.NextEntity()) {
        if (!vertex) {
            vertexFailure = "POLYLINE whose vertices do not end in a SEQEND";
            break;
        }
        const DxfGroup vertexGroups = vertex.FirstGroup();
        const std::string_view type = vertexGroups.Value();
        if (type == "SEQEND") break;
        if (type != "VERTEX") {
            vertexFailure = "POLYLINE whose vertices do not end in a SEQEND";
            break;
        }
        WideVertex read{{}, startWidth, endWidth, 0};
        if (!ReadWidth(Value(vertexGroups, 40), read.startWidth) ||
            !ReadWidth(Value(vertexGroups, 41), read.endWidth))
            return kBadWidth;
        wide = wide || read.startWidth > 0 || read.endWidth > 0;
        NumberReader values(vertexGroups);
        read.at = {values.Get(10), values.Get(20)};
        read.bulge = values.Get(42);
        const std::optional<std::int32_t> vertexFlags =
            values.Has(70) ? IntegerValue32(Value(vertexGroups, 70))
                           : std::optional<std::int32_t>(0);
        if (values.Failed() || !vertexFlags) {
            if (!vertexFailure) vertexFailure = kNotNumbers;
            continue;
        }
        if ((*vertexFlags & 16) == 0) vertices.push_back(read);
    }
    if (!wide) return nullptr;
    if (vertexFailure) return vertexFailure;
    NumberReader numbers(groups);
    const double elevation = numbers.Get(30);
    const std::optional<std::int32_t> flags = PolylineFlags(groups);
    if (!flags) return "POLYLINE whose flags are not a number";
    return WriteBand(out, context, indent, numbers, elevation, kPolyline, vertices,
                     (*flags & 1) != 0);
}

}  // namespace

const char* AppendBand(std::string& out, TranslateContext& context, const DxfGroup& groups,
                       const DxfEntity& entity, std::string_view type, std::int16_t indent,
                       bool& wide) {
    wide = false;
    if (type == "LWPOLYLINE") return LwPolylineBand(out, context, groups, indent, wide);
    return PolylineBand(out, context, groups, entity, indent, wide);
}

}  // namespace vantorel::detail
