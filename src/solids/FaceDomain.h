#pragma once
// Where a face lies in its surface's parameter plane: closed polygons whose
// inside (by nesting: inside the first, outside the second...) is the
// face. Loops that run round a periodic surface are cut open at a seam and
// closed along it, or along a pole; a face without loops, or of holes
// alone, gets the whole parameter range as its outer polygon.

#include <vector>

#include "solids/SurfaceMap.h"

namespace vantorel::solids {

// A corner of a polygon: its parameters and where it lies in space. Points
// on edges and seams keep the point they were given, so the faces and the
// two sides of a seam that share it share it exactly.
struct DomainPoint {
    UV uv;
    Vec3 point;
};
using DomainRing = std::vector<DomainPoint>;  // closed; the first point is not repeated

// `Loops` are the face's loops as points in space, in the order they run;
// `Reversed` the face's sense. Fills `Rings`; nullptr, or why the face's
// boundary cannot be laid out.
const char* BuildFaceDomain(const SurfaceMap& Map, const std::vector<std::vector<Vec3>>& Loops,
                            bool Reversed, std::vector<DomainRing>& Rings);

}  // namespace vantorel::solids
