/*
 * Turns the records of an ACIS file into Body values, one per "body" record, walking body, lump,
 * shell, subshell, face, loop and coedge down to edges, vertices, points, curves and surfaces. One
 * BodyBuilder serves every body of a file: each record met is given a slot in `placed_`, so an
 * edge, vertex, curve or surface pointed to twice becomes one element, and Build clears only the
 * slots the previous body used. Fields reads and checks each record's tokens and throws AcisError
 * on anything malformed. A Curve or Surface call also fills side tables (line scale, reversal)
 * that the calling Edge or Face reads once it has the element's index.
 */
#include "solids/AcisBuild.h"

#include <cmath>
#include <numbers>
#include <string>
#include <unordered_set>

#include "solids/AcisFields.h"

namespace vantorel::solids {
namespace {

// Builds one body. Records met again (an edge shared by two coedges, a
// surface shared by faces) become one element, found through `placed_`.
class BodyBuilder {
public:
    // Every record starts with slot -1. The table is sized once for the file and is reused by each
    // Build call on it.
    explicit BodyBuilder(const AcisFile& file) : file_(file), placed_(file.records.size(), -1) {}

    // Element indices are positions in this body's vectors, so a slot left by the previous body
    // would point into the wrong one. Only the slots listed in `touched_` are reset, so each Build
    // costs what that body placed rather than the file's record count.
    Body Build(std::int64_t bodyRecord) {
        for (std::int64_t at : touched_) placed_[static_cast<std::size_t>(at)] = -1;
        touched_.clear();
        lineScale_.clear();
        curveReversed_.clear();
        surfaceReversed_.clear();
        body_ = Body{};
        // After the common fields, a body holds its first lump, its wire and its transform
        // pointers, in that order.
        Fields data = Open(bodyRecord, "body");
        data.SkipCommon(true);
        std::int64_t lump = data.Pointer();
        data.Pointer();  // wires: no faces
        const std::int64_t transform = data.Pointer();
        // A transform pointer of -1 leaves the body's transform at its default.
        if (transform >= 0) body_.transform = Transform(transform);
        Chain(lump, [&](std::int64_t at) { return Lump(at); });
        return std::move(body_);
    }

private:
    // The check compares only the base class (the part after the last dash), so "plane-surface"
    // passes where "surface" is asked for, but an edge does not. An index outside the records is
    // refused by the Fields constructor itself.
    Fields Open(std::int64_t at, std::string_view base) {
        Fields data(file_, at);
        if (BaseClass(data.Name()) != base)
            data.Fail("where a " + std::string(base) + " belongs");
        return data;
    }

    // Where record `at` was placed, or -1; checked to be a `base` first, so
    // that a pointer to another kind of record already placed is refused.
    int& Placed(std::int64_t at, std::string_view base) {
        // Open is called only for its check of the record's kind; the Fields it returns is
        // dropped.
        Open(at, base);
        // The caller writes the new element's index through this reference once the element is
        // pushed. `placed_` is never resized after construction, so the reference stays valid
        // across the nested calls made in between.
        return placed_[static_cast<std::size_t>(at)];
    }

    // Follows a chain of "next" pointers; `step` handles one element and
    // gives the next. A chain longer than the data has records runs in a
    // circle.
    template <class Step>
    void Chain(std::int64_t first, Step step) {
        // With N records, a chain of more than N elements must visit some record twice; a face
        // whose next pointer names itself throws on step N+1.
        std::size_t steps = 0;
        for (std::int64_t at = first; at >= 0; at = step(at)) {
            if (++steps > file_.records.size())
                throw AcisError{"a chain of records that runs in a circle, at record " +
                                std::to_string(first)};
        }
    }

    std::int64_t Lump(std::int64_t at) {
        Fields data = Open(at, "lump");
        data.SkipCommon(true);
        const std::int64_t next = data.Pointer();
        // A lump's fields are its next lump, then its first shell.
        Chain(data.Pointer(), [&](std::int64_t shell) { return Shell(shell); });
        return next;
    }

    std::int64_t Shell(std::int64_t at) {
        Fields data = Open(at, "shell");
        data.SkipCommon(true);
        const std::int64_t next = data.Pointer();
        const std::int64_t subshell = data.Pointer();
        const std::int64_t face = data.Pointer();
        // A shell's own faces are built before any of its subshells.
        Chain(face, [&](std::int64_t f) { return Face(f); });
        if (subshell >= 0) Subshells(subshell);
        return next;
    }

    // Subshells nest: a tree of them, each with faces of its own. The
    // faces are all drawn alike, so the tree is walked through every
    // pointer to a subshell or a face the records hold, each once.
    void Subshells(std::int64_t first) {
        // `pending` is a stack of subshells still to read. `seen` holds record indices of
        // subshells and faces alike, so a subshell reached twice, or a face named by two records,
        // is handled once.
        std::vector<std::int64_t> pending{first};
        std::unordered_set<std::int64_t> seen;
        while (!pending.empty()) {
            const std::int64_t at = pending.back();
            pending.pop_back();
            if (!seen.insert(at).second) continue;
            Fields data = Open(at, "subshell");
            data.SkipCommon(true);
            // Instead of reading fixed fields, every pointer left in the record is sorted by the
            // base class of the record it names; all fields that are not pointers are skipped.
            while (!data.AtEnd()) {
                if (!data.NextIsPointer()) {
                    data.Skip();
                    continue;
                }
                const std::int64_t target = data.Pointer();
                if (target < 0) continue;
                const std::string_view base = BaseClass(file_.records[target].name);
                if (base == "subshell") pending.push_back(target);
                if (base == "face" && seen.insert(target).second) {
                    // Face returns its next pointer, so the faces chained after this one are built
                    // too.
                    Chain(target, [&](std::int64_t f) { return Face(f); });
                }
            }
        }
    }

    std::int64_t Face(std::int64_t at) {
        Fields data = Open(at, "face");
        data.SkipCommon(true);
        const std::int64_t next = data.Pointer();
        const std::int64_t loop = data.Pointer();
        data.Pointer();  // shell
        data.Pointer();  // subshell
        const std::int64_t surface = data.Pointer();
        solids::Face face;
        // The fields read so far are the next face, the first loop, the shell, the subshell and
        // the surface; the sense and the side flag follow them.
        face.reversed = data.Sense();
        face.doubleSided = data.Flag("double", "single");
        if (surface < 0) data.Fail("a face without a surface");
        // Surface must run first: `surfaceReversed_` grows only there and is indexed by the
        // surface's position. A face recorded "reversed" on a spline marked reversed ends up
        // forward.
        face.surface = Surface(surface);
        if (surfaceReversed_[static_cast<std::size_t>(face.surface)])
            face.reversed = !face.reversed;
        // The loops are added to the local face before it is pushed, so the face is stored with
        // all of them.
        Chain(loop, [&](std::int64_t l) { return Loop(l, face); });
        body_.faces.push_back(std::move(face));
        return next;
    }

    std::int64_t Loop(std::int64_t at, solids::Face& face) {
        Fields data = Open(at, "loop");
        data.SkipCommon(true);
        const std::int64_t next = data.Pointer();
        const std::int64_t first = data.Pointer();
        solids::Loop loop;
        // The coedges form a ring: the chain ends where it began.
        std::size_t steps = 0;
        for (std::int64_t coedge = first; coedge >= 0;) {
            // The step count catches a ring that closes onto some later coedge instead of `first`,
            // which would otherwise cycle forever.
            if (++steps > file_.records.size())
                data.Fail("a ring of coedges that does not come back to its first");
            Fields c = Open(coedge, "coedge");
            c.SkipCommon(true);
            // A coedge's fields are its next, previous and partner coedges, its edge, and then its
            // sense.
            const std::int64_t following = c.Pointer();
            c.Pointer();  // previous
            c.Pointer();  // partner
            const std::int64_t edge = c.Pointer();
            Coedge placed;
            placed.reversed = c.Sense();
            if (edge < 0) c.Fail("a coedge without an edge");
            // The two coedges that share an edge get the same index, because Edge returns the slot
            // placed the first time.
            placed.edge = Edge(edge);
            loop.coedges.push_back(placed);
            if (following == first) break;
            if (following < 0) c.Fail("a ring of coedges that is not closed");
            coedge = following;
        }
        // A loop whose first coedge pointer is -1 has no coedges and is not stored.
        if (!loop.coedges.empty()) face.loops.push_back(std::move(loop));
        return next;
    }

    int Edge(std::int64_t at) {
        int& placed = Placed(at, "edge");
        if (placed >= 0) return placed;
        Fields data = Open(at, "edge");
        data.SkipCommon(true);
        solids::Edge edge;
        edge.start = Vertex(data.Pointer());
        // Edge parameters are optional. They are present when a number follows the start vertex
        // pointer, and then one number follows each vertex pointer.
        bool params = data.NextIsNumber();
        if (params) edge.startParam = data.Double();
        edge.end = Vertex(data.Pointer());
        if (params) edge.endParam = data.Double();
        data.Pointer();  // a coedge
        const std::int64_t curve = data.Pointer();
        edge.reversed = data.Sense();
        if (curve >= 0) edge.curve = Curve(curve);
        // The record's parameters are turned into the curve's own before the check below, so both
        // compare parameters of the curve.
        if (edge.curve >= 0 && params) CurveParams(edge);
        // Lines and ellipses show whether the parameters lead to the
        // vertices; where they do not (older versions keep none), they are
        // found from the vertices.
        if (edge.curve >= 0 && !(params && ParamsReachVertices(edge))) ParamsFromVertices(edge);
        // The index is taken before the push, so it equals the new element's position.
        placed = static_cast<int>(body_.edges.size());
        touched_.push_back(at);
        body_.edges.push_back(edge);
        return placed;
    }

    // The record's parameters run with the edge; a reversed edge's are the
    // curve's negated. What the body holds are the curve's own, at the
    // start and end vertex, and for a line the distance along it.
    void CurveParams(solids::Edge& edge) {
        // Worked example: a forward edge on a line whose direction is (0,0,5) with record
        // parameters 1 and 2. The scale of 5 gives distances 5 and 10 along the unit major axis.
        // Had the edge been reversed, the first negation would give -1 and -2, and then -5 and
        // -10.
        if (edge.reversed) {
            edge.startParam = -edge.startParam;
            edge.endParam = -edge.endParam;
        }
        // `lineScale_` is 1 for every curve that is not a line.
        const double scale = lineScale_[static_cast<std::size_t>(edge.curve)];
        edge.startParam *= scale;
        edge.endParam *= scale;
        // `curveReversed_` is set only for an intcurve whose sense reads reversed.
        if (curveReversed_[static_cast<std::size_t>(edge.curve)]) {
            edge.startParam = -edge.startParam;
            edge.endParam = -edge.endParam;
        }
    }

    bool ParamsReachVertices(const solids::Edge& edge) const {
        const solids::Curve& curve = body_.curves[static_cast<std::size_t>(edge.curve)];
        if (curve.kind != CurveKind::Line && curve.kind != CurveKind::Ellipse) return true;
        auto at = [&](double t) {
            // For a line, t is already a distance along the unit major axis, after CurveParams.
            if (curve.kind == CurveKind::Line) return curve.origin + t * curve.major;
            const double major = Length(curve.major);
            const Vec3 u = (1 / major) * curve.major;
            const Vec3 v = Cross(curve.normal, u);
            // For an ellipse, u runs along the major axis and v = normal × u. The minor radius is
            // the major length times ratio, and t is the angle from the major axis.
            return curve.origin + (major * std::cos(t)) * u +
                   (major * curve.ratio * std::sin(t)) * v;
        };
        auto near = [&](double t, int vertex) {
            const Vec3 p = body_.vertices[static_cast<std::size_t>(vertex)];
            const double size = 1 + Length(p) + Length(curve.major);
            // The tolerance grows with the size of the figures: a vertex 1000 from the origin on a
            // curve of major length 10 allows 1e-6 × 1011, about 1.011e-3.
            return Length(at(t) - p) <= 1e-6 * size;
        };
        return near(edge.startParam, edge.start) && near(edge.endParam, edge.end);
    }

    // Versions before edges kept their parameters: found from the vertices.
    void ParamsFromVertices(solids::Edge& edge) {
        const solids::Curve& curve = body_.curves[static_cast<std::size_t>(edge.curve)];
        auto param = [&](Vec3 p) {
            const Vec3 d = p - curve.origin;
            // For a line this is the signed distance from the origin along the unit major axis.
            if (curve.kind == CurveKind::Line) return Dot(d, curve.major);
            if (curve.kind == CurveKind::Ellipse) {
                const double major = Length(curve.major);
                const Vec3 u = (1 / major) * curve.major;
                const Vec3 v = Cross(curve.normal, u);
                // Dividing the v component by ratio undoes the ellipse's squashing, so atan2 gives
                // the angle in (-pi, pi].
                return std::atan2(Dot(d, v) / curve.ratio, Dot(d, u));
            }
            return 0.0;
        };
        edge.startParam = param(body_.vertices[static_cast<std::size_t>(edge.start)]);
        edge.endParam = param(body_.vertices[static_cast<std::size_t>(edge.end)]);
        if (curve.kind == CurveKind::Ellipse) {
            // The edge runs counterclockwise from start to end, or
            // clockwise when reversed; a closed one goes all the way round.
            const double turn = 2 * std::numbers::pi;
            // Example: a forward edge starting at pi/2 and ending at 0 gets endParam 2pi and runs
            // counterclockwise from 1.571 to 6.283. A closed forward edge, whose two parameters
            // are equal, gets one full turn.
            if (!edge.reversed && edge.endParam <= edge.startParam) edge.endParam += turn;
            if (edge.reversed && edge.endParam >= edge.startParam) edge.endParam -= turn;
        }
    }

    int Vertex(std::int64_t at) {
        // This gives a message of its own for -1, instead of the one the Fields constructor gives
        // for an index outside the records.
        if (at < 0) throw AcisError{"an edge without a vertex"};
        int& placed = Placed(at, "vertex");
        if (placed >= 0) return placed;
        Fields data = Open(at, "vertex");
        data.SkipCommon(true);
        data.Pointer();                       // an edge
        if (data.NextIsNumber()) data.Skip();  // how many edges meet here (newer versions)
        const std::int64_t point = data.Pointer();
        if (point < 0) data.Fail("a vertex without a point");
        // A point record holds only its three coordinates after the common fields.
        Fields p = Open(point, "point");
        p.SkipCommon(true);
        placed = static_cast<int>(body_.vertices.size());
        touched_.push_back(at);
        body_.vertices.push_back(p.Position());
        return placed;
    }

    int Curve(std::int64_t at) {
        int& placed = Placed(at, "curve");
        if (placed >= 0) return placed;
        Fields data = Open(at, "curve");
        data.SkipCommon(true);
        solids::Curve curve;
        // LeafClass gives the first part of the name, e.g. "straight" for "straight-curve".
        curve.name = std::string(LeafClass(data.Name()));
        double scale = 1;
        bool reversed = false;
        if (curve.name == "straight") {
            curve.kind = CurveKind::Line;
            curve.origin = data.Position();
            const Vec3 direction = data.Direction();
            // Direction has refused a zero vector, so 1 / scale is finite.
            scale = Length(direction);
            curve.major = (1 / scale) * direction;
        } else if (curve.name == "ellipse") {
            curve.kind = CurveKind::Ellipse;
            curve.origin = data.Position();
            curve.normal = Unit(data.Direction());
            // The major axis keeps its length, which is the ellipse's major radius used by the
            // edge maths.
            curve.major = data.Direction();
            curve.ratio = data.Double();
            if (!(curve.ratio > 0)) data.Fail("an ellipse whose ratio is not positive");
        } else if (curve.name == "intcurve") {
            reversed = data.Sense();
            if (data.AtEnd() || data.Peek().kind != TokenKind::SubBegin)
                data.Fail("a curve without its data");
            // This consumes the opening brace, which ReadSplineCurve expects to have been read.
            data.Skip();
            std::string subtype;
            if (ReadSplineCurve(data, curve.spline, subtype)) curve.kind = CurveKind::Spline;
            // The name records the subtype whether or not spline data was read, so a curve of an
            // unread kind keeps its subtype in its name.
            curve.name += ":" + subtype;
        }
        // A curve of a name not recognised here still takes a slot, so curves, `lineScale_` and
        // `curveReversed_` always share indices.
        placed = static_cast<int>(body_.curves.size());
        touched_.push_back(at);
        body_.curves.push_back(std::move(curve));
        lineScale_.push_back(scale);
        curveReversed_.push_back(reversed);
        return placed;
    }

    int Surface(std::int64_t at) {
        int& placed = Placed(at, "surface");
        if (placed >= 0) return placed;
        Fields data = Open(at, "surface");
        data.SkipCommon(true);
        solids::Surface surface;
        surface.name = std::string(LeafClass(data.Name()));
        bool reversed = false;
        if (surface.name == "plane") {
            surface.kind = SurfaceKind::Plane;
            surface.origin = data.Position();
            surface.normal = Unit(data.Direction());
            // The plane's major direction is optional and is read only when a number follows.
            if (data.NextIsNumber()) surface.major = data.Position();
        } else if (surface.name == "cone") {
            Cone(data, surface);
        } else if (surface.name == "sphere") {
            surface.kind = SurfaceKind::Sphere;
            surface.origin = data.Position();
            surface.radius = data.Double();
            // The pole axis defaults to z when the record holds no axes of its own.
            surface.normal = {0, 0, 1};
            if (data.NextIsNumber()) {
                surface.major = data.Direction();
                surface.normal = Unit(data.Direction());
            }
            if (surface.radius == 0) data.Fail("a sphere of radius 0");
        } else if (surface.name == "torus") {
            surface.kind = SurfaceKind::Torus;
            surface.origin = data.Position();
            surface.normal = Unit(data.Direction());
            surface.majorRadius = data.Double();
            surface.radius = data.Double();
            if (data.NextIsNumber()) surface.major = data.Direction();
            if (surface.radius == 0) data.Fail("a torus of tube radius 0");
        } else if (surface.name == "spline") {
            reversed = data.Sense();
            if (data.AtEnd() || data.Peek().kind != TokenKind::SubBegin)
                data.Fail("a surface without its data");
            data.Skip();
            std::string subtype;
            if (ReadSplineSurface(data, surface.spline, subtype))
                surface.kind = SurfaceKind::Spline;
            surface.name += ":" + subtype;
        }
        placed = static_cast<int>(body_.surfaces.size());
        touched_.push_back(at);
        body_.surfaces.push_back(std::move(surface));
        // `surfaceReversed_` is pushed with every surface, so it shares indices with
        // `body_.surfaces`.
        surfaceReversed_.push_back(reversed);
        return placed;
    }

    void Cone(Fields& data, solids::Surface& surface) {
        surface.kind = SurfaceKind::Cone;
        surface.origin = data.Position();
        surface.normal = Unit(data.Direction());
        surface.major = data.Direction();
        surface.ratio = data.Double();
        if (!(surface.ratio > 0)) data.Fail("a cone whose ratio is not positive");
        // The base ellipse's parameter range, in the versions that keep one.
        if (!data.NextIsNumber()) {
            data.SkipBound();
            data.SkipBound();
        }
        surface.sinHalfAngle = data.Double();
        surface.cosHalfAngle = data.Double();
        // Stored sine 0.5 and cosine 0.866 have norm about 1 and are divided by it. A pair whose
        // norm falls outside (0.5, 2), such as 0.3 and 0.4 with norm exactly 0.5, is refused.
        const double norm = std::hypot(surface.sinHalfAngle, surface.cosHalfAngle);
        if (!(norm > 0.5 && norm < 2)) data.Fail("a cone whose angle is not one");
        surface.sinHalfAngle /= norm;
        surface.cosHalfAngle /= norm;
        // A cosine of 0 is a half-angle of 90 degrees, which would make the cone flat.
        if (surface.cosHalfAngle == 0) data.Fail("a cone that is a plane");
    }

    Placement Transform(std::int64_t at) {
        Fields data = Open(at, "transform");
        // A transform has no pattern pointer, only the attribute pointer and, from version 7.0,
        // the history number.
        data.SkipCommon(false);
        Placement placement;
        Vec3 rows[3];
        // Three matrix rows come first, then the translation, then a scale that multiplies each
        // row but not the origin; a scale of 2 doubles each axis vector.
        for (Vec3& row : rows) row = data.Position();
        placement.origin = data.Position();
        const double scale = data.Double();
        if (!(std::abs(scale) > 0)) data.Fail("a transform that scales to nothing");
        placement.x = scale * rows[0];
        placement.y = scale * rows[1];
        placement.z = scale * rows[2];
        return placement;
    }

    // Every caller passes the result of Direction, which is never zero, so the division is finite.
    static Vec3 Unit(Vec3 d) { return (1 / Length(d)) * d; }

    const AcisFile& file_;
    std::vector<int> placed_;  // by record: its element's position, or -1
    std::vector<std::int64_t> touched_;  // the records placed_ holds a position for
    std::vector<double> lineScale_;      // by curve: a line's direction length
    std::vector<bool> curveReversed_;    // by curve: runs against its spline
    std::vector<bool> surfaceReversed_;  // by surface: faces against its spline
    Body body_;
};

}  // namespace

// One builder serves all bodies, so `placed_` is allocated once per file. Bodies come in record
// order, and a name must equal "body" exactly. A file with records but no body throws.
std::vector<Body> BuildBodies(const AcisFile& File) {
    std::vector<Body> bodies;
    BodyBuilder builder(File);
    for (std::size_t at = 0; at < File.records.size(); ++at) {
        if (File.records[at].name != "body") continue;
        bodies.push_back(builder.Build(static_cast<std::int64_t>(at)));
    }
    if (bodies.empty()) throw AcisError{"the data holds no body"};
    return bodies;
}

}  // namespace vantorel::solids
