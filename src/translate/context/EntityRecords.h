#pragma once
// What became of each entity a conversion handed to the translator, for
// the report a user reads instead of the warnings: its handle, type, layer
// and block, and either what it was converted as or why it was left out.
// Kept only when asked for; the texts repeat a great deal (types, layers,
// reasons), so each is stored once and records hold its number.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

struct EntityRecord {
    static constexpr std::uint32_t kModelSpace = UINT32_MAX;
    std::string handle;  // group 5, maybe empty
    std::uint32_t type = 0, layer = 0;
    std::uint32_t block = kModelSpace;  // the block's name, or kModelSpace
    bool converted = false;
    std::uint32_t what = 0;  // converted: the statement it became; left out: why
};

class EntityRecords {
public:
    // A VERTEX or SEQEND is part of its POLYLINE and gets no record of its
    // own, as in the tally.
    void Add(std::string_view Handle, std::string_view Type, std::string_view Layer,
             std::string_view Block, bool InBlock, bool Converted, std::string_view What);

    const std::vector<EntityRecord>& All() const { return records_; }
    std::string_view Text(std::uint32_t At) const { return *texts_[At]; }

private:
    std::uint32_t Intern(std::string_view Text);
    std::vector<EntityRecord> records_;
    std::map<std::string, std::uint32_t, std::less<>> index_;
    std::vector<const std::string*> texts_;  // keys of index_, by number
};

}  // namespace vantorel
