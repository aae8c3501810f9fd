/*
 * Each record keeps its type, layer, block and reason as numbers from Intern, and Text turns a
 * number back into its text through texts_, which points at index_'s map keys.
 */
#include "translate/context/EntityRecords.h"

namespace vantorel {

std::uint32_t EntityRecords::Intern(std::string_view Text) {
    auto found = index_.find(Text);
    if (found == index_.end()) {
        // Map keys stay put as the map grows, so texts_ can point at them; numbers run 0, 1, 2 in
        // the order texts are first seen.
        found = index_.emplace(std::string(Text), static_cast<std::uint32_t>(texts_.size())).first;
        texts_.push_back(&found->first);
    }
    return found->second;
}

void EntityRecords::Add(std::string_view Handle, std::string_view Type, std::string_view Layer,
                        std::string_view Block, bool InBlock, bool Converted,
                        std::string_view What) {
    if (Type == "VERTEX" || Type == "SEQEND") return;
    EntityRecord record;
    record.handle.assign(Handle);
    record.type = Intern(Type);
    record.layer = Intern(Layer);
    if (InBlock) record.block = Intern(Block);
    record.converted = Converted;
    record.what = Intern(What);
    records_.push_back(std::move(record));
}

}  // namespace vantorel
