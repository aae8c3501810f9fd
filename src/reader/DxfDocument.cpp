#include "reader/DxfDocument.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>

#include "reader/Progress.h"
#include "reader/Scanners.h"

namespace vantorel {
namespace {

// Offsets into the text buffer are 32-bit.
constexpr std::uintmax_t kMaxFileSize = 0xFFFFFF00u;
constexpr std::size_t kReadChunk = std::size_t{8} << 20;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

std::string_view ReadCodeMeaning(std::int16_t code) {
    switch (code) {
        case kReadOk: return "the drawing was read whole";
        case kReadCannotOpen: return "the file cannot be opened";
        case kReadNotDxf: return "the file is not a DXF drawing";
        case kReadDamaged: return "the drawing is damaged";
        case kReadCutShort: return "the drawing is cut short";
        default: return "unknown return code";
    }
}

DxfDocument::DxfDocument() : store_(std::make_unique<detail::DrawingStore>()) {}
DxfDocument::~DxfDocument() = default;

std::int16_t DxfDocument::Finish(std::int16_t code, std::string message) {
    message_ = std::move(message);
    if (store_->binary) {
        // The converted texts are all that is needed of a binary file.
        store_->fileBuffer.Release();
        store_->text = store_->converted.Data();
        store_->textSize = store_->converted.Size();
        store_->terminator = '\0';
    }
    return code;
}

std::int16_t DxfDocument::ReadFile(const std::string& Path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path path = fs::u8path(Path);
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) return Fail("there is no file " + Path);
    if (error) return Fail(Path + ": " + error.message());
    if (fs::is_directory(status)) return Fail(Path + " is a folder");
    const std::uintmax_t fileSize = fs::file_size(path, error);
    if (error) return Fail(Path + ": " + error.message());
    if (fileSize > kMaxFileSize) return Fail(Path + " is larger than the 4 GB a drawing may have");

#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path.c_str(), L"rb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
#endif
    if (!file) return Fail(Path + ": " + std::strerror(errno));
    const auto size = static_cast<std::size_t>(fileSize);
    return Load(size, [&](char* buffer, std::size_t& got, detail::ProgressReporter& progress) {
        std::optional<std::string> failure;
        while (got < size) {
            std::size_t n =
                std::fread(buffer + got, 1, std::min(kReadChunk, size - got), file.get());
            if (n == 0) break;  // the file shrank since we asked its size
            got += n;
            progress.Update(got);
        }
        if (std::ferror(file.get())) failure = Path + ": the file could not be read";
        return failure;
    });
}

std::int16_t DxfDocument::ReadBytes(std::string_view Bytes) {
    return Load(Bytes.size(),
                [&](char* buffer, std::size_t& got, detail::ProgressReporter& progress) {
                    if (!Bytes.empty()) std::memcpy(buffer, Bytes.data(), Bytes.size());
                    got = Bytes.size();
                    progress.Update(got);
                    return std::optional<std::string>();
                });
}

std::int16_t DxfDocument::Fail(std::string message) {
    store_->Clear();
    return Finish(kReadCannotOpen, std::move(message));
}

std::int16_t DxfDocument::Load(std::size_t size, const FillBuffer& fill) {
    store_->Clear();
    message_.clear();
    // Taking the file in and scanning it count as half the work each.
    detail::ProgressReporter progress(MadeProgress, 2 * size);
    progress.Start();
    try {
        store_->fileBuffer.Reserve(size + detail::kScanPadding);
        char* buffer = store_->fileBuffer.Append(size + detail::kScanPadding);
        std::size_t got = 0;
        if (std::optional<std::string> failure = fill(buffer, got, progress))
            return Fail(std::move(*failure));
        detail::ScanResult result = Scan(got, progress, size);
        return Finish(result.code, std::move(result.message));
    } catch (const std::bad_alloc&) {
        return Fail("there is not enough memory to hold the drawing");
    }
}

detail::ScanResult DxfDocument::Scan(std::size_t size, detail::ProgressReporter& progress,
                                     std::size_t progressBase) {
    const char* data = store_->fileBuffer.Data();
    if (size >= detail::kBinarySentinelSize &&
        std::memcmp(data, detail::kBinarySentinel, detail::kBinarySentinelSize) == 0)
        return detail::ScanBinary(*store_, size, progress, progressBase);
    return detail::ScanAscii(*store_, size, progress, progressBase);
}

std::int32_t DxfDocument::EntityCount() const {
    return static_cast<std::int32_t>(store_->entities.records.Size());
}

DxfLayer DxfDocument::FirstLayer() const {
    return store_->layers.empty() ? DxfLayer() : DxfLayer(store_.get(), 0);
}

DxfBlock DxfDocument::FirstBlock() const {
    return store_->blocks.empty() ? DxfBlock() : DxfBlock(store_.get(), 0);
}

DxfEntity DxfDocument::FirstEntity() const {
    const auto count = static_cast<std::uint32_t>(store_->entities.records.Size());
    return count ? DxfEntity(store_.get(), &store_->entities, 0, count) : DxfEntity();
}

std::string_view DxfDocument::Version() const { return store_->TextAt(store_->version); }

}  // namespace vantorel
