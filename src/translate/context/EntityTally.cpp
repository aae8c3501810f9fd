/*
 * Counts entities per type and in total, then builds the two summary lines from the map, so types
 * come in alphabetical order. last_ and lastType_ keep the previous type's entry, so a run of one
 * type skips the lookup.
 */
#include "translate/context/EntityTally.h"

namespace vantorel {

void EntityTally::Count(std::string_view Type, bool Converted) {
    if (Type == "VERTEX" || Type == "SEQEND") return;
    // Map nodes never move, so these pointers stay valid as new types are added.
    if (!last_ || *lastType_ != Type) {
        auto found = byType_.find(Type);
        if (found == byType_.end()) found = byType_.emplace(std::string(Type), Counts{}).first;
        lastType_ = &found->first;
        last_ = &found->second;
    }
    if (Converted) {
        ++last_->converted;
        ++converted_;
    } else {
        ++last_->leftOut;
        ++leftOut_;
    }
}

namespace {

template <class Pick>
std::string Line(const char* title, std::size_t total, const auto& byType, Pick pick) {
    std::string line = std::string(title) + ": " + std::to_string(total);
    // No parentheses then, as in "Left out: 0".
    if (total == 0) return line;
    const char* separator = " (";
    for (const auto& [type, counts] : byType) {
        const std::size_t n = pick(counts);
        // A nonzero total means at least one type has a nonzero count, so the parenthesis opened
        // here always gets its close.
        if (n == 0) continue;
        // A type the drawing leaves empty still needs a name on the line.
        line +=
            separator + (type.empty() ? std::string("(no type)") : type) + " " + std::to_string(n);
        separator = ", ";
    }
    return line + ")";
}

}  // namespace

std::vector<EntityTally::TypeCounts> EntityTally::Types() const {
    std::vector<TypeCounts> types;
    for (const auto& [type, counts] : byType_)
        types.push_back(TypeCounts{type, counts.converted, counts.leftOut});
    return types;
}

std::string EntityTally::ConvertedLine() const {
    return Line("Converted", converted_, byType_, [](const Counts& c) { return c.converted; });
}

std::string EntityTally::LeftOutLine() const {
    return Line("Left out", leftOut_, byType_, [](const Counts& c) { return c.leftOut; });
}

}  // namespace vantorel
