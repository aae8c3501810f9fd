#pragma once
// The drawing reader: reads an ASCII or binary DXF file into read-only chains
// of layers, blocks, entities and group pairs. Every chain is singly linked;
// a record that is none tests false, and the successor of the last record of
// a chain is none. Records are small handles into the document and stay valid
// as long as the document lives and is not read again.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reader/DrawingStore.h"
#include "reader/ReadCode.h"
#include "reader/Scanners.h"

namespace vantorel {

// What a return code means, in a few words.
std::string_view ReadCodeMeaning(std::int16_t code);

class DxfGroup {
public:
    DxfGroup() = default;
    explicit operator bool() const { return store_ != nullptr; }

    std::int16_t Code() const { return pairs_->codes[at_]; }
    std::string_view Value() const { return store_->TextAt(pairs_->Offset(at_)); }
    // The value with the blanks around it that Value() leaves out, for the
    // texts whose blanks are data (ACIS text continued over several groups).
    std::string_view UntrimmedValue() const {
        return store_->UntrimmedTextAt(pairs_->Offset(at_));
    }
    // The value when it is a plain whole number of a few digits, read where
    // it stands: what PlainWholeValue(Value()) gives, but false may also
    // mean that the value is to be read through Value().
    bool PlainWhole(std::int32_t& value) const {
        return store_->PlainWholeAt(pairs_->Offset(at_), value);
    }
    // The value when it is a plain decimal of a few digits, read where it
    // stands: what PlainDecimalValue(Value()) gives, but false may also mean
    // that the value is to be read through Value().
    bool PlainDecimal(double& value, int& places) const {
        return store_->PlainDecimalAt(pairs_->Offset(at_), value, places);
    }
    // Whether Value() == word, mostly told by comparing where the value stands.
    bool ValueIs(std::string_view word) const {
        return store_->TextIs(pairs_->Offset(at_), word);
    }
    DxfGroup NextGroup() const {
        return at_ + 1 < end_ ? DxfGroup(store_, pairs_, at_ + 1, end_) : DxfGroup();
    }
    // Pairs by their place, for loops over the pairs of many records: this
    // one and those after it in its chain are Ahead(0) to Ahead(Remaining() - 1).
    std::uint32_t Remaining() const { return end_ - at_; }
    const std::int16_t* Codes() const { return pairs_->codes.Data() + at_; }  // Remaining() of them
    DxfGroup Ahead(std::uint32_t k) const { return DxfGroup(store_, pairs_, at_ + k, end_); }

private:
    friend class DxfEntity;
    friend std::string_view FindGroup(const DxfGroup&, std::int16_t, std::int32_t, std::int32_t&);
    DxfGroup(const detail::DrawingStore* store, const detail::PairTable* pairs, std::uint32_t at,
             std::uint32_t end)
        : store_(store), pairs_(pairs), at_(at), end_(end) {}

    const detail::DrawingStore* store_ = nullptr;
    const detail::PairTable* pairs_ = nullptr;
    std::uint32_t at_ = 0;
    std::uint32_t end_ = 0;
};

class DxfEntity {
public:
    DxfEntity() = default;
    explicit operator bool() const { return list_ != nullptr; }

    // Begins with the group 0 pair that names the entity type.
    DxfGroup FirstGroup() const {
        const detail::EntityRecord& record = list_->records[at_];
        return DxfGroup(store_, &list_->pairs, record.begin, record.ext);
    }
    // From the first 1001 pair to the end of the entity; none without one.
    DxfGroup FirstExtDataGroup() const {
        const std::uint32_t ext = list_->records[at_].ext, end = list_->End(at_);
        return ext < end ? DxfGroup(store_, &list_->pairs, ext, end) : DxfGroup();
    }
    DxfEntity NextEntity() const {
        return at_ + 1 < end_ ? DxfEntity(store_, list_, at_ + 1, end_) : DxfEntity();
    }

private:
    friend class DxfDocument;
    friend class DxfBlock;
    // The records from `at` up to `end` of `list` form the chain.
    DxfEntity(const detail::DrawingStore* store, const detail::EntityList* list, std::uint32_t at,
              std::uint32_t end)
        : store_(store), list_(list), at_(at), end_(end) {}

    const detail::DrawingStore* store_ = nullptr;
    const detail::EntityList* list_ = nullptr;
    std::uint32_t at_ = 0;
    std::uint32_t end_ = 0;
};

class DxfLayer {
public:
    DxfLayer() = default;
    explicit operator bool() const { return store_ != nullptr; }

    std::string_view Name() const { return store_->TextAt(Record().name); }
    // Negative when the layer is off.
    std::int16_t Color() const { return Record().color; }
    // Group 70: bit 1 set when the layer is frozen.
    std::int16_t Flags() const { return Record().flags; }
    DxfLayer NextLayer() const {
        return at_ + 1 < store_->layers.size() ? DxfLayer(store_, at_ + 1) : DxfLayer();
    }

private:
    friend class DxfDocument;
    DxfLayer(const detail::DrawingStore* store, std::size_t at) : store_(store), at_(at) {}
    const detail::LayerRecord& Record() const { return store_->layers[at_]; }

    const detail::DrawingStore* store_ = nullptr;
    std::size_t at_ = 0;
};

class DxfBlock {
public:
    DxfBlock() = default;
    explicit operator bool() const { return store_ != nullptr; }

    std::string_view Name() const { return store_->TextAt(Record().name); }
    // The BLOCK record's base point: its group 10, 20 or 30 for Axis 0, 1
    // or 2; empty when the record has none.
    std::string_view BasePoint(int Axis) const { return store_->TextAt(Record().base[Axis]); }
    DxfEntity FirstEntity() const {
        const detail::BlockRecord& block = Record();
        if (block.firstEntity == block.endEntity) return {};
        return DxfEntity(store_, &store_->blockEntities, block.firstEntity, block.endEntity);
    }
    DxfBlock NextBlock() const {
        return at_ + 1 < store_->blocks.size() ? DxfBlock(store_, at_ + 1) : DxfBlock();
    }

private:
    friend class DxfDocument;
    DxfBlock(const detail::DrawingStore* store, std::size_t at) : store_(store), at_(at) {}
    const detail::BlockRecord& Record() const { return store_->blocks[at_]; }

    const detail::DrawingStore* store_ = nullptr;
    std::size_t at_ = 0;
};

class DxfDocument {
public:
    DxfDocument();
    ~DxfDocument();
    DxfDocument(const DxfDocument&) = delete;
    DxfDocument& operator=(const DxfDocument&) = delete;

    // Reads the file at Path; returns one of the ReadCode values. A damaged or
    // cut-short file keeps every whole record read before the damage.
    std::int16_t ReadFile(const std::string& Path);
    // The same for a drawing already in memory (tests, the fuzzer).
    std::int16_t ReadBytes(std::string_view Bytes);

    // Records in the ENTITIES chain.
    std::int32_t EntityCount() const;
    DxfLayer FirstLayer() const;
    DxfBlock FirstBlock() const;
    DxfEntity FirstEntity() const;
    // The records of the VPORT and VIEW tables in file order, each a chain
    // of pairs that begins with its group 0 (VPORT or VIEW).
    DxfEntity FirstViewRecord() const;

    // Raised during a read with Percent from 0 to 100, on the reading thread,
    // once for each new value; ends at 100 when the file was read whole.
    std::function<void(std::int16_t Percent)> MadeProgress;

    // Why the last read did not return kReadOk, naming the line (ASCII) or
    // byte offset (binary) where it stopped; empty after a clean read.
    const std::string& ReadMessage() const { return message_; }
    // The $ACADVER header value, empty when the file has none.
    std::string_view Version() const;
    bool IsBinary() const { return store_->binary; }

    // The ACIS bytes (SAB) that the ACDSDATA section keeps for the entity
    // whose handle (group 5) is Handle, turned from their hexadecimal
    // chunks on each call; empty when the section keeps none for it, or
    // they are not hexadecimal. The first call indexes the section.
    std::string AcisData(std::string_view Handle) const;

private:
    std::int16_t ReadMapped(detail::DrawingFile& file, const std::string& Path);
    std::int16_t ReadCopy(detail::DrawingFile& file, const std::string& Path, bool quiet = false);
    detail::ScanResult Scan(const char* data, std::size_t size, detail::ProgressReporter& progress,
                            std::size_t progressBase);
    std::int16_t Fail(std::string message);
    std::int16_t Finish(std::int16_t code, std::string message);

    std::unique_ptr<detail::DrawingStore> store_;
    std::string message_;
    // Handle -> position in the store's dataRecords, for AcisData.
    mutable std::unordered_map<std::string_view, std::uint32_t> acisRecords_;
    mutable bool acisIndexed_ = false;
};

}  // namespace vantorel
