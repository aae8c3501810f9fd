// MESH entities (subdivision meshes): the vertex count (92) and the
// vertices (10, 20, 30), then the size of the face list (93) and the list
// itself in 90 groups, each polygon its corner count and its corners
// counting from 0. Their control cage becomes one mesh2; subdivision,
// creases and edge data are left out.

#include <array>
#include <vector>

#include "reader/ValueText.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Mesh2.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kNotNumbers = "MESH whose values are not numbers";

// Reads the pairs after the count groups, one at a time.
class PairCursor {
public:
    explicit PairCursor(DxfGroup at) : at_(at) {}
    // Moves to the first pair with `code` after the current one.
    bool Find(std::int16_t code) {
        for (at_ = at_.NextGroup(); at_; at_ = at_.NextGroup())
            if (at_.Code() == code) return true;
        return false;
    }
    // The next pair, when it has `code`.
    bool Next(std::int16_t code) {
        at_ = at_.NextGroup();
        return at_ && at_.Code() == code;
    }
    DxfGroup& At() { return at_; }

private:
    DxfGroup at_;
};

// The vertices after the 92: each a 10 and the 20 and 30 after it.
const char* ReadVertices(PairCursor& cursor, TriangleMesh& mesh) {
    const std::optional<std::int32_t> count = IntegerValue32(cursor.At().Value());
    if (!count || *count < 0) return "MESH whose vertex count is not a number";
    for (std::int32_t k = 0; k < *count; ++k) {
        std::array<DxfGroup, 3> axis;
        for (std::size_t a = 0; a < 3; ++a) {
            if (!cursor.Next(static_cast<std::int16_t>(10 * (a + 1))))
                return "MESH with fewer vertices than its count";
            axis[a] = cursor.At();
        }
        if (!mesh.Add(axis)) return kNotNumbers;
    }
    return nullptr;
}

// The face list after the 93: as many 90 groups as it says.
const char* ReadFaces(PairCursor& cursor, TriangleMesh& mesh, std::size_t& dropped) {
    const std::optional<std::int32_t> size = IntegerValue32(cursor.At().Value());
    if (!size || *size < 0) return "MESH whose face list size is not a number";
    std::vector<std::int64_t> corners;
    for (std::int32_t left = *size; left > 0;) {
        if (!cursor.Next(90)) return "MESH whose face list ends early";
        const std::optional<std::int32_t> count = IntegerValue32(cursor.At().Value());
        if (!count) return kNotNumbers;
        --left;
        if (*count < 0 || *count > left) return "MESH whose face list ends early";
        corners.clear();
        for (std::int32_t k = 0; k < *count; ++k, --left) {
            if (!cursor.Next(90)) return "MESH whose face list ends early";
            const std::optional<std::int32_t> corner = IntegerValue32(cursor.At().Value());
            if (!corner) return kNotNumbers;
            corners.push_back(*corner);
        }
        if (!mesh.AddPolygon(corners.data(), corners.size())) ++dropped;
    }
    return nullptr;
}

}  // namespace

const char* AppendMeshEntity(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             std::int16_t indent) {
    TriangleMesh mesh;
    // Proxy graphics before the mesh's own part have a 92 of their own.
    PairCursor cursor(groups.Ahead(static_cast<std::uint32_t>(OwnGroupsStart(groups))));
    if (!cursor.Find(92)) return "MESH without vertices";
    if (const char* failure = ReadVertices(cursor, mesh)) return failure;
    if (!cursor.Find(93)) return "MESH without faces";
    std::size_t dropped = 0;
    if (const char* failure = ReadFaces(cursor, mesh, dropped)) return failure;
    if (dropped > 0 && context.Warnings)
        context.Warnings->Warn("MESH faces left out (a corner out of range or repeated)",
                               Value(groups, 5), dropped);
    if (!AppendMesh2(out, context, indent, mesh)) return "MESH without a face";
    return nullptr;
}

}  // namespace vantorel::detail
