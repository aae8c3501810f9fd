#include "solids/AcisDecode.h"

#include <new>

#include "reader/FindGroup.h"
#include "solids/AcisBuild.h"
#include "solids/AcisFields.h"
#include "solids/AcisRecords.h"

namespace vantorel::solids {

namespace {

// Token lists larger than this are not kept for the next body.
constexpr std::size_t kKeptTokens = std::size_t{1} << 18;

}  // namespace

AcisBodies DecodeAcis(std::string_view Data) {
    AcisBodies result;
    // The token lists of one body are kept for the next: a drawing holds
    // many bodies, and lists made afresh for each cost more in fresh pages
    // than the decoding itself.
    thread_local AcisFile file;
    struct Trim {
        ~Trim() {
            if (file.tokens.capacity() > kKeptTokens) file = AcisFile{};
        }
    } trim;
    try {
        const bool read = LooksLikeSab(Data) ? ReadSab(Data, file, result.failure)
                                             : ReadSat(Data, file, result.failure);
        result.version = file.version;
        if (!read) return result;
        result.bodies = BuildBodies(file);
    } catch (const AcisError& error) {
        result.bodies.clear();
        result.failure = error.reason;
    } catch (const std::bad_alloc&) {
        result.bodies.clear();
        result.failure = "there is not enough memory for the body";
    }
    return result;
}

namespace {

// The text as SAT wrote it: "^ " stood for "^", every other character but
// the blank for 159 minus its code. Data written plainly (it begins with its
// version number) is taken as it is.
// A "^" that ends one group and the blank that begins the next are one "^"
// cut in two: `caret` carries it over.
void AppendPlain(std::string& out, std::string_view value, bool mangled, bool& caret) {
    std::size_t k = 0;
    if (caret && !value.empty() && value[0] == ' ') k = 1;
    caret = false;
    for (; k < value.size(); ++k) {
        char c = value[k];
        if (c == '^' && k + 1 == value.size()) caret = true;
        if (c == '^' && k + 1 < value.size() && value[k + 1] == ' ') ++k;
        if (mangled && c != ' ') c = static_cast<char>(159 - static_cast<unsigned char>(c));
        out += c;
    }
}

}  // namespace

std::string GatherSatText(const DxfGroup& First) {
    std::string text;
    bool mangled = false;
    bool any = false;
    bool caret = false;
    for (DxfGroup group = First; group; group = group.NextGroup()) {
        const std::int16_t code = group.Code();
        if (code != 1 && code != 3) continue;
        // A line cut into groups may be cut at a blank, which is data here.
        const std::string_view value = group.UntrimmedValue();
        if (!any) {
            const std::size_t start = value.find_first_not_of(' ');
            mangled = start != std::string_view::npos && !(value[start] >= '0' && value[start] <= '9');
            any = true;
        } else if (code == 1) {
            text += '\n';
            caret = false;
        }
        AppendPlain(text, value, mangled, caret);
    }
    return text;
}

AcisBodies DecodeEntityAcis(const DxfDocument& Document, const DxfGroup& First) {
    const std::string text = GatherSatText(First);
    // From R2013 on, the entity's own groups hold no ACIS text.
    if (text.find_first_not_of(" \n") != std::string::npos) return DecodeAcis(text);
    std::int32_t position = 0;
    const std::string_view handle = FindGroup(First, 5, 0, position);
    const std::string bytes = handle.empty() ? std::string() : Document.AcisData(handle);
    if (!bytes.empty()) return DecodeAcis(bytes);
    AcisBodies none;
    none.failure = "the entity holds no ACIS data";
    return none;
}

}  // namespace vantorel::solids
