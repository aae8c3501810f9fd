/*
 * Reads one record's tokens in order through a cursor that runs from the record's first token to
 * its end. Every typed reader goes through Next, whose Peek refuses to read past the end. Every
 * refusal goes through Fail, which throws AcisError naming the record's kind and index. SkipCommon
 * must be called first, since the common fields lead each record.
 */
#include "solids/AcisFields.h"

#include <cmath>

namespace vantorel::solids {
namespace {

// From this version on, every entity carries a history number after its
// attribute pointer, and the model's entities a pattern pointer after it.
constexpr int kPatternVersion = 700;

}  // namespace

std::string_view BaseClass(std::string_view Name) {
    // Takes the text after the last dash, so "ref_vt-eye-attrib" gives "attrib". A name with no
    // dash is returned whole.
    const std::size_t dash = Name.rfind('-');
    return dash == std::string_view::npos ? Name : Name.substr(dash + 1);
}

// With no dash, find returns npos, and substr(0, npos) keeps the whole name.
std::string_view LeafClass(std::string_view Name) { return Name.substr(0, Name.find('-')); }

Fields::Fields(const AcisFile& File, std::int64_t Index) : file_(&File) {
    // A negative index is refused before the unsigned comparison, so -1 cannot wrap to a huge
    // size.
    if (Index < 0 || static_cast<std::uint64_t>(Index) >= File.records.size())
        throw AcisError{"a pointer to record " + std::to_string(Index) + " of " +
                        std::to_string(File.records.size())};
    record_ = &File.records[static_cast<std::size_t>(Index)];
    at_ = record_->begin;
    end_ = record_->end;
}

void Fields::Fail(std::string_view What) const {
    // The record's index is its offset within the file's records vector.
    throw AcisError{std::string(record_->name) + " record " +
                    std::to_string(record_ - file_->records.data()) + ": " + std::string(What)};
}

const Token& Fields::Peek() const {
    if (at_ >= end_) Fail("ends before its fields do");
    return file_->tokens[at_];
}

const Token& Fields::Next() {
    const Token& token = Peek();
    ++at_;
    return token;
}

void Fields::SkipCommon(bool HasPattern) {
    Pointer();  // attributes are of no use for drawing
    // Before version 700 only the attribute pointer is present. From 700 on, the history number
    // follows it, and then the pattern pointer when HasPattern is set.
    if (file_->version < kPatternVersion) return;
    Integer();
    if (HasPattern) Pointer();
}

std::int64_t Fields::Pointer() {
    const Token& token = Next();
    if (token.kind != TokenKind::Pointer) Fail("a pointer expected");
    // -1 is kept as "none"; any other negative value, or one at or past the record count, fails.
    if (token.integer < -1 || token.integer >= static_cast<std::int64_t>(file_->records.size()))
        Fail("a pointer past the data");
    return token.integer;
}

double Fields::Double() {
    const Token& token = Next();
    if (token.kind != TokenKind::Number) Fail("a number expected");
    if (!std::isfinite(token.number)) Fail("a number that is not finite");
    if (std::abs(token.number) > kHugeValue) Fail("a number beyond any drawing's size");
    return token.number;
}

std::int64_t Fields::Integer() {
    const Token& token = Next();
    if (token.kind != TokenKind::Number || !token.whole) Fail("a whole number expected");
    return token.integer;
}

Vec3 Fields::Position() {
    Vec3 p;
    p.x = Double();
    p.y = Double();
    p.z = Double();
    return p;
}

Vec3 Fields::Direction() {
    const Vec3 d = Position();
    if (!(Length(d) > 0)) Fail("a direction of length 0");
    return d;
}

bool Fields::Flag(std::string_view TrueWord, std::string_view FalseWord) {
    const Token& token = Next();
    switch (token.kind) {
        case TokenKind::True: return true;
        case TokenKind::False: return false;
        case TokenKind::Number:
        case TokenKind::Word:
            // SAB gives flags as 0/1 numbers or as enum words carrying a whole integer, so that
            // integer is tried before the text. SAT words carry no integer and are matched by
            // their text.
            if (token.whole && (token.integer == 0 || token.integer == 1)) return token.integer;
            if (token.text == TrueWord) return true;
            if (token.text == FalseWord) return false;
            break;
        default: break;
    }
    Fail(std::string(TrueWord) + " or " + std::string(FalseWord) + " expected");
}

std::string_view Fields::Word() {
    const Token& token = Next();
    if (token.kind != TokenKind::Word) Fail("a word expected");
    return token.text;
}

void Fields::SkipBound() {
    const Token& token = Next();
    // A False token is taken like "I"; a True token is taken like "F" and is followed by a value.
    if (token.kind == TokenKind::False || (token.kind == TokenKind::Word && token.text == "I"))
        return;
    if (token.kind == TokenKind::True || (token.kind == TokenKind::Word && token.text == "F")) {
        Double();
        return;
    }
    Fail("a bound expected");
}

void Fields::SkipSubtype() {
    // Depth starts at 1 for the brace already read, and nested braces raise it. If the braces
    // never balance, Next fails at the record's end.
    for (int depth = 1; depth > 0;) {
        const Token& token = Next();
        if (token.kind == TokenKind::SubBegin) ++depth;
        if (token.kind == TokenKind::SubEnd) --depth;
    }
}

}  // namespace vantorel::solids
