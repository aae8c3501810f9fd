#pragma once
// How much of a drawing made it into the scene: the entities the writers
// handed to the translator, by type, as converted (they produced text or a
// camera point) or left out. A POLYLINE's VERTEX and SEQEND entities are
// part of it and are not counted on their own.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

class EntityTally {
public:
    EntityTally() = default;
    // A copy finds its types afresh; the remembered one is the original's.
    EntityTally(const EntityTally& Other)
        : byType_(Other.byType_), converted_(Other.converted_), leftOut_(Other.leftOut_) {}
    EntityTally& operator=(const EntityTally& Other) {
        byType_ = Other.byType_;
        converted_ = Other.converted_;
        leftOut_ = Other.leftOut_;
        lastType_ = nullptr;
        last_ = nullptr;
        return *this;
    }

    void Count(std::string_view Type, bool Converted);

    std::size_t Converted() const { return converted_; }
    std::size_t LeftOut() const { return leftOut_; }
    // "Converted: 3 (3DFACE 2, INSERT 1)" and "Left out: 1 (TEXT 1)", the
    // types in alphabetical order; "Converted: 0" when there were none.
    std::string ConvertedLine() const;
    std::string LeftOutLine() const;
    // The counts by type, in the order of the lines.
    struct TypeCounts {
        std::string type;
        std::size_t converted = 0, leftOut = 0;
    };
    std::vector<TypeCounts> Types() const;

private:
    struct Counts {
        std::size_t converted = 0, leftOut = 0;
    };
    std::map<std::string, Counts, std::less<>> byType_;
    std::size_t converted_ = 0, leftOut_ = 0;
    // Drawings hold long runs of one type.
    const std::string* lastType_ = nullptr;
    Counts* last_ = nullptr;
};

}  // namespace vantorel
