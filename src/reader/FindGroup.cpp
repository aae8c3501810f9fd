#include "reader/FindGroup.h"

namespace vantorel {

std::string_view FindGroup(const DxfGroup& Chain, std::int16_t Code, std::int32_t Skip,
                           std::int32_t& Position) {
    if (!Chain) return {};
    // The chain is a run of the store's code array, so passing over `Skip`
    // pairs is an addition and the search reads two bytes a pair.
    const std::uint32_t length = Chain.end_ - Chain.at_;
    const std::uint32_t skip = Skip > 0 ? static_cast<std::uint32_t>(Skip) : 0;
    if (skip >= length) {
        Position = 0;
        return {};
    }
    const std::int16_t* codes = Chain.pairs_->codes.Data() + Chain.at_;
    for (std::uint32_t i = skip; i < length; ++i) {
        if (codes[i] == Code) {
            Position = static_cast<std::int32_t>(i);
            return Chain.store_->TextAt(Chain.pairs_->Offset(Chain.at_ + i));
        }
    }
    Position = 0;
    return {};
}

std::int32_t OwnGroupsStart(const DxfGroup& Chain) {
    std::int32_t at = 0;
    for (std::int32_t skip = 0;; skip = at + 1) {
        const std::string_view marker = FindGroup(Chain, 100, skip, at);
        if (at == 0) return 0;
        if (marker != "AcDbEntity") return at;
    }
}

}  // namespace vantorel
