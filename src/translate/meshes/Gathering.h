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

class MeshGathering {
public:
    // `SmoothDegrees` above 0: triangles without normals of their own get
    // vertex normals averaged across the edges that are smoother than that
    // angle or soft (see TriangleMesh::soft); 0: none.
    explicit MeshGathering(double SmoothDegrees = 0);
    ~MeshGathering();

    // The triangles of the entity being translated; `Mesh` is left empty.
    void Take(TriangleMesh& Mesh);
    bool HasPending() const { return !pending_.empty(); }
    void DropPending() { pending_.clear(); }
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
    void Finish(Group& group) const;

    double smoothDegrees_;
    std::vector<TriangleMesh> pending_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::unordered_map<std::string, std::size_t> byClause_;
    std::size_t commits_ = 0;
};

}  // namespace vantorel
