#pragma once
// How a read drawing is held. One text buffer holds every value: for an ASCII
// file it is the file itself, for a binary file the values turned into text.
// A pair is a group code and the offset of its value in that buffer; the
// value runs to the next terminator byte, less trailing blanks, so a pair
// costs six bytes. Codes and offsets sit in separate arrays so that a search
// for a code reads two bytes a pair.
//
// The ENTITIES chain and the blocks' entities each keep their pairs in a
// table of their own, so the pairs of one list lie end to end and an entity
// ends where the next one begins: an entity costs eight bytes.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "reader/ReservedArray.h"

namespace vantorel::detail {

inline constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

struct EntityRecord {
    std::uint32_t begin;  // index of its group 0 pair
    std::uint32_t ext;    // index of its first 1001 pair; its end when it has none
};

struct PairTable {
    ReservedArray<std::int16_t> codes;
    ReservedArray<std::uint32_t> offsets;
};

struct EntityList {
    PairTable pairs;
    ReservedArray<EntityRecord> records;

    // One past the last pair of record `i`.
    std::uint32_t End(std::size_t i) const {
        return i + 1 < records.Size() ? records[i + 1].begin
                                      : static_cast<std::uint32_t>(pairs.codes.Size());
    }
    void Reserve(std::size_t maxPairs) {
        pairs.codes.Reserve(maxPairs);
        pairs.offsets.Reserve(maxPairs);
        records.Reserve(maxPairs);
    }
    void Release() {
        pairs.codes.Release();
        pairs.offsets.Release();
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
};

struct DrawingStore {
    // Base of all value texts, its length, and the byte that ends a value.
    const char* text = nullptr;
    std::size_t textSize = 0;
    char terminator = '\n';

    ReservedArray<char> fileBuffer;  // the file as read
    ReservedArray<char> converted;   // value texts of a binary file

    EntityList entities;       // the ENTITIES section
    EntityList blockEntities;  // every block's entities, block after block
    std::vector<LayerRecord> layers;
    std::vector<BlockRecord> blocks;
    std::uint32_t version = kNoText;  // $ACADVER
    bool binary = false;

    std::string_view TextAt(std::uint32_t offset) const {
        if (offset == kNoText) return {};
        const char* begin = text + offset;
        const void* stop = std::memchr(begin, terminator, textSize - offset);
        const char* end = stop ? static_cast<const char*>(stop) : text + textSize;
        while (end > begin && IsBlank(end[-1])) --end;
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    void Clear() {
        text = nullptr;
        textSize = 0;
        terminator = '\n';
        fileBuffer.Release();
        converted.Release();
        entities.Release();
        blockEntities.Release();
        layers.clear();
        blocks.clear();
        version = kNoText;
        binary = false;
    }
};

}  // namespace vantorel::detail
