#pragma once
// The triangles of a union's entities gathered into one mesh2 per texture
// clause: POV-Ray reads one mesh of many triangles many times sooner, and in
// much less memory, than as many objects of a few triangles each. Entities
// hand their triangles over while they are translated (AppendMesh2 does so
// whenever the context has a gathering); the writer of the union writes the
// meshes at its end.
//
// Vertices at the same point are one vertex of the gathered mesh, so a
// surface drawn as many faces is one surface, which smoothing needs. Normals:
// a mesh gets normal_vectors and normal_indices when smoothing is asked for
// or when some entity brought normals of its own (a smooth polygon mesh, a
// solid's curved faces); its other triangles then get normals made by the
// smoothing or, without it, their face normal at every corner, so they stay
// flat.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "translate/context/TranslateContext.h"
#include "translate/meshes/Mesh2.h"

namespace vantorel {

// A large part that is not held while its union is translated but made
// again from the drawing, which is held anyway: a flat polygon mesh holds
// little but its vertices. A mesh of no other part is written straight
// from the drawing; one that another part joins, or that is smoothed, is
// made whole first and gathered as any other.
// Written as a StreamedMesh, its text is byte for byte that of Make()'s
// mesh alone.
class DeferredMesh : public StreamedMesh {
public:
    // The part whole, as AppendMesh2 would have handed it over.
    virtual TriangleMesh Make() const = 0;
};

class MeshGathering {
public:
    // `SmoothDegrees` above 0: triangles without normals of their own get
    // vertex normals averaged across the edges that are smoother than that
    // angle or soft (see TriangleMesh::soft); 0: none.
    explicit MeshGathering(double SmoothDegrees = 0);
    ~MeshGathering();

    // The triangles of the entity being translated; `Mesh` is left empty.
    void Take(TriangleMesh& Mesh);
    // The same for triangles that carry a texture clause of their own (at
    // indentation 2, as an entity's), such as the faces of a colour of
    // their own in a polyface mesh: they join that clause's mesh when the
    // entity is committed.
    void Take(TriangleMesh& Mesh, std::string Clause);
    // Whether a part of `Vertices` vertices may be handed over deferred:
    // when it would be taken over whole and no smoothing asks for welding.
    bool Defers(std::size_t Vertices) const;
    // A part of at least that many vertices (see Defers), made whole when
    // another part joins its mesh.
    void Take(std::unique_ptr<DeferredMesh> Part);
    // An empty mesh to fill and Take, whose room is kept from entity to
    // entity: most entities hand over a few triangles.
    TriangleMesh& Scratch();
    bool HasPending() const { return !pending_.empty(); }
    void DropPending() {
        pending_.clear();
        pendingClauses_.clear();
        ownClause_.clear();
        deferred_.clear();
    }
    // A text to make the entity's clause in, kept likewise; empty.
    std::string& ClauseText() {
        clause_.clear();
        return clause_;
    }
    // The pending triangles join the mesh of `Clause`: the texture clause
    // the entity would have closed with (empty for none).
    void Commit(const std::string& Clause);
    // How many entities have joined a mesh so far.
    std::size_t Commits() const { return commits_; }
    bool Empty() const { return groups_.empty(); }

    // Appends each mesh2 at `Indent` with its clause and closing brace and
    // `LineEnd`, in the order their clauses first came, and forgets them.
    // Large meshes go to the context's spill as they are written.
    void Write(std::string& Out, TranslateContext& Context, int Indent, std::string_view LineEnd);
    // Forgets them; their vertices go to the context's extent.
    void Discard(TranslateContext& Context);

private:
    struct Group;
    Group& GroupFor(const std::string& Clause);
    void Join(Group& group, TriangleMesh& part);
    void JoinWhole(Group& group, TriangleMesh& part);
    void WeldHead(Group& group);
    void Finish(Group& group);
    void MakeWhole(Group& group);

    double smoothDegrees_;
    std::vector<TriangleMesh> pending_;
    std::vector<std::string>
        pendingClauses_;  // per part: its own clause, or empty for the entity's
    std::vector<char> ownClause_;
    std::vector<std::unique_ptr<DeferredMesh>> deferred_;  // per part: or null
    TriangleMesh scratch_;                                 // given back by Commit, with its room
    std::string clause_;
    std::vector<std::uint32_t> map_;
    // The last few vertices of the part joined last, and where they went.
    struct LastPart {
        static constexpr std::size_t kKept = 4;
        const Group* group = nullptr;
        std::uint32_t count = 0;
        Vec3 points[kKept];
        std::uint32_t indices[kKept];
    };
    LastPart last_part_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::unordered_map<std::string, std::size_t> byClause_;
    std::size_t last_ = 0;  // the group joined last
    std::size_t commits_ = 0;
};

}  // namespace vantorel
