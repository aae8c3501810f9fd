// Polyface meshes, the usual export of modelling programs: a POLYLINE with
// flag 64 followed by VERTEX records up to its SEQEND. Records flagged 64
// and 128 are the mesh's vertices (10, 20, 30); records flagged 128 alone
// are its faces, whose 71 to 74 give corners counting from 1 (negative
// when the edge after it is invisible; 0 or missing when the face has
// fewer corners). The whole mesh becomes one mesh2, unless face records
// carry colours of their own (62, 420) other than the mesh's, as CAD shows
// them: then it is a union of a mesh2 for each colour.
//
// The records are walked once. A face may name a vertex that comes after
// it (drawings list the vertices first, but need not); such a face waits
// until every vertex is known.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <vector>

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Gathering.h"
#include "translate/meshes/Mesh2.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kNotNumbers = "polyface mesh whose values are not numbers";
constexpr const char* kNoSeqend = "polyface mesh whose vertices do not end in a SEQEND";

// A whole number as IntegerValue32 reads it, false when there is none.
// (No std::optional: its flag stored beside the number costs a stall on
// every read of a million.)
bool WholeNumber(std::string_view text, std::int32_t& value) {
    if (PlainWholeValue(text, value)) return true;
    const std::optional<std::int32_t> read = IntegerValue32(text);
    value = read.value_or(0);
    return read.has_value();
}

// Records flagged 64 + 128 are vertices, 128 alone faces; others play no
// part in the mesh.
enum class Kind { kOther, kVertex, kFace };

Kind KindOf(std::int32_t flags) {
    if ((flags & 128) == 0) return Kind::kOther;
    return (flags & 64) ? Kind::kVertex : Kind::kFace;
}

// The same read where the value stands, the quick way first.
[[gnu::always_inline]] inline bool WholeNumber(const DxfGroup& pair, std::int32_t& value) {
    return pair.PlainWhole(value) || WholeNumber(pair.Value(), value);
}

// Whether the `count` codes at `a` are those at `b`: compared eight bytes at
// a time (the last eight overlapping), not through a call.
bool SameCodes(const std::int16_t* a, const std::int16_t* b, std::uint32_t count) {
    const std::size_t bytes = count * sizeof *a;
    if (bytes < 8) return std::memcmp(a, b, bytes) == 0;
    auto word = [](const std::int16_t* codes, std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, reinterpret_cast<const char*>(codes) + at, sizeof w);
        return w;
    };
    std::uint64_t differ = word(a, bytes - 8) ^ word(b, bytes - 8);
    for (std::size_t at = 0; at + 8 < bytes; at += 8) differ |= word(a, at) ^ word(b, at);
    return differ == 0;
}

// The first pair of each code a record is read for, by its place in the
// record; their values are looked at only when the record's kind needs
// them. One record is reused for every VERTEX, `present` telling which
// slots this one filled.
struct Record {
    enum Slot { kX, kY, kZ, kFlags, kCorner, kColor = kCorner + 4, kTrueColor };
    DxfGroup groups;  // from the record's group 0
    std::uint32_t slot[10];
    unsigned present = 0;

    bool Has(int at) const { return (present >> at) & 1u; }
    DxfGroup Pair(int at) const { return groups.Ahead(slot[at]); }
    void Read(const DxfGroup& first) {
        // The slot of each code from 10 to 74, or -1.
        static constexpr auto kSlots = [] {
            std::array<std::int8_t, 65> slots{};
            slots.fill(-1);
            slots[0] = kX;
            slots[10] = kY;
            slots[20] = kZ;
            slots[60] = kFlags;
            for (int k = 0; k < 4; ++k) slots[61 + k] = static_cast<std::int8_t>(kCorner + k);
            slots[52] = kColor;
            return slots;
        }();
        groups = first;
        const std::uint32_t count = first.Remaining();
        const std::int16_t* const codes = first.Codes();
        // A mesh's vertices are alike in their codes, and so are its faces:
        // such a record fills the slots the one before it filled.
        if (count == lastCount && SameCodes(codes, lastCodes, count)) return;
        present = 0;
        for (std::uint32_t k = 1; k < count; ++k) {
            const auto code = static_cast<std::uint32_t>(codes[k] - 10);
            int at = code < kSlots.size() ? kSlots[code] : codes[k] == 420 ? kTrueColor : -1;
            if (at < 0) continue;
            if (Has(at)) continue;
            slot[at] = k;
            present |= 1u << at;
        }
        lastCount = count <= std::size(lastCodes) ? count : 0;
        std::memcpy(lastCodes, codes, lastCount * sizeof *codes);
    }

private:
    std::int16_t lastCodes[16];
    std::uint32_t lastCount = 0;  // none kept
};

// The colour a face record gives itself, none when it has none of its own.
std::optional<Rgb> FaceColor(const Record& record) {
    if (!record.Has(Record::kColor) && !record.Has(Record::kTrueColor)) return std::nullopt;
    return PartColor(
        record.Has(Record::kColor) ? record.Pair(Record::kColor).Value() : std::string_view(),
        record.Has(Record::kTrueColor) ? record.Pair(Record::kTrueColor).Value()
                                       : std::string_view());
}

// The faces of one colour other than the mesh's, as CAD shows them.
struct ColoredFaces {
    Rgb color;
    std::vector<std::array<std::int64_t, 4>> faces;
};

// Only the vertices the triangles use, renumbered, so a mesh of a few
// faces does not repeat every vertex of the whole.
void KeepUsedVertices(TriangleMesh& mesh) {
    constexpr std::uint32_t kUnused = UINT32_MAX;
    std::vector<std::uint32_t> renumbered(mesh.vertices.size(), kUnused);
    std::vector<Vec3> vertices;
    std::vector<std::array<std::int8_t, 3>> places;
    const bool knownPlaces = mesh.places.size() == mesh.vertices.size();
    for (TriangleMesh::Triangle& triangle : mesh.triangles)
        for (std::uint32_t& corner : triangle) {
            if (renumbered[corner] == kUnused) {
                renumbered[corner] = static_cast<std::uint32_t>(vertices.size());
                vertices.push_back(mesh.vertices[corner]);
                if (knownPlaces) places.push_back(mesh.places[corner]);
            }
            corner = renumbered[corner];
        }
    mesh.vertices.assign(vertices.begin(), vertices.end());
    mesh.places.assign(places.begin(), places.end());
}

// A coordinate's pair; none when it is missing, which is 0 as in DXF.
DxfGroup Coordinate(const Record& record, int at) {
    return record.Has(at) ? record.Pair(at) : DxfGroup();
}

// The counts the POLYLINE claims (71 vertices, 72 faces) may not exceed
// the records: a drawing cut short or made up must not pass for whole.
const char* CheckClaims(const DxfGroup& groups, std::size_t vertices, std::size_t faces) {
    const std::string_view claimedVertices = Value(groups, 71), claimedFaces = Value(groups, 72);
    std::int32_t claimed[2] = {0, 0};
    if ((!claimedVertices.empty() && !WholeNumber(claimedVertices, claimed[0])) ||
        (!claimedFaces.empty() && !WholeNumber(claimedFaces, claimed[1])))
        return "polyface mesh whose counts are not numbers";
    if (claimed[0] > 0 && static_cast<std::size_t>(claimed[0]) > vertices)
        return "polyface mesh with fewer vertices than its count";
    if (claimed[1] > 0 && static_cast<std::size_t>(claimed[1]) > faces)
        return "polyface mesh with fewer faces than its count";
    return nullptr;
}

// Room for what the POLYLINE claims to hold, up to a bound: pages never
// used cost nothing, and honest counts spare the arrays their growing.
// The claims are checked against the records once they are read.
void ReserveForClaims(const DxfGroup& groups, TriangleMesh& mesh) {
    constexpr std::int32_t kMostReserved = 1 << 20;
    std::int32_t vertices = 0, faces = 0;
    if (WholeNumber(Value(groups, 71), vertices) && vertices > 0) {
        const auto reserved = static_cast<std::size_t>(std::min(vertices, kMostReserved));
        Prepare(mesh.vertices, reserved);
        Prepare(mesh.places, reserved);
    }
    if (WholeNumber(Value(groups, 72), faces) && faces > 0)
        Prepare(mesh.triangles, 2 * static_cast<std::size_t>(std::min(faces, kMostReserved)));
}

// A polyface with faces of other colours: a union of the mesh of its own
// colour, which takes the clause the caller closes the union with, and a
// mesh for each other colour with its texture.
template <class AddFace>
const char* AppendColoredPolyface(std::string& out, TranslateContext& context, std::int16_t indent,
                                  TriangleMesh& mesh, const std::vector<ColoredFaces>& colored,
                                  AddFace& addFace) {
    // Each colour's faces, with only the vertices they use.
    auto partOf = [&mesh, &addFace](const ColoredFaces& each) {
        TriangleMesh part;
        part.vertices.assign(mesh.vertices.begin(), mesh.vertices.end());
        part.places.assign(mesh.places.begin(), mesh.places.end());
        // The adder fills `mesh`: it is lent this colour's part.
        std::swap(mesh, part);
        for (const std::array<std::int64_t, 4>& face : each.faces) addFace(face);
        std::swap(mesh, part);
        KeepUsedVertices(part);
        return part;
    };
    if (context.Gathering) {
        // Gathered, each colour's faces join the mesh of its texture.
        bool any = AppendMesh2(out, context, indent, mesh);
        for (const ColoredFaces& each : colored) {
            TriangleMesh part = partOf(each);
            if (part.triangles.empty()) continue;
            std::string clause;
            AppendRgbTexture(clause, each.color, indent);
            context.Gathering->Take(part, std::move(clause));
            any = true;
        }
        return any ? nullptr : "polyface mesh without a face";
    }
    const std::size_t start = out.size();
    Blanks(out, indent);
    out += "union {";
    out += kLineBreak;
    const std::size_t empty = out.size();
    const auto inner = static_cast<std::int16_t>(indent + 1);
    auto close = [&] {
        Blanks(out, inner);
        out += '}';
        out += kLineBreak;
    };
    if (AppendMesh2(out, context, inner, mesh)) close();
    for (const ColoredFaces& each : colored) {
        TriangleMesh part = partOf(each);
        if (!AppendMesh2(out, context, inner, part)) continue;
        AppendRgbTexture(out, each.color, inner);
        close();
    }
    if (out.size() == empty) {
        out.resize(start);
        return "polyface mesh without a face";
    }
    return nullptr;
}

}  // namespace

const char* AppendPolyface(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfEntity& entity, std::int16_t indent) {
    TriangleMesh mesh;
    ReserveForClaims(groups, mesh);
    std::size_t faces = 0, dropped = 0;
    // Faces naming a vertex that is still to come wait for the end.
    std::vector<std::array<std::int64_t, 4>> waiting;
    // Faces of a colour of their own go into meshes of that colour.
    std::optional<Rgb> meshColor;
    const bool faceColors = PartsMayHaveColors(context, groups, meshColor);
    std::vector<ColoredFaces> colored;
    auto addFace = [&](const std::array<std::int64_t, 4>& face) {
        // A negative corner: the edge that leaves it is invisible, as the
        // inner edges of a curved surface are.
        bool soft[4];
        std::int64_t corners[4];
        std::size_t count = 0;
        for (const std::int64_t corner : face)
            if (corner != 0) {
                soft[count] = corner < 0;
                corners[count++] = std::abs(corner) - 1;
            }
        // The usual face, a triangle, straight in.
        if (face[3] == 0 && count == 3) {
            if (!mesh.AddTriangle(corners[0], corners[1], corners[2])) {
                ++dropped;
                return;
            }
            if (soft[0] || soft[1] || soft[2])
                mesh.MarkSoft(static_cast<std::uint8_t>(soft[0] | soft[1] << 1 | soft[2] << 2));
            return;
        }
        if (!mesh.AddPolygon(corners, count, soft)) ++dropped;
    };

    Record record;
    for (DxfEntity vertex = entity.NextEntity();; vertex = vertex.NextEntity()) {
        if (!vertex) return kNoSeqend;
        const DxfGroup vertexGroups = vertex.FirstGroup();
        if (!vertexGroups.ValueIs("VERTEX")) {
            if (vertexGroups.ValueIs("SEQEND")) break;
            return kNoSeqend;
        }
        record.Read(vertexGroups);
        std::int32_t flags = 0;
        if (record.Has(Record::kFlags) && !WholeNumber(record.Pair(Record::kFlags), flags))
            return kNotNumbers;
        const Kind kind = KindOf(flags);
        if (kind == Kind::kVertex) {
            if (!mesh.Add({Coordinate(record, Record::kX), Coordinate(record, Record::kY),
                           Coordinate(record, Record::kZ)}))
                return kNotNumbers;
        } else if (kind == Kind::kFace) {
            ++faces;
            std::array<std::int64_t, 4> face{};
            bool ready = true;
            for (int k = 0; k < 4; ++k) {
                if (!record.Has(Record::kCorner + k)) continue;
                std::int32_t corner = 0;
                if (!WholeNumber(record.Pair(Record::kCorner + k), corner)) return kNotNumbers;
                face[static_cast<std::size_t>(k)] = corner;
                if (std::abs(static_cast<std::int64_t>(corner)) >
                    static_cast<std::int64_t>(mesh.vertices.size()))
                    ready = false;
            }
            const std::optional<Rgb> color = faceColors ? FaceColor(record) : std::nullopt;
            if (color && color != meshColor) {
                auto same = std::find_if(colored.begin(), colored.end(),
                                         [&](const ColoredFaces& c) { return c.color == *color; });
                if (same == colored.end()) {
                    colored.push_back(ColoredFaces{*color, {}});
                    same = colored.end() - 1;
                }
                same->faces.push_back(face);
            } else if (ready) {
                addFace(face);
            } else {
                waiting.push_back(face);
            }
        }
    }
    if (const char* failure = CheckClaims(groups, mesh.vertices.size(), faces)) return failure;
    for (const std::array<std::int64_t, 4>& face : waiting) addFace(face);

    const char* failure = nullptr;
    if (!colored.empty())
        failure = AppendColoredPolyface(out, context, indent, mesh, colored, addFace);
    else if (!AppendMesh2(out, context, indent, mesh)) failure = "polyface mesh without a face";
    if (dropped > 0 && context.Warnings)
        context.Warnings->Warn("polyface mesh faces left out (a corner out of range or repeated)",
                               Value(groups, 5), dropped);
    return failure;
}

}  // namespace vantorel::detail
