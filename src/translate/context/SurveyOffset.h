#pragma once
// Drawings at survey coordinates (a site plan at x 500,000, y 5,000,000)
// are written less a round offset near what they draw: POV-Ray holds mesh
// vertices in single precision and intersects polygons in their own
// coordinates, so that far out it loses strips of them.

#include <optional>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"

namespace vantorel {

// Farther than this from the origin, a drawing's centre is moved to it.
inline constexpr double kSurveyDistance = 10000;

// The offset for the drawing's entities from `First` on, or none when they
// lie near enough to the origin. It is found before anything is written,
// from the coordinates the entities give (groups 10 to 38 of the kinds that
// draw them, 3DFACE, LINE, LWPOLYLINE, POLYLINE and VERTEX, INSERT, CIRCLE,
// ARC, SOLID, TRACE and MESH, in the drawing's own axes: those with another
// extrusion direction are passed over): when the centre of their box is farther than
// kSurveyDistance, or the box is small beside its distance, each axis is moved by its centre
// rounded to a power of ten no larger than the box (at least 1), so the
// offset is whole and written numbers keep their decimals.
std::optional<Vec3> FindSurveyOffset(DxfEntity First);

// The same rule for a box already known.
std::optional<Vec3> SurveyOffsetOf(const Extent& Box);

}  // namespace vantorel
