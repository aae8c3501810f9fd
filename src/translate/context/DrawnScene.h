#pragma once
// What a scene shows, gathered while its files are written: for the
// drawing's own entities and for each block, the box around the points
// written, the blocks placed and where, and whether a light source is among
// them. A framing camera and lights are made from what the drawing's
// entities show with every block they place, however deep.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geometry/Geometry.h"
#include "translate/context/TranslateContext.h"
#include "translate/names/NameTable.h"

namespace vantorel {

class DrawnScene {
public:
    explicit DrawnScene(const NameTable& Names);

    // Makes `Context` report here from now on: placed blocks and lights are
    // noted and, with `Points`, its extent follows the block being written.
    // The context must not be moved while it reports.
    void Attach(TranslateContext& Context, bool Points = true);

    // Everything the drawing's entities draw, the blocks they place
    // included, in the drawing's axes. Empty when they draw nothing.
    Extent SceneExtent() const;
    // Whether a light source is among the drawing's entities or in a block
    // they place.
    bool SceneHasLight() const;
    // Whether the drawing's entities place any block.
    bool PlacesBlocks() const { return !drawing_.placed.empty(); }

private:
    // The drawing's entities (at -1) or one block.
    struct Part {
        Extent points;
        std::vector<std::pair<std::size_t, Placement>> placed;
        bool light = false;
    };
    Part& PartOf(std::ptrdiff_t Block);
    // Each block with what it places, in an order that has every block
    // after the blocks it places.
    void Resolve() const;

    std::unordered_map<std::string, std::size_t> blockByName_;
    Part drawing_;
    std::vector<Part> blocks_;
    std::vector<std::size_t> order_;
    // Per block, the part (a block's position, -1 for the drawing's
    // entities) that placed it last; each part is written in one go.
    static constexpr std::ptrdiff_t kNobody = -2;
    std::vector<std::ptrdiff_t> lastPlacer_;
    mutable bool resolved_ = false;
    // The corners of each block's extent, found once for all its inserts.
    mutable std::vector<std::vector<Vec3>> corners_;
    mutable std::vector<char> lights_;
};

}  // namespace vantorel
