// Polyface meshes, the usual export of modelling programs: a POLYLINE with
// flag 64 followed by VERTEX records up to its SEQEND. Records flagged 64
// and 128 are the mesh's vertices (10, 20, 30); records flagged 128 alone
// are its faces, whose 71 to 74 give corners counting from 1 (negative
// when the edge after it is invisible; 0 or missing when the face has
// fewer corners). The whole mesh becomes one mesh2.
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
#include "translate/cad/GeometryBranches.h"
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
    enum Slot { kX, kY, kZ, kFlags, kCorner };  // kCorner + 0 to 3 for 71 to 74
    DxfGroup groups;                            // from the record's group 0
    std::uint32_t slot[8];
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
            if (code >= kSlots.size() || kSlots[code] < 0) continue;
            const int at = kSlots[code];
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

}  // namespace

const char* AppendPolyface(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfEntity& entity, std::int16_t indent) {
    TriangleMesh mesh;
    ReserveForClaims(groups, mesh);
    std::size_t faces = 0, dropped = 0;
    // Faces naming a vertex that is still to come wait for the end.
    std::vector<std::array<std::int64_t, 4>> waiting;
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
            if (ready) addFace(face);
            else waiting.push_back(face);
        }
    }
    if (const char* failure = CheckClaims(groups, mesh.vertices.size(), faces)) return failure;
    for (const std::array<std::int64_t, 4>& face : waiting) addFace(face);

    if (dropped > 0 && context.Warnings)
        context.Warnings->Warn("polyface mesh faces left out (a corner out of range or repeated)",
                               Value(groups, 5), dropped);
    if (!AppendMesh2(out, context, indent, mesh)) return "polyface mesh without a face";
    return nullptr;
}

}  // namespace vantorel::detail
