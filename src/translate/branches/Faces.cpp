#include "translate/branches/Faces.h"

#include "geometry/PolygonCheck.h"
#include "translate/meshes/Gathering.h"
#include "translate/meshes/Mesh2.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

// "<x, z, y>" of corner k.
void PutCorner(TextCursor& text, const FaceCorners& corners, int k) {
    text << '<' << corners.text[k][0] << ", " << corners.text[k][1] << ", " << corners.text[k][2]
         << '>';
}

// The room a face's text can take: its corner texts each written at most
// twice, the blanks of three lines and the words and separators.
std::size_t FaceRoom(int indent, const FaceCorners& corners) {
    std::size_t texts = 0;
    for (const auto& corner : corners.text)
        for (const std::string_view text : corner) texts += text.size();
    return 2 * texts + 3 * static_cast<std::size_t>(indent > 0 ? indent : 0) + 128;
}

bool Equal(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The places of the face's corners that are not repeats of one before
// them, in order; returns how many.
int DistinctCorners(const FaceCorners& corners, int (&distinct)[4]) {
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        bool repeated = false;
        for (int j = 0; j < count; ++j)
            repeated = repeated || Equal(corners.point[distinct[j]], corners.point[k]);
        if (!repeated) distinct[count++] = k;
    }
    return count;
}

// "polygon { 4 <...>, ... }", once POV-Ray is known to draw it.
void AppendPolygonFace(std::string& out, int indent, const FaceCorners& corners) {
    TextCursor text(out, FaceRoom(indent, corners));
    text.Blanks(indent);
    text << "polygon {" << kLineBreak;
    text.Blanks(indent + 1);
    text << "4 ";
    for (int k = 0; k < 4; ++k) {
        if (k) text << ", ";
        PutCorner(text, corners, k);
    }
    text << kLineBreak;
}

}  // namespace

const char* AppendFace(std::string& out, int indent, const FaceCorners& corners,
                       const char* noArea) {
    if (!PovRayDrawsPolygon(corners.point, 4))
        return AppendFaceTriangles(out, indent, corners, noArea);
    AppendPolygonFace(out, indent, corners);
    return nullptr;
}

const char* AppendFaceTriangles(std::string& out, int indent, const FaceCorners& corners,
                                const char* noArea) {
    // A triangle stored with a corner twice has three distinct corners,
    // in whatever places the repeats stand.
    int distinct[4];
    const int count = DistinctCorners(corners, distinct);
    int triangles[2][3], kept = 0;
    auto keep = [&](int a, int b, int c) {
        if (!PovRayDrawsTriangle(corners.point[a], corners.point[b], corners.point[c])) return;
        triangles[kept][0] = a, triangles[kept][1] = b, triangles[kept][2] = c;
        ++kept;
    };
    if (count == 4) {
        keep(0, 1, 2);
        keep(0, 2, 3);
    } else if (count == 3) {
        keep(distinct[0], distinct[1], distinct[2]);
    }
    if (kept == 0) return noArea;
    TextCursor text(out, FaceRoom(indent, corners));
    text.Blanks(indent);
    text << (kept == 1 ? "triangle {" : "mesh {") << kLineBreak;
    for (int t = 0; t < kept; ++t) {
        text.Blanks(indent + 1);
        if (kept > 1) text << "triangle { ";
        for (int k = 0; k < 3; ++k) {
            if (k) text << ", ";
            PutCorner(text, corners, triangles[t][k]);
        }
        if (kept > 1) text << " }";
        text << kLineBreak;
    }
    return nullptr;
}

const char* GatherFace(TranslateContext& context, const FaceCorners& corners,
                       const std::int8_t (&places)[4][3], unsigned invisible, const char* noArea) {
    int distinct[4];
    const int count = DistinctCorners(corners, distinct);
    if (count < 3) return noArea;
    TriangleMesh& mesh = context.Gathering->Scratch();
    for (int j = 0; j < count; ++j) {
        // The corners are held x, z, y, as written; the mesh wants the
        // drawing's axes.
        const Vec3& p = corners.point[distinct[j]];
        mesh.Add(Vec3{p.x, p.z, p.y});
        const std::int8_t(&decimals)[3] = places[distinct[j]];
        mesh.places.push_back({decimals[0], decimals[1], decimals[2]});
    }
    // The edge from distinct corner j to the next is the face's edge that
    // reaches the next: the edges between repeated corners have no length.
    auto edgeSoft = [&](int j) {
        const int reached = distinct[(j + 1) % count];
        return ((invisible >> ((reached + 3) % 4)) & 1) != 0;
    };
    // The triangles, as places among the distinct corners (4: where two
    // edges cross), and which of their edges are soft.
    int triangles[2][3] = {{0, 1, 2}, {0, 2, 3}};
    Vec3 points[5];
    for (int j = 0; j < count; ++j) points[j] = corners.point[distinct[j]];
    if (count == 4 && PovRayDrawsPolygon(corners.point, 4)) {
        const Vec3 quad[4] = {mesh.vertices[0], mesh.vertices[1], mesh.vertices[2],
                              mesh.vertices[3]};
        Vec3 crossing;
        if (!FlatQuadTriangles(quad, triangles, crossing)) {
            mesh.Add(crossing);
            mesh.places.push_back({-1, -1, -1});
            points[4] = {crossing.x, crossing.z, crossing.y};
        }
    }
    const int made = count == 4 ? 2 : 1;
    for (int t = 0; t < made; ++t) {
        const int* tri = triangles[t];
        if (!PovRayDrawsTriangle(points[tri[0]], points[tri[1]], points[tri[2]])) continue;
        mesh.Add(static_cast<std::uint32_t>(tri[0]), static_cast<std::uint32_t>(tri[1]),
                 static_cast<std::uint32_t>(tri[2]));
        std::uint8_t soft = 0;
        for (int e = 0; e < 3; ++e) {
            const int from = tri[e], to = tri[(e + 1) % 3];
            if (from == 4 || to == 4) continue;  // halves of the edges that cross
            // An edge of the outline joins neighbours; any other is the diagonal.
            const bool outline = (from + 1) % count == to || (to + 1) % count == from;
            const bool isSoft = !outline || edgeSoft((from + 1) % count == to ? from : to);
            soft = static_cast<std::uint8_t>(soft | isSoft << e);
        }
        mesh.MarkSoft(soft);
    }
    if (mesh.triangles.empty()) return noArea;
    context.Gathering->Take(mesh);
    return nullptr;
}

}  // namespace vantorel::detail
