#include "files/ShellPaths.h"

#include <filesystem>
#include <system_error>

namespace vantorel {
namespace {

bool IsSeparator(char c) {
#ifdef _WIN32
    return c == '\\' || c == '/';
#else
    return c == kPathSeparator;
#endif
}

}  // namespace

std::string& AddBackslash(std::string& Folder) {
    if (Folder.empty() || Folder.back() != kPathSeparator) Folder.push_back(kPathSeparator);
    return Folder;
}

std::string FileFromPath(std::string_view Path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < Path.size(); ++i)
        if (IsSeparator(Path[i])) start = i + 1;
    return std::string(Path.substr(start));
}

std::string StripExtension(std::string_view FileName) {
    std::size_t dot = FileName.rfind('.');
    if (dot == std::string_view::npos) return std::string(FileName);
    return std::string(FileName.substr(0, dot));
}

std::string PathText(const std::filesystem::path& Path) {
    const std::u8string text = Path.u8string();
    return std::string(text.begin(), text.end());
}

bool BackupFile(const std::string& Path, std::string* Error) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path file = fs::u8path(Path);
    if (!fs::is_regular_file(file, error)) return true;
    const fs::path backup = fs::u8path(Path + ".bak");
#ifdef _WIN32
    // A rename does not replace a file here: the old copy goes first.
    if (fs::is_regular_file(backup, error) && !fs::remove(backup, error)) {
        if (Error) *Error = "cannot delete " + Path + ".bak: " + error.message();
        return true;
    }
#endif
    // Elsewhere the rename replaces the old copy in one step, so a rename
    // that fails leaves both files as they were.
    fs::rename(file, backup, error);
    if (error && Error)
        *Error = "cannot rename " + Path + " to " + Path + ".bak: " + error.message();
    return true;
}

}  // namespace vantorel
