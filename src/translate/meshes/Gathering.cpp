#include "translate/meshes/Gathering.h"

#include <algorithm>
#include <cstring>

#include "translate/meshes/SmoothNormals.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
using Places = std::array<std::int8_t, 3>;
constexpr Places kNoPlaces{-1, -1, -1};

bool SamePoint(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// A list that grows a block at a time: what it holds is never copied while
// it grows, and it holds at most one block it does not use. A gathered mesh
// is held until its union ends, so both the copies and the room a vector
// leaves unused as it doubles would count against the conversion.
template <class T>
class BlockList {
public:
    std::size_t size() const { return size_; }
    const T& operator[](std::size_t k) const { return blocks_[k >> kShift][k & kMask]; }
    void push_back(const T& value) {
        // A block's room is made, not filled: only what is pushed is written.
        if ((size_ & kMask) == 0) blocks_.emplace_back().reserve(kBlock);
        blocks_.back().push_back(value);
        ++size_;
    }
    // Appends what it holds to `out`, giving each block back once copied.
    void MoveTo(std::vector<T>& out) {
        if (size_ == 0) return;
        out.reserve(out.size() + size_);
        for (std::vector<T>& block : blocks_) {
            out.insert(out.end(), block.begin(), block.end());
            std::vector<T>().swap(block);
        }
        blocks_.clear();
        size_ = 0;
    }

private:
    // 4,096 elements: a block of points (96 KB) still comes from the heap
    // the allocator keeps, not from a mapping of its own.
    static constexpr std::size_t kShift = 12;
    static constexpr std::size_t kBlock = std::size_t{1} << kShift;
    static constexpr std::size_t kMask = kBlock - 1;
    std::vector<std::vector<T>> blocks_;
    std::size_t size_ = 0;
};

// The vertices of a gathered mesh by their point: an open-addressed table of
// their positions in the mesh, a few bytes a vertex.
class WeldTable {
public:
    // The position of the vertex at `p` among the mesh's first `count`
    // vertices, which `at` gives by position; `count` when none is at `p`,
    // and the table then holds `count` for `p`: the caller adds the vertex
    // there.
    template <class VertexAt>
    std::uint32_t Find(Vec3 p, std::uint32_t count, const VertexAt& at) {
        const std::size_t hash = Hash(p);
        // Faces that share a vertex mostly come close together in a
        // drawing: the vertices met lately are looked up in a small table
        // that stays in the cache before the large one is.
        Recent& recent = recent_[hash & (recent_.size() - 1)];
        if (recent.index != kNone && Same(recent.point, p)) return recent.index;
        if (2 * (std::size_t{count} + 1) > slots_.size()) Grow(count, at);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t place = hash & mask;; place = (place + 1) & mask) {
            std::uint32_t& slot = slots_[place];
            if (slot == kNone) slot = count;
            if (slot == count || Same(at(slot), p)) {
                recent = {p, slot};
                return slot;
            }
        }
    }
    // Gives its memory back: no more vertices will be looked up.
    void Clear() {
        std::vector<std::uint32_t>().swap(slots_);
        std::vector<Recent>(kRecent).swap(recent_);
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
    template <class VertexAt>
    void Grow(std::uint32_t count, const VertexAt& at) {
        std::vector<std::uint32_t> slots(std::max<std::size_t>(64, 2 * slots_.size()), kNone);
        while (2 * (std::size_t{count} + 1) > slots.size()) slots.assign(2 * slots.size(), kNone);
        const std::size_t mask = slots.size() - 1;
        for (std::uint32_t k = 0; k < count; ++k) {
            std::size_t place = Hash(at(k)) & mask;
            while (slots[place] != kNone) place = (place + 1) & mask;
            slots[place] = k;
        }
        slots_.swap(slots);
        // The small table grows with the mesh, as far as a cache holds it:
        // the faces of one row of a surface are met again a row later.
        const std::size_t recent = std::clamp<std::size_t>(slots_.size() / 16, kRecent, 2048);
        if (recent != recent_.size()) recent_.assign(recent, Recent{});
    }

    static bool Same(Vec3 a, Vec3 b) { return SamePoint(a, b); }

    struct Recent {
        Vec3 point;
        std::uint32_t index = kNone;
    };
    static constexpr std::size_t kRecent = 256;
    std::vector<std::uint32_t> slots_;
    std::vector<Recent> recent_ = std::vector<Recent>(kRecent);
};

// A part of at least this many vertices that comes first to its mesh is
// taken over whole, its vertices welded where they lie, and not copied.
constexpr std::size_t kTakenWhole = 4096;

}  // namespace

// A gathered mesh: `mesh` holds a large first part taken over whole, the
// block lists the vertices and triangles that came after it; Finish moves
// them all into `mesh`. `places` is one per vertex (a part taken whole and
// not yet welded may have none), `soft` one per triangle once some part
// brought soft edges, `normalIndices` one per triangle (kNone for none) once
// some part brought normals.
struct MeshGathering::Group {
    std::string clause;
    TriangleMesh mesh;
    BlockList<Vec3> vertices;
    BlockList<Places> places;
    BlockList<TriangleMesh::Triangle> triangles;
    BlockList<Vec3> normals;
    BlockList<TriangleMesh::Triangle> normalIndices;
    BlockList<std::uint8_t> soft;
    WeldTable weld;
    bool hasSoft = false;
    bool ownNormals = false;
    bool welded = true;  // false while `mesh` holds a part taken whole, not yet welded
    // The group's only part while it is not made (see DeferredMesh).
    std::unique_ptr<DeferredMesh> deferred;

    std::size_t VertexCount() const { return mesh.vertices.size() + vertices.size(); }
    std::size_t TriangleCount() const { return mesh.triangles.size() + triangles.size(); }
    Vec3 Vertex(std::size_t k) const {
        const std::size_t head = mesh.vertices.size();
        return k < head ? mesh.vertices[k] : vertices[k - head];
    }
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

bool Collapsed(const TriangleMesh::Triangle& t) {
    return t[0] == t[1] || t[1] == t[2] || t[0] == t[2];
}

}  // namespace

void MeshGathering::Take(TriangleMesh& Mesh) {
    pending_.push_back(std::move(Mesh));
    Mesh = TriangleMesh();
    pendingClauses_.emplace_back();
    ownClause_.push_back(0);
    deferred_.emplace_back();
}

bool MeshGathering::Defers(std::size_t Vertices) const {
    return smoothDegrees_ <= 0 && Vertices >= kTakenWhole;
}

void MeshGathering::Take(std::unique_ptr<DeferredMesh> Part) {
    TriangleMesh none;
    Take(none);
    deferred_.back() = std::move(Part);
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
    // Entities of one texture mostly come together.
    if (last_ < groups_.size() && groups_[last_]->clause == Clause) return *groups_[last_];
    const auto found = byClause_.find(Clause);
    if (found != byClause_.end()) {
        last_ = found->second;
    } else {
        last_ = groups_.size();
        byClause_.emplace(Clause, last_);
        groups_.push_back(std::make_unique<Group>());
        groups_.back()->clause = Clause;
    }
    return *groups_[last_];
}

void MeshGathering::Commit(const std::string& Clause) {
    if (pending_.empty()) return;
    for (std::size_t k = 0; k < pending_.size(); ++k) {
        Group& group = GroupFor(ownClause_[k] ? pendingClauses_[k] : Clause);
        if (!deferred_[k]) {
            Join(group, pending_[k]);
        } else if (group.VertexCount() == 0 && group.TriangleCount() == 0 && !group.deferred) {
            group.deferred = std::move(deferred_[k]);
        } else {
            TriangleMesh whole = deferred_[k]->Make();
            deferred_[k].reset();
            Join(group, whole);
        }
    }
    // The last part's room serves the next entity, unless a mesh took it
    // or it is large.
    const std::size_t room = pending_.back().vertices.capacity();
    if (room > 0 && room < kTakenWhole) scratch_ = std::move(pending_.back());
    DropPending();
    ++commits_;
}

void MeshGathering::JoinWhole(Group& group, TriangleMesh& part) {
    const std::size_t count = part.vertices.size();
    const bool perCorner =
        !part.normalIndices.empty() && part.normalIndices.size() == part.triangles.size();
    const bool perVertex = !perCorner && !part.normals.empty() && part.normals.size() == count;
    TriangleMesh& mesh = group.mesh;
    mesh = std::move(part);
    part = TriangleMesh();
    // Places are kept only when every vertex has them (see WeldHead).
    if (mesh.places.size() != count) mesh.places.clear();
    group.ownNormals = perCorner || perVertex;
    if (!group.ownNormals) {
        mesh.normals.clear();
        mesh.normalIndices.clear();
    } else if (perVertex) {
        // A corner's normal is its vertex's, by the vertex's place before welding.
        mesh.normalIndices = mesh.triangles;
    }
    group.hasSoft = !mesh.soft.empty();
    if (group.hasSoft) mesh.soft.resize(mesh.triangles.size(), 0);
    // Its vertices are welded when another part comes, or for smoothing:
    // a mesh of one part draws alike either way, and its table would
    // take memory for nothing.
    group.welded = false;
}

void MeshGathering::WeldHead(Group& group) {
    group.welded = true;
    last_part_ = {};
    TriangleMesh& mesh = group.mesh;
    const std::size_t count = mesh.vertices.size();
    // Welded where they lie: a vertex moves only down the list.
    std::vector<std::uint32_t>& map = map_;
    map.resize(count);
    // From here on the mesh has a place for every vertex, as parts that
    // join it expect.
    if (mesh.places.size() != count) mesh.places.assign(count, kNoPlaces);
    std::uint32_t kept = 0;
    const auto at = [&mesh](std::uint32_t k) { return mesh.vertices[k]; };
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3 p = mesh.vertices[k];
        const std::uint32_t index = group.weld.Find(p, kept, at);
        if (index == kept) {
            mesh.vertices[kept] = p;
            mesh.places[kept] = mesh.places[k];
            ++kept;
        }
        map[k] = index;
    }
    if (kept == count) return;  // no two at one point
    mesh.vertices.resize(kept);
    mesh.places.resize(kept);
    std::size_t triangles = 0;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const TriangleMesh::Triangle& from = mesh.triangles[t];
        const TriangleMesh::Triangle to{map[from[0]], map[from[1]], map[from[2]]};
        if (Collapsed(to)) continue;
        mesh.triangles[triangles] = to;
        if (group.hasSoft) mesh.soft[triangles] = mesh.soft[t];
        if (group.ownNormals) mesh.normalIndices[triangles] = mesh.normalIndices[t];
        ++triangles;
    }
    mesh.triangles.resize(triangles);
    if (group.hasSoft) mesh.soft.resize(triangles);
    if (group.ownNormals) mesh.normalIndices.resize(triangles);
}

void MeshGathering::MakeWhole(Group& group) {
    if (!group.deferred) return;
    TriangleMesh whole = group.deferred->Make();
    group.deferred.reset();
    Join(group, whole);
}

void MeshGathering::Join(Group& group, TriangleMesh& part) {
    // A part that waits to be made joins as it would have come.
    MakeWhole(group);
    if (group.VertexCount() == 0 && group.TriangleCount() == 0 &&
        part.vertices.size() >= kTakenWhole)
        return JoinWhole(group, part);
    if (!group.welded) WeldHead(group);
    std::vector<std::uint32_t>& map = map_;
    const std::size_t count = part.vertices.size();
    const bool places = part.places.size() == count;
    map.resize(count);
    const auto at = [&group](std::uint32_t k) { return group.Vertex(k); };
    // Faces drawn one after another mostly share corners (two of a
    // triangle's three along a strip): the last part's are looked at first.
    LastPart& recent = last_part_;
    if (recent.group != &group) recent = {&group, 0, {}, {}};
    const std::uint32_t seen = recent.count;
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3 p = part.vertices[k];
        std::uint32_t index = kNone;
        for (std::uint32_t j = 0; j < seen; ++j)
            if (SamePoint(recent.points[j], p)) {
                index = recent.indices[j];
                break;
            }
        if (index == kNone) {
            const auto vertices = static_cast<std::uint32_t>(group.VertexCount());
            index = group.weld.Find(p, vertices, at);
            if (index == vertices) {
                group.vertices.push_back(p);
                group.places.push_back(places ? part.places[k] : kNoPlaces);
            }
        }
        map[k] = index;
    }
    recent.count = static_cast<std::uint32_t>(std::min<std::size_t>(count, LastPart::kKept));
    for (std::uint32_t j = 0; j < recent.count; ++j) {
        recent.points[j] = part.vertices[count - recent.count + j];
        recent.indices[j] = map[count - recent.count + j];
    }
    const bool perCorner =
        !part.normalIndices.empty() && part.normalIndices.size() == part.triangles.size();
    const bool perVertex = !perCorner && !part.normals.empty() && part.normals.size() == count;
    if ((perCorner || perVertex) && !group.ownNormals) {
        group.mesh.normalIndices.assign(group.mesh.triangles.size(), {kNone, kNone, kNone});
        for (std::size_t t = 0; t < group.triangles.size(); ++t)
            group.normalIndices.push_back({kNone, kNone, kNone});
        group.ownNormals = true;
    }
    const auto base = static_cast<std::uint32_t>(group.mesh.normals.size() + group.normals.size());
    if (perCorner || perVertex)
        for (const Vec3& n : part.normals) group.normals.push_back(n);
    if (!part.soft.empty() && !group.hasSoft) {
        group.mesh.soft.assign(group.mesh.triangles.size(), 0);
        for (std::size_t t = 0; t < group.triangles.size(); ++t) group.soft.push_back(0);
        group.hasSoft = true;
    }
    for (std::size_t t = 0; t < part.triangles.size(); ++t) {
        const TriangleMesh::Triangle& from = part.triangles[t];
        const TriangleMesh::Triangle to{map[from[0]], map[from[1]], map[from[2]]};
        if (Collapsed(to)) continue;
        group.triangles.push_back(to);
        if (group.hasSoft) group.soft.push_back(t < part.soft.size() ? part.soft[t] : 0);
        if (!group.ownNormals) continue;
        TriangleMesh::Triangle normals{kNone, kNone, kNone};
        if (perCorner || perVertex) {
            const TriangleMesh::Triangle& own = perCorner ? part.normalIndices[t] : from;
            normals = {base + own[0], base + own[1], base + own[2]};
        }
        group.normalIndices.push_back(normals);
    }
}

void MeshGathering::Finish(Group& group) {
    if (smoothDegrees_ > 0 && !group.welded) WeldHead(group);
    group.weld.Clear();
    TriangleMesh& mesh = group.mesh;
    group.vertices.MoveTo(mesh.vertices);
    group.places.MoveTo(mesh.places);
    group.triangles.MoveTo(mesh.triangles);
    group.normals.MoveTo(mesh.normals);
    group.normalIndices.MoveTo(mesh.normalIndices);
    group.soft.MoveTo(mesh.soft);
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
    // No more vertices come: the tables that weld them give their memory
    // back before any mesh is written (a mesh to smooth still welds its
    // first part).
    for (std::unique_ptr<Group>& group : groups_)
        if (group->welded || smoothDegrees_ <= 0) group->weld.Clear();
    for (std::unique_ptr<Group>& group : groups_) {
        bool written = false;
        if (group->deferred) {
            // A mesh of one deferred part is written from the drawing.
            written = AppendMesh2(Out, Context, Indent, *group->deferred);
        } else {
            Finish(*group);
            written = AppendMesh2(Out, Context, Indent, std::move(group->mesh));
        }
        if (written) {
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
    last_part_ = {};
}

void MeshGathering::Discard(TranslateContext& Context) {
    for (const std::unique_ptr<Group>& group : groups_) {
        MakeWhole(*group);
        for (std::size_t k = 0; k < group->VertexCount(); ++k)
            Context.AddToExtent(group->Vertex(k));
    }
    groups_.clear();
    byClause_.clear();
    last_part_ = {};
    DropPending();
}

}  // namespace vantorel
