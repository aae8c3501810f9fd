/*
 * Checks that binary DXF input reads into the same chains as ASCII input, with each binary value
 * turned into the text an ASCII file would hold. Wrap surrounds entity pairs with a header, a
 * one-layer table and an ENTITIES section. BinaryDxf then writes the pairs with two-byte or
 * one-byte codes. One test checks the text made for each value type, and one checks that doubles
 * parse back exactly through StrictNumberValue. The last compares each binary corpus drawing with
 * an ASCII copy made by an ezdxf script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reader/DxfDocument.h"
#include "reader/ValueText.h"
#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::BinaryDxf;
using test::BinaryPairs;
using test::Chunk;
using test::DumpDocument;

// Lets each test list only entity pairs. The version AC1015 and the WALLS layer with colour -1
// appear in every dump.
BinaryPairs Wrap(const BinaryPairs& entities) {
    BinaryPairs pairs = {
        {0, std::string("SECTION")}, {2, std::string("HEADER")},  {9, std::string("$ACADVER")},
        {1, std::string("AC1015")},  {0, std::string("ENDSEC")},  {0, std::string("SECTION")},
        {2, std::string("TABLES")},  {0, std::string("TABLE")},   {2, std::string("LAYER")},
        {70, std::int16_t{1}},       {0, std::string("LAYER")},   {2, std::string("WALLS")},
        {62, std::int16_t{-1}},      {0, std::string("ENDTAB")},  {0, std::string("ENDSEC")},
        {0, std::string("SECTION")}, {2, std::string("ENTITIES")}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, std::string("ENDSEC")}, {0, std::string("EOF")}});
    return pairs;
}

// Each value type becomes the text an ASCII file would hold, in both code
// widths (one-byte codes escape codes from 255 up).
TEST(BinaryReader, ValuesBecomeTheirAsciiText) {
    // There is one pair for each value kind the writer takes: strings, doubles, 16-, 32- and
    // 64-bit integers, a bool and byte chunks. It includes -0.0 and the int16 and int32 limits.
    const BinaryPairs entities = {
        {0, std::string("POINT")},
        {8, std::string(" WALLS ")},
        {5, std::string("1F")},
        {10, 0.1},
        {20, 1e20},
        {30, -0.0},
        {40, 2.5e-308},
        {62, std::int16_t{-32768}},
        {90, std::int32_t{2147483647}},
        {160, std::int64_t{-9007199254740993}},
        {290, true},
        {310, Chunk{std::string("\x00\x01\xAB\xFF", 4)}},
        {1001, std::string("VANTOREL")},
        {1000, std::string("caf\xC3\xA9")},
        {1004, Chunk{""}},
        {1040, 1.0},
        {1070, std::int16_t{2}},
        {1071, std::int32_t{-7}},
    };
    // The 8 value " WALLS " loses its blanks, doubles drop trailing zeros (1.0 gives 1), true
    // gives 1, chunks become upper-case hex, and the empty chunk an empty value.
    const std::vector<std::string> expected = {
        "version AC1015",
        "layer WALLS -1",
        "entities 1",
        "  0=POINT;8=WALLS;5=1F;10=0.1;20=1e+20;30=-0;40=2.5e-308;62=-32768;90=2147483647;"
        "160=-9007199254740993;290=1;310=0001ABFF; | "
        "1001=VANTOREL;1000=caf\xC3\xA9;1004=;1040=1;1070=2;1071=-7;",
    };
    // Both code widths must give the same dump.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "two-byte codes" : "one-byte codes");
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(BinaryDxf(Wrap(entities), wide)), kReadOk)
            << document.ReadMessage();
        EXPECT_TRUE(document.IsBinary());
        EXPECT_EQ(DumpDocument(document), expected);
    }
}

TEST(BinaryReader, DoublesReadBackToTheSameDouble) {
    // The list holds values with no short decimal form, the smallest subnormal and the largest
    // finite double.
    const std::vector<double> numbers = {1.0 / 3, -123456.789, 6.02214076e23, 5e-324,
                                         1.7976931348623157e308};
    BinaryPairs entities = {{0, std::string("LINE")}};
    for (double x : numbers) entities.push_back({10, x});
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(BinaryDxf(Wrap(entities))), kReadOk);
    std::size_t i = 0;
    // The walk starts after the 0 group so each group lines up with numbers; the count check after
    // the loop catches a missing group.
    for (vantorel::DxfGroup g = document.FirstEntity().FirstGroup().NextGroup(); g;
         g = g.NextGroup(), ++i) {
        ASSERT_LT(i, numbers.size());
        // Exact equality: the text the reader made must parse back to the very same double.
        EXPECT_EQ(StrictNumberValue(g.Value()), numbers[i]) << g.Value();
    }
    EXPECT_EQ(i, numbers.size());
}

// Every binary drawing of the corpus reads as ezdxf's own binary tagger reads
// it: the same pairs in the same places, the same texts, numbers equal.
TEST(BinaryReader, CorpusAgreesWithAnIndependentTagger) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "the shared corpus is not here";
    if (!test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // A folder of our own: other test runs on the machine convert too.
    const test::TempFolder folder;
    const std::filesystem::path scratch = folder.File("binary-as-ascii.dxf");
    int compared = 0;
    for (const std::filesystem::path& file : test::CorpusFiles()) {
        std::ifstream in(file, std::ios::binary);
        // Only files whose first 18 bytes match the binary sentinel are compared; a shorter file
        // leaves the rest of head zero.
        char head[22] = {};
        in.read(head, sizeof head);
        if (std::string_view(head, 18) != "AutoCAD Binary DXF") continue;
        SCOPED_TRACE(file.filename().string());
        std::string output;
        // The script writes an ASCII copy to scratch, which is overwritten for each file.
        ASSERT_TRUE(test::RunCommand(
            "/usr/bin/python3 " + test::ShellQuote(test::ToolPath("binary_as_ascii.py")) + " " +
                test::ShellQuote(file.string()) + " " + test::ShellQuote(scratch.string()),
            output));
        DxfDocument binary, ascii;
        ASSERT_EQ(binary.ReadFile(file.string()), kReadOk) << binary.ReadMessage();
        ASSERT_EQ(ascii.ReadFile(scratch.string()), kReadOk) << ascii.ReadMessage();
        std::vector<std::string> left = DumpDocument(binary), right = DumpDocument(ascii);
        // Equal dump lengths mean equal numbers of layers, blocks and entities before the chains
        // are compared group by group.
        ASSERT_EQ(left.size(), right.size());
        // Numbers may be spelt differently (1 against 1.0); compare them as numbers.
        auto sameValue = [](DxfGroup a, DxfGroup b) {
            if (a.Value() == b.Value()) return true;
            auto x = StrictNumberValue(a.Value()), y = StrictNumberValue(b.Value());
            // Both texts must parse as numbers and be equal; a text that is not a number matches
            // only when it is equal as text.
            return x && y && *x == *y;
        };
        auto sameChain = [&](DxfGroup a, DxfGroup b) {
            for (; a && b; a = a.NextGroup(), b = b.NextGroup()) {
                // Stops at the first difference with one failure, instead of one for every later
                // group after a shift.
                if (a.Code() != b.Code() || !sameValue(a, b)) {
                    ADD_FAILURE() << "group " << a.Code() << " " << a.Value() << " against "
                                  << b.Code() << " " << b.Value();
                    return;
                }
            }
            // Both chains must end together, or one holds extra groups.
            EXPECT_EQ(bool(a), bool(b));
        };
        auto sameEntities = [&](DxfEntity a, DxfEntity b) {
            for (; a && b; a = a.NextEntity(), b = b.NextEntity()) {
                sameChain(a.FirstGroup(), b.FirstGroup());
                sameChain(a.FirstExtDataGroup(), b.FirstExtDataGroup());
            }
            EXPECT_EQ(bool(a), bool(b));
        };
        sameEntities(binary.FirstEntity(), ascii.FirstEntity());
        DxfBlock a = binary.FirstBlock(), b = ascii.FirstBlock();
        for (; a && b; a = a.NextBlock(), b = b.NextBlock()) {
            EXPECT_EQ(a.Name(), b.Name());
            sameEntities(a.FirstEntity(), b.FirstEntity());
        }
        EXPECT_EQ(bool(a), bool(b));
        DxfLayer la = binary.FirstLayer(), lb = ascii.FirstLayer();
        for (; la && lb; la = la.NextLayer(), lb = lb.NextLayer()) {
            EXPECT_EQ(la.Name(), lb.Name());
            EXPECT_EQ(la.Color(), lb.Color());
        }
        EXPECT_EQ(bool(la), bool(lb));
        ++compared;
    }
    // At least nine binary drawings must be compared, so a corpus without them fails instead of
    // passing with nothing checked.
    EXPECT_GE(compared, 9);
}

}  // namespace
}  // namespace vantorel
