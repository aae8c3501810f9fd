// The binary tokenizer. Each value is read by the type its group code gives
// and turned into the text the same drawing saved as ASCII would hold:
// integers in decimal, doubles in the shortest text that reads back to the
// same double, binary chunks in hexadecimal, strings as they are.

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "reader/DrawingBuilder.h"
#include "reader/PairLoop.h"
#include "reader/ReadCode.h"
#include "reader/Scanners.h"
#include "reader/ValueText.h"

namespace vantorel::detail {
namespace {

// The type a group code's value has in a binary file, which fixes how many bytes it takes and how
// it becomes text; kUnknown marks a code the table does not cover, and ReadValue stops the read on
// it.
enum class ValueType : std::uint8_t {
    kUnknown,
    kString,
    kDouble,
    kInt16,
    kInt32,
    kInt64,
    kBool,
    kChunk
};

// The highest code the table covers; TypeOf treats any code above it, or below zero, as kUnknown.
constexpr int kLastCode = 1071;

// Built at compile time. The array starts value-initialized, so every code no range names stays
// kUnknown (the first enumerator): for example 80 to 89 and 150 to 159. The ranges do not overlap,
// so the order of the calls does not matter.
constexpr std::array<ValueType, kLastCode + 1> MakeTypeTable() {
    std::array<ValueType, kLastCode + 1> table{};
    auto set = [&table](int first, int last, ValueType type) {
        for (int code = first; code <= last; ++code) table[code] = type;
    };
    set(0, 9, ValueType::kString);
    set(10, 59, ValueType::kDouble);
    set(60, 79, ValueType::kInt16);
    set(90, 99, ValueType::kInt32);
    set(100, 102, ValueType::kString);
    set(105, 105, ValueType::kString);
    set(110, 149, ValueType::kDouble);
    set(160, 169, ValueType::kInt64);
    set(170, 179, ValueType::kInt16);
    set(210, 239, ValueType::kDouble);
    set(270, 289, ValueType::kInt16);
    set(290, 299, ValueType::kBool);
    set(300, 309, ValueType::kString);
    set(310, 319, ValueType::kChunk);
    set(320, 369, ValueType::kString);
    set(370, 389, ValueType::kInt16);
    set(390, 399, ValueType::kString);
    set(400, 409, ValueType::kInt16);
    set(410, 419, ValueType::kString);
    set(420, 429, ValueType::kInt32);
    set(430, 439, ValueType::kString);
    set(440, 459, ValueType::kInt32);
    set(460, 469, ValueType::kDouble);
    set(470, 481, ValueType::kString);
    set(999, 1003, ValueType::kString);
    set(1004, 1004, ValueType::kChunk);
    set(1005, 1009, ValueType::kString);
    set(1010, 1059, ValueType::kDouble);
    set(1060, 1070, ValueType::kInt16);
    set(1071, 1071, ValueType::kInt32);
    return table;
}

constexpr std::array<ValueType, kLastCode + 1> kTypes = MakeTypeTable();

// Bounds-checks before indexing. A two-byte code read signed can be negative, for example bytes FF
// FF give -1, and that is kUnknown.
ValueType TypeOf(std::int16_t code) {
    return code >= 0 && code <= kLastCode ? kTypes[code] : ValueType::kUnknown;
}

template <class T>
T Load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);  // the file is little-endian, as are we
    return value;
}

// The pair's value as the builder sees it: raw bytes plus their type. Nothing is converted to text
// until Store is called.
class BinaryValue {
public:
    BinaryValue(DrawingStore& store, ValueType type, const char* data, std::size_t size)
        : store_(store), type_(type), data_(data), size_(size) {}

    // Only strings have text, trimmed of blanks at both ends; a numeric value gives an empty view,
    // so a word the builder compares never matches one.
    std::string_view Text() const {
        if (type_ != ValueType::kString) return {};
        const char* begin = data_;
        const char* end = data_ + size_;
        while (begin < end && IsBlank(*begin)) ++begin;
        while (end > begin && IsBlank(end[-1])) --end;
        return {begin, static_cast<std::size_t>(end - begin)};
    }

    // Appends the value's text to store.converted and returns the offset of its first character.
    // Each text ends with a NUL, so its end can be found from the offset alone. For example, an
    // int16 stored as bytes 2C 01 appends "300\0".
    std::uint32_t Store() const {
        ReservedArray<char>& out = store_.converted;
        auto offset = static_cast<std::uint32_t>(out.Size());
        switch (type_) {
            case ValueType::kString: {
                std::string_view text = Text();
                std::memcpy(out.Append(text.size()), text.data(), text.size());
                break;
            }
            case ValueType::kDouble: Number(Load<double>(data_)); break;
            case ValueType::kInt16: Number(Load<std::int16_t>(data_)); break;
            case ValueType::kInt32: Number(Load<std::int32_t>(data_)); break;
            case ValueType::kInt64: Number(Load<std::int64_t>(data_)); break;
            case ValueType::kBool:
                // The one byte is written as an unsigned decimal from 0 to 255.
                Number(static_cast<unsigned>(static_cast<unsigned char>(*data_)));
                break;
            case ValueType::kChunk: {
                static constexpr char kHex[] = "0123456789ABCDEF";
                // Each byte becomes two uppercase hex digits, so a chunk of n bytes takes 2n
                // characters; byte 0x3A gives "3A".
                char* hex = out.Append(2 * size_);
                for (std::size_t i = 0; i < size_; ++i) {
                    auto byte = static_cast<unsigned char>(data_[i]);
                    hex[2 * i] = kHex[byte >> 4];
                    hex[2 * i + 1] = kHex[byte & 15];
                }
                break;
            }
            // Only the NUL is stored, so the text is empty.
            case ValueType::kUnknown: break;
        }
        out.PushBack('\0');
        return offset;
    }

    // An int16 value is read directly, a string is parsed through IntegerValue16, and any other
    // type gives no answer.
    std::optional<std::int16_t> Int16() const {
        if (type_ == ValueType::kInt16) return Load<std::int16_t>(data_);
        if (type_ == ValueType::kString) return IntegerValue16(Text());
        return std::nullopt;
    }

private:
    // std::to_chars with no format gives plain decimal for integers and the shortest round-trip
    // text for doubles. 32 characters hold the longest of either.
    template <class T>
    void Number(T value) const {
        char text[32];
        auto result = std::to_chars(text, text + sizeof text, value);
        auto length = static_cast<std::size_t>(result.ptr - text);
        std::memcpy(store_.converted.Append(length), text, length);
    }

    DrawingStore& store_;
    ValueType type_;
    const char* data_;
    std::size_t size_;
};

// Bytes taken by each fixed-width type. Strings and chunks give 0, since their length comes from
// the file.
std::size_t FixedSize(ValueType type) {
    switch (type) {
        case ValueType::kDouble: return 8;
        case ValueType::kInt16: return 2;
        case ValueType::kInt32: return 4;
        case ValueType::kInt64: return 8;
        case ValueType::kBool: return 1;
        default: return 0;
    }
}

std::string ByteOffset(std::size_t offset) { return "byte offset " + std::to_string(offset); }

// Pairs from typed values: a code of one or two bytes, then a value whose
// size its code's type gives.
class BinarySource {
public:
    BinarySource(DrawingStore& store, const char* data, std::size_t size)
        : store_(store), data_(data), size_(size) {
        // Files before R13 write one-byte group codes (255 escapes a two-byte
        // code); later ones write every code in two bytes. The first pair is
        // always group 0, so its second byte tells the two apart.
        wideCodes_ = size >= at_ + 2 && data_[at_] == 0 && data_[at_ + 1] == 0;
    }

    std::size_t Offset() const { return at_; }

    // Records where the pair starts, so every message points at its first byte. It reads the code,
    // then the value; the first failure is kept for Stopped and false is returned. On success at_
    // is past the whole pair.
    bool Feed(DrawingBuilder& builder, DrawingBuilder::Step& step) {
        pairAt_ = at_;
        std::int16_t code = 0;
        std::optional<ScanResult> stop = ReadCode(code);
        const ValueType type = TypeOf(code);
        const char* value = data_ + at_;
        std::size_t valueSize = 0;
        // The value is read only when the code was read; otherwise the code's stop stands.
        if (!stop) stop = ReadValue(code, type, value, valueSize);
        if (stop) {
            stopped_ = *std::move(stop);
            return false;
        }
        step = builder.OnPair(code, BinaryValue(store_, type, value, valueSize));
        return true;
    }

    ScanResult Stopped() { return std::move(stopped_); }

    // Names the offset of the last pair fed, the one the builder refused as an opening.
    ScanResult NotDxf() const {
        return {kReadNotDxf, ByteOffset(pairAt_) + ": a binary DXF file opens a SECTION first"};
    }

private:
    // With narrow codes, one byte 0 to 254 is the code itself and 255 means the next two bytes
    // hold it. For example, bytes FF E8 03 give code 1000 and move at_ by 3; with wide codes, E8
    // 03 alone give the same code and move it by 2.
    std::optional<ScanResult> ReadCode(std::int16_t& code) {
        if (at_ >= size_) return CutShort(at_, "without the EOF marker");
        if (wideCodes_ || static_cast<unsigned char>(data_[at_]) == 255) {
            std::size_t codeAt = wideCodes_ ? at_ : at_ + 1;
            if (codeAt + 2 > size_) return CutShort(at_, "inside a group code");
            code = Load<std::int16_t>(data_ + codeAt);
            at_ = codeAt + 2;
        } else {
            code = static_cast<std::int16_t>(static_cast<unsigned char>(data_[at_]));
            at_ += 1;
        }
        return std::nullopt;
    }

    std::optional<ScanResult> ReadValue(std::int16_t code, ValueType type, const char*& value,
                                        std::size_t& valueSize) {
        auto group = [code] { return "group code " + std::to_string(code); };
        switch (type) {
            case ValueType::kUnknown:
                return ScanResult{kReadDamaged, ByteOffset(pairAt_) + ": " + group() +
                                                    " is not a DXF group code, so its value "
                                                    "cannot be read"};
            case ValueType::kString: {
                // A string runs to the next NUL. The NUL is skipped but not counted, so "EOF\0"
                // gives valueSize 3 and moves at_ by 4.
                const void* nul = std::memchr(value, '\0', size_ - at_);
                if (!nul) return CutShort(size_, "inside the text of " + group());
                valueSize = static_cast<std::size_t>(static_cast<const char*>(nul) - value);
                at_ += valueSize + 1;
                return std::nullopt;
            }
            case ValueType::kChunk:
                if (at_ >= size_) return CutShort(size_, "before the length of a binary chunk");
                // The chunk's length is one byte, so it holds 0 to 255 bytes. value moves past
                // that length byte to the data.
                valueSize = static_cast<unsigned char>(data_[at_++]);
                value += 1;
                // Written as a subtraction rather than at_ + valueSize so it cannot wrap; at_
                // never passes size_ here.
                if (valueSize > size_ - at_) return CutShort(size_, "inside a binary chunk");
                at_ += valueSize;
                return std::nullopt;
            default:
                valueSize = FixedSize(type);
                // A double near the file's end with only 5 bytes left stops here instead of
                // reading past the data.
                if (valueSize > size_ - at_)
                    return CutShort(size_, "inside the value of " + group());
                at_ += valueSize;
                return std::nullopt;
        }
    }

    static ScanResult CutShort(std::size_t where, const std::string& what) {
        return {kReadCutShort, "the file ends at " + ByteOffset(where) + ", " + what};
    }

    DrawingStore& store_;
    const char* data_;
    std::size_t size_;
    // Reading starts after the sentinel at the file's head, so offsets in messages count from the
    // file's first byte.
    std::size_t at_ = kBinarySentinelSize;
    std::size_t pairAt_ = kBinarySentinelSize;
    bool wideCodes_ = false;
    ScanResult stopped_;
};

}  // namespace

// Reserves for the largest file of this size. A 1000-byte file reserves 3016 bytes of converted
// text, and 502 slots in each array, since each pair takes at least two bytes.
ScanResult ScanBinary(DrawingStore& store, const char* data, std::size_t size,
                      ProgressReporter& progress, std::size_t progressBase) {
    // No value grows by more than three times its bytes in the file when it
    // becomes text; each pair takes at least two bytes.
    store.converted.Reserve(3 * size + 16);
    store.entities.Reserve(size / 2 + 2);
    store.blockEntities.Reserve(size / 2 + 2);
    store.viewRecords.Reserve(size / 2 + 2);
    store.binary = true;
    DrawingBuilder builder(store);
    BinarySource source(store, data, size);
    return ReadPairs(source, builder, progress, progressBase);
}

}  // namespace vantorel::detail
