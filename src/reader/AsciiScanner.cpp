// The ASCII tokenizer. Line ends are found 64 bytes at a time as a bit mask,
// so splitting a line costs a few instructions however short it is; each pair
// is a code line parsed in place and a value line reduced to its offset.

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "reader/DrawingBuilder.h"
#include "reader/PairLoop.h"
#include "reader/ReadCode.h"
#include "reader/Scanners.h"
#include "reader/ValueText.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vantorel::detail {
namespace {

std::uint64_t TerminatorMask(const char* block, char terminator) {
#if defined(__SSE2__)
    const __m128i t = _mm_set1_epi8(terminator);
    auto lane = [&](int i) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        return static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, t))));
    };
    return lane(0) | lane(1) << 16 | lane(2) << 32 | lane(3) << 48;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= std::uint64_t{block[i] == terminator} << i;
    return mask;
#endif
}

// Hands out the positions of the line terminators in order. The drawing's
// bytes may be a read-only mapping that ends at the file's last byte, so
// nothing is read past them or written into them: the last, partial block is
// copied beside them with a terminator after the last byte, and there is
// always a next terminator to find.
class LineSplitter {
    // The block the splitter will reach a few dozen lines later is asked for
    // now: the hardware's own prefetcher stops at each 4 KB page.
    static constexpr std::size_t kPrefetchAhead = 1024;
    // The pages of the next few megabytes are mapped in one call each time
    // the splitter enters a new stretch of this size.
    static constexpr std::size_t kMapAhead = std::size_t{4} << 20;

public:
    LineSplitter(const char* data, std::size_t size, std::size_t start, char terminator)
        : data_(data),
          tailAt_(size & ~std::size_t{63}),
          block_(start & ~std::size_t{63}),
          terminator_(terminator) {
        std::memcpy(tail_, data + tailAt_, size - tailAt_);
        tail_[size - tailAt_] = terminator;
        MapAhead(data, std::min(size, (block_ & ~(kMapAhead - 1)) + 2 * kMapAhead));
        bits_ = Mask(block_) & (~std::uint64_t{0} << (start - block_));
    }

    std::size_t Next() {
        while (bits_ == 0) {
            block_ += 64;
            if ((block_ & (kMapAhead - 1)) == 0 && block_ + kMapAhead < tailAt_)
                MapAhead(data_ + block_ + kMapAhead,
                         std::min(kMapAhead, tailAt_ - block_ - kMapAhead));
#if defined(__GNUC__)
            __builtin_prefetch(data_ + block_ + kPrefetchAhead);
#endif
            bits_ = Mask(block_);
        }
        std::size_t at = block_ + static_cast<std::size_t>(std::countr_zero(bits_));
        bits_ &= bits_ - 1;
        return at;
    }

private:
    std::uint64_t Mask(std::size_t block) const {
        return TerminatorMask(block < tailAt_ ? data_ + block : tail_, terminator_);
    }

    const char* data_;
    std::size_t tailAt_;
    std::size_t block_;
    std::uint64_t bits_;
    char terminator_;
    alignas(16) char tail_[64] = {};
};

// The code lines met so far, by their bytes: a drawing spells its group
// codes in a few dozen ways ("  0", " 10", "1001", each perhaps with a CR
// before its line end), each of them many times over, so a line of up to
// eight bytes is looked up as one word before it is parsed. Only lines that
// parsed are remembered; two spellings that share a slot take turns.
class CodeSpellings {
public:
    // The word of the line ending at `lineEnd`, its bytes in memory order
    // with those before the line cleared; none for a line too long to be
    // looked up, or one too near the start of the file to be read as a word.
    static std::optional<std::uint64_t> Word(const char* data, std::size_t lineStart,
                                             std::size_t lineEnd) {
        if constexpr (std::endian::native != std::endian::little) return std::nullopt;
        const std::size_t length = lineEnd - lineStart;
        if (length - 1 >= 8 || lineEnd < 8) return std::nullopt;
        std::uint64_t word;
        std::memcpy(&word, data + lineEnd - 8, 8);
        return word & ~std::uint64_t{0} << (8 * (8 - length));
    }

    int Find(std::uint64_t word, std::size_t length) const {
        const Entry& entry = entries_[Slot(word)];
        return entry.word == word && entry.length == length ? entry.code : -1;
    }
    void Remember(std::uint64_t word, std::size_t length, std::int16_t code) {
        entries_[Slot(word)] = {word, static_cast<std::uint32_t>(length), code};
    }

private:
    static std::size_t Slot(std::uint64_t word) {
        return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15u) >> 56);
    }
    struct Entry {
        std::uint64_t word = 0;
        std::uint32_t length = 0;  // no line looked up has length 0
        std::int32_t code = -1;
    };
    Entry entries_[256];
};

// A group code line: an integer that fits 16 bits, blanks around it allowed.
// One pass from the front, as most code lines are a few blanks and digits.
std::optional<std::int16_t> ParseCode(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    const bool negative = begin < end && *begin == '-';
    if (negative) ++begin;
    const char* const digits = begin;
    int code = 0;
    for (; begin < end && begin - digits <= 5; ++begin) {
        const unsigned digit = static_cast<unsigned char>(*begin) - '0';
        if (digit > 9) break;
        code = code * 10 + static_cast<int>(digit);
    }
    const std::ptrdiff_t count = begin - digits;
    while (begin < end && IsBlank(*begin)) ++begin;
    if (begin != end || count == 0 || count > 5) return std::nullopt;
    if (negative) code = -code;
    if (code > 32767 || code < -32768) return std::nullopt;
    return static_cast<std::int16_t>(code);
}

// A value line from its first byte that is not blank to its line end. Only
// the words the builder looks at need their trailing blanks trimmed; a
// stored value is trimmed whenever it is read.
class AsciiValue {
public:
    AsciiValue(const char* data, std::size_t begin, std::size_t end)
        : data_(data), begin_(begin), end_(end) {}

    std::string_view Text() const {
        std::size_t end = end_;
        while (end > begin_ && IsBlank(data_[end - 1])) --end;
        return {data_ + begin_, end - begin_};
    }
    std::uint32_t Store() const { return static_cast<std::uint32_t>(begin_); }
    std::optional<std::int16_t> Int16() const { return IntegerValue16(Text()); }

private:
    const char* data_;
    std::size_t begin_;
    std::size_t end_;
};

// A file whose first line end is a carriage return not followed by a line
// feed ends its lines with carriage returns alone.
char DetectTerminator(const char* data, std::size_t start, std::size_t size) {
    for (std::size_t i = start; i < size; ++i) {
        if (data[i] == '\n') return '\n';
        if (data[i] == '\r') {
            while (i < size && data[i] == '\r') ++i;
            return i < size && data[i] == '\n' ? '\n' : '\r';
        }
    }
    return '\n';
}

bool OnlyBlanksFrom(const char* data, std::size_t at, std::size_t size) {
    for (; at < size; ++at)
        if (!IsBlank(data[at])) return false;
    return true;
}

// A short, printable quotation of damaged bytes for a message.
std::string Quote(const char* data, std::size_t size) {
    constexpr std::size_t kShown = 40;
    std::string text = "\"";
    for (std::size_t i = 0; i < size && i < kShown; ++i) {
        auto c = static_cast<unsigned char>(data[i]);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            text.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            text += "\\x";
            text.push_back(kHex[c >> 4]);
            text.push_back(kHex[c & 15]);
        }
    }
    if (size > kShown) text += "...";
    text += "\"";
    return text;
}

std::string LineText(std::size_t line) { return "line " + std::to_string(line); }

// Why a code line that holds no group code stops the read.
ScanResult CodeLineFailure(const DrawingBuilder& builder, const char* data, std::size_t size,
                           std::size_t lineStart, std::size_t lineEnd, std::size_t line) {
    std::string found = Quote(data + lineStart, lineEnd - lineStart);
    if (!builder.Started())
        return {kReadNotDxf,
                LineText(line) + " holds " + found + ", where a DXF file begins with a group code"};
    if (OnlyBlanksFrom(data, lineStart, size))
        return {kReadCutShort, "the file ends at " + LineText(line) + " without the EOF marker"};
    return {kReadDamaged, LineText(line) + ": a group code was expected, found " + found};
}

// Points the store at the drawing's bytes and reserves its arrays for the
// most pairs a file of this size can hold (each takes at least three bytes: a
// digit and two line ends). Reserving is free: pages never touched cost
// neither memory nor the zeroing of a fresh page.
void PrepareStore(DrawingStore& store, const char* data, std::size_t start, std::size_t size) {
    store.text = data;
    store.textSize = size;
    store.terminator = DetectTerminator(data, start, size);
    const std::size_t maxPairs = size / 3 + 2;
    store.entities.Reserve(maxPairs);
    store.blockEntities.Reserve(maxPairs);
    store.viewRecords.Reserve(maxPairs);
}

// Pairs from lines: a code line parsed in place, a value line reduced to
// the offset of its first byte that is not blank.
class AsciiSource {
public:
    AsciiSource(const char* data, std::size_t start, std::size_t size, char terminator)
        : data_(data), size_(size), lines_(data, size, start, terminator), lineStart_(start) {}

    std::size_t Offset() const { return lineStart_; }

    bool Feed(DrawingBuilder& builder, DrawingBuilder::Step& step) {
        if (lineStart_ >= size_) return EndsWithoutEof();
        const std::size_t codeEnd = lines_.Next();
        const std::optional<std::uint64_t> word = CodeSpellings::Word(data_, lineStart_, codeEnd);
        const std::size_t length = codeEnd - lineStart_;
        const int known = word ? spellings_.Find(*word, length) : -1;
        std::int16_t code;
        if (known >= 0) {
            code = static_cast<std::int16_t>(known);
        } else {
            const std::optional<std::int16_t> parsed =
                ParseCode(data_ + lineStart_, data_ + codeEnd);
            if (!parsed)
                return Stop(CodeLineFailure(builder, data_, size_, lineStart_, codeEnd, line_));
            code = *parsed;
            if (word) spellings_.Remember(*word, length, code);
        }
        if (codeEnd + 1 >= size_) return EndsAfterCode();
        const std::size_t valueEnd = lines_.Next();
        std::size_t valueBegin = codeEnd + 1;
        while (valueBegin < valueEnd && IsBlank(data_[valueBegin])) ++valueBegin;
        code_ = code;
        valueBegin_ = valueBegin;
        valueEnd_ = valueEnd;
        step = builder.OnPair(code, AsciiValue(data_, valueBegin, valueEnd));
        lineStart_ = valueEnd + 1;
        line_ += 2;
        return true;
    }

    ScanResult Stopped() { return std::move(stopped_); }

    ScanResult NotDxf() const {
        const std::string_view value = AsciiValue(data_, valueBegin_, valueEnd_).Text();
        return {kReadNotDxf, LineText(line_ - 2) + " holds group code " + std::to_string(code_) +
                                 " " + Quote(value.data(), value.size()) +
                                 ", where a DXF file opens a SECTION"};
    }

private:
    bool Stop(ScanResult result) {
        stopped_ = std::move(result);
        return false;
    }
    [[gnu::noinline]] bool EndsWithoutEof() {
        return Stop(
            {kReadCutShort, "the file ends at " + LineText(line_) + " without the EOF marker"});
    }
    [[gnu::noinline]] bool EndsAfterCode() {
        return Stop({kReadCutShort, "the file ends after the group code on " + LineText(line_) +
                                        ", before its value"});
    }

    const char* data_;
    std::size_t size_;
    LineSplitter lines_;
    CodeSpellings spellings_;
    std::size_t lineStart_;
    std::size_t line_ = 1;  // of the next code line
    std::int16_t code_ = 0;
    std::size_t valueBegin_ = 0;
    std::size_t valueEnd_ = 0;
    ScanResult stopped_;
};

}  // namespace

ScanResult ScanAscii(DrawingStore& store, const char* data, std::size_t size,
                     ProgressReporter& progress, std::size_t progressBase) {
    std::size_t start = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) start = 3;  // UTF-8 byte-order mark
    if (OnlyBlanksFrom(data, start, size)) return {kReadNotDxf, "the file is empty"};
    PrepareStore(store, data, start, size);
    DrawingBuilder builder(store);
    AsciiSource source(data, start, size, store.terminator);
    return ReadPairs(source, builder, progress, progressBase);
}

}  // namespace vantorel::detail
