/*
 * Writes one four-cornered face as POV-Ray text, taking its texts from FaceCorners.text and
 * testing whether it draws on FaceCorners.point. The result is a polygon when possible, otherwise
 * one triangle or a mesh of two, with nullptr on success or the caller's noArea reason.
 */
#include "translate/Faces.h"

#include "translate/PolygonCheck.h"
#include "translate/TextOut.h"

namespace vantorel::detail {
namespace {

// "<x, z, y>" of corner k.
inline void AppendCorner(std::string& out, const FaceCorners& corners, int k) {
    // AppendXzy is passed text[k][2] as y and text[k][1] as z, so it writes the stored texts in
    // their own order 0, 1, 2; they are already held x, z, y.
    out += '<';
    AppendXzy(out, corners.text[k][0], corners.text[k][2], corners.text[k][1]);
    out += '>';
}

bool Equal(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

const char* AppendFace(std::string& out, int indent, const FaceCorners& corners,
                       const char* noArea) {
    // The polygon is left open, as is the triangle or mesh below: the caller closes the entity.
    if (!PovRayDrawsPolygon(corners.point, 4))
        return AppendFaceTriangles(out, indent, corners, noArea);
    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += "4 ";
    for (int k = 0; k < 4; ++k) {
        if (k) out += ", ";
        AppendCorner(out, corners, k);
    }
    out += kLineBreak;
    return nullptr;
}

const char* AppendFaceTriangles(std::string& out, int indent, const FaceCorners& corners,
                                const char* noArea) {
    // A triangle stored with a corner twice has three distinct corners,
    // in whatever places the repeats stand.
    int distinct[4], count = 0;
    // Corners are compared exactly, e.g. A, B, C, C gives distinct {0, 1, 2} and one triangle,
    // while A, A, B, B gives two distinct corners and nothing drawn.
    for (int k = 0; k < 4; ++k) {
        bool repeated = false;
        for (int j = 0; j < count; ++j)
            repeated = repeated || Equal(corners.point[distinct[j]], corners.point[k]);
        if (!repeated) distinct[count++] = k;
    }
    int triangles[2][3], kept = 0;
    auto keep = [&](int a, int b, int c) {
        if (!PovRayDrawsTriangle(corners.point[a], corners.point[b], corners.point[c])) return;
        triangles[kept][0] = a, triangles[kept][1] = b, triangles[kept][2] = c;
        ++kept;
    };
    if (count == 4) {
        // Four distinct corners split along the 0–2 diagonal, and each half is kept only if
        // POV-Ray would draw it.
        keep(0, 1, 2);
        keep(0, 2, 3);
    } else if (count == 3) {
        keep(distinct[0], distinct[1], distinct[2]);
    }
    if (kept == 0) return noArea;

    Blanks(out, indent);
    // A lone triangle is written bare; two go inside a mesh, each in its own triangle block.
    out += kept == 1 ? "triangle {" : "mesh {";
    out += kLineBreak;
    for (int t = 0; t < kept; ++t) {
        Blanks(out, indent + 1);
        if (kept > 1) out += "triangle { ";
        for (int k = 0; k < 3; ++k) {
            if (k) out += ", ";
            AppendCorner(out, corners, triangles[t][k]);
        }
        if (kept > 1) out += " }";
        out += kLineBreak;
    }
    return nullptr;
}

}  // namespace vantorel::detail
