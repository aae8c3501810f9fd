/*
 * Checks whether a custom header declares a name as a texture or pigment, testing each occurrence
 * of the name against fixed-width text windows on either side.
 */
#include "translate/names/HeaderTexture.h"

#include <algorithm>

#include "translate/names/PovNames.h"

namespace vantorel {
namespace {

// A name found inside a longer identifier (WALL in WALL2) declares nothing.
bool StandsAlone(std::string_view header, std::size_t at, std::size_t length) {
    if (at > 0 && IsPovIdentifierChar(header[at - 1])) return false;
    const std::size_t end = at + length;
    return end >= header.size() || !IsPovIdentifierChar(header[end]);
}

}  // namespace

bool FindHeaderTexture(std::string_view Header, std::string& Name) {
    std::size_t start = FindFoldedCase(Header, Name);
    while (start != std::string_view::npos) {
        // Clamped near the start: for "#declare WALL = texture", start 9 gives the window
        // "#declare WA".
        const std::size_t beforeAt = start > 11 ? start - 11 : 0;
        const std::string_view before = Header.substr(beforeAt, 11);
        const std::string_view after =
            Header.substr(std::min(Header.size(), start + Name.size()), 12);
        if (StandsAlone(Header, start, Name.size()) &&
            before.find("#declare") != std::string_view::npos &&
            (after.find("pigment") != std::string_view::npos ||
             after.find("texture") != std::string_view::npos)) {
            // The first hit may differ in letter case, so Name takes the header's spelling.
            Name.assign(Header.substr(start, Name.size()));
            return true;
        }
        // Later hits are sought in Name's exact case, from one past the last.
        start = Header.find(Name, start + 1);
    }
    return false;
}

}  // namespace vantorel
