#include "reader/DrawingFile.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

// Mapping needs a way to survive a file that shrinks under the mapping; only
// Linux has it here (SIGBUS mended with mremap). Elsewhere drawings are read.
#if defined(__linux__)
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#define VANTOREL_MAP_FILES 1
#endif

namespace vantorel::detail {

#if VANTOREL_MAP_FILES
namespace {

// The mappings the SIGBUS handler may mend. The handler runs on whichever
// thread touched a lost page and can take no lock, so each slot carries a
// version that is odd while the slot changes: a slot read between two equal
// even versions was read whole.
struct WatchedMapping {
    std::atomic<bool> taken{false};
    std::atomic<unsigned> version{0};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> lost{false};
};

constexpr int kWatchSlots = 64;
WatchedMapping gWatched[kWatchSlots];
struct sigaction gPreviousAction;
std::uintptr_t gPageSize = 4096;

// What a lost page reads as: lines of one DEL, which no group code can be,
// each ended by CR LF, which ends a line whichever line end the drawing uses;
// the page's last byte ends a line too, so no value runs into the next page.
constexpr char kLostLine[] = "\x7F\r\n";

bool MendLostPage(std::uintptr_t address) {
    for (WatchedMapping& watched : gWatched) {
        const unsigned version = watched.version.load();
        const std::uintptr_t begin = watched.begin.load();
        const std::uintptr_t end = watched.end.load();
        if ((version & 1) != 0 || watched.version.load() != version) continue;
        if (address < begin || address >= end) continue;
        // The page is filled aside and moved into place whole, so that a
        // second thread touching it never sees it half filled.
        void* fresh =
            mmap(nullptr, gPageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (fresh == MAP_FAILED) return false;
        char* bytes = static_cast<char*>(fresh);
        for (std::uintptr_t i = 0; i < gPageSize; ++i) bytes[i] = kLostLine[i % 3];
        bytes[gPageSize - 1] = '\n';
        void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
        if (mprotect(fresh, gPageSize, PROT_READ) != 0 ||
            mremap(fresh, gPageSize, gPageSize, MREMAP_MAYMOVE | MREMAP_FIXED, page) ==
                MAP_FAILED) {
            munmap(fresh, gPageSize);
            return false;
        }
        watched.lost.store(true);
        return true;
    }
    return false;
}

void OnBusError(int number, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const bool mended = MendLostPage(reinterpret_cast<std::uintptr_t>(info->si_addr));
    errno = savedErrno;
    if (mended) return;
    // Not a page of ours: what would have happened without us.
    if ((gPreviousAction.sa_flags & SA_SIGINFO) != 0) {
        gPreviousAction.sa_sigaction(number, info, context);
        return;
    }
    if (gPreviousAction.sa_handler != SIG_DFL && gPreviousAction.sa_handler != SIG_IGN) {
        gPreviousAction.sa_handler(number);
        return;
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
    raise(SIGBUS);
}

bool HandlerInstalled() {
    static const bool installed = [] {
        gPageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, &gPreviousAction) == 0;
    }();
    return installed;
}

int ClaimSlot() {
    if (!HandlerInstalled()) return -1;
    for (int i = 0; i < kWatchSlots; ++i) {
        bool free = false;
        if (gWatched[i].taken.compare_exchange_strong(free, true)) return i;
    }
    return -1;
}

void Watch(int slot, const void* data, std::size_t size) {
    WatchedMapping& watched = gWatched[slot];
    watched.version.fetch_add(1);
    watched.begin.store(reinterpret_cast<std::uintptr_t>(data));
    watched.end.store(reinterpret_cast<std::uintptr_t>(data) + size);
    watched.lost.store(false);
    watched.version.fetch_add(1);
}

void Unwatch(int slot) {
    WatchedMapping& watched = gWatched[slot];
    watched.version.fetch_add(1);
    watched.begin.store(0);
    watched.end.store(0);
    watched.version.fetch_add(1);
    watched.taken.store(false);
}

}  // namespace
#endif

namespace {
std::atomic<bool> gMappingAllowed{true};
}  // namespace

void AllowMapping(bool allow) { gMappingAllowed.store(allow); }

void MapAhead(const char* data, std::size_t size) {
#if VANTOREL_MAP_FILES && defined(MADV_POPULATE_READ)
    // One call maps many pages, where touching them takes a fault for every
    // few of them. Pages past the end of a file that shrank make it fail;
    // touching them is then left to the handler above.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
    if (size != 0) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_READ);
#else
    (void)data;
    (void)size;
#endif
}

FileMapping& FileMapping::operator=(FileMapping&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = other.data_;
        size_ = other.size_;
        slot_ = other.slot_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.slot_ = -1;
    }
    return *this;
}

bool FileMapping::LostPages() const {
#if VANTOREL_MAP_FILES
    return slot_ >= 0 && gWatched[slot_].lost.load();
#else
    return false;
#endif
}

void FileMapping::Release() noexcept {
#if VANTOREL_MAP_FILES
    if (data_) {
        Unwatch(slot_);
        munmap(const_cast<char*>(data_), size_);
    }
#endif
    data_ = nullptr;
    size_ = 0;
    slot_ = -1;
}

DrawingFile::~DrawingFile() {
    if (file_) std::fclose(file_);
}

std::optional<std::string> DrawingFile::Open(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path name = fs::u8path(path);
    const fs::file_status status = fs::status(name, error);
    if (status.type() == fs::file_type::not_found) return "there is no file " + path;
    if (error) return path + ": " + error.message();
    if (fs::is_directory(status)) return path + " is a folder";
#ifdef _WIN32
    file_ = _wfopen(name.c_str(), L"rb");
    struct _stat64 info {};
    if (!file_ || _fstat64(_fileno(file_), &info) != 0) return path + ": " + std::strerror(errno);
    const bool regular = (info.st_mode & _S_IFMT) == _S_IFREG;
    const bool pipe = (info.st_mode & _S_IFMT) == _S_IFIFO;
#else
    file_ = std::fopen(name.c_str(), "rb");
    struct stat info {};
    if (!file_ || fstat(fileno(file_), &info) != 0) return path + ": " + std::strerror(errno);
    const bool regular = S_ISREG(info.st_mode);
    const bool pipe = S_ISFIFO(info.st_mode);
#endif
    if (!regular && !pipe) return path + " is neither a file nor a pipe";
    if (regular && info.st_size > 0) size_ = static_cast<std::uintmax_t>(info.st_size);
    return std::nullopt;
}

FileMapping DrawingFile::Map() {
    FileMapping mapping;
#if VANTOREL_MAP_FILES
    if (!size_ || *size_ > SIZE_MAX || !gMappingAllowed.load()) return mapping;
    const int slot = ClaimSlot();
    if (slot < 0) return mapping;
    const auto size = static_cast<std::size_t>(*size_);
    // Not populated whole up front: a file still on the disk would then be
    // read whole before the scan could report any progress. The scan has it
    // mapped a few megabytes ahead of itself instead (MapAhead).
    void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fileno(file_), 0);
    if (data == MAP_FAILED) {
        Unwatch(slot);
        return mapping;
    }
    // Read ahead generously when the file is not in the page cache yet, and
    // in huge pages where the system can: a page cache page of 2 MB is then
    // mapped with one entry (recent Linux kernels place a mapping this large
    // on a 2 MB boundary), where on some virtual machines the first touch of
    // each 4 KB page costs microseconds. A file already in the page cache
    // keeps the pages it has there.
    madvise(data, size, MADV_SEQUENTIAL);
#ifdef MADV_HUGEPAGE
    madvise(data, size, MADV_HUGEPAGE);
#endif
    Watch(slot, data, size);
    mapping.data_ = static_cast<const char*>(data);
    mapping.size_ = size;
    mapping.slot_ = slot;
#endif
    return mapping;
}

std::optional<std::size_t> DrawingFile::Read(char* into, std::size_t count) {
    const std::size_t got = std::fread(into, 1, count, file_);
    if (got == 0 && std::ferror(file_)) return std::nullopt;
    return got;
}

bool DrawingFile::ShorterThan(std::uintmax_t size) const {
#ifdef _WIN32
    struct _stat64 info {};
    if (_fstat64(_fileno(file_), &info) != 0) return false;
#else
    struct stat info {};
    if (fstat(fileno(file_), &info) != 0) return false;
#endif
    return static_cast<std::uintmax_t>(info.st_size) < size;
}

}  // namespace vantorel::detail
