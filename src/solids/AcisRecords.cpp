/*
 * Turns SAT text or SAB bytes into one flat token list, with each record marking the range of
 * tokens that holds its fields. ReadSat and ReadSab both clear the file, read a header for the
 * version, and then read records until an end marker or the end of the data. The SAT scanner
 * splits the text into blank-separated words, and SatToken gives each its kind. The SAB scanner
 * reads tagged items that SabNext turns into one or three tokens, and a transform's literal text
 * is rescanned as SAT words. Every failure returns false with a reason and leaves the tokens read
 * so far in the file.
 */
#include "solids/AcisRecords.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vantorel::solids {
namespace {

// Each magic is kMagicSize bytes long. Its last byte, '8' or not, later sets the integer width.
constexpr std::string_view kSabMagics[] = {"ACIS BinaryFile", "ASM BinaryFile4",
                                           "ASM BinaryFile8"};
constexpr std::size_t kMagicSize = 15;
// No real body comes near this many tokens; a count past it is damage.
constexpr std::size_t kMaxTokens = std::size_t{1} << 26;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// This is a prefix match, so the marker may carry more characters after it.
bool EndMarker(std::string_view name) {
    return name.starts_with("End-of-ACIS-data") || name.starts_with("End-of-ASM-data");
}

Token NumberToken(double value) {
    Token token;
    token.kind = TokenKind::Number;
    token.number = value;
    // Only values below 9.0e15 in magnitude are marked whole. This is inside the range where a
    // double holds every integer exactly (2^53 ≈ 9.007e15), so the cast to int64 keeps the value.
    if (std::isfinite(value) && std::abs(value) < 9.0e15 && value == std::floor(value)) {
        token.whole = true;
        token.integer = static_cast<std::int64_t>(value);
    }
    return token;
}

// SAT text, token by token. Strings are "@n text" (n bytes after one blank);
// everything else runs to the next blank.
class SatScanner {
public:
    explicit SatScanner(std::string_view text) : text_(text) {}

    bool AtEnd() {
        // Blanks are skipped first, so trailing whitespace counts as the end.
        SkipSpace();
        return at_ >= text_.size();
    }
    std::size_t Offset() const { return at_; }

    // The next run of non-blank bytes; empty at the end.
    std::string_view Word() {
        SkipSpace();
        const std::size_t begin = at_;
        while (at_ < text_.size() && !IsSpace(text_[at_])) ++at_;
        return text_.substr(begin, at_ - begin);
    }

    // The rest of the line; used for the header.
    std::string_view Line() {
        // Line starts at the current position without skipping blanks, and consumes the newline
        // that ends it.
        const std::size_t begin = at_;
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        const std::string_view line = text_.substr(begin, at_ - begin);
        if (at_ < text_.size()) ++at_;
        return line;
    }
    char Peek() {
        SkipSpace();
        return at_ < text_.size() ? text_[at_] : '\0';
    }

    // The string after a word "@n"; false when n runs past the text.
    bool String(std::string_view count, std::string_view& out) {
        std::size_t n = 0;
        // The count word begins with '@', and only digits may follow it: "@5" followed by " hello"
        // gives five bytes, "hello".
        const auto [end, ec] = std::from_chars(count.data() + 1, count.data() + count.size(), n);
        if (ec != std::errc() || end != count.data() + count.size()) return false;
        // Exactly one separator byte is skipped, so a string that begins with blanks keeps them.
        if (at_ < text_.size()) ++at_;  // the one blank after the count
        // Comparing n with the bytes left, rather than adding it to at_, keeps a huge n from
        // overflowing.
        if (n > text_.size() - at_) return false;
        out = text_.substr(at_, n);
        at_ += n;
        return true;
    }

private:
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

// One word of SAT text as a token; false for a pointer that is no number.
bool SatToken(std::string_view word, Token& token) {
    token = Token{};
    token.text = word;
    if (word == "{") {
        token.kind = TokenKind::SubBegin;
        return true;
    }
    if (word == "}") {
        token.kind = TokenKind::SubEnd;
        return true;
    }
    // Callers pass only non-empty words, so word[0] exists. "$12" gives a pointer to record 12 and
    // "$-1" gives -1; "$x" returns false.
    if (word[0] == '$') {
        token.kind = TokenKind::Pointer;
        const auto [end, ec] =
            std::from_chars(word.data() + 1, word.data() + word.size(), token.integer);
        return ec == std::errc() && end == word.data() + word.size();
    }
    const char c = word[0];
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
        double value = 0;
        // from_chars accepts no leading '+', so it is stepped over: "+1.5" gives 1.5. A word such
        // as "-" or "1x" fails to parse and becomes a word token.
        const char* begin = word.data() + (c == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(begin, word.data() + word.size(), value);
        if (ec == std::errc() && end == word.data() + word.size()) {
            token = NumberToken(value);
            // NumberToken built a fresh token, so the word's text is set again.
            token.text = word;
            return true;
        }
    }
    token.kind = TokenKind::Word;
    return true;
}

// Tokens of SAT text up to "#" or its end: a record's fields.
bool SatFields(SatScanner& scan, AcisFile& file, std::string& failure) {
    for (;;) {
        std::string_view word = scan.Word();
        if (word.empty()) {
            failure = "the last record does not end";
            return false;
        }
        bool last = false;
        // The '#' may be glued to the last field, as in "$-1#"; it is cut off and the field is
        // still kept.
        if (word.back() == '#') {
            word.remove_suffix(1);
            last = true;
        }
        if (!word.empty()) {
            Token token;
            // '@' followed by a digit begins a counted string, whose bytes may include blanks; any
            // other '@' word is an ordinary word.
            if (word[0] == '@' && word.size() > 1 && word[1] >= '0' && word[1] <= '9') {
                token.kind = TokenKind::Word;
                if (!scan.String(word, token.text)) {
                    failure = "a string runs past the end of the data";
                    return false;
                }
            } else if (!SatToken(word, token)) {
                failure = "a pointer that is not a number: " + std::string(word.substr(0, 20));
                return false;
            }
            // The cap is checked before each push, so the list never exceeds kMaxTokens tokens.
            if (file.tokens.size() >= kMaxTokens) {
                failure = "more data than any body holds";
                return false;
            }
            file.tokens.push_back(token);
        }
        if (last) return true;
    }
}

// The header: "version records entities flags", then the product line
// (not in version 106) and the units line, both of which are passed over.
bool SatHeader(SatScanner& scan, AcisFile& file, std::string& failure) {
    const std::string_view first = scan.Word();
    // The version must be the whole first word and be positive; "700" gives version 700.
    const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), file.version);
    if (first.empty() || ec != std::errc() || end != first.data() + first.size() ||
        file.version <= 0) {
        failure = "the data does not begin with an ACIS version";
        return false;
    }
    // The rest of the first line (record and entity counts, flags) is passed over.
    scan.Line();
    for (int line = 0; line < 2; ++line) {
        const char c = scan.Peek();
        // A header line begins with a digit or '@'. A record line begins with its name or, when
        // numbered, with '-', so the loop stops there.
        if (!((c >= '0' && c <= '9') || c == '@')) break;
        scan.Line();
    }
    return true;
}

}  // namespace

bool ReadSat(std::string_view Text, AcisFile& File, std::string& Failure) {
    File.Clear();
    // A token takes at least two bytes of text.
    File.tokens.reserve(Text.size() / 4);
    SatScanner scan(Text);
    if (!SatHeader(scan, File, Failure)) return false;
    while (!scan.AtEnd()) {
        std::string_view name = scan.Word();
        // Records may carry their number first: "-12 face ...".
        if (name.size() > 1 && name[0] == '-' && name[1] >= '0' && name[1] <= '9')
            name = scan.Word();
        if (name.empty() || EndMarker(name)) break;
        Record record;
        record.name = name;
        record.begin = static_cast<std::uint32_t>(File.tokens.size());
        // A name glued to '#' is a record with no fields; its range is empty.
        if (name.back() == '#') {
            record.name.remove_suffix(1);
        } else if (!SatFields(scan, File, Failure)) {
            return false;
        }
        record.end = static_cast<std::uint32_t>(File.tokens.size());
        File.records.push_back(record);
    }
    if (File.records.empty()) {
        Failure = "the data holds no records";
        return false;
    }
    return true;
}

bool LooksLikeSab(std::string_view Data) {
    for (std::string_view magic : kSabMagics)
        if (Data.starts_with(magic)) return true;
    return false;
}

namespace {

// SAB bytes, tag by tag. Numbers are little-endian.
class SabScanner {
public:
    SabScanner(std::string_view bytes, std::size_t at, int width)
        : bytes_(bytes), at_(at), width_(width) {}

    bool AtEnd() const { return at_ >= bytes_.size(); }
    std::size_t Offset() const { return at_; }
    int Width() const { return width_; }

    bool Byte(std::uint8_t& out) {
        if (at_ >= bytes_.size()) return false;
        out = static_cast<std::uint8_t>(bytes_[at_++]);
        return true;
    }
    template <class T>
    bool Fixed(T& out) {
        // at_ never passes the size, so the subtraction cannot wrap.
        if (bytes_.size() - at_ < sizeof(T)) return false;
        std::memcpy(&out, bytes_.data() + at_, sizeof(T));
        // SAB numbers are little-endian, so a big-endian host reverses each value's bytes.
        if constexpr (std::endian::native == std::endian::big) out = ByteSwapped(out);
        at_ += sizeof(T);
        return true;
    }
    bool Integer(std::int64_t& out) {
        // Width 4 reads a 32-bit value and sign-extends it, so -1 stays -1.
        if (width_ == 8) return Fixed(out);
        std::int32_t narrow;
        if (!Fixed(narrow)) return false;
        out = narrow;
        return true;
    }
    bool Bytes(std::size_t count, std::string_view& out) {
        if (bytes_.size() - at_ < count) return false;
        out = bytes_.substr(at_, count);
        at_ += count;
        return true;
    }

private:
    template <class T>
    static T ByteSwapped(T value) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(raw[i], raw[sizeof(T) - 1 - i]);
        std::memcpy(&value, raw, sizeof(T));
        return value;
    }
    std::string_view bytes_;
    std::size_t at_;
    int width_;
};

enum SabTag : std::uint8_t {
    kChar = 2,
    kShort = 3,
    kInt = 4,
    kFloat = 5,
    kDouble = 6,
    kString1 = 7,
    kString2 = 8,
    kString4 = 9,
    kTrue = 10,
    kFalse = 11,
    kPointer = 12,
    kName = 13,
    kNamePart = 14,
    kSubBegin = 15,
    kSubEnd = 16,
    kRecordEnd = 17,
    kLiteral = 18,
    kPosition = 19,
    kVector = 20,
    kEnum = 21,
    kUnitVector = 22,
};

// What one tag stands for. A name tag ends a record's name; `text` is then
// the name's last part.
struct SabItem {
    std::uint8_t tag = 0;
    // Three tokens hold a position, vector or unit vector; every other tag uses at most the first.
    Token tokens[3];
    int count = 0;  // tokens it gives
};

bool SabString(SabScanner& scan, std::uint8_t tag, std::string_view& out) {
    std::size_t length = 0;
    // The length prefix is 1 byte for short strings and name parts, 2 bytes for kString2, and 4
    // bytes for kString4 and literals.
    if (tag == kString1 || tag == kName || tag == kNamePart) {
        std::uint8_t n;
        if (!scan.Byte(n)) return false;
        length = n;
    } else if (tag == kString2) {
        std::uint16_t n;
        if (!scan.Fixed(n)) return false;
        length = n;
    } else {
        std::uint32_t n;
        if (!scan.Fixed(n)) return false;
        length = n;
    }
    return scan.Bytes(length, out);
}

// Reads one tagged item; false with `failure` set when the bytes end inside
// it or the tag is unknown.
bool SabNext(SabScanner& scan, SabItem& item, std::string& failure) {
    item.count = 0;
    // The offset is taken before the tag, so a failure points at the start of the item.
    const std::size_t at = scan.Offset();
    bool read = scan.Byte(item.tag);
    Token& token = item.tokens[0];
    token = Token{};
    if (read) {
        switch (item.tag) {
            case kChar: {
                std::int8_t v = 0;
                read = scan.Fixed(v);
                token = NumberToken(v);
                item.count = 1;
                break;
            }
            case kShort: {
                std::int16_t v = 0;
                read = scan.Fixed(v);
                token = NumberToken(v);
                item.count = 1;
                break;
            }
            case kInt:
            case kEnum: {
                std::int64_t v = 0;
                read = scan.Integer(v);
                token = NumberToken(static_cast<double>(v));
                // The exact 64-bit value is stored again, since the round trip through double in
                // NumberToken could have lost digits past 2^53.
                token.whole = true;
                token.integer = v;
                // An enum is a word of text ("open", "forward") spelt as
                // its number.
                if (item.tag == kEnum) token.kind = TokenKind::Word;
                item.count = 1;
                break;
            }
            case kFloat: {
                float v = 0;
                read = scan.Fixed(v);
                token = NumberToken(v);
                item.count = 1;
                break;
            }
            case kDouble: {
                double v = 0;
                read = scan.Fixed(v);
                token = NumberToken(v);
                item.count = 1;
                break;
            }
            case kPosition:
            case kVector:
            case kUnitVector:
                // The loop stops at the first short read, and `read` then reports the failure.
                for (int k = 0; k < 3 && read; ++k) {
                    double v = 0;
                    read = scan.Fixed(v);
                    item.tokens[k] = NumberToken(v);
                }
                item.count = 3;
                break;
            case kString1:
            case kString2:
            case kString4:
            case kLiteral:
            case kName:
            case kNamePart:
                token.kind = TokenKind::Word;
                read = SabString(scan, item.tag, token.text);
                item.count = 1;
                break;
            case kTrue:
            case kFalse:
                token.kind = item.tag == kTrue ? TokenKind::True : TokenKind::False;
                item.count = 1;
                break;
            case kPointer:
                token.kind = TokenKind::Pointer;
                read = scan.Integer(token.integer);
                item.count = 1;
                break;
            case kSubBegin:
            case kSubEnd:
                token.kind = item.tag == kSubBegin ? TokenKind::SubBegin : TokenKind::SubEnd;
                item.count = 1;
                break;
            // A record end gives no tokens; its count stays 0.
            case kRecordEnd: break;
            default:
                failure = "an unknown tag " + std::to_string(item.tag) + " at byte " +
                          std::to_string(at);
                return false;
        }
    }
    // `read` is false when the tag byte itself is missing or its payload is cut short.
    if (!read) failure = "the data ends inside a record, at byte " + std::to_string(at);
    return read;
}

// A literal text stands for fields written as text (a transform of some
// versions): its words become tokens like those of SAT.
bool SpliceLiteral(std::string_view text, AcisFile& file) {
    SatScanner scan(text);
    // Words are turned into tokens as in SAT, but an "@n" word is not read as a counted string
    // here.
    for (std::string_view word = scan.Word(); !word.empty(); word = scan.Word()) {
        Token token;
        if (!SatToken(word, token)) return false;
        file.tokens.push_back(token);
    }
    return true;
}

std::string_view InternName(AcisFile& file, std::string name) {
    // Each name is stored once in a unique_ptr, so the string_views records hold stay valid as
    // `file.names` grows. The search is linear over the distinct names.
    for (const auto& known : file.names)
        if (*known == name) return *known;
    file.names.push_back(std::make_unique<std::string>(std::move(name)));
    return *file.names.back();
}

bool SabHeader(std::string_view bytes, AcisFile& file, SabScanner& scan, std::string& failure) {
    std::int64_t fields[4] = {};
    for (std::int64_t& field : fields) {
        if (!scan.Integer(field)) {
            failure = "the header is cut short";
            return false;
        }
    }
    // Any version from 1 to 1000000 is accepted.
    if (fields[0] <= 0 || fields[0] > 1000000) {
        failure = "the header holds no ACIS version";
        return false;
    }
    file.version = static_cast<int>(fields[0]);
    // Product, ACIS version, date; units and two tolerances.
    for (int k = 0; k < 6; ++k) {
        SabItem item;
        if (!SabNext(scan, item, failure)) return false;
        const bool string = item.tag == kString1 || item.tag == kString2 || item.tag == kString4;
        // Only the tags are checked: three strings, then three doubles. Their values are dropped.
        if ((k < 3 && !string) || (k >= 3 && item.tag != kDouble)) {
            failure = "the header is not as SAB writes it";
            return false;
        }
    }
    (void)bytes;
    return true;
}

}  // namespace

bool ReadSab(std::string_view Bytes, AcisFile& File, std::string& Failure) {
    File.Clear();
    File.binary = true;
    // Most tokens take five bytes or more.
    File.tokens.reserve(Bytes.size() / 5);
    if (!LooksLikeSab(Bytes)) {
        Failure = "the data is not SAB";
        return false;
    }
    // A magic ending in '8' means 8-byte integers; the others use 4.
    SabScanner scan(Bytes, kMagicSize, Bytes[kMagicSize - 1] == '8' ? 8 : 4);
    if (!SabHeader(Bytes, File, scan, Failure)) return false;
    std::string name;
    while (!scan.AtEnd()) {
        // The name: parts, the last one tagged as such.
        name.clear();
        SabItem item;
        for (;;) {
            if (!SabNext(scan, item, Failure)) return false;
            if (item.tag != kName && item.tag != kNamePart) {
                Failure = "a record without a name, at byte " + std::to_string(scan.Offset());
                return false;
            }
            // Parts are joined with dashes: a part "plane" followed by the name "surface" gives
            // "plane-surface".
            if (!name.empty()) name += '-';
            name += item.tokens[0].text;
            if (item.tag == kName) break;
            // Name parts without a closing name tag stop once the name passes 4096 bytes.
            if (name.size() > 4096) {
                Failure = "a record name without end";
                return false;
            }
        }
        if (EndMarker(name)) break;
        Record record;
        record.name = InternName(File, name);
        record.begin = static_cast<std::uint32_t>(File.tokens.size());
        // Only a record named exactly "transform" has its literal text spliced in as tokens.
        const bool transform = record.name == "transform";
        for (;;) {
            if (!SabNext(scan, item, Failure)) return false;
            if (item.tag == kRecordEnd) break;
            if (File.tokens.size() >= kMaxTokens) {
                Failure = "more data than any body holds";
                return false;
            }
            if (transform && item.tag == kLiteral) {
                if (!SpliceLiteral(item.tokens[0].text, File)) {
                    Failure = "a transform whose text is damaged";
                    return false;
                }
                // The literal's own token is not pushed; its words have taken its place.
                continue;
            }
            // A position or vector adds three tokens, so Position reads it as three numbers just
            // as it does in SAT.
            for (int k = 0; k < item.count; ++k) File.tokens.push_back(item.tokens[k]);
        }
        record.end = static_cast<std::uint32_t>(File.tokens.size());
        File.records.push_back(record);
    }
    if (File.records.empty()) {
        Failure = "the data holds no records";
        return false;
    }
    return true;
}

}  // namespace vantorel::solids
