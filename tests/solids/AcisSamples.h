#pragma once
// Small ACIS bodies written out by hand, in the forms the decoder reads: a
// triangle of version 7.0 text, the same in the shape of version 4.0 text
// (no history numbers, no pattern pointers, edges without parameters), and
// as SAB bytes.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace vantorel::test {

// One flat face: the triangle (0,0,0), (4,0,0), (0,3,0). Its second line
// has a direction of length 5, so its parameter runs 0 to 1; its third
// edge runs against its line (from (0,3,0) to the origin).
inline const std::vector<std::string> kTriangleRecords = {
    "body $-1 -1 $-1 $1 $-1 $-1 #",
    "lump $-1 -1 $-1 $-1 $2 $0 #",
    "shell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #",
    "face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #",
    "loop $-1 -1 $-1 $-1 $6 $3 #",
    "plane-surface $-1 -1 $-1 0 0 0 0 0 1 1 0 0 forward_v I I I I #",
    "coedge $-1 -1 $-1 $7 $8 $-1 $9 forward $4 $-1 #",
    "coedge $-1 -1 $-1 $8 $6 $-1 $10 forward $4 $-1 #",
    "coedge $-1 -1 $-1 $6 $7 $-1 $11 forward $4 $-1 #",
    "edge $-1 -1 $-1 $12 0 $13 4 $6 $15 forward @7 unknown #",
    "edge $-1 -1 $-1 $13 0 $14 1 $7 $16 forward @7 unknown #",
    "edge $-1 -1 $-1 $14 -3 $12 0 $8 $17 reversed @7 unknown #",
    "vertex $-1 -1 $-1 $9 $18 #",
    "vertex $-1 -1 $-1 $9 $19 #",
    "vertex $-1 -1 $-1 $10 $20 #",
    "straight-curve $-1 -1 $-1 0 0 0 1 0 0 I I #",
    "straight-curve $-1 -1 $-1 4 0 0 -4 3 0 I I #",
    "straight-curve $-1 -1 $-1 0 0 0 0 1 0 I I #",
    "point $-1 -1 $-1 0 0 0 #",
    "point $-1 -1 $-1 4 0 0 #",
    "point $-1 -1 $-1 0 3 0 #",
};

// Version 106 (R13) has no product line in its header.
inline std::string SatText(const std::vector<std::string>& records, int version = 700) {
    std::string text = std::to_string(version) + " 0 1 0\n";
    if (version >= 700) text += "@8 Vantorel @12 ACIS 32.0 NT @24 Mon Dec 14 00:00:00 2026\n";
    if (version > 106 && version < 700)
        text += "8 Vantorel 12 ACIS 32.0 NT 24 Mon Dec 14 00:00:00 2026\n";
    text += "1 9.9999999999999995e-007 1e-010\n";
    for (const std::string& record : records) text += record + "\n";
    return text + "End-of-ACIS-data\n";
}

inline std::vector<std::string> Words(const std::string& record) {
    std::istringstream in(record);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The records as version 4.0 wrote them: no history number or pattern
// pointer after the attribute pointer, and edges without their parameters
// and convexity.
inline std::vector<std::string> AsVersion4(const std::vector<std::string>& records) {
    std::vector<std::string> old;
    for (const std::string& record : records) {
        std::vector<std::string> words = Words(record);
        words.erase(words.begin() + 2, words.begin() + (words[0] == "transform" ? 3 : 4));
        if (words[0] == "edge") {
            words.erase(words.begin() + 5);  // end parameter
            words.erase(words.begin() + 3);  // start parameter
            words.erase(words.end() - 3, words.end() - 1);  // @7 unknown
        }
        std::string line;
        for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
        old.push_back(line);
    }
    return old;
}

// SAB bytes of version-7-shaped records: pointers, numbers as doubles, the
// flag words as flags, other words as strings, names in parts.
inline std::string SabBytes(const std::vector<std::string>& records, std::int32_t version = 21800) {
    std::string out = "ACIS BinaryFile";
    auto raw = [&out](const auto& value) {
        char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        out.append(bytes, sizeof value);
    };
    auto string = [&](char tag, const std::string& text) {
        out.push_back(tag);
        out.push_back(static_cast<char>(text.size()));
        out += text;
    };
    for (std::int32_t field : {version, 0, 1, 0}) raw(field);
    for (const char* text : {"Vantorel", "ACIS 218.0 NT", "Mon Dec 14 00:00:00 2026"})
        string(7, text);
    for (double value : {1.0, 1e-6, 1e-10}) {
        out.push_back(6);
        raw(value);
    }
    for (const std::string& record : records) {
        std::vector<std::string> words = Words(record);
        std::string name = words[0];
        for (std::size_t dash; (dash = name.find('-')) != std::string::npos;) {
            string(14, name.substr(0, dash));
            name = name.substr(dash + 1);
        }
        string(13, name);
        for (std::size_t k = 1; k < words.size(); ++k) {
            const std::string& word = words[k];
            if (word == "#") break;
            if (word[0] == '$') {
                out.push_back(12);
                raw(static_cast<std::int32_t>(std::stoi(word.substr(1))));
            } else if (word == "forward" || word == "single" || word == "I" ||
                       word == "forward_v") {
                out.push_back(11);
            } else if (word == "reversed" || word == "double") {
                out.push_back(10);
            } else if (word[0] == '@') {
                string(7, words[++k]);
            } else if (std::isdigit(static_cast<unsigned char>(word.back())) || word == "nan") {
                out.push_back(6);
                raw(word == "nan" ? std::nan("") : std::stod(word));
            } else {
                string(7, word);
            }
        }
        out.push_back(17);
    }
    string(14, "End");
    string(14, "of");
    string(14, "ASM");
    string(13, "data");
    return out;
}

}  // namespace vantorel::test
