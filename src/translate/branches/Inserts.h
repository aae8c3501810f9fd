#pragma once
// Where inserted blocks go: the placement an INSERT gives its block (base
// point to insertion point, scale, rotation, extrusion, and the cells of a
// multiple insert), and the matrix that places an object in POV-Ray.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"

namespace vantorel {

// The base points of a drawing's blocks, read once per conversion. Blocks
// based at 0,0,0 are not held, so a drawing without other base points
// costs no lookups.
class BlockBases {
public:
    static BlockBases Read(const DxfDocument& Document);
    // The base point of `Block` (0,0,0 for a block the drawing lacks), or
    // nullopt when its texts are not numbers.
    std::optional<Vec3> Find(std::string_view Block) const;

private:
    std::unordered_map<std::string, std::optional<Vec3>> bases_;
};

// An INSERT's groups as numbers.
struct InsertValues {
    Vec3 point;                                // 10/20/30, in the object coordinates of `extrusion`
    Vec3 scale{1, 1, 1};                       // 41/42/43
    double rotation = 0;                       // 50, degrees about the extrusion
    Vec3 extrusion{0, 0, 1};                   // 210/220/230
    std::int32_t columns = 1, rows = 1;        // 70/71
    double columnSpacing = 0, rowSpacing = 0;  // 44/45
};

// The most cells a multiple insert may have.
inline constexpr std::int64_t kMaxInsertCells = 10000;

// Reads an INSERT's placing groups; nullptr, or why they cannot place it.
const char* ReadInsertValues(const DxfGroup& Groups, InsertValues& Values);

// The placement of each cell of the insert, row by row, for a block based at
// `Base`; nullptr, or why the insert cannot be placed. Cells that fall on
// one another (a spacing of 0) are given once.
const char* InsertPlacements(const InsertValues& Values, Vec3 Base, std::vector<Placement>& Cells);

// Whether POV-Ray would take `Where` as it is: every number finite, and no
// axis flattened (POV-Ray fails on a singular matrix, and silently replaces a
// column of zeros).
bool PovRayAccepts(const Placement& Where);

// "matrix <...>" placing an object as `Where` places the drawing's points:
// the drawing's transform with y and z swapped on both sides, since points
// are written x, z, y.
void AppendPovMatrix(std::string& Out, const Placement& Where);

}  // namespace vantorel
