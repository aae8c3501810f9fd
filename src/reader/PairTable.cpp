/*
 * Stores each pair's code with a compact offset. Pairs fall into runs that start wherever the
 * index's kRunMask bits are zero, and runOffsets keeps each run's first offset. nearOffsets holds
 * each pair's distance from that base, and a distance of kFar or more is stored as kFar with the
 * full offset in farOffsets. Truncate and Reserve reset runStart_ and room_ to match the arrays.
 */
#include <algorithm>

#include "reader/DrawingStore.h"

namespace vantorel::detail {

// The first pair of a run, a pair too far from its run's first offset, or
// one that needs the arrays to grow.
void PairTable::PushBackOther(std::int16_t code, std::uint32_t offset) {
    const std::size_t index = codes.Size();
    codes.PushBack(code);
    // A new run begins here, so this offset is stored whole and later pairs measure from it.
    if ((index & kRunMask) == 0) {
        runOffsets.PushBack(offset);
        runStart_ = offset;
    }
    const std::uint32_t distance = offset - runStart_;
    if (distance < kFar) {
        nearOffsets.PushBack(static_cast<std::uint16_t>(distance));
    } else {
        // kFar marks that the real offset is in farOffsets, which stays sorted by index because
        // pairs are appended in order.
        nearOffsets.PushBack(kFar);
        farOffsets.push_back({static_cast<std::uint32_t>(index), offset});
    }
    room_ = std::min(codes.Capacity(), nearOffsets.Capacity());
}

void PairTable::Truncate(std::size_t count) {
    codes.Truncate(count);
    nearOffsets.Truncate(count);
    // The shift rounds up, so a run left partly filled keeps its base offset.
    runOffsets.Truncate((count + kRunMask) >> kRunShift);
    while (!farOffsets.empty() && farOffsets.back().index >= count) farOffsets.pop_back();
    // The next push measures its distance from the last kept run's base.
    runStart_ = runOffsets.Size() != 0 ? runOffsets.Back() : 0;
}

void PairTable::Reserve(std::size_t maxPairs) {
    codes.Reserve(maxPairs);
    nearOffsets.Reserve(maxPairs);
    runOffsets.Reserve((maxPairs >> kRunShift) + 1);
    farOffsets.clear();
    runStart_ = 0;
    room_ = std::min(codes.Capacity(), nearOffsets.Capacity());
}

void PairTable::Release() {
    codes.Release();
    nearOffsets.Release();
    runOffsets.Release();
    farOffsets = {};
    runStart_ = 0;
    room_ = 0;
}

std::uint32_t PairTable::FarOffsetAt(std::uint32_t index) const {
    const auto found =
        std::lower_bound(farOffsets.begin(), farOffsets.end(), index,
                         [](const FarOffset& far, std::uint32_t at) { return far.index < at; });
    // Expects an index whose near offset was stored as kFar, so lower_bound lands on its entry.
    return found->offset;
}

}  // namespace vantorel::detail
