/*
 * Gathers, for each identifier a scene touches, our own declarations, the first outside provider
 * and the first use, then checks them against each other. Entries are created on first mention by
 * At, which also records that order, so Problems and MaterialsLeftToHeader list names in the order
 * they first came up. Declare, Provide and Use may be called in any order; both reports read only
 * the finished state. DeclaredInPovText and PathMacroIdentifiers name identifiers that text
 * outside our files declares.
 */
#include "translate/names/SceneIdentifiers.h"

#include "translate/names/PovNames.h"

namespace vantorel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Any has no noun of its own and reads as "identifier" in problem lines.
const char* KindName(SceneIdentifiers::Kind kind) {
    switch (kind) {
        case SceneIdentifiers::Kind::Texture: return "texture";
        case SceneIdentifiers::Kind::Material: return "material";
        case SceneIdentifiers::Kind::Object: return "object";
        case SceneIdentifiers::Kind::Any: break;
    }
    return "identifier";
}

}  // namespace

std::unordered_map<std::string, std::string> DeclaredInPovText(std::string_view Text) {
    // The loaded header holds its lines joined without line ends, so a line
    // comment cannot be told from what follows it: every directive counts,
    // and a name declared only inside a comment is taken as declared.
    std::unordered_map<std::string, std::string> names;
    // Gives an empty view when `at` is past the end or on a byte that cannot stand in an
    // identifier, such as "=" or "<".
    auto word = [&Text](std::size_t at) {
        std::size_t end = at;
        while (end < Text.size() && IsPovIdentifierChar(Text[end])) ++end;
        return Text.substr(at, end - at);
    };
    auto skipBlanks = [&Text](std::size_t at) {
        while (at < Text.size() && IsBlank(Text[at])) ++at;
        return at;
    };
    // Blanks between "#" and the directive are allowed, since skipBlanks runs first. The search
    // goes on from at + 1, so a "#" inside a directive already looked at is still examined.
    for (std::size_t at = Text.find('#'); at != std::string_view::npos;
         at = Text.find('#', at + 1)) {
        const std::size_t directiveAt = skipBlanks(at + 1);
        const std::string_view directive = word(directiveAt);
        if (directive != "declare" && directive != "macro") continue;
        const std::size_t nameAt = skipBlanks(directiveAt + directive.size());
        const std::string_view name = word(nameAt);
        // A directive with no name after it, such as "#declare =", adds no entry.
        if (name.empty()) continue;
        // operator[] makes the entry on first sight; a later directive for the same name
        // overwrites it, so the last declaration's kind is kept.
        std::string& what = names[std::string(name)];
        if (directive == "macro") {
            what = "macro";
            continue;
        }
        // The kind is the word after "=": texture, material, union, ...
        std::size_t valueAt = skipBlanks(nameAt + name.size());
        // The "=" is optional. "#declare Red = texture {" gives "texture", and "#declare V =
        // <1,2,3>" gives an empty kind because "<" starts no word.
        if (valueAt < Text.size() && Text[valueAt] == '=') valueAt = skipBlanks(valueAt + 1);
        what = word(valueAt);
    }
    return names;
}

const std::vector<std::string_view>& PathMacroIdentifiers() {
    // ReadPathMacro.inc's include guard and its macro.
    static const std::vector<std::string_view> kNames = {"ReadPathMacro_Inc", "ReadPath"};
    return kNames;
}

// try_emplace builds a default Entry only once, and only then is the id added to order_, so a name
// keeps its first position.
SceneIdentifiers::Entry& SceneIdentifiers::At(std::string_view id) {
    auto [found, fresh] = entries_.try_emplace(std::string(id));
    if (fresh) order_.emplace_back(id);
    return found->second;
}

// Every call appends, so two calls for one id count as a duplicate. An id that is no valid
// identifier or is longer than kMaxPovIdentifier is marked invalid.
void SceneIdentifiers::Declare(std::string_view Id, Kind What, std::string_view By) {
    Entry& entry = At(Id);
    entry.declared.emplace_back(What, By);
    if (!IsValidPovIdentifier(Id) || Id.size() > kMaxPovIdentifier) entry.invalid = true;
}

// Only the first provider is kept, so outside text that declares a name several times never counts
// as a duplicate by itself.
void SceneIdentifiers::Provide(std::string_view Id, std::string_view By) {
    Entry& entry = At(Id);
    if (entry.providedBy.empty()) entry.providedBy = By;
}

// Only the first use is recorded; a later use as another kind is ignored, so kind mismatches are
// judged against the first use.
void SceneIdentifiers::Use(std::string_view Id, Kind What, std::string_view By,
                           std::string_view Name) {
    Entry& entry = At(Id);
    if (entry.isUsed) return;
    entry.isUsed = true;
    entry.used = What;
    entry.usedBy.assign(By);
    entry.usedBy += Name;
}

// Example: Declare(id, Texture, "layer Glass_Blue") and Use(id, Material, "layer ", "Glass_Blue")
// match, because usedBy is By and Name joined.
bool SceneIdentifiers::LeftToHeader(const Entry& entry) {
    return entry.isUsed && entry.used == Kind::Material && entry.declared.size() == 1 &&
           entry.declared[0].first == Kind::Texture && entry.declared[0].second == entry.usedBy;
}

std::vector<std::string> SceneIdentifiers::MaterialsLeftToHeader() const {
    std::vector<std::string> layers;
    for (const std::string& id : order_) {
        const Entry& entry = entries_.at(id);
        if (LeftToHeader(entry) && entry.providedBy.empty() && !entry.invalid)
            layers.push_back(entry.usedBy);
    }
    return layers;
}

std::vector<std::string> SceneIdentifiers::Problems() const {
    std::vector<std::string> problems;
    for (const std::string& id : order_) {
        const Entry& entry = entries_.at(id);
        // Only Declare sets invalid, and it adds to declared first, so declared[0] exists here.
        if (entry.invalid)
            problems.push_back(id + " is no identifier POV-Ray reads (" + entry.declared[0].second +
                               ")");
        // The bool counts as 1 when an outside provider exists: two of our declarations plus a
        // provider give 3.
        const std::size_t declarations = entry.declared.size() + !entry.providedBy.empty();
        // The header's material comes after our texture and replaces it.
        if (LeftToHeader(entry)) continue;
        if (declarations > 1) {
            std::string line = id + " is declared more than once (";
            for (std::size_t k = 0; k < entry.declared.size(); ++k)
                line += (k ? ", " : "") + entry.declared[k].second;
            if (!entry.providedBy.empty()) line += ", " + entry.providedBy;
            problems.push_back(line + ")");
        }
        // A name nobody uses can only be reported as invalid or duplicated.
        if (!entry.isUsed) continue;
        if (declarations == 0) {
            problems.push_back(std::string(KindName(entry.used)) + " " + id + " is named (" +
                               entry.usedBy + ") but nothing declares it");
        } else if (entry.providedBy.empty() && entry.used != Kind::Any &&
                   entry.declared.back().first != entry.used) {
            problems.push_back(std::string(KindName(entry.used)) + " " + id + " is named (" +
                               entry.usedBy + ") but declared as " +
                               (entry.declared.back().first == Kind::Object ? "an " : "a ") +
                               KindName(entry.declared.back().first) + " (" +
                               entry.declared.back().second + ")");
        }
    }
    return problems;
}

}  // namespace vantorel
