/*
 * Reads a whole file and splits it into lines. A path that is not a regular file, a failed open or
 * a failed read yields nullopt. An empty file yields an empty list.
 */
#include "files/TextLines.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace vantorel {

bool IsFile(const std::string& Path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::u8path(Path), error);
}

std::optional<std::vector<std::string>> ReadLines(const std::string& Path) {
    // A folder opens as a stream on some systems and reads as nothing.
    if (!IsFile(Path)) return std::nullopt;
    std::ifstream in(std::filesystem::u8path(Path), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // LF, CR and CRLF each end one line. For example, "a\r\nb\rc\n" gives "a", "b", "c", with no
    // empty line after the last break.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last break becomes the last line even without a newline.
    if (start < text.size()) lines.emplace_back(text, start);
    return lines;
}

}  // namespace vantorel
