#pragma once
// An ACIS body as triangles, in the drawing's axes (its transform applied).
//
// Each face gets vertices of its own, with the normal of its surface (flat
// faces their plane's), so curved faces shade round while the edges where
// faces meet at an angle stay sharp. Points on the edges are made once per
// edge and copied exactly into both faces that meet there, so merging
// vertices of equal position gives a closed surface for a closed solid.
//
// Faces that cannot be drawn (a kind of surface we do not evaluate, data
// that does not hold together) are left out and counted; the rest of the
// body is drawn.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "solids/AcisBody.h"

namespace vantorel::solids {

struct BodyMesh {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position, of unit length
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::size_t facesDrawn = 0;
    // Faces left out, by the name of their surface and why, with counts,
    // in the order first met.
    std::vector<std::pair<std::string, std::size_t>> facesLeftOut;
    // Why the body as a whole gave nothing, when it did not.
    const char* failure = nullptr;

    std::size_t FacesLeftOut() const;
};

BodyMesh Tessellate(const Body& Body);

// The chord tolerance the body is cut with: a part of the diagonal of the
// box round its vertices and the surfaces its faces without loops cover,
// in the body's own coordinates; 0 when the body has no size.
double ChordTolerance(const Body& Body);

}  // namespace vantorel::solids
