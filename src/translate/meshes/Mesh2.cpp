#include "translate/meshes/Mesh2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "reader/ValueText.h"
#include "translate/meshes/Gathering.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

// The text is made in place at the end of `out`, which grows by this much
// at a time; the text goes on to the file through the spill as it grows.
constexpr std::size_t kChunk = std::size_t{1} << 16;

class ChunkedText {
public:
    ChunkedText(std::string& out, TranslateContext& context)
        : out_(out), context_(context), used_(out.size()) {
        out_.resize(used_ + kChunk);
    }
    // The last piece stays in `out`, for the caller to finish the entity.
    ~ChunkedText() { out_.resize(used_); }

    // Where the next item, of at most `room` bytes, goes; Done(end) after it.
    char* Room(std::size_t room) {
        if (used_ + room > out_.size()) Grow(room);
        return out_.data() + used_;
    }
    void Done(char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }
    void Put(std::string_view text) { Done(Copy(Room(text.size()), text)); }

    static char* Copy(char* at, std::string_view text) {
        std::memcpy(at, text.data(), text.size());
        return at + text.size();
    }
    template <std::size_t N>
    static char* Copy(char* at, const char (&text)[N]) {
        std::memcpy(at, text, N - 1);
        return at + N - 1;
    }

private:
    // The text so far goes to the spill, which may empty it; then there is
    // room again after what is left.
    void Grow(std::size_t room) {
        out_.resize(used_);
        detail::SpillText(context_, out_);
        used_ = out_.size();
        out_.resize(used_ + std::max(room, kChunk));
    }

    std::string& out_;
    TranslateContext& context_;
    std::size_t used_;
};

// The text of every vertex index, made once: a face list names each vertex
// about six times. A slot holds the digits and their count; it is copied
// whole, and the end moved by the count. Meshes of more vertices than seven
// digits count write their indices one by one.
class IndexTexts {
public:
    explicit IndexTexts(std::size_t count) {
        if (count > kMostCached) return;
        Prepare(slots_, count);
        // Counting up in decimal text, from "0".
        Slot slot{{'0'}, 1};
        for (std::size_t k = 0; k < count; ++k) {
            slots_.push_back(slot);
            if (k + 1 == count) break;  // the next might need an eighth digit
            std::size_t at = slot.length;
            while (at > 0 && slot.digits[at - 1] == '9') slot.digits[--at] = '0';
            if (at > 0) {
                ++slot.digits[at - 1];
            } else {
                slot.digits[slot.length++] = '0';
                slot.digits[0] = '1';
            }
        }
    }
    // Room needed at `at`: the text and what the copy writes beyond it.
    static constexpr std::size_t kRoom = kIndexTextRoom;

    char* Write(char* at, std::uint32_t index) const {
        if (slots_.empty()) return WriteIndexText(at, index);
        const Slot& slot = slots_[index];
        std::memcpy(at, &slot, sizeof slot);
        return at + slot.length;
    }

private:
    static constexpr std::size_t kMostCached = 10000000;  // indices of at most 7 digits
    struct Slot {
        char digits[7];
        std::uint8_t length;
    };
    static_assert(sizeof(Slot) == 8 && sizeof(Slot) <= kRoom);
    std::vector<Slot> slots_;
};

bool IsDegenerate(const TriangleMesh& mesh, const TriangleMesh::Triangle& t) {
    return vantorel::IsDegenerate(mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]);
}

// A coordinate and the decimals of its text as PlainDecimalValue gives them,
// -1 when its text is to be made from the value; a pair that is none is 0.
// False when the value is no number.
bool ReadCoordinate(const DxfGroup& pair, double& value, int& places) {
    places = 0;
    if (!pair) {
        value = 0;
        return true;
    }
    if (pair.PlainDecimal(value, places)) return true;
    const std::string_view text = pair.Value();
    if (PlainDecimalValue(text, value, places)) return true;
    const std::optional<double> number = StrictNumberValue(text);
    value = number.value_or(0);
    places = -1;
    return number.has_value();
}

}  // namespace

bool TriangleMesh::Add(const std::array<DxfGroup, 3>& Coordinates) {
    Vec3 p;
    double* const axis[3] = {&p.x, &p.y, &p.z};
    std::array<std::int8_t, 3> decimals{};
    for (std::size_t a = 0; a < 3; ++a) {
        int read = 0;
        if (!ReadCoordinate(Coordinates[a], *axis[a], read)) return false;
        decimals[a] = static_cast<std::int8_t>(read);
    }
    if (places.size() == vertices.size()) Append(places, decimals);
    Add(p);
    return true;
}

bool TriangleMesh::AddPolygon(const std::int64_t* Corners, std::size_t Count,
                              const bool* SoftAfter) {
    // The usual face, three distinct corners in range, goes straight in.
    if (Count == 3) {
        if (!AddTriangle(Corners[0], Corners[1], Corners[2])) return false;
        if (SoftAfter)
            MarkSoft(
                static_cast<std::uint8_t>(SoftAfter[0] | SoftAfter[1] << 1 | SoftAfter[2] << 2));
        return true;
    }
    const auto size = static_cast<std::int64_t>(vertices.size());
    // Most polygons are triangles and quads: they need no memory of their own.
    std::int64_t few[4];
    bool fewSoft[4];
    std::vector<std::int64_t> many;
    std::vector<char> manySoft;
    std::int64_t* kept = Count <= 4 ? few : (many.resize(Count), many.data());
    bool* keptSoft =
        Count <= 4 ? fewSoft : (manySoft.resize(Count), reinterpret_cast<bool*>(manySoft.data()));
    std::size_t n = 0;
    for (std::size_t k = 0; k < Count; ++k) {
        if (Corners[k] < 0 || Corners[k] >= size) return false;
        // Of a corner that repeats, the edge that leaves its last copy is the
        // one that goes on.
        if (n == 0 || kept[n - 1] != Corners[k]) kept[n++] = Corners[k];
        keptSoft[n - 1] = SoftAfter && SoftAfter[k];
    }
    while (n > 1 && kept[n - 1] == kept[0]) {
        keptSoft[n - 2] = keptSoft[n - 1];
        --n;
    }
    if (n < 3) return false;
    if (n <= 4) {
        // Only the two diagonals are left to compare.
        if (kept[0] == kept[2] || (n == 4 && kept[1] == kept[3])) return false;
    } else {
        std::vector<std::int64_t> sorted(kept, kept + n);
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    }
    const auto first = static_cast<std::uint32_t>(kept[0]);
    for (std::size_t k = 1; k + 1 < n; ++k) {
        Add(first, static_cast<std::uint32_t>(kept[k]), static_cast<std::uint32_t>(kept[k + 1]));
        // The fan's spokes lie inside the polygon.
        const bool in = k > 1 || keptSoft[0];
        const bool out = k + 2 < n || keptSoft[n - 1];
        MarkSoft(static_cast<std::uint8_t>(in | keptSoft[k] << 1 | out << 2));
    }
    return true;
}

namespace {

// Where the segments p0 p1 and q0 q1 of one plane (whose normal is mostly
// along the axis `drop`) cross inside both; false when they do not.
bool Crossing(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1, int drop, Vec3& at) {
    auto u = [drop](Vec3 v) { return drop == 0 ? v.y : v.x; };
    auto w = [drop](Vec3 v) { return drop == 2 ? v.y : v.z; };
    const double rx = u(p1) - u(p0), ry = w(p1) - w(p0);
    const double sx = u(q1) - u(q0), sy = w(q1) - w(q0);
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0) return false;
    const double qx = u(q0) - u(p0), qy = w(q0) - w(p0);
    const double s = (qx * sy - qy * sx) / denominator, t = (qx * ry - qy * rx) / denominator;
    if (!(s > 0 && s < 1 && t > 0 && t < 1)) return false;
    at = p0 + s * (p1 - p0);
    return true;
}

}  // namespace

bool FlatQuadTriangles(const Vec3 (&Corners)[4], int (&Triangles)[2][3], Vec3& Crossing) {
    const Vec3 a = Corners[0];
    const Vec3 first = Cross(Corners[1] - a, Corners[2] - a);
    const Vec3 second = Cross(Corners[2] - a, Corners[3] - a);
    // The plane's normal; a quad whose edges cross has halves that face
    // apart, so one half's is taken.
    const Vec3 normal = Length(first) >= Length(second) ? first : second;
    const double nx = std::abs(normal.x), ny = std::abs(normal.y), nz = std::abs(normal.z);
    const int drop = nx >= ny && nx >= nz ? 0 : (ny >= nz ? 1 : 2);
    auto set = [&Triangles](int t, int p, int q, int r) {
        Triangles[t][0] = p, Triangles[t][1] = q, Triangles[t][2] = r;
    };
    // Edges that cross: the polygon is filled between them and the others.
    if (vantorel::Crossing(Corners[1], Corners[2], Corners[3], Corners[0], drop, Crossing)) {
        set(0, 0, 1, 4);
        set(1, 2, 3, 4);
        return false;
    }
    if (vantorel::Crossing(Corners[0], Corners[1], Corners[2], Corners[3], drop, Crossing)) {
        set(0, 1, 2, 4);
        set(1, 3, 0, 4);
        return false;
    }
    if (Dot(first, second) < 0) {
        set(0, 1, 2, 3);
        set(1, 1, 3, 0);
    } else {
        set(0, 0, 1, 2);
        set(1, 0, 2, 3);
    }
    return true;
}

void TriangleMesh::AddFlatQuad(std::uint32_t A, std::uint32_t B, std::uint32_t C, std::uint32_t D) {
    const std::uint32_t at[4] = {A, B, C, D};
    const Vec3 corners[4] = {vertices[A], vertices[B], vertices[C], vertices[D]};
    int triangles[2][3];
    Vec3 crossing;
    const bool diagonal = FlatQuadTriangles(corners, triangles, crossing);
    const std::uint32_t middle = diagonal ? 0 : Add(crossing);
    for (const auto& t : triangles) {
        Add(t[0] == 4 ? middle : at[t[0]], t[1] == 4 ? middle : at[t[1]],
            t[2] == 4 ? middle : at[t[2]]);
        // The diagonal is the edge from the last corner back to the first
        // in the first triangle, from the first to the second in the other.
        if (diagonal) MarkSoft(&t == &triangles[0] ? 4 : 1);
    }
}

bool IsDegenerate(Vec3 A, Vec3 B, Vec3 C) {
    const Vec3 n = Cross(B - A, C - A);
    return n.x == 0 && n.y == 0 && n.z == 0;
}

void DropDegenerate(TriangleMesh& mesh) {
    const bool normalIndices = mesh.normalIndices.size() == mesh.triangles.size();
    // Triangles added after the last soft one have no soft edges.
    const bool soft = !mesh.soft.empty();
    if (soft) mesh.soft.resize(mesh.triangles.size(), 0);
    std::size_t kept = 0;
    for (std::size_t k = 0; k < mesh.triangles.size(); ++k) {
        if (IsDegenerate(mesh, mesh.triangles[k])) continue;
        mesh.triangles[kept] = mesh.triangles[k];
        if (normalIndices) mesh.normalIndices[kept] = mesh.normalIndices[k];
        if (soft) mesh.soft[kept] = mesh.soft[k];
        ++kept;
    }
    mesh.triangles.resize(kept);
    if (normalIndices) mesh.normalIndices.resize(kept);
    if (soft) mesh.soft.resize(kept);
}

namespace {

// ",\n<a,b,c>" for the triangle `t`.
void PutIndices(ChunkedText& text, const IndexTexts& indices, const TriangleMesh::Triangle& t) {
    char* at = text.Room(3 * IndexTexts::kRoom + 6);
    at = ChunkedText::Copy(at, ",\n<");
    at = indices.Write(at, t[0]);
    *at++ = ',';
    at = indices.Write(at, t[1]);
    *at++ = ',';
    at = indices.Write(at, t[2]);
    *at++ = '>';
    text.Done(at);
}

// The same for each triangle of `list`.
void PutIndices(ChunkedText& text, const IndexTexts& indices,
                const std::vector<TriangleMesh::Triangle>& list) {
    for (const TriangleMesh::Triangle& t : list) PutIndices(text, indices, t);
}

// "mesh2 {" at `indent` and the vertex_vectors' opening with the count of
// `vertexCount`; `inner` is the indentation of the mesh's vectors.
void PutHead(ChunkedText& text, int indent, const std::string& inner, std::size_t vertexCount) {
    using detail::kLineBreak;
    std::string head(static_cast<std::size_t>(std::max(indent, 0)), ' ');
    head += "mesh2 {";
    head += kLineBreak;
    head += inner;
    head += "vertex_vectors { ";
    text.Put(head);
    char* at = text.Room(kIndexTextRoom);
    text.Done(WriteIndexText(at, static_cast<std::uint32_t>(vertexCount)));
}

std::string Inner(int indent) {
    return std::string(static_cast<std::size_t>(std::max(indent, 0)) + 1, ' ');
}

// ",\n<x,z,y>" for the vertex `drawn` less `shift`, its numbers written
// with the decimals `places` gives (-1: from the value); the vertex goes to
// the context's extent as drawn.
void PutVertex(ChunkedText& text, TranslateContext& context, const Vec3& drawn, Vec3 shift,
               const std::array<std::int8_t, 3>& places) {
    const Vec3 p = drawn - shift;
    char* at = text.Room(3 * kNumberTextRoom + 6);
    auto number = [&at](double value, int decimals) {
        at = decimals >= 0 ? WriteDecimalText(at, value, decimals) : WriteNumberText(at, value);
    };
    at = ChunkedText::Copy(at, ",\n<");
    number(p.x, places[0]);
    *at++ = ',';
    number(p.z, places[2]);
    *at++ = ',';
    number(p.y, places[1]);
    *at++ = '>';
    text.Done(at);
    context.AddToExtent(drawn);
}

// The end of the vectors before and the opening of `name` with `count`.
void PutSection(ChunkedText& text, const std::string& inner, std::string_view name,
                std::size_t count) {
    using detail::kLineBreak;
    text.Put("\n" + inner + "}" + kLineBreak + inner + std::string(name) + " { ");
    char* at = text.Room(kIndexTextRoom);
    text.Done(WriteIndexText(at, static_cast<std::uint32_t>(count)));
}

constexpr std::array<std::int8_t, 3> kNoPlaces{-1, -1, -1};

bool WriteMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh& Mesh,
                bool consume) {
    using detail::kLineBreak;
    DropDegenerate(Mesh);
    if (Mesh.triangles.empty()) return false;
    if (Context.Gathering) {
        Context.Gathering->Take(Mesh);
        return true;
    }
    // The survey offset is whole, so each number keeps its decimals.
    const Vec3 shift = Context.Shift();

    ChunkedText text(Out, Context);
    const std::string inner = Inner(Indent);
    const std::size_t vertexCount = Mesh.vertices.size();
    PutHead(text, Indent, inner, vertexCount);
    const bool knownPlaces = Mesh.places.size() == Mesh.vertices.size();
    for (std::size_t k = 0; k < Mesh.vertices.size(); ++k)
        PutVertex(text, Context, Mesh.vertices[k], shift, knownPlaces ? Mesh.places[k] : kNoPlaces);
    if (consume) {
        // The points are written: their room serves the index texts.
        std::vector<Vec3>().swap(Mesh.vertices);
        std::vector<std::array<std::int8_t, 3>>().swap(Mesh.places);
    }
    const bool normalIndices =
        !Mesh.normalIndices.empty() && Mesh.normalIndices.size() == Mesh.triangles.size();
    if (normalIndices || Mesh.normals.size() == vertexCount) {
        PutSection(text, inner, "normal_vectors", Mesh.normals.size());
        for (const Vec3& n : Mesh.normals) {
            char* at = text.Room(3 * kNumberTextRoom + 6);
            at = ChunkedText::Copy(at, ",\n<");
            at = WriteNumberText(at, n.x);
            *at++ = ',';
            at = WriteNumberText(at, n.z);
            *at++ = ',';
            at = WriteNumberText(at, n.y);
            *at++ = '>';
            text.Done(at);
        }
    }
    const std::size_t normalCount = Mesh.normals.size();
    if (consume) std::vector<Vec3>().swap(Mesh.normals);
    PutSection(text, inner, "face_indices", Mesh.triangles.size());
    PutIndices(text, IndexTexts(vertexCount), Mesh.triangles);
    if (consume) std::vector<TriangleMesh::Triangle>().swap(Mesh.triangles);
    if (normalIndices) {
        PutSection(text, inner, "normal_indices", Mesh.normalIndices.size());
        PutIndices(text, IndexTexts(normalCount), Mesh.normalIndices);
    }
    text.Put("\n" + inner + "}" + kLineBreak);
    return true;
}

}  // namespace

bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh& Mesh) {
    return WriteMesh2(Out, Context, Indent, Mesh, false);
}

bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh&& Mesh) {
    return WriteMesh2(Out, Context, Indent, Mesh, true);
}

bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent,
                 const StreamedMesh& Mesh) {
    const std::size_t triangleCount = Mesh.TriangleCount();
    if (triangleCount == 0) return false;
    const Vec3 shift = Context.Shift();
    ChunkedText text(Out, Context);
    const std::string inner = Inner(Indent);
    const std::size_t vertexCount = Mesh.VertexCount();
    PutHead(text, Indent, inner, vertexCount);
    Mesh.Vertices([&](const Vec3& drawn) { PutVertex(text, Context, drawn, shift, kNoPlaces); });
    PutSection(text, inner, "face_indices", triangleCount);
    const IndexTexts indices(vertexCount);
    Mesh.Triangles([&](const TriangleMesh::Triangle& t) { PutIndices(text, indices, t); });
    text.Put("\n" + inner + "}" + detail::kLineBreak);
    return true;
}

}  // namespace vantorel
