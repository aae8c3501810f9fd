/*
 * Checks that DxfDocument turns ASCII DXF text into chains of layers, blocks and entities, where
 * each entity is a chain of code/value groups and its extended data splits off at the first 1001
 * group. Each test builds text from code/value pairs with the AsciiDxf and Drawing helpers and
 * reads it with ReadBytes or ReadFile. It then compares the result through DumpDocument or
 * DumpEntities, which render the chains as lines of text. Reads are judged by the kReadOk and
 * kReadDamaged return codes. Progress is watched through the MadeProgress callback, which must be
 * set before the read starts.
 */
#include <gtest/gtest.h>

#include <optional>

#include "reader/DxfDocument.h"
#include "reader/ReadRoutes.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::AsciiDxf;
using test::Drawing;
using test::DumpDocument;
using test::DumpEntities;
using test::Pairs;

// Block DOOR holds a LINE and a POLYLINE with its VERTEX and SEQEND, and each of these stays a
// separate entity in the block's chain; block EMPTY holds nothing. The BLOCK and ENDBLK pairs show
// in no chain: only the 2 group survives, as the block's name.
const Pairs kBlocks = {
    {0, "BLOCK"},  {8, "0"},    {2, "DOOR"},  {70, "0"},    {10, "0.0"},     {20, "0.0"},
    {30, "0.0"},   {3, "DOOR"}, {0, "LINE"},  {8, "WALLS"}, {10, "0"},       {20, "0"},
    {30, "0"},     {11, "1"},   {21, "0"},    {31, "0"},    {0, "POLYLINE"}, {8, "0"},
    {66, "1"},     {70, "16"},  {71, "2"},    {72, "2"},    {0, "VERTEX"},   {8, "0"},
    {10, "0"},     {20, "0"},   {30, "0"},    {70, "64"},   {0, "SEQEND"},   {8, "0"},
    {0, "ENDBLK"}, {8, "0"},    {0, "BLOCK"}, {8, "0"},     {2, "EMPTY"},    {70, "0"},
    {0, "ENDBLK"}, {8, "0"},
};

// The POINT carries extended data from its 1001 group on, which the dump prints after the bar; the
// INSERT names block DOOR in its 2 group.
const Pairs kEntities = {
    {0, "3DFACE"}, {8, "WALLS"},       {10, "0.0"},      {20, "0.0"}, {30, "0.0"},   {11, "4.0"},
    {21, "0.0"},   {31, "0.0"},        {12, "4.0"},      {22, "0.0"}, {32, "3.0"},   {13, "0.0"},
    {23, "0.0"},   {33, "3.0"},        {0, "POINT"},     {8, "0"},    {10, "2"},     {20, "-10"},
    {30, "1.6"},   {1001, "VANTOREL"}, {1000, "camera"}, {1011, "2"}, {1021, "-10"}, {1031, "1.6"},
    {0, "INSERT"}, {8, "0"},           {2, "DOOR"},      {10, "1"},   {20, "2"},     {30, "0"},
};

TEST(AsciiReader, SortsLayersBlocksAndEntitiesIntoChains) {
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing(kEntities, kBlocks))), kReadOk)
        << document.ReadMessage();
    EXPECT_EQ(document.ReadMessage(), "");
    // EntityCount counts only the top-level ENTITIES chain, three here, and not the four entities
    // inside block DOOR.
    EXPECT_EQ(document.EntityCount(), 3);
    // The version line and the three layers come from the sections the helpers wrap around the
    // pairs. Each entity line shows its main groups before the bar and its extended data after it.
    EXPECT_EQ(DumpDocument(document),
              (std::vector<std::string>{
                  "version AC1009",
                  "layer 0 7",
                  "layer WALLS 1",
                  "layer HIDDEN -5",
                  "block DOOR",
                  "  0=LINE;8=WALLS;10=0;20=0;30=0;11=1;21=0;31=0; | ",
                  "  0=POLYLINE;8=0;66=1;70=16;71=2;72=2; | ",
                  "  0=VERTEX;8=0;10=0;20=0;30=0;70=64; | ",
                  "  0=SEQEND;8=0; | ",
                  "block EMPTY",
                  "entities 3",
                  "  0=3DFACE;8=WALLS;10=0.0;20=0.0;30=0.0;11=4.0;21=0.0;31=0.0;12=4.0;22=0.0;"
                  "32=3.0;13=0.0;23=0.0;33=3.0; | ",
                  "  0=POINT;8=0;10=2;20=-10;30=1.6; | "
                  "1001=VANTOREL;1000=camera;1011=2;1021=-10;1031=1.6;",
                  "  0=INSERT;8=0;2=DOOR;10=1;20=2;30=0; | ",
              }));
    // Block EMPTY, second in the chain, has no first entity, and the 3DFACE has no 1001 group, so
    // it has no extended data; an absent link tests false.
    EXPECT_FALSE(document.FirstBlock().NextBlock().FirstEntity());
    EXPECT_FALSE(document.FirstEntity().FirstExtDataGroup());
}

TEST(AsciiReader, NewDocumentIsEmpty) {
    DxfDocument document;
    EXPECT_FALSE(document.FirstLayer());
    EXPECT_FALSE(document.FirstBlock());
    EXPECT_FALSE(document.FirstEntity());
    EXPECT_EQ(document.EntityCount(), 0);
}

TEST(AsciiReader, ReadingAgainReplacesTheDrawing) {
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing(kEntities, kBlocks))), kReadOk);
    // The second drawing has no BLOCKS section, so an empty block chain afterwards shows that the
    // first read's blocks were dropped rather than kept beside the new ones.
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing({{0, "LINE"}, {8, "X"}}))), kReadOk);
    EXPECT_EQ(DumpEntities(document.FirstEntity()), (std::vector<std::string>{"0=LINE;8=X; | "}));
    EXPECT_FALSE(document.FirstBlock());
}

// A code line reads as its number, blanks around it allowed, or stops the
// read; whatever ends the line before it does not leak in.
TEST(AsciiReader, CodeLinesReadAsTheirNumber) {
    // An empty optional marks a spelling whose read must fail as a whole with kReadDamaged.
    constexpr std::optional<int> kRefused;
    // Leading zeros and blanks or tabs on either side are accepted, and only a minus sign is.
    // -32768 and 32767 read, while 99999 and 1000000 are refused, as are inner blanks, blank-only
    // lines and letters.
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"0", 0},         {" 0", 0},          {"  0", 0},
        {" 10", 10},      {"1001", 1001},     {"01001", 1001},
        {"10 ", 10},      {"\t10", 10},       {"-3", -3},
        {"32767", 32767}, {"-32768", -32768}, {"1 0", kRefused},
        {"  ", kRefused}, {"    ", kRefused}, {"99999", kRefused},
        {"1a", kRefused}, {"+5", kRefused},   {"1000000", kRefused},
    };
    // The head ends on the value of an 8 group, so the spelling under test becomes the code line
    // right after "9 9", followed by the value line v.
    const Pairs head = {{0, "SECTION"}, {2, "ENTITIES"}, {0, "LINE"}, {8, "9 9"}};
    const Pairs tail = {{0, "ENDSEC"}, {0, "EOF"}};
    for (const auto& [spelling, code] : cases) {
        SCOPED_TRACE("\"" + spelling + "\"");
        // The value before the code line, "9 9", is made of digits and spaces.
        DxfDocument document;
        // The spelling is spliced in raw rather than through AsciiDxf, so no helper can tidy it
        // before the reader sees it.
        const std::int16_t read =
            document.ReadBytes(AsciiDxf(head) + spelling + "\nv\n" + AsciiDxf(tail));
        if (!code) {
            EXPECT_EQ(read, kReadDamaged);
            continue;
        }
        ASSERT_EQ(read, kReadOk) << document.ReadMessage();
        // The reference writes the expected code through AsciiDxf, so both dumps match only if the
        // spelling read as exactly that code.
        DxfDocument reference;
        ASSERT_EQ(reference.ReadBytes(AsciiDxf(head) + AsciiDxf({{*code, "v"}}) + AsciiDxf(tail)),
                  kReadOk);
        EXPECT_EQ(DumpEntities(document.FirstEntity()), DumpEntities(reference.FirstEntity()));
    }
}

// Every way of ending lines and padding codes and values reads the same.
TEST(AsciiReader, LineEndsBlanksAndByteOrderMarkReadAlike) {
    DxfDocument reference;
    ASSERT_EQ(reference.ReadBytes(AsciiDxf(Drawing(kEntities, kBlocks))), kReadOk);
    // Every case below must dump exactly like this plain line-feed reading.
    const std::vector<std::string> expected = DumpDocument(reference);

    const std::string plain = AsciiDxf(Drawing(kEntities, kBlocks));
    // Each search resumes after the inserted text, so a replacement that contains the searched
    // text is never replaced again. For example, "\n" becomes " \t\n", and the next search starts
    // past that new "\n".
    auto replaceAll = [](std::string text, std::string_view from, std::string_view to) {
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
        return text;
    };
    std::string mixed = plain;  // every other line ends in CR LF
    // n counts line ends. On odd ones a CR goes in before the LF, the post-increment moves at onto
    // the LF that just shifted right, and the loop's ++at steps past it.
    for (std::size_t at = 0, n = 0; (at = mixed.find('\n', at)) != std::string::npos; ++n, ++at)
        if (n % 2) mixed.insert(at++, "\r");

    // In the blanks case, the first pass puts " \t" before every line end. The second rewrites
    // each code line spelt "  0" into "\t0  \t" and gives the value line after it two leading
    // blanks. In the junk case, the length 24 keeps the NUL and the byte after it, which a plain
    // literal would cut off. The no-line-end case drops the final byte of the plain text.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"CR LF", AsciiDxf(Drawing(kEntities, kBlocks), "\r\n")},
        {"lone CR", AsciiDxf(Drawing(kEntities, kBlocks), "\r")},
        {"CR CR LF", AsciiDxf(Drawing(kEntities, kBlocks), "\r\r\n")},
        {"LF and CR LF mixed", mixed},
        {"byte-order mark", "\xEF\xBB\xBF" + plain},
        {"no line end after EOF", plain.substr(0, plain.size() - 1)},
        {"blanks and tabs around codes and values",
         replaceAll(replaceAll(plain, "\n", " \t\n"), "\n  0 \t\n", "\n\t0  \t\n  ")},
        {"junk after EOF", plain + std::string("this is not\n a drawing\0\xFF", 24)},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        DxfDocument document;
        EXPECT_EQ(document.ReadBytes(text), kReadOk) << document.ReadMessage();
        EXPECT_EQ(DumpDocument(document), expected);
    }
}

TEST(AsciiReader, ValuesKeepTheFileBytes) {
    const Pairs entities = {
        {0, "TEXT"},
        {8, "tracé"},                     // UTF-8
        {1, "\\U+039B\\U+0391 caf\xE9"},  // an escape and a code-page byte stay as written
        {3, ""},                          // an empty value line is data
        {4, std::string("a\0b", 3)},      // so is a NUL inside a value
        {1000, "x\ty"},
    };
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing(entities))), kReadOk) << document.ReadMessage();
    // No 1001 group precedes the 1000 group here, so it stays in the main chain that this loop
    // walks, in file order with code 0 first.
    std::vector<std::string> values;
    for (DxfGroup g = document.FirstEntity().FirstGroup(); g; g = g.NextGroup())
        values.emplace_back(g.Value());
    EXPECT_EQ(values, (std::vector<std::string>{"TEXT", "tracé", "\\U+039B\\U+0391 caf\xE9", "",
                                                std::string("a\0b", 3), "x\ty"}));
}

TEST(AsciiReader, ExtendedDataStartsAtTheFirst1001) {
    const Pairs entities = {{0, "3DSOLID"}, {8, "0"},      {1, "acis"},
                            {1001, "APP"},  {1000, "box"}, {1001, "OTHER"},
                            {1070, "1"},    {0, "POINT"},  {1001, "APP"}};
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(Drawing(entities))), kReadOk);
    // After the first 1001, everything stays in the extended data, including a second 1001. The
    // POINT's lone 1001 leaves its main chain with only the 0 group.
    EXPECT_EQ(DumpEntities(document.FirstEntity()),
              (std::vector<std::string>{
                  "0=3DSOLID;8=0;1=acis; | 1001=APP;1000=box;1001=OTHER;1070=1;",
                  "0=POINT; | 1001=APP;",
              }));
}

TEST(AsciiReader, RepeatedSectionsAndStrayPairsAreTolerated) {
    // Two ENTITIES sections form one chain; pairs outside any section, an
    // entity in BLOCKS outside BLOCK ... ENDBLK and a BLOCK without ENDBLK do
    // not upset the rest.
    const Pairs pairs = {{999, "a comment"}, {0, "SECTION"},  {2, "ENTITIES"}, {0, "LINE"},
                         {8, "A"},           {0, "ENDSEC"},   {9, "$EXTMIN"},  {10, "0"},
                         {0, "ENDSEC"},      {0, "SECTION"},  {2, "BLOCKS"},   {0, "CIRCLE"},
                         {8, "lost"},        {0, "BLOCK"},    {2, "B1"},       {0, "ARC"},
                         {0, "BLOCK"},       {2, "B2"},       {0, "LINE"},     {0, "ENDSEC"},
                         {0, "SECTION"},     {2, "ENTITIES"}, {0, "TEXT"},     {8, "B"},
                         {0, "ENDSEC"},      {0, "EOF"}};
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(pairs)), kReadOk) << document.ReadMessage();
    // The 9 and 10 pairs sit outside any section and the CIRCLE outside any BLOCK, and both are
    // dropped. B1 keeps its ARC though no ENDBLK follows, and with no header the version is empty.
    EXPECT_EQ(DumpDocument(document), (std::vector<std::string>{
                                          "version ",
                                          "block B1",
                                          "  0=ARC; | ",
                                          "block B2",
                                          "  0=LINE; | ",
                                          "entities 2",
                                          "  0=LINE;8=A; | ",
                                          "  0=TEXT;8=B; | ",
                                      }));
}

TEST(AsciiReader, LayerWithoutColourIsWhiteAndBadColourToo) {
    const Pairs pairs = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "LAYER"}, {0, "LAYER"},
                         {2, "PLAIN"},   {0, "LAYER"},  {2, "ODD"},    {62, "red"},  {0, "LAYER"},
                         {62, "3"},      {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}};
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(AsciiDxf(pairs)), kReadOk);
    // PLAIN has no 62 group and ODD a colour that is not a number, and both dump as 7. The third
    // layer has no 2 group, so its name is empty while its colour 3 is kept.
    EXPECT_EQ(DumpDocument(document),
              (std::vector<std::string>{"version ", "layer PLAIN 7", "layer ODD 7", "layer  3",
                                        "entities 0"}));
}

TEST(AsciiReader, ProgressRisesOnceForEachPercentAndEndsAt100) {
    Pairs entities;
    // Twenty thousand entities make the file long enough for every percent step to fall between
    // different pieces of the read.
    for (int i = 0; i < 20000; ++i)
        entities.insert(entities.end(), {{0, "LINE"}, {8, "0"}, {10, std::to_string(i)}});
    const test::TempFolder folder;
    folder.Write("drawing.dxf", AsciiDxf(Drawing(entities)));

    DxfDocument document;
    std::vector<int> seen;
    document.MadeProgress = [&seen](std::int16_t percent) { seen.push_back(percent); };
    ASSERT_EQ(document.ReadFile(folder.File("drawing.dxf")), kReadOk) << document.ReadMessage();
    EXPECT_EQ(document.EntityCount(), 20000);
    // Fifty or more calls show that progress was reported during the read and not only at its
    // ends.
    ASSERT_GE(seen.size(), 50u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    // Strictly rising values mean no percent is reported twice.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]);
}

// A pipe's size is known only at its end: a drawing longer than one read
// of the reader's still arrives whole, with its progress.
TEST(AsciiReader, PipeLongerThanOneReadArrivesWhole) {
    Pairs entities;
    const std::string text(100000, 'x');
    for (int i = 0; i < 100; ++i)
        entities.insert(entities.end(), {{0, "MTEXT"}, {8, "0"}, {1, text + std::to_string(i)}});
    const std::string bytes = AsciiDxf(Drawing(entities));
    // 8 << 20 is 8388608 bytes; 100 texts of 100000 bytes each already pass it.
    ASSERT_GT(bytes.size(), std::size_t{8} << 20);
    DxfDocument fromMemory;
    ASSERT_EQ(fromMemory.ReadBytes(bytes), kReadOk);

    const test::TempFolder folder;
    DxfDocument fromPipe;
    std::vector<int> seen;
    fromPipe.MadeProgress = [&seen](std::int16_t percent) { seen.push_back(percent); };
    // The same bytes go through a pipe route, where no size is known in advance, and must dump
    // exactly like the read from memory.
    ASSERT_EQ(test::ReadThrough(test::Route::kPipe, fromPipe, bytes, folder), kReadOk)
        << fromPipe.ReadMessage();
    EXPECT_EQ(DumpDocument(fromPipe), DumpDocument(fromMemory));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
}

}  // namespace
}  // namespace vantorel
