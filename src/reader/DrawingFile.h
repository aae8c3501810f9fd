#pragma once
// A drawing file as the reader takes it in: opened by its path (a wide path
// on Windows), mapped read-only where the system allows it, read otherwise.
// Everything that differs between systems lives behind this header.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace vantorel::detail {

// A read-only mapping of a whole file, alive as long as this object.
//
// Another program may shrink the file while we hold it. Touching a page past
// its new end would end the process with SIGBUS; such a page is replaced
// instead by lines of one DEL character each (no group code, and every value
// ends within a few bytes), and LostPages() tells that it happened.
class FileMapping {
public:
    FileMapping() = default;
    FileMapping(FileMapping&& other) noexcept { *this = std::move(other); }
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;
    ~FileMapping() { Release(); }

    explicit operator bool() const { return data_ != nullptr; }
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool LostPages() const;
    void Release() noexcept;

private:
    friend class DrawingFile;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
    int slot_ = -1;
};

// Has the system map the pages of [data, data + size) not mapped yet, of a
// mapped file reading them from the disk where needed, so that touching them
// afterwards takes no page faults. Only a hint: where it fails or the system
// has no such call, the pages are mapped as they are touched, as before.
void MapAhead(const char* data, std::size_t size);

// Whether DrawingFile::Map maps at all (it does unless told not to), so that
// the benchmarks and tests can take the path of a file that cannot be mapped.
void AllowMapping(bool allow);

class DrawingFile {
public:
    DrawingFile() = default;
    DrawingFile(const DrawingFile&) = delete;
    DrawingFile& operator=(const DrawingFile&) = delete;
    ~DrawingFile();

    // Opens the file at `path` (UTF-8); a text says why it cannot be opened.
    std::optional<std::string> Open(const std::string& path);
    // The size of a regular file as it was opened. None for a pipe, and for a
    // file that says it is empty (as those of /proc do): their bytes are
    // known only once they are read to the end.
    std::optional<std::uintmax_t> Size() const { return size_; }
    // The whole file mapped read-only; an empty mapping where it cannot be.
    FileMapping Map();
    // Reads up to `count` bytes on from where the last read ended: the count
    // read, 0 at the end of the file, none when reading fails.
    std::optional<std::size_t> Read(char* into, std::size_t count);
    // Whether the file now holds fewer than `size` bytes.
    bool ShorterThan(std::uintmax_t size) const;

private:
    std::FILE* file_ = nullptr;
    std::optional<std::uintmax_t> size_;
};

}  // namespace vantorel::detail
