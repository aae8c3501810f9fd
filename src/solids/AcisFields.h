#pragma once
// Reading one record's fields in order, the way its version writes them.
// Every reader checks what it finds: a field of the wrong kind, a number
// that is not finite or beyond any drawing's size, a pointer outside the
// data, and running past the record's end all throw AcisError, which the
// decoder turns into the reason its entity is left out.

#include <cstdint>
#include <string>
#include <string_view>

#include "geometry/Geometry.h"
#include "solids/AcisRecords.h"

namespace vantorel::solids {

struct AcisError {
    std::string reason;
};

// Coordinates and lengths beyond this are damage, not geometry.
inline constexpr double kHugeValue = 1e12;

// The class a record's name ends with: "surface" for "plane-surface",
// "attrib" for "ref_vt-eye-attrib", the name itself for "face".
std::string_view BaseClass(std::string_view Name);
// The first part of a record's name: "plane" for "plane-surface".
std::string_view LeafClass(std::string_view Name);

class Fields {
public:
    // The fields of record `Index` of `File`; throws when there is none.
    Fields(const AcisFile& File, std::int64_t Index);

    std::string_view Name() const { return record_->name; }
    bool AtEnd() const { return at_ >= end_; }
    std::size_t Left() const { return end_ - at_; }
    const Token& Peek() const;

    // The fields every entity begins with: the attribute pointer, the
    // history number (from version 7.0), and for the model's entities (not
    // attributes or transforms) the pattern pointer of the same versions.
    void SkipCommon(bool HasPattern);

    // A pointer: the position of a record, or -1 for none.
    std::int64_t Pointer();
    double Double();
    // A whole number (a count, a degree).
    std::int64_t Integer();
    Vec3 Position();
    // A direction: not zero, of any length.
    Vec3 Direction();
    // A flag, spelt as `TrueWord` or `FalseWord` in text and as a flag or
    // 1/0 in bytes.
    bool Flag(std::string_view TrueWord, std::string_view FalseWord);
    // A sense: "reversed" is true, "forward" false.
    bool Sense() { return Flag("reversed", "forward"); }
    // A word (an enum of bytes gives its number's digits).
    std::string_view Word();
    // A bounded range's end: "I" (infinite) or "F value".
    void SkipBound();
    bool NextIsNumber() const { return !AtEnd() && Peek().kind == TokenKind::Number; }
    bool NextIsPointer() const { return !AtEnd() && Peek().kind == TokenKind::Pointer; }
    void Skip() { Next(); }
    // Passes over a subtype's data up to and with its closing brace; the
    // opening one has been read.
    void SkipSubtype();

    [[noreturn]] void Fail(std::string_view What) const;

private:
    const Token& Next();

    const AcisFile* file_;
    const Record* record_;
    std::uint32_t at_, end_;
};

}  // namespace vantorel::solids
