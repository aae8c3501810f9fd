// Solids, regions, bodies and surfaces as CAD programs keep them: ACIS
// boundary representations, decoded and cut into triangles by the solids
// layer. Each body becomes one mesh2 with a normal at every vertex, so
// curved faces render round; a sheet (a REGION, a surface) is a mesh like
// any other, seen from both sides.

#include <array>
#include <exception>
#include <string>

#include "reader/DxfDocument.h"
#include "solids/AcisDecode.h"
#include "solids/Tessellate.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Mesh2.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kNoTriangle = "ACIS entity whose bodies give no triangle";

TriangleMesh MeshOf(solids::BodyMesh& body) {
    TriangleMesh mesh;
    mesh.vertices = std::move(body.positions);
    mesh.normals = std::move(body.normals);
    mesh.triangles.reserve(body.triangles.size());
    for (const auto& t : body.triangles) mesh.triangles.push_back({t[0], t[1], t[2]});
    return mesh;
}

}  // namespace

bool IsAcisType(std::string_view type) {
    static constexpr std::string_view kTypes[] = {
        "3DSOLID",         "REGION",       "BODY",         "EXTRUDEDSURFACE", "LOFTEDSURFACE",
        "REVOLVEDSURFACE", "SWEPTSURFACE", "PLANESURFACE", "NURBSURFACE"};
    for (const std::string_view known : kTypes)
        if (type == known) return true;
    return false;
}

const char* AppendAcisEntity(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             std::int16_t indent) {
    const std::string_view handle = Value(groups, 5);
    const solids::AcisBodies decoded = context.Document
                                           ? solids::DecodeEntityAcis(*context.Document, groups)
                                           : solids::DecodeAcis(solids::GatherSatText(groups));
    if (!decoded) {
        // The decoder says what is wrong where; the reason carries it.
        if (context.Warnings)
            context.Warnings->Skip("ACIS data that cannot be read (" + decoded.failure + ")",
                                   handle);
        return nullptr;
    }
    std::vector<TriangleMesh> meshes;
    const char* failure = kNoTriangle;
    for (const solids::Body& body : decoded.bodies) {
        solids::BodyMesh tessellated;
        try {
            tessellated = solids::Tessellate(body);
        } catch (const std::exception&) {  // memory, above all
            tessellated = {};
            tessellated.failure = "ACIS body that could not be cut into triangles";
        }
        if (context.Warnings)
            for (const auto& [kind, count] : tessellated.facesLeftOut)
                context.Warnings->Warn("ACIS faces left out, on " + kind, handle, count);
        if (tessellated.failure) failure = tessellated.failure;
        if (!tessellated.triangles.empty()) meshes.push_back(MeshOf(tessellated));
    }
    if (meshes.empty()) return decoded.bodies.empty() ? "ACIS entity without a body" : failure;
    const std::size_t start = out.size(), spills = context.spills;
    const bool several = meshes.size() > 1;
    if (several) {
        Blanks(out, indent);
        out += "union {";
        out += kLineBreak;
    }
    bool any = false;
    for (TriangleMesh& mesh : meshes) {
        if (!AppendMesh2(out, context, several ? indent + 1 : indent, mesh)) continue;
        any = true;
        if (several) {
            Blanks(out, indent + 1);
            out += '}';
            out += kLineBreak;
        }
    }
    if (!any) {
        if (context.spills == spills) out.resize(start);
        return failure;
    }
    return nullptr;
}

}  // namespace vantorel::detail
