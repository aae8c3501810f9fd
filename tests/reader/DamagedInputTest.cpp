/*
 * Feeds damaged, truncated, unreadable and shrinking DXF input to DxfDocument and checks three
 * things: the result code, the text of ReadMessage, and which entities are kept. Each byte string
 * goes through every route in test::kRoutes by way of test::ReadThrough, so every way of reaching
 * the reader is held to the same codes. ExpectEveryCutKeepsWholeRecords holds the central rule. A
 * read of any prefix keeps only a leading run of the whole entities that a full read gives, and
 * EntityCount agrees with that run. The file tests resize a real file on disk before or during a
 * read, and expect different outcomes on Linux than elsewhere.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "reader/DxfDocument.h"
#include "reader/ReadRoutes.h"
#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::AsciiDxf;
using test::BinaryDxf;
using test::BinaryPairs;
using test::Drawing;
using test::DumpEntities;
using test::Pairs;
using test::Route;

// Three LINE entities told apart by layer and by their 10 value, so a dump shows exactly how many
// whole records survive; the text " 10\n3" marks where the third record's coordinate pair begins.
const Pairs kThreeLines = {{0, "LINE"}, {8, "A"},    {10, "1"}, {0, "LINE"}, {8, "B"},
                           {10, "2"},   {0, "LINE"}, {8, "C"},  {10, "3"}};

// One damaged input: a label for the trace, the raw bytes handed to the reader, the result code
// expected, and text that ReadMessage must contain somewhere.
struct BadCase {
    const char* name;
    std::string bytes;
    std::int16_t code;
    const char* message;  // a part of the message
};

std::string Head() { return AsciiDxf({{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "A"}}); }

TEST(DamagedInput, EachDamageHasItsCodeAndSaysWhere) {
    // A code line of 1 MiB of digits; the expected message quotes only a leading part followed by
    // "...", so the reader shortens what it quotes rather than echoing the whole line.
    const std::string bigLine(1 << 20, '7');
    // ASCII cases run from not a drawing at all (kReadNotDxf), through a bad group code line
    // (kReadDamaged), to input that ends mid-pair or without EOF (kReadCutShort); binary cases cut
    // BinaryDxf output at fixed byte counts so the end falls inside a double, a text, a chunk or a
    // group code.
    const std::vector<BadCase> cases = {
        {"empty file", "", kReadNotDxf, "empty"},
        {"only blanks", " \r\n\n\t", kReadNotDxf, "empty"},
        {"not a drawing", "hello\nworld\n", kReadNotDxf, "line 1 holds \"hello\""},
        {"no section first", AsciiDxf({{0, "LINE"}, {8, "0"}}), kReadNotDxf, "SECTION"},
        {"code with letters", Head() + "10abc\n1.0\n", kReadDamaged,
         "line 9: a group code was expected, found \"10abc\""},
        {"code with a plus", Head() + "+10\n1.0\n", kReadDamaged, "line 9"},
        {"code too large", Head() + "99999999999\n1\n", kReadDamaged, "line 9"},
        {"code with a NUL", Head() + std::string("1\0\n1\n", 5), kReadDamaged, "\"1\\x00\""},
        {"blank code line", Head() + "\n  0\nEOF\n", kReadDamaged, "line 9"},
        {"megabyte code line", Head() + bigLine + "\n", kReadDamaged,
         "\"7777777777777777777777777777777777777777...\""},
        {"code without value", Head() + " 10\n", kReadCutShort, "after the group code on line 9"},
        {"no EOF", Head() + "  0\nENDSEC\n", kReadCutShort, "without the EOF marker"},
        {"blank lines instead of EOF", Head() + "  0\nENDSEC\n\n\n", kReadCutShort,
         "without the EOF marker"},
        {"binary without pairs", BinaryDxf({}), kReadCutShort, "byte offset 22"},
        {"binary unknown code",
         BinaryDxf(
             {{0, std::string("SECTION")}, {2, std::string("ENTITIES")}, {85, std::int16_t{1}}}),
         kReadDamaged, "group code 85 is not a DXF group code"},
        {"binary cut inside a double",
         BinaryDxf({{0, std::string("SECTION")}, {10, 1.5}}).substr(0, 36), kReadCutShort,
         "inside the value of group code 10"},
        {"binary text without NUL", BinaryDxf({{0, std::string("SECTION")}}).substr(0, 28),
         kReadCutShort, "inside the text"},
        {"binary chunk longer than the file",
         BinaryDxf({{0, std::string("SECTION")}, {310, test::Chunk{"abc"}}}).substr(0, 37),
         kReadCutShort, "inside a binary chunk"},
        {"binary escape at the end", BinaryDxf({{0, std::string("SECTION")}}, false) + "\xFF",
         kReadCutShort, "inside a group code"},
    };
    // One temporary folder is shared by every route and case and is passed to ReadThrough on each
    // read.
    const test::TempFolder folder;
    for (Route route : test::kRoutes) {
        for (const BadCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + test::RouteName(route));
            // A fresh document for each case and route, so neither the code nor the message can
            // carry over from an earlier read.
            DxfDocument document;
            EXPECT_EQ(test::ReadThrough(route, document, c.bytes, folder), c.code);
            // Only a part of the message is matched, so surrounding wording can change without
            // breaking the test; the full message is printed on failure.
            EXPECT_NE(document.ReadMessage().find(c.message), std::string::npos)
                << document.ReadMessage();
        }
    }
}

TEST(DamagedInput, MissingFolderDeviceAndOversizeFilesCannotBeOpened) {
    const test::TempFolder folder;
    // Sparse: it takes no room on the disk.
    folder.Write("huge.dxf", "");
    // 4 << 30 is 4,294,967,296 bytes; one byte more puts the file just over the 4 GB limit the
    // message names.
    std::filesystem::resize_file(folder.File("huge.dxf"), (std::uintmax_t{4} << 30) + 1);
    const std::vector<std::pair<std::string, const char*>> cases = {
        {"/nonexistent/drawing.dxf", "no file"},
        {folder.Path(), "folder"},
        {"/dev/null", "neither a file nor a pipe"},
        {folder.File("huge.dxf"), "larger than the 4 GB"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        DxfDocument document;
        // Each of these paths fails at opening, before any parsing, with kReadCannotOpen.
        EXPECT_EQ(document.ReadFile(path), kReadCannotOpen);
        EXPECT_NE(document.ReadMessage().find(message), std::string::npos)
            << document.ReadMessage();
        // A failed open leaves FirstEntity falsy, so an entity walk after it simply finds nothing.
        EXPECT_FALSE(document.FirstEntity());
    }
}

TEST(DamagedInput, LongValueLinesAreData) {
    // A 1 MiB code line counts as damage, but a 3 MiB value line is ordinary text: the read
    // succeeds and the value keeps every byte.
    const std::string longText(3 << 20, 'x');
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing({{0, "MTEXT"}, {1, longText}, {8, "0"}}))),
              kReadOk);
    // The first group is the 0 pair, so NextGroup reaches the 1 pair holding the long text; the
    // group after it is the 8 pair, showing the long line did not shift the pairs that follow.
    DxfGroup text = document.FirstEntity().FirstGroup().NextGroup();
    EXPECT_EQ(text.Value().size(), longText.size());
    EXPECT_EQ(text.NextGroup().Value(), "0");
}

TEST(DamagedInput, DamageKeepsTheWholeRecordsBeforeIt) {
    std::string text = AsciiDxf(Drawing(kThreeLines));
    // Inserting "oops\nx\n" just before the third LINE's 10 pair puts a non-numeric code line
    // inside the third record; only the two records that end before it are kept.
    text.insert(text.find(" 10\n3"), "oops\nx\n");
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(text), kReadDamaged);
    EXPECT_EQ(DumpEntities(document.FirstEntity()),
              (std::vector<std::string>{"0=LINE;8=A;10=1; | ", "0=LINE;8=B;10=2; | "}));
    EXPECT_EQ(document.EntityCount(), 2);
    // A damaged read still yields a first layer named "0".
    EXPECT_EQ(document.FirstLayer().Name(), "0");
}

// Whatever byte a file is cut at, and whichever way it reaches the reader,
// the read ends with a code and what it keeps is a run of whole entities from
// the start of the full drawing.
void ExpectEveryCutKeepsWholeRecords(const std::string& full, std::size_t step = 1) {
    // The full read gives the reference list each cut is compared with; if the full text does not
    // read cleanly, every later comparison is meaningless, hence ASSERT.
    DxfDocument reference;
    ASSERT_EQ(reference.ReadBytes(full), kReadOk) << reference.ReadMessage();
    const std::vector<std::string> all = DumpEntities(reference.FirstEntity());
    const test::TempFolder folder;
    for (Route route : test::kRoutes) {
        SCOPED_TRACE(test::RouteName(route));
        // cut runs from 0, empty input, up to one byte short of the whole text; step thins the
        // cuts for large files.
        for (std::size_t cut = 0; cut < full.size(); cut += step) {
            DxfDocument document;
            std::int16_t code =
                test::ReadThrough(route, document, std::string_view(full).substr(0, cut), folder);
            std::vector<std::string> kept = DumpEntities(document.FirstEntity());
            ASSERT_LE(kept.size(), all.size()) << "cut at " << cut;
            // kept must equal the start of all; the size check before it ensures all has enough
            // elements for std::equal to read.
            ASSERT_TRUE(std::equal(kept.begin(), kept.end(), all.begin())) << "cut at " << cut;
            ASSERT_EQ(document.EntityCount(), static_cast<std::int32_t>(kept.size()));
            if (code == kReadOk) {
                // Only a cut after the EOF marker's value reads whole.
                ASSERT_GE(cut, full.rfind("EOF") + 3) << "cut at " << cut;
            } else {
                // Any failing cut must use one of the three damage codes and leave a message;
                // kReadNotDxf covers cuts so early that nothing yet marks the input as a drawing.
                ASSERT_TRUE(code == kReadCutShort || code == kReadNotDxf || code == kReadDamaged)
                    << "cut at " << cut << " code " << code;
                ASSERT_FALSE(document.ReadMessage().empty());
            }
        }
    }
}

TEST(DamagedInput, AsciiCutAtAnyByte) {
    // CRLF line ends make some cuts fall between the \r and \n of a line.
    ExpectEveryCutKeepsWholeRecords(AsciiDxf(Drawing(kThreeLines), "\r\n"));
}

TEST(DamagedInput, BinaryCutAtAnyByte) {
    const BinaryPairs pairs = {{0, std::string("SECTION")},
                               {2, std::string("ENTITIES")},
                               {0, std::string("LINE")},
                               {8, std::string("A")},
                               {10, 1.5},
                               {62, std::int16_t{3}},
                               {0, std::string("POINT")},
                               {310, test::Chunk{"\x01\x02"}},
                               {1001, std::string("APP")},
                               {1071, std::int32_t{9}},
                               {0, std::string("ENDSEC")},
                               {0, std::string("EOF")}};
    // Both code widths of BinaryDxf are cut; the pairs hold text, a double, 16-bit and 32-bit
    // integers, a binary chunk and extended data, so cuts land inside every kind of value.
    for (bool wide : {true, false}) ExpectEveryCutKeepsWholeRecords(BinaryDxf(pairs, wide));
}

// Real drawings, ASCII and binary, cut at a few hundred places.
TEST(DamagedInput, CorpusDrawingsCutAnywhere) {
    const std::filesystem::path dir = test::CorpusDir();
    // The corpus is optional: without it the test is skipped, not failed.
    if (dir.empty()) GTEST_SKIP() << "the shared corpus is not here";
    for (const char* name : {"ezdxf__3dface.dxf", "netdxf__sample_binary.dxf", "qcad__demo.dxf"}) {
        SCOPED_TRACE(name);
        std::ifstream in(dir / name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        // A step of size / 300 + 1 gives about three hundred cuts; the + 1 keeps the step above
        // zero for files under 300 bytes.
        ExpectEveryCutKeepsWholeRecords(bytes, bytes.size() / 300 + 1);
    }
}

// count LINE entities on layer 0, told apart by their index as the 10 value.
std::string ManyLines(int count) {
    Pairs entities;
    for (int i = 0; i < count; ++i)
        entities.insert(entities.end(), {{0, "LINE"}, {8, "0"}, {10, std::to_string(i)}});
    return AsciiDxf(Drawing(entities));
}

// Another program cuts the file to a quarter while the reader is half way:
// the bytes under the scan vanish. The read must neither crash nor keep what
// the file no longer holds.
TEST(DamagedInput, FileThatShrinksWhileReadIsCutShort) {
    const std::string full = ManyLines(20000);
    DxfDocument reference;
    // Reading just the first quarter as bytes gives the expected outcome for the shrunk file: cut
    // short, keeping a run of whole lines.
    ASSERT_EQ(reference.ReadBytes(std::string_view(full).substr(0, full.size() / 4)),
              kReadCutShort);
    const std::vector<std::string> quarter = DumpEntities(reference.FirstEntity());
    ASSERT_GT(quarter.size(), 1000u);
    const test::TempFolder folder;
    const std::string path = folder.File("drawing.dxf");
    folder.Write("drawing.dxf", full);

    DxfDocument document;
    bool shrunk = false;
    // MadeProgress reports a percentage during ReadFile; at the first report of 50 or more the
    // file is cut to a quarter, and shrunk keeps it from being cut again.
    document.MadeProgress = [&](std::int16_t percent) {
        if (percent < 50 || shrunk) return;
        std::filesystem::resize_file(path, full.size() / 4);
        shrunk = true;
    };
    const std::int16_t code = document.ReadFile(path);
    // If progress never reached 50, the file was never cut and the checks below would prove
    // nothing.
    ASSERT_TRUE(shrunk);
    const std::vector<std::string> kept = DumpEntities(document.FirstEntity());
#if defined(__linux__)
    // Mapped: the scan runs into the lost pages, and keeps what the first
    // quarter holds.
    EXPECT_EQ(code, kReadCutShort) << document.ReadMessage();
    // The word "shrank" tells this apart from an ordinary truncated file, and kept equal to
    // quarter shows nothing past the remaining bytes was kept.
    EXPECT_NE(document.ReadMessage().find("shrank"), std::string::npos) << document.ReadMessage();
    EXPECT_EQ(kept, quarter);
#else
    // Read before the scan: the file was whole when it was read.
    EXPECT_EQ(code, kReadOk) << document.ReadMessage();
    EXPECT_EQ(kept.size(), 20000u);
#endif
}

// The values of a drawing are views into its file for as long as the drawing
// is held; a file emptied after the read must not end the program when they
// are looked at.
TEST(DamagedInput, FileEmptiedAfterTheReadLeavesItsValuesReadable) {
    const test::TempFolder folder;
    const std::string path = folder.File("drawing.dxf");
    folder.Write("drawing.dxf", ManyLines(3000));
    DxfDocument document;
    ASSERT_EQ(document.ReadFile(path), kReadOk) << document.ReadMessage();
    // Emptying the file after a successful read leaves the document's values pointing at bytes the
    // file no longer has.
    std::filesystem::resize_file(path, 0);
    std::size_t lost = 0;
    for (DxfEntity entity = document.FirstEntity(); entity; entity = entity.NextEntity()) {
        for (DxfGroup group = entity.FirstGroup(); group; group = group.NextGroup()) {
            const std::string_view value = group.Value();
            // Every value ManyLines writes is "LINE", "0" or an index up to 2999, so none exceeds
            // six bytes; a longer view would mean stray bytes were read.
            ASSERT_LE(value.size(), 6u);
            // A value counts as lost when it reads empty or as the single byte 0x7F.
            lost += value.empty() || value == "\x7F";
        }
    }
#if defined(__linux__)
    // Three groups per LINE (0, 8 and 10) times 3000 LINEs gives 9000.
    EXPECT_EQ(lost, 3u * 3000u);  // every value lay in a lost page
#endif
}

}  // namespace
}  // namespace vantorel
