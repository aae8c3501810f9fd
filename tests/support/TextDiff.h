#pragma once
// Entity texts and files hold carriage returns that a failing comparison
// would print invisibly; this makes them show.

#include <string>
#include <string_view>

namespace vantorel::test {

inline std::string Visible(std::string_view text) {
    std::string shown;
    for (char c : text) {
        if (c == '\r') {
            shown += "\\r";
        } else if (c == '\n') {
            shown += "\\n\n";
        } else {
            shown += c;
        }
    }
    return shown;
}

}  // namespace vantorel::test
