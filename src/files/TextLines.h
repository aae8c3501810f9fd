#pragma once
// Text files read as the settings and header files are: bytes as they are,
// split into lines at LF, CR LF or a lone CR, the line ends dropped.

#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// Whether Path (UTF-8) names an existing file, not a folder.
bool IsFile(const std::string& Path);

// The lines of the file; none when it cannot be opened or read. A last line
// without a line end counts; a file ending in a line end has no empty line
// after it.
std::optional<std::vector<std::string>> ReadLines(const std::string& Path);

}  // namespace vantorel
