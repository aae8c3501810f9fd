#include "reader/ReservedArray.h"

#include <cstdlib>

#if defined(__unix__) || defined(__APPLE__)
#include <sys/mman.h>
#define VANTOREL_HAVE_MMAP 1
#endif

namespace vantorel::detail {

#if VANTOREL_HAVE_MMAP

void* ReserveBytes(std::size_t bytes) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#ifdef MAP_NORESERVE
    flags |= MAP_NORESERVE;
#endif
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    // Large arrays are filled front to back in one pass; huge pages turn
    // hundreds of thousands of page faults into a few hundred.
    if (bytes >= (std::size_t{4} << 20)) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    return memory;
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
