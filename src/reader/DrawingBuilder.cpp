/*
 * Finishes the records the pair handler in DrawingBuilder.h leaves open: an entity's ext, a
 * block's end. On an aborted read it drops a half-read entity or layer.
 */
#include "reader/DrawingBuilder.h"

namespace vantorel::detail {

DrawingBuilder::Section DrawingBuilder::SectionNamed(std::string_view name) {
    if (name == "ENTITIES") return Section::kEntities;
    if (name == "BLOCKS") return Section::kBlocks;
    if (name == "TABLES") return Section::kTables;
    if (name == "HEADER") return Section::kHeader;
    if (name == "ACDSDATA") return Section::kData;
    return Section::kOther;
}

void DrawingBuilder::CloseEntity() {
    if (record_ != Record::kEntity) return;
    EntityRecord& entity = target_->records.Back();
    // Only at the close is the entity's end known, so an entity that met no 1001 pair gets the
    // pair count here.
    if (entity.ext == kNoText) entity.ext = target_->pairs.Size();
    record_ = Record::kNone;
}

void DrawingBuilder::CloseBlock() {
    if (!blockOpen_) return;
    store_.blocks.back().endEntity =
        static_cast<std::uint32_t>(store_.blockEntities.records.Size());
    blockOpen_ = false;
}

void DrawingBuilder::Finish() {
    CloseEntity();
    CloseBlock();
}

void DrawingBuilder::Abort() {
    if (record_ == Record::kEntity) {
        std::uint32_t begin = target_->records.Back().begin;
        // Its pairs go from its group 0 pair on, then its record, so the list holds whole entities
        // only.
        target_->pairs.Truncate(begin);
        target_->records.Truncate(target_->records.Size() - 1);
    } else if (record_ == Record::kLayer) {
        store_.layers.pop_back();
    }
    record_ = Record::kNone;
    CloseBlock();
}

}  // namespace vantorel::detail
