#pragma once
// Faces of four corners (3DFACE, the wall of a thick LINE), written so that
// POV-Ray draws them: as the polygon they are when it surely draws that,
// otherwise as their triangles.

#include <string>
#include <string_view>

#include "geometry/Geometry.h"
#include "translate/context/TranslateContext.h"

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

// The face's triangles handed to the context's gathering, each corner
// written with the decimals `places` gives it (x, y, z in the drawing's
// axes, -1 for a number to be made from its value). A planar face of four
// corners is cut along the diagonal that lies inside it; the edges whose
// bits are set in `invisible` (bit k: from corner k to the next, as a
// 3DFACE's 70 holds them) and the diagonal are soft. Returns `noArea`,
// having handed over nothing, when no triangle is left.
const char* GatherFace(TranslateContext& context, const FaceCorners& corners,
                       const std::int8_t (&places)[4][3], unsigned invisible, const char* noArea);

}  // namespace vantorel::detail
