#pragma once
// Where the shared drawings lie, and running the ezdxf helper scripts that
// cross-check the reader. Tests that need either skip when it is missing.

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace vantorel::test {

inline std::filesystem::path CorpusDir() {
    std::filesystem::path dir = std::filesystem::path(VANTOREL_SHARED_DIR) / "corpus";
    std::error_code error;
    return std::filesystem::is_directory(dir, error) ? dir : std::filesystem::path();
}

inline std::vector<std::filesystem::path> CorpusFiles() {
    std::vector<std::filesystem::path> files;
    std::filesystem::path dir = CorpusDir();
    if (dir.empty()) return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".dxf") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string ToolPath(const std::string& script) {
    return std::string(VANTOREL_SOURCE_DIR) + "/tests/tools/" + script;
}

// Runs a shell command; its standard output, and whether it exited 0.
inline bool RunCommand(const std::string& command, std::string& output) {
    output.clear();
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return false;
    std::array<char, 65536> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        output.append(buffer.data(), n);
    return pclose(pipe) == 0;
}

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') quoted += "'\\''";
        else quoted.push_back(c);
    }
    return quoted + "'";
}

inline bool HaveEzdxf() {
    std::string output;
    return RunCommand("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null", output);
}

}  // namespace vantorel::test
