#include "reader/ReservedArray.h"

#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOREL_ASAN 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define VANTOREL_ASAN 1
#endif

// Under AddressSanitizer the arrays come from the heap it watches, so that a
// read one byte past a drawing's end shows.
#if (defined(__unix__) || defined(__APPLE__)) && !defined(VANTOREL_ASAN)
#include <sys/mman.h>
#include <unistd.h>
#define VANTOREL_HAVE_MMAP 1
#endif

namespace vantorel::detail {

#if VANTOREL_HAVE_MMAP

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// The part of an array kept on small pages: an array that stays this small
// (the blocks of a drawing without many) does not hold a whole huge page.
constexpr std::size_t kSmallHead = std::size_t{64} << 10;

void* Map(std::size_t bytes) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
    flags |= MAP_NORESERVE;
#endif
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    return memory;
}

}  // namespace

void* ReserveBytes(std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    if (bytes > 2 * kHugePage) {
        // Arrays are filled front to back in one pass; huge pages turn
        // hundreds of thousands of page faults into a few hundred. The array
        // is placed so that a huge page boundary lies just past its small
        // head, and everything from there on is advised for huge pages.
        const std::size_t span = bytes + kHugePage;
        char* raw = static_cast<char*>(Map(span));
        const auto rawAt = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t boundary = (rawAt + kSmallHead + kHugePage - 1) & ~(kHugePage - 1);
        char* start = raw + (boundary - kSmallHead - rawAt);
        const long page = sysconf(_SC_PAGESIZE);
        const std::size_t used = (bytes + page - 1) / page * page;
        if (start > raw) munmap(raw, static_cast<std::size_t>(start - raw));
        if (start + used < raw + span)
            munmap(start + used, static_cast<std::size_t>(raw + span - (start + used)));
        madvise(start + kSmallHead, used - kSmallHead, MADV_HUGEPAGE);
        return start;
    }
#endif
    return Map(bytes);
}

void ReleaseBytes(void* memory, std::size_t bytes) noexcept { munmap(memory, bytes); }

#else

void* ReserveBytes(std::size_t bytes) {
    void* memory = std::malloc(bytes);
    if (!memory) throw std::bad_alloc();
    return memory;
}

void ReleaseBytes(void* memory, std::size_t) noexcept { std::free(memory); }

#endif

}  // namespace vantorel::detail
