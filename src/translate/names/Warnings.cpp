/*
 * Groups conversion warnings by reason and by whether they concern entities, so each group keeps
 * one count and a few examples. Lines renders one line for each group, in the order the groups
 * first appeared. Skip and Omit also count entity notes and remember which group the last one went
 * to; only Skip adds to the skipped total.
 */
#include "translate/names/Warnings.h"

namespace vantorel {

// The same reason with a different skipped flag makes a second group.
WarningGroup& ConversionWarnings::Group(std::string_view reason, bool skipped) {
    // Few distinct reasons exist, so a linear search beats a map here.
    for (WarningGroup& group : groups_)
        if (group.skippedEntities == skipped && group.reason == reason) return group;
    groups_.push_back(WarningGroup{std::string(reason), skipped, false, 0, {}});
    return groups_.back();
}

void ConversionWarnings::Skip(std::string_view reason, std::string_view handle) {
    WarningGroup& group = Group(reason, true);
    ++entityNotes_;
    // Stored as an index, not a pointer, because a later push_back in Group may move the groups.
    lastEntity_ = static_cast<std::size_t>(&group - groups_.data());
    ++group.count;
    ++skipped_;
    if (!handle.empty() && group.examples.size() < kMaxExamples)
        group.examples.emplace_back(handle);
}

void ConversionWarnings::Omit(std::string_view reason, std::string_view handle) {
    WarningGroup& group = Group(reason, true);
    ++entityNotes_;
    lastEntity_ = static_cast<std::size_t>(&group - groups_.data());
    ++group.count;
    if (!handle.empty() && group.examples.size() < kMaxExamples)
        group.examples.emplace_back(handle);
}

// `count` may be larger than 1 while at most one example is added, so the count and the number of
// examples can differ.
void ConversionWarnings::Warn(std::string_view reason, std::string_view example,
                              std::size_t count) {
    WarningGroup& group = Group(reason, false);
    group.count += count;
    if (!example.empty() && group.examples.size() < kMaxExamples)
        group.examples.emplace_back(example);
}

// No kMaxExamples cap here, so every example is listed.
void ConversionWarnings::WarnEach(std::string_view reason, std::string_view example) {
    WarningGroup& group = Group(reason, false);
    group.allExamples = true;
    ++group.count;
    group.examples.emplace_back(example);
}

std::vector<std::string> ConversionWarnings::Lines() const {
    std::vector<std::string> lines;
    for (const WarningGroup& group : groups_) {
        std::string line = group.reason + ": " + std::to_string(group.count);
        if (!group.examples.empty()) {
            line += group.skippedEntities ? " (handles: " : " (";
            for (std::size_t i = 0; i < group.examples.size(); ++i) {
                if (i) line += ", ";
                line += group.examples[i];
            }
            // Example: count 12 with 10 examples kept ends in ", ...", and so does Warn with count
            // 5 and one example.
            if (group.count > group.examples.size()) line += ", ...";
            line += ")";
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace vantorel
