#include "writers/CustomHeader.h"

#include <optional>
#include <vector>

#include "files/ShellPaths.h"
#include "files/TextLines.h"
#include "writers/PovraySettings.h"

namespace vantorel {
namespace {

// An include line is taken to read #include "name" from its first
// character on, so the name runs from position 11 to the second-to-last
// character. A line too short for that names nothing.
std::optional<std::string> IncludedName(const std::string& line) {
    constexpr std::size_t kNameStart = 10;
    if (line.size() < kNameStart + 1) return std::nullopt;
    return line.substr(kNameStart, line.size() - 1 - kNameStart);
}

std::optional<std::string> FindInFolders(const std::vector<std::string>& folders,
                                         const std::string& name) {
    for (std::string folder : folders) {
        std::string candidate = AddBackslash(folder) + name;
        if (IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

}  // namespace

void LoadCustomHeader(bool chkHeader, const std::string& SceneFolder,
                      const std::string& SettingsFile, std::string& strCustomHeader) {
    if (!chkHeader) return;
    // Bare names resolve against the scene's folder: the program never
    // changes its current directory.
    std::vector<std::string> folders{SceneFolder.empty() ? std::string(".") : SceneFolder};
    for (std::string& folder : LibraryFolders(SettingsFile)) folders.push_back(std::move(folder));

    std::string header = folders.front();
    const auto lines = ReadLines(AddBackslash(header) + "pov.h");
    if (!lines) return;
    for (const std::string& line : *lines) {
        if (line.find("#include ") == std::string::npos) continue;
        const std::optional<std::string> name = IncludedName(line);
        if (!name) continue;
        const std::optional<std::string> path = FindInFolders(folders, *name);
        if (!path) continue;
        if (const auto included = ReadLines(*path))
            for (const std::string& text : *included) strCustomHeader += text;
    }
}

}  // namespace vantorel
