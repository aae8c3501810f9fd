#pragma once
// Surfaces of triangles, gathered in the drawing's axes and written as one
// POV-Ray mesh2: polyface meshes, MESH entities, and the walls and prisms
// of entities with a thickness.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "translate/context/TranslateContext.h"
#include "translate/meshes/HugePages.h"
#include "translate/meshes/MeshWriter.h"
#include "translate/text/TextOut.h"

namespace vantorel {

struct TriangleMesh {
    using Triangle = std::array<std::uint32_t, 3>;
    std::vector<Vec3> vertices;
    std::vector<Triangle> triangles;  // positions in `vertices`
    // For vertices added from a drawing's pairs, the decimals of the text of
    // each coordinate (x, y, z) as PlainDecimalValue gives them, or -1: the
    // texts are then written without rounding, when every vertex came so.
    std::vector<std::array<std::int8_t, 3>> places;
    // One per vertex, or none: the surface's direction there, for curved
    // surfaces that are to render smooth. A triangle's corners take the
    // normals of their vertices, unless `normalIndices` says otherwise.
    std::vector<Vec3> normals;
    // One per triangle, or none: the positions in `normals` of its corners'
    // normals, for surfaces whose corners at one vertex face different ways
    // (a seam, a crease, a flat part among curved ones).
    std::vector<Triangle> normalIndices;
    // One per triangle, or none (no edge is soft): bit k set when the edge
    // from corner k to the next is smooth whatever the angle across it,
    // because the drawing marks it invisible or it lies inside a face.
    std::vector<std::uint8_t> soft;

    void MarkSoft(std::uint8_t Edges) {
        if (Edges == 0 && soft.empty()) return;
        soft.resize(triangles.size(), 0);
        soft.back() = Edges;
    }

    std::uint32_t Add(Vec3 Point) {
        Append(vertices, Point);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }
    // The vertex at the numbers the pairs hold (x, y, z; a pair that is none
    // is 0, as a coordinate a drawing leaves out); false, and nothing added,
    // when a value is no number.
    bool Add(const std::array<DxfGroup, 3>& Coordinates);
    void Add(std::uint32_t A, std::uint32_t B, std::uint32_t C) { Append(triangles, {A, B, C}); }
    // The triangle through three corners (positions in `vertices`) when
    // they are in range and distinct; false, and nothing added, otherwise.
    bool AddTriangle(std::int64_t A, std::int64_t B, std::int64_t C) {
        const auto size = static_cast<std::int64_t>(vertices.size());
        if (A < 0 || B < 0 || C < 0 || A >= size || B >= size || C >= size) return false;
        if (A == B || B == C || A == C) return false;
        Add(static_cast<std::uint32_t>(A), static_cast<std::uint32_t>(B),
            static_cast<std::uint32_t>(C));
        return true;
    }
    // The quad a b c d (in order round its edge) as the triangles a b c and a c d.
    void AddQuad(std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D) {
        Add(A, B, C);
        Add(A, C, D);
    }
    // The same, the diagonal a c marked soft: the quad is one face.
    void AddSoftQuad(std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D) {
        Add(A, B, C);
        MarkSoft(4);
        Add(A, C, D);
        MarkSoft(1);
    }
    // A flat quad a b c d as POV-Ray fills the polygon: cut along the
    // diagonal inside it (a c, or b d when it bends in at b or d), the
    // diagonal soft; a quad whose edges cross as the two triangles between
    // the crossing and the edges that do not.
    void AddFlatQuad(std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D);
    // The polygon through `Corners` (positions in `vertices`) as a fan of
    // triangles. Neighbouring corners that repeat count once (exporters
    // write triangles as quads whose last corner repeats); false, and
    // nothing added, when a corner is out of range or the polygon keeps
    // fewer than three corners or repeats one that is not a neighbour. The
    // edges inside the polygon are soft, and so is each edge of the outline
    // whose flag in `SoftAfter` (one per corner, for the edge that leaves
    // it) is set.
    bool AddPolygon(const std::int64_t* Corners, std::size_t Count,
                    const bool* SoftAfter = nullptr);
};

// How POV-Ray fills a flat polygon of the four `Corners`: two triangles over
// the corners 0 to 3 and, when two edges cross, 4 for the crossing point,
// given in `Crossing`. Returns whether a diagonal (not a crossing) cuts it.
bool FlatQuadTriangles(const Vec3 (&Corners)[4], int (&Triangles)[2][3], Vec3& Crossing);

// Appends the mesh2 of `Mesh` at `Indent`: "mesh2 {", the vertex_vectors,
// the normal_vectors when the mesh has one per vertex or normal indices, and
// the face_indices (and normal_indices), each vector on a line of its own, without texture
// and closing brace. Triangles whose corners coincide or lie on one line are
// dropped first (they show nothing); when none is left nothing is written
// and the result is false. Every vertex written goes to the context's
// extent; large meshes are handed to its spill as they are written.
// While the context gathers meshes, the triangles go to it instead and
// nothing is written.
bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh& Mesh);
// The same for a mesh no longer needed once written: its parts are given
// back as soon as they are written, so that the mesh and its text are not
// held whole at once.
bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh&& Mesh);

// Whether the triangle a b c shows nothing: its corners coincide or lie on
// one line (the cross product of its edges from a is exactly zero).
bool IsDegenerate(Vec3 A, Vec3 B, Vec3 C);
// Drops the triangles that show nothing, with what belongs to each.
void DropDegenerate(TriangleMesh& Mesh);

// A flat mesh that is not held but handed over a piece at a time while its
// mesh2 is written: no places, no normals, and no triangle that shows
// nothing.
class StreamedMesh {
public:
    virtual ~StreamedMesh() = default;
    virtual std::size_t VertexCount() const = 0;
    virtual std::size_t TriangleCount() const = 0;
    // Calls `Put` with each vertex, in order.
    virtual void Vertices(const std::function<void(const Vec3&)>& Put) const = 0;
    // Calls `Put` with each triangle, in order.
    virtual void Triangles(const std::function<void(const TriangleMesh::Triangle&)>& Put) const = 0;
};

// Appends the mesh2 of `Mesh` as AppendMesh2 writes a TriangleMesh of the
// same vertices and triangles, byte for byte; false, and nothing written,
// when it has no triangle. Never gathered.
bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, const StreamedMesh& Mesh);

namespace detail {

// Hands the text of a large mesh to the context's spill, counting each
// time; nothing when the writer gave no spill.
inline void SpillText(TranslateContext& context, std::string& text) {
    if (!context.Spill) return;
    if (context.Records && context.entityWord.empty() && context.entityStart <= text.size())
        context.entityWord = StatementWord(std::string_view(text).substr(context.entityStart));
    context.Spill(text);
    ++context.spills;
}

// The same, for a mesh writer: none when the writer gave no spill.
inline MeshSpill SpillFor(TranslateContext& context) {
    if (!context.Spill) return {};
    return [&context](std::string& text) { SpillText(context, text); };
}

}  // namespace detail

}  // namespace vantorel
