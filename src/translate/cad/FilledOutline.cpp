// SOLID and TRACE: a filled triangle or quadrilateral in the object plane.
// Their third and fourth corners are stored the other way round, so the
// outline runs through corners 1, 2, 4, 3; a fourth corner equal to the
// third (or missing) makes a triangle. With a thickness the outline is
// raised into a closed prism.

#include <vector>

#include "translate/branches/ObjectAxes.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Mesh2.h"

namespace vantorel::detail {

const char* AppendFilledOutline(std::string& out, TranslateContext& context, const DxfGroup& groups,
                                std::int16_t indent) {
    constexpr const char* kNotNumbers = "SOLID or TRACE whose values are not numbers";
    NumberReader numbers(groups);
    const std::optional<Placement> axes = numbers.ObjectAxes();
    const double thickness = numbers.Get(39);
    // Every corner lies at the elevation of the first, unless it says
    // otherwise.
    const double elevation = numbers.Get(30);
    Vec3 corner[4];
    for (int k = 0; k < 3; ++k)
        corner[k] = {numbers.Get(static_cast<std::int16_t>(10 + k)),
                     numbers.Get(static_cast<std::int16_t>(20 + k)),
                     numbers.Get(static_cast<std::int16_t>(30 + k), elevation)};
    corner[3] = numbers.Has(13) || numbers.Has(23)
                    ? Vec3{numbers.Get(13), numbers.Get(23), numbers.Get(33, elevation)}
                    : corner[2];
    if (numbers.Failed()) return kNotNumbers;
    if (!axes) return "SOLID or TRACE whose extrusion direction has no length";

    std::vector<Vec3> outline{corner[0], corner[1]};
    const bool triangle =
        corner[3].x == corner[2].x && corner[3].y == corner[2].y && corner[3].z == corner[2].z;
    if (!triangle) outline.push_back(corner[3]);
    outline.push_back(corner[2]);
    for (Vec3& p : outline) p = axes->Apply(p);

    // POV-Ray drops a polygon whose corners are not exactly in one plane as
    // it reads them; four corners are written as one only where that is
    // certain: in a plane of the drawing's axes.
    auto same = [&outline](double Vec3::*axis) {
        for (const Vec3& p : outline)
            if (p.*axis != outline.front().*axis) return false;
        return true;
    };
    const bool flat = outline.size() == 3 || same(&Vec3::x) || same(&Vec3::y) || same(&Vec3::z);
    if (thickness == 0 && flat && context.Gathering) {
        // Gathered, the polygon is its triangles; a quad not convex is cut
        // from its inner corner.
        TriangleMesh mesh;
        for (const Vec3& p : outline) mesh.Add(p);
        if (outline.size() == 3) mesh.Add(0, 1, 2);
        else mesh.AddFlatQuad(0, 1, 2, 3);
        for (const Vec3& p : outline) context.AddToExtent(p);
        if (!AppendMesh2(out, context, indent, mesh)) return "SOLID or TRACE of no area";
        return nullptr;
    }
    if (thickness == 0 && flat) {
        // Closed: the last point repeats the first.
        Blanks(out, indent);
        out += "polygon {";
        out += kLineBreak;
        Blanks(out, indent + 1);
        out += std::to_string(outline.size() + 1);
        for (const Vec3& p : outline) {
            out += ", <";
            AppendPoint(out, context, p);
            out += '>';
        }
        out += ", <";
        AppendPoint(out, context, outline.front());
        out += '>';
        out += kLineBreak;
        return nullptr;
    }

    // A mesh: the outline's two triangles, and with a thickness the top
    // and the sides of the prism too.
    const auto n = static_cast<std::uint32_t>(outline.size());
    TriangleMesh mesh;
    for (const Vec3& p : outline) mesh.Add(p);
    for (std::uint32_t k = 1; k + 1 < n; ++k) mesh.Add(0, k, k + 1);
    if (thickness != 0) {
        const Vec3 height = thickness * axes->z;
        for (const Vec3& p : outline) mesh.Add(p + height);
        for (std::uint32_t k = 1; k + 1 < n; ++k) mesh.Add(n, n + k, n + k + 1);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint32_t next = (k + 1) % n;
            mesh.AddQuad(k, next, n + next, n + k);
        }
    }
    if (!AppendMesh2(out, context, indent, mesh)) return "SOLID or TRACE of no area";
    return nullptr;
}

}  // namespace vantorel::detail
