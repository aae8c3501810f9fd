#pragma once
// Large buffers that are filled once, front to back, right after they are
// made: asking for huge pages over them turns hundreds of thousands of page
// faults into a few hundred (the reader does the same for its arrays).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace vantorel {

// Only the whole huge pages inside [begin, begin + bytes) are advised;
// memory that is already in use is merely left to the kernel's choice.
inline void AdviseHugePages(const void* begin, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (bytes < 2 * kHugePage) return;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    const std::uintptr_t first = (at + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (at + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)bytes;
#endif
}

// Makes room for `count` elements, advised for huge pages.
template <class Container>
void Prepare(Container& container, std::size_t count) {
    container.reserve(count);
    AdviseHugePages(container.data(), count * sizeof(*container.data()));
}

// push_back for vectors that grow large: a full vector moves into one of
// twice its room, advised before anything is copied there.
template <class T>
void Append(std::vector<T>& vector, const T& value) {
    if (vector.size() == vector.capacity()) {
        std::vector<T> larger;
        Prepare(larger, std::max<std::size_t>(1024, 2 * vector.capacity()));
        larger.insert(larger.end(), vector.begin(), vector.end());
        vector.swap(larger);
    }
    vector.push_back(value);
}

}  // namespace vantorel
