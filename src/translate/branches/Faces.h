#pragma once
// Faces of four corners (3DFACE, the wall of a thick LINE), written so that
// POV-Ray draws them: as the polygon they are when it surely draws that,
// otherwise as their triangles.

#include <string>
#include <string_view>

#include "geometry/Geometry.h"

namespace vantorel::detail {

struct FaceCorners {
    std::string_view text[4][3];  // each corner's x, z, y as written
    Vec3 point[4];                // the same, as POV-Ray reads them
};

// Appends "polygon { 4 <...>, ... }" when POV-Ray draws that polygon, and
// otherwise the face's triangles. The closing step adds the clause and the
// brace.
const char* AppendFace(std::string& out, int indent, const FaceCorners& corners,
                       const char* noArea);

// The triangles of the face's distinct corners (1-2-3 and 1-3-4 of four, as
// a mesh so the texture clause is written once; a lone triangle of three),
// leaving out any POV-Ray would drop. Returns `noArea`, having appended
// nothing, when no triangle is left.
const char* AppendFaceTriangles(std::string& out, int indent, const FaceCorners& corners,
                                const char* noArea);

}  // namespace vantorel::detail
