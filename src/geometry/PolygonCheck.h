#pragma once
// Which of our polygons and triangles POV-Ray 3.7 draws. POV-Ray drops a
// polygon it finds degenerate without a word, so we decide before writing,
// on the points as POV-Ray reads them from our text, in the order and axes
// written.

#include <cstddef>

#include "geometry/Geometry.h"

namespace vantorel {

// True only when POV-Ray surely draws `polygon { Count Points... }` as the
// one ring the points describe. POV-Ray's own test: it closes a ring at any
// point within 1e-10 of the ring's first on every axis (appending the first
// when the list ends open), takes the plane through the first point, the
// first point more than 1e-5 from it and the first point after that making
// a cross product longer than 1e-5, and drops the polygon when there is no
// such plane or a point is more than 1e-10 from it. Ours keeps out of the
// band where rounding in POV-Ray's build could tip any of these choices,
// and asks every point to be within half of POV-Ray's distance.
bool PovRayDrawsPolygon(const Vec3* Points, std::size_t Count);

// POV-Ray drops a triangle, and a mesh's triangle, whose cross product is
// exactly zero; a mesh left with none is an error that stops the render.
bool PovRayDrawsTriangle(Vec3 A, Vec3 B, Vec3 C);

// Whether POV-Ray's polygon would take `B` for the same point as `A`
// (with room to spare: within twice its 1e-10 on every axis).
bool SamePolygonPoint(Vec3 A, Vec3 B);

}  // namespace vantorel
