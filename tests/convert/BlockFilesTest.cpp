// Which blocks get files, under what name: two names that meet in one ASCII
// file name both get files (the later one under its hex form, reported),
// and anonymous blocks that something inserts get files when inserts are
// placed, while layout blocks never do.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

// Returns a default CameraChoice without looking at the lists, so these conversions never wait on
// a camera choice.
class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice{};
    }
};

Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A unit square in the z = 0 plane from x to x+1 along x and 0 to 1 along y. std::to_string gives
// six decimals, so x = 5 writes "5.000000" and "6.000000".
Pairs Face(double x) {
    const std::string a = std::to_string(x), b = std::to_string(x + 1);
    return {{0, "3DFACE"}, {8, "WALLS"}, {10, a},   {20, "0"}, {30, "0"}, {11, b},   {21, "0"},
            {31, "0"},     {12, b},      {22, "1"}, {32, "0"}, {13, a},   {23, "1"}, {33, "0"}};
}

// The insert is placed at (x, 0, 0), and x defaults to the origin.
Pairs Insert(const std::string& handle, const std::string& block, const std::string& x = "0") {
    return {{0, "INSERT"}, {5, handle}, {8, "WALLS"}, {2, block}, {10, x}, {20, "0"}, {30, "0"}};
}

// Wraps the entities between BLOCK and ENDBLK with base point at the origin. Group 70 carries
// flags, and the tests below pass "1" for anonymous blocks.
Pairs Block(const std::string& name, const Pairs& entities, const std::string& flags = "0") {
    return Concat(
        {{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, flags}, {10, "0"}, {20, "0"}, {30, "0"}},
         entities,
         {{0, "ENDBLK"}}});
}

// The conversion's result plus the name of every .inc file in the folder afterwards.
struct Converted {
    ConversionResult result;
    std::set<std::string> includeFiles;

    // Each warning line ends in "\n", so a search can match a whole line and a failure shows all
    // of them.
    std::string WarningLines() const {
        std::string text;
        for (const std::string& line : result.warnings.Lines()) text += line + "\n";
        return text;
    }
};

// Reads the drawing with its blocks and converts it into the folder as house.pov. The POV-Ray ini
// path names a file no test writes.
Converted Convert(const test::TempFolder& folder, const Pairs& blocks, const Pairs& entities,
                  bool placeInserts) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), 0);
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "house.pov";
    request.povrayIni = folder.File("no-povray.ini");
    request.options.chkPlaceInserts = placeInserts;
    ProgramState state;
    NoDialog dialog;
    Converted converted{RunConversion(document, request, state, dialog), {}};
    // The folder is scanned after the run, so every .inc file present counts. Each test therefore
    // gives Convert a fresh folder.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".inc")
            converted.includeFiles.insert(entry.path().filename().string());
    return converted;
}

// POV-Ray reads the scene without an error (skipped without POV-Ray).
void ExpectParses(const test::TempFolder& folder) {
    // Without POV-Ray this returns without checking anything.
    if (!test::HavePovRay()) return;
    const test::Rendering rendering =
        test::RenderScene(folder.Path(), "house.pov", "house.ppm", 8, 8);
    EXPECT_TRUE(rendering.ok) << rendering.output;
}

TEST(BlockFiles, NamesThatMeetInOneAsciiFileNameBothGetFiles) {
    // Two names that differ only in their non-ASCII bytes, both of which become K__che in ASCII.
    const std::string kuche =
                          "K\xC3\xBC"
                          "che",
                      koche =
                          "K\xC3\xB6"
                          "che";
    // Both placement modes must give the same files and the same warning.
    for (const bool placeInserts : {false, true}) {
        SCOPED_TRACE(placeInserts ? "placing inserts" : "as the Parts say");
        test::TempFolder folder;
        const Converted converted =
            Convert(folder, Concat({Block(kuche, Face(0)), Block(koche, Face(5))}),
                    Concat({Insert("1A", kuche), Insert("1B", koche)}), placeInserts);
        ASSERT_TRUE(converted.result.Succeeded());
        EXPECT_EQ(converted.result.warnings.SkippedEntities(), 0u);
        // The first keeps the file earlier conversions gave it.
        EXPECT_EQ(converted.includeFiles,
                  (std::set<std::string>{"K__che.inc", "K_C3B6_che.inc", "house.inc", "houseT.inc",
                                         "ReadPathMacro.inc"}));
        EXPECT_EQ(folder.Read("K_C3B6_che.inc").substr(0, 31), "#declare K_C3B6_che = union {\r\n");
        const std::string objects = folder.Read("house.inc");
        EXPECT_NE(objects.find("object {\rK_C3BC_che\r"), std::string::npos) << objects;
        EXPECT_NE(objects.find("object {\rK_C3B6_che\r"), std::string::npos) << objects;
        const std::string scene = folder.Read("house.pov");
        EXPECT_NE(scene.find("#include \"K__che.inc\""), std::string::npos);
        EXPECT_NE(scene.find("#include \"K_C3B6_che.inc\""), std::string::npos);
        EXPECT_NE(converted.WarningLines().find(
                      "block files named in the hex form of the block's name, since its ASCII "
                      "form is another block's file: 1 (" +
                      koche + " in K_C3B6_che.inc, since K__che.inc is another block's)"),
                  std::string::npos)
            << converted.WarningLines();
        ExpectParses(folder);
    }
}

TEST(BlockFiles, AnonymousBlocksGetFilesWhenInsertsArePlaced) {
    // *U3 holds a face and an insert of *X7; *D1 (a dimension's picture)
    // is inserted by nothing; the layouts are blocks nothing inserts. _U5
    // is a named block whose file is what *U5's would be.
    const Pairs blocks = Concat(
        {Block("*Model_Space", {}), Block("*Paper_Space", {}), Block("*Paper_Space0", {}),
         Block("*X7", Face(2), "1"), Block("*U3", Concat({Face(0), Insert("2A", "*X7", "4")}), "1"),
         Block("*D1", Face(9), "1"), Block("_U5", Face(7)), Block("*U5", Face(8), "1")});
    const Pairs entities =
        Concat({Insert("1A", "*U3", "10"), Insert("1B", "*U5"), Insert("1C", "_U5")});

    // Without placing inserts, only the named block _U5 gets a file. The warning lists the three
    // anonymous blocks that something inserts, not *D1 or the layouts.
    test::TempFolder parts;
    const Converted unplaced = Convert(parts, blocks, entities, false);
    ASSERT_TRUE(unplaced.result.Succeeded());
    EXPECT_EQ(unplaced.includeFiles,
              (std::set<std::string>{"_U5.inc", "house.inc", "houseT.inc", "ReadPathMacro.inc"}));
    EXPECT_NE(unplaced.WarningLines().find("anonymous and layout blocks (names beginning with "
                                           "\"*\") get no file: 3 (*X7, *U3, *U5)"),
              std::string::npos)
        << unplaced.WarningLines();

    test::TempFolder placed;
    // With inserts placed, *X7 and *U3 get files. *U5's file would be _U5.inc, which _U5 already
    // has, so it gets _U5_2.inc.
    const Converted converted = Convert(placed, blocks, entities, true);
    ASSERT_TRUE(converted.result.Succeeded());
    EXPECT_EQ(converted.result.warnings.SkippedEntities(), 0u) << converted.WarningLines();
    EXPECT_EQ(converted.includeFiles,
              (std::set<std::string>{"_X7.inc", "_U3.inc", "_U5.inc", "_U5_2.inc", "house.inc",
                                     "houseT.inc", "ReadPathMacro.inc"}));
    EXPECT_NE(converted.WarningLines().find("anonymous block files numbered, since the file of "
                                            "their name is another's: 1 (*U5 in _U5_2.inc, "
                                            "since _U5.inc is another's)"),
              std::string::npos)
        << converted.WarningLines();
    const std::string u3 = placed.Read("_U3.inc");
    EXPECT_EQ(u3.substr(0, 24), "#declare _U3 = union {\r\n");
    EXPECT_NE(u3.find("object {\r_X7\r"), std::string::npos) << u3;
    EXPECT_EQ(placed.Read("_U5_2.inc").substr(0, 26), "#declare _U5_2 = union {\r\n");
    const std::string objects = placed.Read("house.inc");
    // The insert's x of 10 appears as the last three matrix values "10, 0, 0". The other two
    // objects are only checked for presence.
    for (const char* placedObject :
         {"object {\r_U3\r   texture { WALLS }\r   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0>",
          "object {\r_U5_2\r", "object {\r_U5\r"})
        EXPECT_NE(objects.find(placedObject), std::string::npos) << objects;
    // Each block after the blocks it inserts.
    const std::string scene = placed.Read("house.pov");
    // _X7.inc must be included before _U3.inc, since *U3 inserts *X7.
    EXPECT_LT(scene.find("#include \"_X7.inc\""), scene.find("#include \"_U3.inc\""));
    ExpectParses(placed);
}

}  // namespace
}  // namespace vantorel
