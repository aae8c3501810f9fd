#pragma once
// Builds small drawings for the reader tests: ASCII from pairs with a chosen
// line end, binary from typed pairs in either code width, and a dump of what
// the reader made of a drawing that two reads can be compared by.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "reader/DxfDocument.h"

namespace vantorel::test {

using Pairs = std::vector<std::pair<int, std::string>>;

inline std::string AsciiDxf(const Pairs& pairs, std::string_view lineEnd = "\n") {
    std::string text;
    for (const auto& [code, value] : pairs) {
        std::string codeText = std::to_string(code);
        if (codeText.size() < 3) codeText.insert(0, 3 - codeText.size(), ' ');
        text += codeText;
        text += lineEnd;
        text += value;
        text += lineEnd;
    }
    return text;
}

// The pairs of a complete drawing around `entities`, with a LAYER table and
// the given blocks.
inline Pairs Drawing(const Pairs& entities, const Pairs& blocks = {}) {
    Pairs pairs = {
        {0, "SECTION"},    {2, "HEADER"}, {9, "$ACADVER"}, {1, "AC1009"},  {9, "$INSBASE"},
        {10, "0.0"},       {20, "0.0"},   {30, "0.0"},     {0, "ENDSEC"},  {0, "SECTION"},
        {2, "TABLES"},     {0, "TABLE"},  {2, "LTYPE"},    {70, "1"},      {0, "LTYPE"},
        {2, "CONTINUOUS"}, {70, "0"},     {0, "ENDTAB"},   {0, "TABLE"},   {2, "LAYER"},
        {70, "3"},         {0, "LAYER"},  {2, "0"},        {70, "0"},      {62, "7"},
        {6, "CONTINUOUS"}, {0, "LAYER"},  {2, "WALLS"},    {70, "0"},      {62, "1"},
        {6, "CONTINUOUS"}, {0, "LAYER"},  {2, "HIDDEN"},   {70, "0"},      {62, "-5"},
        {6, "CONTINUOUS"}, {0, "ENDTAB"}, {0, "ENDSEC"},   {0, "SECTION"}, {2, "BLOCKS"}};
    pairs.insert(pairs.end(), blocks.begin(), blocks.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"},
                               {0, "SECTION"},
                               {2, "OBJECTS"},
                               {0, "DICTIONARY"},
                               {5, "C"},
                               {0, "ENDSEC"},
                               {0, "EOF"}});
    return pairs;
}

// Binary DXF: each value is written in the type its group code has.
struct Chunk {
    std::string bytes;
};
using BinaryValue =
    std::variant<std::string, double, std::int16_t, std::int32_t, std::int64_t, bool, Chunk>;
using BinaryPairs = std::vector<std::pair<int, BinaryValue>>;

inline std::string BinaryDxf(const BinaryPairs& pairs, bool wideCodes = true) {
    std::string data("AutoCAD Binary DXF\r\n\x1a\0", 22);
    auto raw = [&data](const auto& value) {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        data.append(bytes, sizeof value);
    };
    for (const auto& [code, value] : pairs) {
        if (wideCodes) {
            raw(static_cast<std::int16_t>(code));
        } else if (code >= 255) {
            data.push_back('\xFF');
            raw(static_cast<std::int16_t>(code));
        } else {
            data.push_back(static_cast<char>(code));
        }
        if (auto* text = std::get_if<std::string>(&value)) {
            data += *text;
            data.push_back('\0');
        } else if (auto* chunk = std::get_if<Chunk>(&value)) {
            data.push_back(static_cast<char>(chunk->bytes.size()));
            data += chunk->bytes;
        } else if (auto* flag = std::get_if<bool>(&value)) {
            data.push_back(*flag ? 1 : 0);
        } else {
            std::visit(
                [&raw](const auto& number) {
                    using T = std::decay_t<decltype(number)>;
                    if constexpr (std::is_arithmetic_v<T>) raw(number);
                },
                value);
        }
    }
    return data;
}

// One line an entity: its pairs as code=value, then " | " and its
// extended-data pairs.
inline std::string DumpChain(DxfGroup group) {
    std::string text;
    for (; group; group = group.NextGroup()) {
        text += std::to_string(group.Code()) + "=" + std::string(group.Value()) + ";";
    }
    return text;
}

inline std::vector<std::string> DumpEntities(DxfEntity entity) {
    std::vector<std::string> lines;
    for (; entity; entity = entity.NextEntity())
        lines.push_back(DumpChain(entity.FirstGroup()) + " | " +
                        DumpChain(entity.FirstExtDataGroup()));
    return lines;
}

// Everything a caller can see of a document, one item a line.
inline std::vector<std::string> DumpDocument(const DxfDocument& document) {
    std::vector<std::string> lines;
    lines.push_back("version " + std::string(document.Version()));
    for (DxfLayer layer = document.FirstLayer(); layer; layer = layer.NextLayer())
        lines.push_back("layer " + std::string(layer.Name()) + " " + std::to_string(layer.Color()));
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock()) {
        lines.push_back("block " + std::string(block.Name()));
        for (const std::string& line : DumpEntities(block.FirstEntity()))
            lines.push_back("  " + line);
    }
    lines.push_back("entities " + std::to_string(document.EntityCount()));
    for (const std::string& line : DumpEntities(document.FirstEntity()))
        lines.push_back("  " + line);
    return lines;
}

}  // namespace vantorel::test
