#include "translate/branches/Faces.h"

#include "geometry/PolygonCheck.h"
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
    int distinct[4], count = 0;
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

}  // namespace vantorel::detail
