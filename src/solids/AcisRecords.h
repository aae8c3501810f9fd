#pragma once
// ACIS data as a list of records, each a run of typed tokens, whether it was
// read from SAT text or SAB bytes. Both forms carry the same fields in the
// same order; they differ in how a field is spelt (a sense is a word in
// text and a flag in bytes, a position is three numbers in text and one
// token in bytes), and the field readers of AcisFields.h take either.
//
// Tokens point into the data they were read from (texts) or hold their
// value (numbers): the data must outlive the records.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel::solids {

enum class TokenKind : std::uint8_t {
    Pointer,   // $n in text; value in `integer`, -1 for none
    Number,    // a number; `number`, and `integer` when it is whole
    True,      // a flag of SAB
    False,
    Word,      // a bare word of text, or a string or enum of bytes (an enum's
               // value in `integer`, with `whole` set)
    SubBegin,  // { : a subtype's data begins
    SubEnd,    // }
};

struct Token {
    TokenKind kind = TokenKind::Word;
    bool whole = false;  // a Number that is a whole number (and fits `integer`)
    std::int64_t integer = 0;
    double number = 0;
    std::string_view text;
};

struct Record {
    std::string_view name;  // "face", "plane-surface", "ref_vt-eye-attrib"
    std::uint32_t begin = 0, end = 0;  // its tokens, after the name
};

struct AcisFile {
    int version = 0;  // 106, 400, 700, 20800, 21800, 22300 ...
    bool binary = false;
    std::vector<Token> tokens;
    std::vector<Record> records;
    // SAB spells a record's name in parts ("plane", "surface"); the names
    // joined with '-' live here, each once.
    std::vector<std::unique_ptr<std::string>> names;

    // Empties the file but keeps the room its lists have taken, so that
    // decoding body after body does not ask the system for fresh pages each
    // time.
    void Clear() {
        version = 0;
        binary = false;
        tokens.clear();
        records.clear();
        names.clear();
    }
};

// Reads SAT text: the header lines, then records up to the end marker or
// the end of the text. False, with `failure` saying why, when the data is
// not ACIS text or is damaged.
bool ReadSat(std::string_view Text, AcisFile& File, std::string& Failure);
// The same for SAB bytes ("ACIS BinaryFile" or "ASM BinaryFile4/8").
bool ReadSab(std::string_view Bytes, AcisFile& File, std::string& Failure);
// Whether the data begins as SAB does.
bool LooksLikeSab(std::string_view Data);

}  // namespace vantorel::solids
