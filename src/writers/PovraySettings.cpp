#include "writers/PovraySettings.h"

#include <cstdlib>
#include <string_view>

#include "files/ShellPaths.h"
#include "files/TextLines.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#endif

namespace vantorel {
namespace {

#ifdef _WIN32
// The value "Home" of POV-Ray's key, as UTF-8; empty when the key or the
// value is missing. Read rights are all this needs, so an ordinary user
// without write access to HKEY_LOCAL_MACHINE still finds the folder.
std::string PovrayHomeFolder() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\POV-Ray\\CurrentVersion\\Windows", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return {};
    std::wstring home;
    DWORD type = 0;
    DWORD bytes = 0;
    if (RegQueryValueExW(key, L"Home", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ) && bytes > 0) {
        home.resize(bytes / sizeof(wchar_t) + 1);
        bytes = static_cast<DWORD>(home.size() * sizeof(wchar_t));
        if (RegQueryValueExW(key, L"Home", nullptr, &type, reinterpret_cast<BYTE*>(home.data()),
                             &bytes) == ERROR_SUCCESS)
            home.resize(bytes / sizeof(wchar_t));
        else home.clear();
    }
    RegCloseKey(key);
    // The stored text may or may not end in its NUL.
    while (!home.empty() && home.back() == L'\0') home.pop_back();
    if (home.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, home.data(), static_cast<int>(home.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, home.data(), static_cast<int>(home.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}
#else
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}
#endif

// POV-Ray's own settings files write Library_Path="..."; the quotes are not
// part of the folder, and a ";" between them is not a comment.
std::string FolderOfLine(std::string_view rest) {
    if (!rest.empty() && rest.front() == '"') {
        rest.remove_prefix(1);
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(rest.substr(0, rest.find(';')));
}

}  // namespace

std::vector<std::string> PovraySettingsCandidates(const std::string& Povini,
                                                  const std::string& Home) {
    std::vector<std::string> candidates;
    if (!Povini.empty()) candidates.push_back(Povini);
    if (!Home.empty()) {
        std::string home = Home;
        candidates.push_back(AddBackslash(home) + ".povray/3.7/povray.ini");
    }
    candidates.push_back("/etc/povray/3.7/povray.ini");
    candidates.push_back("/usr/local/etc/povray/3.7/povray.ini");
    return candidates;
}

std::string FindPovraySettings(const std::string& Explicit) {
    if (!Explicit.empty()) return Explicit;
#ifdef _WIN32
    std::string home = PovrayHomeFolder();
    if (home.empty()) return {};
    std::string settings = AddBackslash(home) + "renderer\\povray.ini";
    return IsFile(settings) ? settings : std::string();
#else
    for (const std::string& candidate :
         PovraySettingsCandidates(EnvironmentValue("POVINI"), EnvironmentValue("HOME")))
        if (IsFile(candidate)) return candidate;
    return {};
#endif
}

std::vector<std::string> LibraryFolders(const std::string& SettingsFile) {
    static constexpr std::string_view kKey = "Library_Path=";
    std::vector<std::string> folders;
    if (SettingsFile.empty()) return folders;
    const auto lines = ReadLines(SettingsFile);
    if (!lines) return folders;
    for (const std::string& line : *lines) {
        const std::string_view text = line;
        if (text.substr(0, kKey.size()) == kKey)
            folders.push_back(FolderOfLine(text.substr(kKey.size())));
    }
    return folders;
}

}  // namespace vantorel
