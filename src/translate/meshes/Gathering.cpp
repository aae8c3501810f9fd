#include "translate/meshes/Gathering.h"

#include <cstring>

#include "translate/meshes/SmoothNormals.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// push_back growing by half, not twice: a gathered mesh is held until its
// union ends, and the room it leaves unused counts against the
// conversion's memory.
template <class T>
void Push(std::vector<T>& vector, const T& value) {
    if (vector.size() == vector.capacity())
        vector.reserve(vector.capacity() + vector.capacity() / 2 + 1024);
    vector.push_back(value);
}

// The vertices of a gathered mesh by their point: an open-addressed table of
// positions in the mesh's vertex list, a few bytes a vertex.
class WeldTable {
public:
    std::uint32_t Find(TriangleMesh& mesh, Vec3 p, const std::array<std::int8_t, 3>& places) {
        const std::size_t hash = Hash(p);
        // Faces that share a vertex mostly come close together in a
        // drawing: the vertices met lately are looked up in a small table
        // that stays in the cache before the large one is.
        Recent& recent = recent_[hash & (kRecent - 1)];
        if (recent.index != kNone && Same(recent.point, p)) return recent.index;
        if (2 * (mesh.vertices.size() + 1) > slots_.size()) Grow(mesh);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            std::uint32_t& slot = slots_[at];
            if (slot == kNone) {
                slot = static_cast<std::uint32_t>(mesh.vertices.size());
                Push(mesh.vertices, p);
                Push(mesh.places, places);
                recent = {p, slot};
                return slot;
            }
            if (Same(mesh.vertices[slot], p)) {
                recent = {p, slot};
                return slot;
            }
        }
    }

private:
    static std::size_t Hash(Vec3 p) {
        std::uint64_t h = 0x9E3779B97F4A7C15ull;
        for (double c : {p.x, p.y, p.z}) {
            c += 0.0;  // -0 and 0 are one point
            std::uint64_t bits;
            std::memcpy(&bits, &c, sizeof bits);
            h = (h ^ bits) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<std::size_t>(h);
    }
    void Grow(const TriangleMesh& mesh) {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(64, 2 * slots_.size()), kNone);
        const std::size_t mask = slots.size() - 1;
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k) {
            std::size_t at = Hash(mesh.vertices[k]) & mask;
            while (slots[at] != kNone) at = (at + 1) & mask;
            slots[at] = static_cast<std::uint32_t>(k);
        }
        slots_.swap(slots);
    }

    static bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    struct Recent {
        Vec3 point;
        std::uint32_t index = kNone;
    };
    static constexpr std::size_t kRecent = 1024;
    std::vector<std::uint32_t> slots_;
    std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
};

}  // namespace

struct MeshGathering::Group {
    std::string clause;
    TriangleMesh mesh;  // places always one per vertex
    WeldTable weld;
    bool soft = false;        // mesh.soft holds one per triangle
    bool ownNormals = false;  // mesh.normalIndices holds one per triangle, kNone for none
};

MeshGathering::MeshGathering(double SmoothDegrees) : smoothDegrees_(SmoothDegrees) {}
MeshGathering::~MeshGathering() = default;

namespace {

void Clear(TriangleMesh& mesh) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.places.clear();
    mesh.normals.clear();
    mesh.normalIndices.clear();
    mesh.soft.clear();
}

}  // namespace

void MeshGathering::Take(TriangleMesh& Mesh) {
    pending_.push_back(std::move(Mesh));
    Mesh = TriangleMesh();
    pendingClauses_.emplace_back();
    ownClause_.push_back(0);
}

void MeshGathering::Take(TriangleMesh& Mesh, std::string Clause) {
    Take(Mesh);
    pendingClauses_.back() = std::move(Clause);
    ownClause_.back() = 1;
}

TriangleMesh& MeshGathering::Scratch() {
    Clear(scratch_);
    return scratch_;
}

MeshGathering::Group& MeshGathering::GroupFor(const std::string& Clause) {
    if (!groups_.empty() && groups_.back()->clause == Clause) return *groups_.back();
    const auto [found, added] = byClause_.emplace(Clause, groups_.size());
    if (added) {
        groups_.push_back(std::make_unique<Group>());
        groups_.back()->clause = Clause;
    }
    return *groups_[found->second];
}

void MeshGathering::Commit(const std::string& Clause) {
    if (pending_.empty()) return;
    for (std::size_t k = 0; k < pending_.size(); ++k)
        Join(GroupFor(ownClause_[k] ? pendingClauses_[k] : Clause), pending_[k]);
    // The last part's room serves the next entity.
    scratch_ = std::move(pending_.back());
    DropPending();
    ++commits_;
}

void MeshGathering::Join(Group& group, TriangleMesh& part) {
    TriangleMesh& mesh = group.mesh;
    std::vector<std::uint32_t>& map = map_;
    const std::size_t count = part.vertices.size();
    const bool places = part.places.size() == count;
    map.resize(count);
    for (std::size_t k = 0; k < count; ++k)
        map[k] = group.weld.Find(mesh, part.vertices[k],
                                 places ? part.places[k] : std::array<std::int8_t, 3>{-1, -1, -1});
    const bool perCorner =
        !part.normalIndices.empty() && part.normalIndices.size() == part.triangles.size();
    const bool perVertex = !perCorner && !part.normals.empty() && part.normals.size() == count;
    if ((perCorner || perVertex) && !group.ownNormals) {
        mesh.normalIndices.assign(mesh.triangles.size(), {kNone, kNone, kNone});
        group.ownNormals = true;
    }
    const auto base = static_cast<std::uint32_t>(mesh.normals.size());
    if (perCorner || perVertex)
        for (const Vec3& n : part.normals) Push(mesh.normals, n);
    const bool partSoft = !part.soft.empty();
    if (partSoft && !group.soft) {
        mesh.soft.assign(mesh.triangles.size(), 0);
        group.soft = true;
    }
    for (std::size_t t = 0; t < part.triangles.size(); ++t) {
        const TriangleMesh::Triangle& from = part.triangles[t];
        const TriangleMesh::Triangle to{map[from[0]], map[from[1]], map[from[2]]};
        if (to[0] == to[1] || to[1] == to[2] || to[0] == to[2]) continue;
        Push(mesh.triangles, to);
        if (group.soft) Push(mesh.soft, t < part.soft.size() ? part.soft[t] : std::uint8_t{0});
        if (!group.ownNormals) continue;
        TriangleMesh::Triangle normals{kNone, kNone, kNone};
        if (perCorner || perVertex) {
            const TriangleMesh::Triangle& own = perCorner ? part.normalIndices[t] : from;
            normals = {base + own[0], base + own[1], base + own[2]};
        }
        Push(mesh.normalIndices, normals);
    }
}

void MeshGathering::Finish(Group& group) const {
    TriangleMesh& mesh = group.mesh;
    if (smoothDegrees_ > 0) {
        std::vector<char> pick;
        if (group.ownNormals) {
            pick.resize(mesh.triangles.size());
            for (std::size_t t = 0; t < pick.size(); ++t)
                pick[t] = mesh.normalIndices[t][0] == kNone;
        } else {
            mesh.normalIndices.assign(mesh.triangles.size(), {kNone, kNone, kNone});
        }
        SmoothNormals(mesh, smoothDegrees_, pick);
        return;
    }
    if (!group.ownNormals) return;
    // Among curved parts, a flat triangle keeps its face's normal.
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        TriangleMesh::Triangle& normals = mesh.normalIndices[t];
        if (normals[0] != kNone) continue;
        const auto index = static_cast<std::uint32_t>(mesh.normals.size());
        Append(mesh.normals, FaceNormal(mesh, mesh.triangles[t]));
        normals = {index, index, index};
    }
}

void MeshGathering::Write(std::string& Out, TranslateContext& Context, int Indent,
                          std::string_view LineEnd) {
    // The meshes are written, not gathered again.
    MeshGathering* const self = Context.Gathering;
    Context.Gathering = nullptr;
    for (std::unique_ptr<Group>& group : groups_) {
        Finish(*group);
        if (AppendMesh2(Out, Context, Indent, group->mesh)) {
            Out += group->clause;
            detail::Blanks(Out, Indent);
            Out += '}';
            Out += LineEnd;
        }
        group.reset();  // its memory back before the next is made
    }
    Context.Gathering = self;
    groups_.clear();
    byClause_.clear();
}

void MeshGathering::Discard(TranslateContext& Context) {
    for (const std::unique_ptr<Group>& group : groups_)
        for (const Vec3& p : group->mesh.vertices) Context.AddToExtent(p);
    groups_.clear();
    byClause_.clear();
    DropPending();
}

}  // namespace vantorel
