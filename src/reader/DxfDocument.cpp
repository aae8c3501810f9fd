#include "reader/DxfDocument.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "reader/DrawingFile.h"
#include "reader/Progress.h"
#include "reader/Scanners.h"

namespace vantorel {
namespace {

// Offsets into the text buffer are 32-bit.
constexpr std::uintmax_t kMaxFileSize = 0xFFFFFF00u;
constexpr std::size_t kReadChunk = std::size_t{8} << 20;

std::string TooLarge(const std::string& what) {
    return what + " is larger than the 4 GB a drawing may have";
}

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
        store_->mapping.Release();
        store_->fileBuffer.Release();
        store_->text = store_->converted.Data();
        store_->textSize = store_->converted.Size();
        store_->terminator = '\0';
    }
    return code;
}

std::int16_t DxfDocument::Fail(std::string message) {
    store_->Clear();
    return Finish(kReadCannotOpen, std::move(message));
}

std::int16_t DxfDocument::ReadFile(const std::string& Path) {
    store_->Clear();
    acisRecords_.clear();
    acisIndexed_ = false;
    message_.clear();
    detail::DrawingFile file;
    if (std::optional<std::string> failure = file.Open(Path)) return Fail(std::move(*failure));
    if (file.Size() && *file.Size() > kMaxFileSize) return Fail(TooLarge(Path));
    try {
        store_->mapping = file.Map();
        return store_->mapping ? ReadMapped(file, Path) : ReadCopy(file, Path);
    } catch (const std::bad_alloc&) {
        return Fail("there is not enough memory to hold the drawing");
    }
}

// The values of a mapped file stay where they lie, so taking the file in
// costs nothing and the scan is all the work.
std::int16_t DxfDocument::ReadMapped(detail::DrawingFile& file, const std::string& Path) {
    const detail::FileMapping& mapping = store_->mapping;
    detail::ProgressReporter progress(MadeProgress, mapping.Size());
    progress.Start();
    detail::ScanResult result = Scan(mapping.Data(), mapping.Size(), progress, 0);
    if (result.code == kReadOk || !(mapping.LostPages() || file.ShorterThan(mapping.Size())))
        return Finish(result.code, std::move(result.message));
    // The file shrank under the scan, which stopped where it found the bytes
    // gone; what it kept past the file's new end would now read as lost
    // pages. What the file holds now is read again, as a copy.
    store_->Clear();
    return ReadCopy(file, Path, true);
}

// A file that cannot be mapped (a pipe, a file that says it is empty, a
// system without mappings) is read into a buffer of its own. Taking it in and
// scanning it count as half the work each; the bytes of a pipe are known only
// at its end, so its progress counts the scan alone. A second read after a
// mapped one stays `quiet`: its progress would go back.
std::int16_t DxfDocument::ReadCopy(detail::DrawingFile& file, const std::string& Path, bool quiet) {
    static const std::function<void(std::int16_t)> kSilent;
    const std::function<void(std::int16_t)>& sink = quiet ? kSilent : MadeProgress;
    const std::optional<std::uintmax_t> size = file.Size();
    const std::size_t expected = size ? static_cast<std::size_t>(*size) : 0;
    detail::ReservedArray<char>& buffer = store_->fileBuffer;
    detail::ProgressReporter reading(sink, 2 * expected);
    if (size) reading.Start();
    buffer.Reserve(size ? expected : kReadChunk);
    for (;;) {
        const std::size_t had = buffer.Size();
        const std::size_t want = size ? std::min(kReadChunk, expected - had) : kReadChunk;
        if (want == 0) break;
        // A pipe's buffer may grow here: nothing points into it yet.
        const std::optional<std::size_t> got = file.Read(buffer.Append(want), want);
        buffer.Truncate(had + got.value_or(0));
        if (!got) return Fail(Path + ": the file could not be read");
        if (*got == 0) break;  // the end; sooner than its size said if the file shrank
        if (buffer.Size() > kMaxFileSize) return Fail(TooLarge(Path));
        if (size) reading.Update(buffer.Size());
    }
    const std::size_t got = buffer.Size();
    detail::ProgressReporter scanning(sink, got);
    if (!size) scanning.Start();
    detail::ScanResult result =
        size ? Scan(buffer.Data(), got, reading, expected) : Scan(buffer.Data(), got, scanning, 0);
    if (got < expected && result.code != kReadOk)
        result = {kReadCutShort, "the file shrank while it was read: " + result.message};
    return Finish(result.code, std::move(result.message));
}

std::int16_t DxfDocument::ReadBytes(std::string_view Bytes) {
    store_->Clear();
    acisRecords_.clear();
    acisIndexed_ = false;
    message_.clear();
    if (Bytes.size() > kMaxFileSize) return Fail(TooLarge("the drawing"));
    try {
        detail::ProgressReporter progress(MadeProgress, 2 * Bytes.size());
        progress.Start();
        detail::ReservedArray<char>& buffer = store_->fileBuffer;
        buffer.Reserve(Bytes.size());
        if (!Bytes.empty()) std::memcpy(buffer.Append(Bytes.size()), Bytes.data(), Bytes.size());
        progress.Update(Bytes.size());
        detail::ScanResult result = Scan(buffer.Data(), Bytes.size(), progress, Bytes.size());
        return Finish(result.code, std::move(result.message));
    } catch (const std::bad_alloc&) {
        return Fail("there is not enough memory to hold the drawing");
    }
}

detail::ScanResult DxfDocument::Scan(const char* data, std::size_t size,
                                     detail::ProgressReporter& progress, std::size_t progressBase) {
    if (size >= detail::kBinarySentinelSize &&
        std::memcmp(data, detail::kBinarySentinel, detail::kBinarySentinelSize) == 0)
        return detail::ScanBinary(*store_, data, size, progress, progressBase);
    return detail::ScanAscii(*store_, data, size, progress, progressBase);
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

DxfEntity DxfDocument::FirstViewRecord() const {
    const auto count = static_cast<std::uint32_t>(store_->viewRecords.records.Size());
    return count ? DxfEntity(store_.get(), &store_->viewRecords, 0, count) : DxfEntity();
}

std::string_view DxfDocument::Version() const { return store_->TextAt(store_->version); }

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// A record of ACIS data names its entity in group 320 and holds a group 2
// "ASM_Data", its size in 94 and its bytes in 310 chunks; records of other
// kinds (thumbnails) may name the same entity.
std::string DxfDocument::AcisData(std::string_view Handle) const {
    const detail::EntityList& records = store_->dataRecords;
    const detail::PairTable& pairs = records.pairs;
    if (!acisIndexed_) {
        acisIndexed_ = true;
        for (std::uint32_t r = 0; r < records.records.Size(); ++r) {
            std::string_view owner;
            bool asm_ = false;
            for (std::uint32_t p = records.records[r].begin; p < records.End(r); ++p) {
                if (pairs.codes[p] == 320 && owner.empty()) owner = store_->TextAt(pairs.Offset(p));
                if (pairs.codes[p] == 2 && store_->TextIs(pairs.Offset(p), "ASM_Data")) asm_ = true;
            }
            if (asm_ && !owner.empty()) acisRecords_.emplace(owner, r);
        }
    }
    const auto found = acisRecords_.find(Handle);
    if (found == acisRecords_.end()) return {};
    const std::uint32_t r = found->second;
    std::size_t hexSize = 0;
    for (std::uint32_t p = records.records[r].begin; p < records.End(r); ++p)
        if (pairs.codes[p] == 310) hexSize += store_->TextAt(pairs.Offset(p)).size();
    std::string bytes;
    bytes.reserve(hexSize / 2);
    for (std::uint32_t p = records.records[r].begin; p < records.End(r); ++p) {
        if (pairs.codes[p] != 310) continue;
        const std::string_view hex = store_->TextAt(pairs.Offset(p));
        if (hex.size() % 2 != 0) return {};
        for (std::size_t k = 0; k < hex.size(); k += 2) {
            const int high = HexDigit(hex[k]), low = HexDigit(hex[k + 1]);
            if (high < 0 || low < 0) return {};
            bytes.push_back(static_cast<char>(high << 4 | low));
        }
    }
    return bytes;
}

}  // namespace vantorel
