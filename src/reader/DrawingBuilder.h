#pragma once
// Sorts the pairs of a DXF file into the store as the tokenizer produces them:
// the LAYER table into layer records, BLOCK ... ENDBLK into blocks, the
// ENTITIES section into the entity chain, the records of the VPORT and VIEW
// tables into a chain of their own, the ACDSRECORDs of the ACDSDATA section
// into a list of their own. Only the pairs of entities and of those records
// are kept; the HEADER (but its $ACADVER), CLASSES, OBJECTS and other tables
// are passed over.
//
// A value source V offers:
//   std::string_view Text() const;       its text, for the structural words
//   std::uint32_t Store() const;         puts its text in the store; the offset
//   std::optional<std::int16_t> Int16() const;

#include <cstdint>
#include <optional>
#include <string_view>

#include "reader/DrawingStore.h"

namespace vantorel::detail {

class DrawingBuilder {
public:
    enum class Step { kGoOn, kEndOfFile, kNotDxf };

    explicit DrawingBuilder(DrawingStore& store) : store_(store) {}

    template <class V>
    Step OnPair(std::int16_t code, const V& value) {
        if (record_ == Record::kEntity && code != 0) {
            StorePair(code, value.Store());
            return Step::kGoOn;
        }
        if (!started_) {
            // Comments may come first; then a DXF file opens a section.
            if (code == 999) return Step::kGoOn;
            if (code != 0 || value.Text() != "SECTION") return Step::kNotDxf;
            started_ = true;
        }
        if (code == 0) return OnRecord(value);
        OnOtherPair(code, value);
        return Step::kGoOn;
    }

    // Whether any pair opened the drawing.
    bool Started() const { return started_; }

    // The file ended cleanly at its EOF marker.
    void Finish();
    // The read stopped inside the file: the record being read is not whole.
    void Abort();

private:
    enum class Section { kNone, kHeader, kTables, kBlocks, kEntities, kData, kOther };
    enum class Record { kNone, kEntity, kLayer, kBlock, kOther };

    template <class V>
    Step OnRecord(const V& value) {
        CloseEntity();
        std::string_view word = value.Text();
        if (word == "EOF") return Step::kEndOfFile;
        record_ = Record::kOther;
        if (word == "SECTION") {
            CloseBlock();
            section_ = Section::kNone;
            awaitSectionName_ = true;
        } else if (word == "ENDSEC") {
            CloseBlock();
            section_ = Section::kNone;
        } else if (section_ == Section::kEntities) {
            OpenEntity(store_.entities, value.Store());
        } else if (section_ == Section::kBlocks) {
            OnBlocksRecord(word, value);
        } else if (section_ == Section::kTables) {
            OnTablesRecord(word, value);
        } else if (section_ == Section::kData && word == "ACDSRECORD") {
            OpenEntity(store_.dataRecords, value.Store());
        }
        return Step::kGoOn;
    }

    template <class V>
    void OnBlocksRecord(std::string_view word, const V& value) {
        if (word == "BLOCK") {
            CloseBlock();
            auto first = static_cast<std::uint32_t>(store_.blockEntities.records.Size());
            store_.blocks.push_back({kNoText, first, first});
            blockOpen_ = true;
            named_ = false;
            record_ = Record::kBlock;
        } else if (word == "ENDBLK") {
            CloseBlock();
        } else if (blockOpen_) {
            OpenEntity(store_.blockEntities, value.Store());
        }
    }

    template <class V>
    void OnTablesRecord(std::string_view word, const V& value) {
        if (word == "TABLE") {
            awaitTableName_ = true;
            layerTable_ = viewTable_ = false;
        } else if (word == "ENDTAB") {
            layerTable_ = viewTable_ = false;
        } else if (viewTable_ && (word == "VPORT" || word == "VIEW")) {
            // Kept whole, like an entity: a view is read through its pairs.
            OpenEntity(store_.viewRecords, value.Store());
        } else if (layerTable_ && word == "LAYER") {
            // A layer without a colour is drawn white.
            store_.layers.push_back({kNoText, 7, 0});
            named_ = colored_ = flagged_ = false;
            record_ = Record::kLayer;
        }
    }

    template <class V>
    void OnOtherPair(std::int16_t code, const V& value) {
        if (awaitSectionName_) {
            awaitSectionName_ = false;
            section_ = code == 2 ? SectionNamed(value.Text()) : Section::kOther;
            return;
        }
        switch (record_) {
            case Record::kLayer:
                if (code == 2 && !named_) {
                    store_.layers.back().name = value.Store();
                    named_ = true;
                } else if (code == 62 && !colored_) {
                    store_.layers.back().color = value.Int16().value_or(7);
                    colored_ = true;
                } else if (code == 70 && !flagged_) {
                    store_.layers.back().flags = value.Int16().value_or(0);
                    flagged_ = true;
                }
                break;
            case Record::kBlock:
                if (code == 2 && !named_) {
                    store_.blocks.back().name = value.Store();
                    named_ = true;
                } else if (code == 10 || code == 20 || code == 30) {
                    std::uint32_t& base = store_.blocks.back().base[code / 10 - 1];
                    if (base == kNoText) base = value.Store();
                }
                break;
            default:
                if (awaitTableName_ && code == 2) {
                    awaitTableName_ = false;
                    layerTable_ = value.Text() == "LAYER";
                    viewTable_ = value.Text() == "VPORT" || value.Text() == "VIEW";
                } else if (section_ == Section::kHeader) {
                    OnHeaderPair(code, value);
                }
                break;
        }
    }

    template <class V>
    void OnHeaderPair(std::int16_t code, const V& value) {
        if (code == 9) {
            versionNext_ = value.Text() == "$ACADVER";
        } else if (versionNext_ && code == 1) {
            store_.version = value.Store();
            versionNext_ = false;
        }
    }

    static Section SectionNamed(std::string_view name);

    void StorePair(std::int16_t code, std::uint32_t offset) {
        PairTable& pairs = target_->pairs;
        const std::uint32_t index = pairs.Size();
        pairs.PushBack(code, offset);
        if (code == 1001 && target_->records.Back().ext == kNoText)
            target_->records.Back().ext = index;
    }

    void OpenEntity(EntityList& target, std::uint32_t offset) {
        target_ = &target;
        const std::uint32_t begin = target.pairs.Size();
        target.records.PushBack({begin, kNoText});
        record_ = Record::kEntity;
        StorePair(0, offset);
    }

    void CloseEntity();
    void CloseBlock();

    DrawingStore& store_;
    EntityList* target_ = nullptr;
    Section section_ = Section::kNone;
    Record record_ = Record::kNone;
    bool started_ = false;
    bool awaitSectionName_ = false;
    bool awaitTableName_ = false;
    bool layerTable_ = false;
    bool viewTable_ = false;  // the VPORT or the VIEW table
    bool blockOpen_ = false;
    bool named_ = false;
    bool colored_ = false;
    bool flagged_ = false;
    bool versionNext_ = false;
};

}  // namespace vantorel::detail
