// The decoder on bodies written by hand: what it builds from each form of
// the data, and that damaged data gives a reason, never a crash or a hang.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "solids/AcisDecode.h"
#include "solids/AcisSamples.h"
#include "support/DrawingText.h"

namespace vantorel::solids {
namespace {

using test::kTriangleRecords;

// A point on a line at parameter t. Each edge's parameters are checked against its vertices
// through it.
Vec3 OnLine(const Curve& line, double t) { return line.origin + t * line.major; }

// An absolute tolerance of 1e-12 on each coordinate; the sample's values are small integers.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

// The same triangle as three SAT text versions and as SAB bytes. Each must build the same single
// face, and version must give the form's number, such as 106 for 1.6 or 21800 for the bytes.
TEST(AcisDecode, TriangleReadsAlikeFromEveryForm) {
    const struct {
        const char* form;
        std::string data;
        int version;
    } cases[] = {
        {"SAT 7.0", test::SatText(kTriangleRecords), 700},
        {"SAT 4.0", test::SatText(test::AsVersion4(kTriangleRecords), 400), 400},
        {"SAT 1.6", test::SatText(test::AsVersion4(kTriangleRecords), 106), 106},
        {"SAB", test::SabBytes(kTriangleRecords), 21800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const AcisBodies decoded = DecodeAcis(c.data);
        ASSERT_TRUE(decoded) << decoded.failure;
        EXPECT_EQ(decoded.version, c.version);
        ASSERT_EQ(decoded.bodies.size(), 1u);
        const Body& body = decoded.bodies[0];
        ASSERT_EQ(body.faces.size(), 1u);
        const Face& face = body.faces[0];
        EXPECT_FALSE(face.reversed);
        EXPECT_FALSE(face.doubleSided);
        const Surface& plane = body.surfaces[face.surface];
        EXPECT_EQ(plane.kind, SurfaceKind::Plane);
        ExpectNear(plane.normal, {0, 0, 1});
        ASSERT_EQ(face.loops.size(), 1u);
        ASSERT_EQ(face.loops[0].coedges.size(), 3u);
        EXPECT_TRUE(body.transform.IsIdentity());

        // The loop runs (0,0,0) -> (4,0,0) -> (0,3,0) -> back, each edge
        // between parameters of its line that reach its vertices; the
        // second line's parameter is a distance although its direction
        // is 5 long, and the third edge runs against its line.
        const Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}};
        // For the second edge, (4,0,0) + 5·(-0.8, 0.6, 0) = (0,3,0), so its line's direction must
        // be held at length 1 for parameter 5 to reach the vertex. The third edge goes from
        // parameter 3 down to 0, ending at the line's origin (0,0,0).
        const double params[3][2] = {{0, 4}, {0, 5}, {3, 0}};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            const Coedge coedge = face.loops[0].coedges[k];
            EXPECT_FALSE(coedge.reversed);
            const Edge& edge = body.edges[coedge.edge];
            // Only the third edge is marked reversed. No coedge is, so every coedge runs from its
            // edge's start to its end.
            EXPECT_EQ(edge.reversed, k == 2);
            ExpectNear(body.vertices[edge.start], corners[k]);
            ExpectNear(body.vertices[edge.end], corners[(k + 1) % 3]);
            const Curve& line = body.curves[edge.curve];
            ASSERT_EQ(line.kind, CurveKind::Line);
            EXPECT_NEAR(edge.startParam, params[k][0], 1e-12);
            EXPECT_NEAR(edge.endParam, params[k][1], 1e-12);
            ExpectNear(OnLine(line, edge.startParam), body.vertices[edge.start]);
            ExpectNear(OnLine(line, edge.endParam), body.vertices[edge.end]);
        }
    }
}

// The transform: rows are where the axes go, then the translation, then a
// scale that applies to the axes; the header's units never enter.
TEST(AcisDecode, TransformPlacesTheBody) {
    std::vector<std::string> records = kTriangleRecords;
    // Sets the body's last pointer to 21, the index push_back gives the transform record added
    // next.
    records[0] = "body $-1 -1 $-1 $1 $-1 $21 #";
    // Rows (0,1,0), (-1,0,0) and (0,0,1), translation (100,0,5), scale 2.
    records.push_back(
        "transform $-1 -1 0 1 0 -1 0 0 0 0 1 100 0 5 2 rotate no_reflect no_shear #");
    // The same records are checked both as text and as bytes.
    for (const std::string& data : {test::SatText(records), test::SabBytes(records)}) {
        const AcisBodies decoded = DecodeAcis(data);
        ASSERT_TRUE(decoded) << decoded.failure;
        const Placement& where = decoded.bodies[0].transform;
        ExpectNear(where.Apply({0, 0, 0}), {100, 0, 5});
        // (4,0,0) gives 4·2·(0,1,0) = (0,8,0) plus the translation, which is (100,8,5). (0,3,1)
        // gives 3·2·(-1,0,0) + 1·2·(0,0,1) = (-6,0,2), which becomes (94,0,7).
        ExpectNear(where.Apply({4, 0, 0}), {100, 8, 5});
        ExpectNear(where.Apply({0, 3, 1}), {94, 0, 7});
    }
}

// DXF keeps SAT text in groups 1 (a new line) and 3 (the line goes on),
// each character as 159 minus its code and "^" as "^ ".
TEST(AcisDecode, GathersMangledTextFromTheEntityGroups) {
    const std::string plain = test::SatText(kTriangleRecords);
    test::Pairs entity = {{0, "3DSOLID"}, {5, "2A"}, {8, "0"}, {70, "1"}};
    std::size_t begin = 0;
    while (begin < plain.size()) {
        std::size_t end = plain.find('\n', begin);
        if (end == std::string::npos) end = plain.size();
        std::string line;
        for (char c : plain.substr(begin, end - begin)) {
            // Spaces are kept as they are. Any other character c is stored as 159 - c, so 'A' (65)
            // becomes '^' (94), which then gets a space after it.
            const char stored = c == ' ' ? ' ' : static_cast<char>(159 - c);
            line += stored;
            if (stored == '^') line += ' ';
        }
        // Long lines go on in groups 3, cut anywhere (here in the middle
        // of a record, and right after a "^ ").
        for (std::size_t at = 0; at < line.size() || at == 0; at += 17)
            entity.push_back({at == 0 ? 1 : 3, line.substr(at, 17)});
        begin = end + 1;
    }
    // Proves the sample produced at least one "^ ", so the unescaping really is exercised.
    ASSERT_NE(test::AsciiDxf(test::Drawing(entity)).find("^ "), std::string::npos);
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entity))), kReadOk);
    const DxfGroup first = document.FirstEntity().FirstGroup();
    std::string gathered = GatherSatText(first);
    // The gathered text lacks the final newline that SatText ends with.
    EXPECT_EQ(gathered + "\n", plain);
    const AcisBodies decoded = DecodeEntityAcis(document, first);
    ASSERT_TRUE(decoded) << decoded.failure;
    EXPECT_EQ(decoded.bodies[0].faces.size(), 1u);
}

// A body whose single face refers to the surface given as record 4 and has no loop, so only the
// surface is under test.
std::vector<std::string> SplineBody(const std::string& surface) {
    return {"body $-1 -1 $-1 $1 $-1 $-1 #", "lump $-1 -1 $-1 $-1 $2 $0 #",
            "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #",
            "face $-1 -1 $-1 $-1 $-1 $2 $-1 $4 forward single #", surface};
}

// Spline surfaces with their own control points are read whole; knots
// come as distinct values with multiplicities and without the outermost
// ones. Procedural kinds stay, named, as Unsupported.
TEST(AcisDecode, SplineSurfacesKeepTheirControlNet) {
    // Degrees are 2 and 1. In u, knots 0 and 1 each have multiplicity 2; adding the outermost
    // knots gives 0,0,0,1,1,1 and 6 - 2 - 1 = 3 points. In v, 0 and 1 of multiplicity 1 become
    // 0,0,1,1, giving 2 points. Six points follow, each as x y z weight.
    const std::string nurbs =
        "spline-surface $-1 -1 $-1 reversed { exactsur nurbs 2 1 open open none none 2 2 "
        "0 2 1 2 0 1 1 1 "
        "0 0 0 1  0 1 0 1  1 0 1 0.5  1 1 1 0.5  2 0 0 1  2 1 0 1 "
        "0 0 spline I I I I } I I I I #";
    const AcisBodies decoded = DecodeAcis(test::SatText(SplineBody(nurbs)));
    ASSERT_TRUE(decoded) << decoded.failure;
    const Body& body = decoded.bodies[0];
    ASSERT_EQ(body.faces.size(), 1u);
    EXPECT_TRUE(body.faces[0].loops.empty());
    // The surface runs against its spline: the face's outside flips.
    EXPECT_TRUE(body.faces[0].reversed);
    const Surface& surface = body.surfaces[body.faces[0].surface];
    ASSERT_EQ(surface.kind, SurfaceKind::Spline);
    const SplineSurface& net = surface.spline;
    EXPECT_EQ(net.degreeU, 2);
    EXPECT_EQ(net.degreeV, 1);
    EXPECT_EQ(net.countU, 3);
    EXPECT_EQ(net.countV, 2);
    EXPECT_EQ(net.knotsU, (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(net.knotsV, (std::vector<double>{0, 0, 1, 1}));
    ASSERT_EQ(net.points.size(), 6u);
    // The fourth point in the data, 1 1 1, which has weight 0.5.
    ExpectNear(net.points[3], {1, 1, 1});
    EXPECT_EQ(net.weights, (std::vector<double>{1, 1, 0.5, 0.5, 1, 1}));

    // Procedural splines are named "spline:" followed by their subtype words, and a mesh surface
    // by its record type without "-surface".
    const struct {
        std::string surface, name;
    } unsupported[] = {
        {"spline-surface $-1 -1 $-1 forward { rb_blend_spl_sur $-1 0 0 { ref 3 } 1 } I I I I #",
         "spline:rb_blend_spl_sur"},
        {"spline-surface $-1 -1 $-1 forward { exactsur nullbs 0 } I I I I #",
         "spline:exactsur nullbs"},
        {"meshsurf-surface $-1 -1 $-1 0 0 0 #", "meshsurf"},
    };
    for (const auto& c : unsupported) {
        const AcisBodies other = DecodeAcis(test::SatText(SplineBody(c.surface)));
        // An unsupported surface does not fail the decode; the body is still built.
        ASSERT_TRUE(other) << other.failure;
        const Surface& kept = other.bodies[0].surfaces[other.bodies[0].faces[0].surface];
        EXPECT_EQ(kept.kind, SurfaceKind::Unsupported);
        EXPECT_EQ(kept.name, c.name);
    }
}

TEST(AcisDecode, IntcurveKeepsItsExactSpline) {
    std::vector<std::string> records = kTriangleRecords;
    // The first edge on a straight cubic through the same ends.
    records[15] =
        "intcurve-curve $-1 -1 $-1 forward { exactcur nubs 3 open 2 0 3 4 3 "
        "0 0 0  1 0 0  3 0 0  4 0 0 1e-06 null_surface } I I #";
    const AcisBodies decoded = DecodeAcis(test::SatText(records));
    ASSERT_TRUE(decoded) << decoded.failure;
    const Body& body = decoded.bodies[0];
    const Edge& edge = body.edges[body.faces[0].loops[0].coedges[0].edge];
    const Curve& curve = body.curves[edge.curve];
    ASSERT_EQ(curve.kind, CurveKind::Spline);
    EXPECT_EQ(curve.spline.degree, 3);
    EXPECT_EQ(curve.spline.knots, (std::vector<double>{0, 0, 0, 0, 4, 4, 4, 4}));
    EXPECT_EQ(curve.spline.points.size(), 4u);
    // nubs data carries no weights, so none are kept.
    EXPECT_TRUE(curve.spline.weights.empty());
    // The edge's range follows the spline's knot range, 0 to 4, not the line's.
    EXPECT_EQ(edge.startParam, 0);
    EXPECT_EQ(edge.endParam, 4);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A pattern that is not found fails the test here, so a case cannot pass on unchanged data.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The triangle with one record swapped, so that the SAB cases can be written from records rather
// than edited as bytes.
std::vector<std::string> WithRecord(std::size_t at, const std::string& record) {
    std::vector<std::string> records = kTriangleRecords;
    records[at] = record;
    return records;
}

// Damaged data: the body is refused with a reason naming what is wrong.
TEST(AcisDecode, DamagedDataIsRefusedWithItsReason) {
    const std::string good = test::SatText(kTriangleRecords);
    const std::string spline = test::SatText(SplineBody(
        "spline-surface $-1 -1 $-1 forward { exactsur nubs 1 1 open open none none 2 2 "
        "0 1 1 1 0 1 1 1 0 0 0 0 1 0 1 0 0 1 1 0 0 } I I I I #"));
    // The unedited spline sample must decode, so its two cases below fail only because of their
    // edits.
    ASSERT_TRUE(DecodeAcis(spline)) << DecodeAcis(spline).failure;
    const struct {
        const char* what;
        std::string data;
        const char* reason;
    } cases[] = {
        {"no version", "body $-1 #", "version"},
        {"pointer past the data", Replace(good, "$4 $2 $-1 $5", "$4 $2 $-1 $99"), "past the data"},
        {"pointer to a point where a surface belongs",
         Replace(good, "$4 $2 $-1 $5", "$4 $2 $-1 $18"), "where a surface belongs"},
        {"coedge ring that never comes back", Replace(good, "coedge $-1 -1 $-1 $6 $7", "coedge $-1 -1 $-1 $7 $7"),
         "does not come back"},
        {"coedge ring that is open", Replace(good, "coedge $-1 -1 $-1 $6 $7", "coedge $-1 -1 $-1 $-1 $7"),
         "not closed"},
        {"face chain in a circle", Replace(good, "face $-1 -1 $-1 $-1", "face $-1 -1 $-1 $3"),
         "circle"},
        {"NaN coordinate", Replace(good, "point $-1 -1 $-1 4 0 0", "point $-1 -1 $-1 -nan 0 0"),
         "not finite"},
        {"NaN coordinate in bytes", test::SabBytes(WithRecord(20, "point $-1 -1 $-1 nan 0 0")),
         "not finite"},
        {"cut bytes", test::SabBytes(kTriangleRecords).substr(0, 400), "ends inside a record"},
        {"unknown tag in bytes", Replace(test::SabBytes(kTriangleRecords), "\x0b\x11", "\x63\x11"),
         "unknown tag"},
        {"huge coordinate", Replace(good, "point $-1 -1 $-1 4 0 0", "point $-1 -1 $-1 4e300 0 0"),
         "beyond"},
        {"number out of range", Replace(good, "point $-1 -1 $-1 4 0 0", "point $-1 -1 $-1 4e999 0 0"),
         "number expected"},
        {"record without its end", good.substr(0, good.find("#")), "does not end"},
        {"string past the end", Replace(good, "@7 unknown #", "@700 unknown #"), "past the end"},
        {"knot count past the data", Replace(spline, "none none 2 2", "none none 2000000 2"),
         "past the data"},
        {"control points past the data", Replace(spline, "0 1 1 1 0 1 1 1 0 0 0", "0 1 1 1 0 1 1 1000000 0 0 0"),
         "multiplicity"},
        {"zero direction", Replace(good, "0 0 0 1 0 0 I I", "0 0 0 0 0 0 I I"), "length 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AcisBodies decoded = DecodeAcis(c.data);
        // Every refusal must also leave the bodies empty and name its reason in the failure text.
        EXPECT_FALSE(decoded);
        EXPECT_TRUE(decoded.bodies.empty());
        EXPECT_NE(decoded.failure.find(c.reason), std::string::npos) << decoded.failure;
    }
}

// Every cut of the text and of the bytes, and every byte of the bytes
// changed, decodes or is refused; a cut before the last record always is.
TEST(AcisDecode, CutAndChangedDataNeverBreaksTheDecoder) {
    for (const std::string& whole :
         {test::SatText(kTriangleRecords), test::SabBytes(kTriangleRecords)}) {
        // One position before the last record's name. Any earlier cut leaves at least one record
        // missing or incomplete and must be refused; later cuts need only return.
        const std::size_t lastRecord = whole.rfind("point") - 1;
        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            const AcisBodies decoded = DecodeAcis(std::string_view(whole).substr(0, cut));
            if (cut < lastRecord) {
                EXPECT_FALSE(decoded) << "cut at " << cut;
            }
        }
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // Five replacement values for each byte. The result is not checked; only that each
            // call returns.
            for (unsigned char value : {0x00, 0x0C, 0x11, 0x7F, 0xFF}) {
                std::string changed = whole;
                changed[at] = static_cast<char>(value);
                DecodeAcis(changed);
            }
        }
    }
}

}  // namespace
}  // namespace vantorel::solids
