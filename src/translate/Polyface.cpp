// Polyface meshes, the usual export of modelling programs: a POLYLINE with
// flag 64 followed by VERTEX records up to its SEQEND. Records flagged 64
// and 128 are the mesh's vertices (10, 20, 30); records flagged 128 alone
// are its faces, whose 71 to 74 give corners counting from 1 (negative
// when the edge after it is invisible; 0 or missing when the face has
// fewer corners). The whole mesh becomes one mesh2.
//
// The records are walked twice: once to count them, so the vertex and
// triangle arrays are made once at their size, and once to read them. A
// face may name a vertex that comes after it, so its corners are checked
// against the count of the first walk.

#include <cstdlib>
#include <optional>
#include <vector>

#include "reader/ValueText.h"
#include "translate/GeometryBranches.h"
#include "translate/Mesh2.h"
#include "translate/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kNotNumbers = "polyface mesh whose values are not numbers";
constexpr const char* kNoSeqend = "polyface mesh whose vertices do not end in a SEQEND";

// A whole number as IntegerValue32 reads it; plain digits, the texts
// exporters write, are read here directly.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (text.size() > i && text.size() - i <= 9) {
        std::int32_t value = 0;
        for (std::size_t k = i; k < text.size(); ++k) {
            const char c = text[k];
            if (c < '0' || c > '9') return IntegerValue32(text);
            value = value * 10 + (c - '0');
        }
        return i ? -value : value;
    }
    return IntegerValue32(text);
}

// Records flagged 64 + 128 are vertices, 128 alone faces; others play no
// part in the mesh.
enum class Kind { kOther, kVertex, kFace };

Kind KindOf(std::int32_t flags) {
    if ((flags & 128) == 0) return Kind::kOther;
    return (flags & 64) ? Kind::kVertex : Kind::kFace;
}

// The first value of each code a record is read for.
struct Record {
    std::string_view x, y, z, flags, corner[4];
};

Record ReadRecord(const DxfGroup& groups) {
    Record record;
    for (DxfGroup pair = groups.NextGroup(); pair; pair = pair.NextGroup()) {
        std::string_view* slot = nullptr;
        switch (pair.Code()) {
            case 10: slot = &record.x; break;
            case 20: slot = &record.y; break;
            case 30: slot = &record.z; break;
            case 70: slot = &record.flags; break;
            case 71: slot = &record.corner[0]; break;
            case 72: slot = &record.corner[1]; break;
            case 73: slot = &record.corner[2]; break;
            case 74: slot = &record.corner[3]; break;
            default: continue;
        }
        if (slot->empty()) *slot = pair.Value();
    }
    return record;
}

std::optional<std::int32_t> FlagsOf(const DxfGroup& groups) {
    for (DxfGroup pair = groups.NextGroup(); pair; pair = pair.NextGroup())
        if (pair.Code() == 70) return WholeNumber(pair.Value());
    return 0;
}

// A coordinate: missing is 0, as in DXF.
bool Coordinate(std::string_view text, double& value) {
    if (text.empty()) {
        value = 0;
        return true;
    }
    const std::optional<double> read = StrictNumberValue(text);
    if (!read) return false;
    value = *read;
    return true;
}

struct Counts {
    std::size_t vertices = 0, faces = 0;
};

// The first walk: the records up to the SEQEND, by kind.
const char* CountRecords(const DxfEntity& polyline, Counts& counts) {
    for (DxfEntity entity = polyline.NextEntity();; entity = entity.NextEntity()) {
        if (!entity) return kNoSeqend;
        const DxfGroup groups = entity.FirstGroup();
        const std::string_view type = groups.Value();
        if (type == "SEQEND") return nullptr;
        if (type != "VERTEX") return kNoSeqend;
        const std::optional<std::int32_t> flags = FlagsOf(groups);
        if (!flags) return kNotNumbers;
        const Kind kind = KindOf(*flags);
        if (kind == Kind::kVertex) ++counts.vertices;
        else if (kind == Kind::kFace) ++counts.faces;
    }
}

// The counts the POLYLINE claims (71 vertices, 72 faces) may not exceed
// the records: a drawing cut short or made up must not pass for whole.
const char* CheckClaims(const DxfGroup& groups, const Counts& counts) {
    const std::string_view claimedVertices = Value(groups, 71), claimedFaces = Value(groups, 72);
    const std::optional<std::int32_t> vertices =
        claimedVertices.empty() ? 0 : WholeNumber(claimedVertices);
    const std::optional<std::int32_t> faces = claimedFaces.empty() ? 0 : WholeNumber(claimedFaces);
    if (!vertices || !faces) return "polyface mesh whose counts are not numbers";
    if (*vertices > 0 && static_cast<std::size_t>(*vertices) > counts.vertices)
        return "polyface mesh with fewer vertices than its count";
    if (*faces > 0 && static_cast<std::size_t>(*faces) > counts.faces)
        return "polyface mesh with fewer faces than its count";
    return nullptr;
}

}  // namespace

const char* AppendPolyface(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfEntity& entity, std::int16_t indent) {
    Counts counts;
    if (const char* failure = CountRecords(entity, counts)) return failure;
    if (const char* failure = CheckClaims(groups, counts)) return failure;

    TriangleMesh mesh;
    mesh.vertices.reserve(counts.vertices);
    mesh.triangles.reserve(2 * counts.faces);
    // Faces are checked against every vertex record, read or still to come.
    const auto vertexCount = static_cast<std::int64_t>(counts.vertices);
    std::vector<std::int64_t> corners;
    std::vector<std::array<std::int64_t, 4>> waiting;  // faces naming vertices not yet read
    std::size_t dropped = 0;
    auto addFace = [&](const std::int64_t* face) {
        corners.clear();
        for (int k = 0; k < 4; ++k)
            if (face[k] != 0) corners.push_back(std::abs(face[k]) - 1);
        if (!mesh.AddPolygon(corners)) ++dropped;
    };

    for (DxfEntity vertex = entity.NextEntity();; vertex = vertex.NextEntity()) {
        const DxfGroup vertexGroups = vertex.FirstGroup();
        if (vertexGroups.Value() == "SEQEND") break;
        const Record record = ReadRecord(vertexGroups);
        const std::optional<std::int32_t> flags =
            record.flags.empty() ? 0 : WholeNumber(record.flags);
        const Kind kind = KindOf(flags.value_or(0));
        if (kind == Kind::kVertex) {
            Vec3 p;
            if (!Coordinate(record.x, p.x) || !Coordinate(record.y, p.y) ||
                !Coordinate(record.z, p.z))
                return kNotNumbers;
            mesh.Add(p);
        } else if (kind == Kind::kFace) {
            std::array<std::int64_t, 4> face{};
            bool ready = true;
            for (int k = 0; k < 4; ++k) {
                if (record.corner[k].empty()) continue;
                const std::optional<std::int32_t> corner = WholeNumber(record.corner[k]);
                if (!corner) return kNotNumbers;
                face[k] = *corner;
                const std::int64_t at = std::abs(face[k]);
                if (at > static_cast<std::int64_t>(mesh.vertices.size()) && at <= vertexCount)
                    ready = false;
            }
            if (ready) addFace(face.data());
            else waiting.push_back(face);
        }
    }
    for (const std::array<std::int64_t, 4>& face : waiting) addFace(face.data());

    if (dropped > 0 && context.Warnings)
        context.Warnings->Warn("polyface mesh faces left out (a corner out of range or repeated)",
                               Value(groups, 5), dropped);
    if (!AppendMesh2(out, context, indent, mesh)) return "polyface mesh without a face";
    return nullptr;
}

}  // namespace vantorel::detail
