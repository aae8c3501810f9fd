#pragma once
// Small helpers the translator's branches share to build entity text.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "geometry/Geometry.h"
#include "reader/FindGroup.h"
#include "reader/ValueText.h"

namespace vantorel::detail {

inline constexpr char kLineBreak = '\r';  // between the lines of one entity

inline void Blanks(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), ' ');
}

// The value of the first pair with `code` at or after position `skip`.
inline std::string_view Value(const DxfGroup& chain, std::int16_t code, std::int32_t skip = 0) {
    std::int32_t position = 0;
    return FindGroup(chain, code, skip, position);
}

// FindGroup that tells a missing pair (nothing) from an empty value.
inline std::optional<std::string_view> FindPresent(const DxfGroup& chain, std::int16_t code,
                                                   std::int32_t skip, std::int32_t& position) {
    const std::string_view text = FindGroup(chain, code, skip, position);
    if (!chain || (position == 0 && !(skip <= 0 && chain.Code() == code))) return std::nullopt;
    return text;
}

// The first word of an entity's text: the POV-Ray statement it became
// ("polygon", "mesh2", "object", "light_source", ...).
inline std::string_view StatementWord(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_first_of(" {\r\n", start);
    return text.substr(start, end == std::string_view::npos ? end : end - start);
}

// A POLYLINE's flags (70): DXF's default 0 when the pair is missing, as
// R12 files of several programs leave it out; nothing when its value is
// not a number.
inline std::optional<std::int32_t> PolylineFlags(const DxfGroup& groups) {
    std::int32_t at = 0;
    const std::optional<std::string_view> text = FindPresent(groups, 70, 0, at);
    return text ? IntegerValue32(*text) : std::optional<std::int32_t>(0);
}

inline constexpr const char* kNotACoordinate = "coordinate is not a number";

// What may be written where POV-Ray reads a number, for a value copied from
// the drawing: the value itself when it is a number, "0" (DXF's default)
// when the pair is missing, and nothing when the value is anything else:
// POV-Ray would read that as scene code.
inline std::optional<std::string_view> NumberToCopy(std::optional<std::string_view> found) {
    if (!found) return "0";
    if (!IsNumberText(*found)) return std::nullopt;
    return found;
}

// Writes a run of short pieces at the end of `out` through a pointer: room
// for at most `bound` bytes is made once, and what is left over goes when
// the cursor does. Many small appends to a string cost a check of its
// room each; a face's text is some sixty pieces.
class TextCursor {
public:
    TextCursor(std::string& out, std::size_t bound) : out_(out) {
        const std::size_t base = out.size();
        out_.resize(base + bound);
        at_ = out_.data() + base;
    }
    ~TextCursor() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
    TextCursor(const TextCursor&) = delete;
    TextCursor& operator=(const TextCursor&) = delete;

    TextCursor& operator<<(std::string_view text) {
        std::memcpy(at_, text.data(), text.size());
        at_ += text.size();
        return *this;
    }
    TextCursor& operator<<(char c) {
        *at_++ = c;
        return *this;
    }
    void Blanks(int count) {
        if (count <= 0) return;
        std::memset(at_, ' ', static_cast<std::size_t>(count));
        at_ += count;
    }

private:
    std::string& out_;
    char* at_;
};

// A coordinate text less `By`: the text itself when `By` is 0, else the
// difference as number text, kept in `Storage`. The text must be a number.
inline std::string_view ShiftedText(std::string_view Text, double By, std::string& Storage) {
    if (By == 0) return Text;
    Storage = NumberText(StrictNumberValue(Text).value_or(0) - By);
    return Storage;
}

// A point of the drawing written as POV-Ray reads it: x, z, y, so the
// drawing's height axis becomes POV-Ray's y axis.
inline void AppendXzy(std::string& out, std::string_view x, std::string_view y,
                      std::string_view z) {
    out += x;
    out += ", ";
    out += z;
    out += ", ";
    out += y;
}

// "translate <x, z, y>" moving an object back by the survey offset `Shift`
// (in the drawing's axes), without the line's indentation or end.
inline void AppendUnshift(std::string& out, Vec3 Shift) {
    out += "translate <";
    AppendNumberText(out, 0.0 - Shift.x);
    out += ", ";
    AppendNumberText(out, 0.0 - Shift.z);
    out += ", ";
    AppendNumberText(out, 0.0 - Shift.y);
    out += '>';
}

}  // namespace vantorel::detail
