#pragma once
// How a read drawing is held. One text buffer holds every value: for an ASCII
// file it is the file itself (mapped, or read where it cannot be mapped), for
// a binary file the values turned into text. A pair is a group code and the
// offset of its value in that buffer; the value runs to the next terminator
// byte or the end of the buffer, less trailing blanks. Codes and offsets sit
// in separate arrays so that a search for a code reads two bytes a pair.
//
// The ENTITIES chain and the blocks' entities each keep their pairs in a
// table of their own, so the pairs of one list lie end to end and an entity
// ends where the next one begins: an entity costs eight bytes.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "reader/DrawingFile.h"
#include "reader/ReservedArray.h"
#include "reader/ValueText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantorel::detail {

inline constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

// Space, tab, CR or LF, in one test.
inline bool IsBlank(char c) {
    constexpr std::uint64_t kBlanks = std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
                                      std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n';
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' && (kBlanks >> byte & 1) != 0;
}

struct EntityRecord {
    std::uint32_t begin;  // index of its group 0 pair
    std::uint32_t ext;    // index of its first 1001 pair; its end when it has none
};

// The pairs of one list. A value's offset is kept as its distance from the
// offset of the first pair of its run of 64 pairs, in two bytes; the whole
// offset is kept aside for a pair whose distance does not fit, which takes a
// run of pairs whose values span 64 KB. A pair costs a little over four bytes
// this way, where a whole offset each would make it six.
struct PairTable {
    static constexpr unsigned kRunShift = 6;
    static constexpr std::size_t kRunMask = (std::size_t{1} << kRunShift) - 1;
    static constexpr std::uint16_t kFar = 0xFFFF;
    struct FarOffset {
        std::uint32_t index;
        std::uint32_t offset;
    };

    ReservedArray<std::int16_t> codes;
    ReservedArray<std::uint16_t> nearOffsets;  // distance from the run's first offset, or kFar
    ReservedArray<std::uint32_t> runOffsets;   // the offset of each run's first pair
    std::vector<FarOffset> farOffsets;         // by index

    std::uint32_t Size() const { return static_cast<std::uint32_t>(codes.Size()); }
    std::uint32_t Offset(std::uint32_t index) const {
        const std::uint16_t near = nearOffsets[index];
        if (near != kFar) [[likely]]
            return runOffsets[index >> kRunShift] + near;
        return FarOffsetAt(index);
    }

    // The common case inline: a pair within its run's reach, with room for it.
    void PushBack(std::int16_t code, std::uint32_t offset) {
        const std::size_t index = codes.Size();
        const std::uint32_t distance = offset - runStart_;
        if ((index & kRunMask) != 0 && distance < kFar && index < room_) [[likely]] {
            codes.PushBackWithinCapacity(code);
            nearOffsets.PushBackWithinCapacity(static_cast<std::uint16_t>(distance));
            return;
        }
        PushBackOther(code, offset);
    }
    // Keeps the first `count` pairs.
    void Truncate(std::size_t count);
    void Reserve(std::size_t maxPairs);
    void Release();

private:
    void PushBackOther(std::int16_t code, std::uint32_t offset);
    std::uint32_t FarOffsetAt(std::uint32_t index) const;

    std::uint32_t runStart_ = 0;  // the last run's first offset
    std::size_t room_ = 0;        // pairs that fit without growing the arrays
};

struct EntityList {
    PairTable pairs;
    ReservedArray<EntityRecord> records;

    // One past the last pair of record `i`.
    std::uint32_t End(std::size_t i) const {
        return i + 1 < records.Size() ? records[i + 1].begin : pairs.Size();
    }
    void Reserve(std::size_t maxPairs) {
        pairs.Reserve(maxPairs);
        records.Reserve(maxPairs);
    }
    void Release() {
        pairs.Release();
        records.Release();
    }
};

struct LayerRecord {
    std::uint32_t name;  // text offset, or kNoText
    std::int16_t color;
    std::int16_t flags;  // group 70: 1 frozen
};

struct BlockRecord {
    std::uint32_t name;         // text offset, or kNoText
    std::uint32_t firstEntity;  // index into blockEntities.records
    std::uint32_t endEntity;
    std::uint32_t base[3] = {kNoText, kNoText, kNoText};  // its first 10, 20 and 30: the base point
};

struct DrawingStore {
    // Base of all value texts, its length, and the byte that ends a value.
    const char* text = nullptr;
    std::size_t textSize = 0;
    char terminator = '\n';

    FileMapping mapping;             // an ASCII file, mapped
    ReservedArray<char> fileBuffer;  // or the file as read
    ReservedArray<char> converted;   // value texts of a binary file

    EntityList entities;       // the ENTITIES section
    EntityList blockEntities;  // every block's entities, block after block
    EntityList viewRecords;    // the VPORT and VIEW table records
    // The ACDSRECORDs of the ACDSDATA section (R2013 on keeps the ACIS data
    // of solids there), stored as entities are; read only when asked for.
    EntityList dataRecords;
    std::vector<LayerRecord> layers;
    std::vector<BlockRecord> blocks;
    std::uint32_t version = kNoText;  // $ACADVER
    bool binary = false;

    std::string_view TextAt(std::uint32_t offset) const {
        if (offset == kNoText) return {};
        const char* begin = text + offset;
        const char* end = ShortValueEnd(begin, textSize - offset);
        if (end == nullptr) {
            const void* stop = std::memchr(begin, terminator, textSize - offset);
            end = stop ? static_cast<const char*>(stop) : text + textSize;
        }
        while (end > begin && IsBlank(end[-1])) --end;
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    // The value at `offset` with the blanks the tokenizers pass over at its
    // start and TextAt trims from its end: the whole value line, but its CR.
    std::string_view UntrimmedTextAt(std::uint32_t offset) const {
        if (offset == kNoText) return {};
        std::size_t begin = offset;
        while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
        const void* stop = std::memchr(text + offset, terminator, textSize - offset);
        const char* end = stop ? static_cast<const char*>(stop) : text + textSize;
        if (end > text + offset && end[-1] == '\r' && terminator == '\n') --end;
        return {text + begin, static_cast<std::size_t>(end - (text + begin))};
    }

    // The value at `offset` when it is an optional minus and one to seven
    // digits, read without finding its end first; false, `value` untouched,
    // for any other value (which may still be a whole number), and for the
    // last few bytes of the text.
    bool PlainWholeAt(std::uint32_t offset, std::int32_t& value) const {
        if (std::size_t{offset} + 16 > textSize) return false;  // kNoText too
        std::int32_t read;
        const char* const end = LeadingPlainWhole(text + offset, read);
        if (!IsValueEnd(end)) return false;
        value = read;
        return true;
    }

    // Whether a value read up to `end` (null when it was not) ends there,
    // or after a CR there when lines end in CR LF.
    bool IsValueEnd(const char* end) const {
        return end != nullptr && (*end == terminator || (*end == '\r' && end[1] == terminator));
    }

    // The value at `offset` as PlainDecimalValue reads it, read where it
    // stands; false for any other value (which may still be a number, and
    // even a plain decimal), and for the last few bytes of the text.
    bool PlainDecimalAt(std::uint32_t offset, double& value, int& places) const {
        if (std::size_t{offset} + 24 > textSize) return false;  // kNoText too
        double read;
        int decimals;
        const char* const end = LeadingPlainDecimal(text + offset, read, decimals);
        if (!IsValueEnd(end)) return false;
        value = read;
        places = decimals;
        return true;
    }

    // Whether TextAt(offset) == word: told where the value stands when it
    // ends right after the word's bytes (or after a CR there).
    bool TextIs(std::uint32_t offset, std::string_view word) const {
        if (offset != kNoText && std::size_t{offset} + word.size() + 2 <= textSize) {
            const char* const p = text + offset;
            if (std::memcmp(p, word.data(), word.size()) != 0) return false;
            if (IsValueEnd(p + word.size())) return true;
        }
        return TextAt(offset) == word;
    }

    // Most values are numbers and names of a few bytes: their terminator is
    // found in one 16-byte compare, which costs less than a call. Null when
    // it is not within the first 16 bytes or fewer than 16 are left.
    const char* ShortValueEnd(const char* begin, std::size_t left) const {
#if defined(__SSE2__)
        if (left < 16) return nullptr;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
        const auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(terminator))));
        return mask != 0 ? begin + std::countr_zero(mask) : nullptr;
#else
        (void)begin;
        (void)left;
        return nullptr;
#endif
    }

    void Clear() {
        text = nullptr;
        textSize = 0;
        terminator = '\n';
        mapping.Release();
        fileBuffer.Release();
        converted.Release();
        entities.Release();
        blockEntities.Release();
        viewRecords.Release();
        dataRecords.Release();
        layers.clear();
        blocks.clear();
        version = kNoText;
        binary = false;
    }
};

}  // namespace vantorel::detail
