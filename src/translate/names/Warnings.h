#pragma once
// What a conversion has to tell the user besides its status texts: entities
// that produced no text because their data could not be used, blocks that
// got no file, names that met in one identifier, files the scene includes
// that are not there. Each reason is kept once with its count and the first
// few examples (handles, names), so thousands of skipped polylines stay one
// readable line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct WarningGroup {
    std::string reason;
    bool skippedEntities = false;  // the examples are entity handles
    bool allExamples = false;      // every example is kept, not only the first few
    std::size_t count = 0;
    std::vector<std::string> examples;  // at most kMaxExamples, unless allExamples
};

class ConversionWarnings {
public:
    static constexpr std::size_t kMaxExamples = 10;

    // An entity that produced no text; `handle` is its group 5, maybe empty.
    void Skip(std::string_view reason, std::string_view handle);
    // An entity left out on purpose (a CAD program would not show it
    // either): listed like a skipped one, but its data was fine, so it is
    // not counted in SkippedEntities().
    void Omit(std::string_view reason, std::string_view handle);
    // Anything else worth saying; `example` names what it concerns, and
    // `count` how many things it stands for.
    void Warn(std::string_view reason, std::string_view example, std::size_t count = 1);
    // The same, for what the user must be able to look up case by case
    // (an identifier that was renamed): every example is kept.
    void WarnEach(std::string_view reason, std::string_view example);

    // How many times Skip and Omit were called, and the reason of the
    // last call: what became of the entity being translated can be told by
    // comparing the count before and after it.
    std::size_t EntityNotes() const { return entityNotes_; }
    std::string_view LastEntityReason() const {
        return entityNotes_ ? std::string_view(groups_[lastEntity_].reason) : std::string_view();
    }

    const std::vector<WarningGroup>& Groups() const { return groups_; }
    std::size_t SkippedEntities() const { return skipped_; }
    bool Empty() const { return groups_.empty(); }
    // One line a reason: "reason: 12 (first: 1A, 2B, ...)".
    std::vector<std::string> Lines() const;

private:
    WarningGroup& Group(std::string_view reason, bool skipped);
    std::vector<WarningGroup> groups_;
    std::size_t skipped_ = 0;
    std::size_t entityNotes_ = 0, lastEntity_ = 0;
};

}  // namespace vantorel
