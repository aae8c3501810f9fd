#include "translate/context/DrawnScene.h"

namespace vantorel {

DrawnScene::DrawnScene(const NameTable& Names)
    : blocks_(Names.Blocks().size()), order_(Names.IncludeOrder()) {
    // The first of two blocks of one name is the one an insert names.
    for (std::size_t at = 0; at < Names.Blocks().size(); ++at)
        blockByName_.emplace(Names.Blocks()[at].name, at);
}

DrawnScene::Part& DrawnScene::PartOf(std::ptrdiff_t Block) {
    if (Block < 0 || static_cast<std::size_t>(Block) >= blocks_.size()) return drawing_;
    return blocks_[static_cast<std::size_t>(Block)];
}

void DrawnScene::Attach(TranslateContext& Context, bool Points) {
    TranslateContext* context = &Context;
    if (Points) {
        Context.Written = &PartOf(Context.CurrentBlock).points;
        Context.BlockEntered = [this, context](std::ptrdiff_t Block) {
            context->Written = &PartOf(Block).points;
        };
    }
    // Without the points only which blocks are placed matters, once each.
    lastPlacer_.assign(blocks_.size(), kNobody);
    Context.InsertPlaced = [this, context, Points](std::string_view Block, const Placement& Where) {
        const auto found = blockByName_.find(std::string(Block));
        if (found == blockByName_.end()) return;
        if (!Points) {
            if (lastPlacer_[found->second] == context->CurrentBlock) return;
            lastPlacer_[found->second] = context->CurrentBlock;
        }
        PartOf(context->CurrentBlock).placed.emplace_back(found->second, Where);
    };
    Context.LightWritten = [this, context] { PartOf(context->CurrentBlock).light = true; };
}

void DrawnScene::Resolve() const {
    if (resolved_) return;
    resolved_ = true;
    corners_.assign(blocks_.size(), {});
    lights_.assign(blocks_.size(), 0);
    // Only blocks with files can be placed, and the include order lists each
    // of them after the blocks it places, so one pass settles them all.
    for (std::size_t at : order_) {
        Extent box = blocks_[at].points;
        char light = blocks_[at].light;
        for (const auto& [inner, where] : blocks_[at].placed) {
            for (Vec3 corner : corners_[inner]) box.Add(where.Apply(corner));
            light |= lights_[inner];
        }
        corners_[at] = box.Corners();
        lights_[at] = light;
    }
}

Extent DrawnScene::SceneExtent() const {
    Resolve();
    Extent box = drawing_.points;
    for (const auto& [block, where] : drawing_.placed)
        for (Vec3 corner : corners_[block]) box.Add(where.Apply(corner));
    return box;
}

bool DrawnScene::SceneHasLight() const {
    Resolve();
    if (drawing_.light) return true;
    for (const auto& placed : drawing_.placed)
        if (lights_[placed.first]) return true;
    return false;
}

}  // namespace vantorel
