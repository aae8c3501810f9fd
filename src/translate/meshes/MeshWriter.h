#pragma once
// Polygon-mesh POLYLINEs become the body of a POV-Ray mesh: "mesh {", a
// carriage return, then one line per triangle (each ending in a line feed),
// flat or smooth as the entity's extended data says, closed meshes with
// their seams. No indentation and no closing brace: the translator adds the
// texture clause and the brace.

#include <functional>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"
#include "translate/meshes/MeshCells.h"

namespace vantorel {

// Called with the output while a large mesh is written, so that what it
// holds can go to the file; it may empty the text.
using MeshSpill = std::function<void(std::string&)>;

// What a mesh without the smoothing switch in its extended data becomes:
// nothing (the mesh is left out), or a flat mesh, as drawings from other
// programs, which know no such switch, want it.
enum class MeshSmoothing { kFromSwitch, kFlatWithoutSwitch };

// Which grid of a smoothed surface mesh (flag 4) is drawn: the control
// frame (its M x N vertices flagged 16), or the surface a CAD program shows,
// the fitted vertices (flagged 8) that the mesh's surface densities (73 x 74)
// count, when it holds exactly that many; else the control frame.
enum class SmoothedSurface { kControlFrame, kFitted };

// Appends the mesh text of the POLYLINE `Entity` (whose group chain is
// `Groups` and extended-data chain `ExtendedGroups`, maybe none) to `Out`.
// Returns nullptr on success; otherwise a short reason why the mesh was
// left out ("mesh without a smoothing switch", ...), and `Out` is as it was.
// Every check is made before the first byte is written, so once `Spill` has
// been called the mesh can only fail for want of memory. A written mesh's
// vertices are added to `Drawn` when it is given. The vertices are written
// less `Shift` (the survey offset, in the drawing's axes; `Drawn` gets them
// as the drawing has them).
const char* AppendMesh(std::string& Out, const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                       const DxfEntity& Entity, const MeshSpill& Spill = {},
                       Extent* Drawn = nullptr,
                       MeshSmoothing Smoothing = MeshSmoothing::kFromSwitch,
                       SmoothedSurface Surface = SmoothedSurface::kControlFrame, Vec3 Shift = {});

// A polygon mesh's grid, for writers that make their own triangles of it:
// the M x N vertices the mesh text would be made of, row by row, whether it
// is smooth, and then the face normal of every cell, cell (i, j) at
// (i - 1) * (N - 1) + (j - 1).
struct MeshGrid {
    MeshShape shape;
    bool smooth = false;
    std::vector<Point3D> vertices;
    std::vector<Point3D> faces;
    const Point3D& Vertex(std::int32_t i, std::int32_t j) const {
        return vertices[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(shape.N) +
                        static_cast<std::size_t>(j - 1)];
    }
};

// Reads the grid of the POLYLINE `Entity` as AppendMesh would; nullptr, or
// why the mesh is left out.
const char* ReadMeshGrid(MeshGrid& Out, const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                         const DxfEntity& Entity, MeshSmoothing Smoothing,
                         SmoothedSurface Surface);

// A polygon mesh's grid handed over a vertex at a time, for writers that
// make their triangles as the vertices come and hold none of them.
class MeshGridVisitor {
public:
    virtual ~MeshGridVisitor() = default;
    // The grid's shape and whether it is smooth, before any vertex; false
    // when no vertex is wanted.
    virtual bool Begin(const MeshShape& Shape, bool Smooth) = 0;
    // Each of the M x N vertices ReadMeshGrid would hold, row by row.
    virtual void Vertex(const Point3D& Point) = 0;
};

// Reads the grid as ReadMeshGrid does but hands each vertex to `Visitor`
// instead of holding it; nullptr, or why the mesh is left out (the visitor
// may have had some vertices by then).
const char* VisitMeshGrid(MeshGridVisitor& Visitor, const DxfGroup& Groups,
                          const DxfGroup& ExtendedGroups, const DxfEntity& Entity,
                          MeshSmoothing Smoothing, SmoothedSurface Surface);

// The mesh text alone; empty when the mesh is left out.
std::string WriteMesh(const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                      const DxfEntity& Entity);

}  // namespace vantorel
