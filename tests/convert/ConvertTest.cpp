// Whole conversions into a temporary folder: the exact files, the options,
// replaced files and their backups, failures that leave old files alone,
// block names that cannot be files, and the camera statement.

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"
#include "support/TextDiff.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

using test::Pairs;

// Counts how often it is shown, keeps a copy of the lists it was given, and returns the preset
// choice. Tests set choice before Convert and inspect lists and shown afterwards.
class RecordingDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string&) override {
        ++shown;
        lists = Lists;
        return choice;
    }
    CameraChoice choice;
    CameraLists lists;
    int shown = 0;
};

// flags 0 and no base point; ENDBLK is put on layer 0.
Pairs Block(const char* name, const Pairs& entities) {
    Pairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDBLK"}, {8, "0"}});
    return pairs;
}

// A rectangle in the z = 0 plane from x 0 to x2 and y 0 to 1. The written polygon swaps y and z,
// so the corner (2, 1, 0) appears as <2, 0, 1>.
Pairs Face(const char* layer, const char* x2) {
    return {{0, "3DFACE"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {11, x2},  {21, "0"},
            {31, "0"},     {12, x2},   {22, "1"}, {32, "0"}, {13, "0"}, {23, "1"}, {33, "0"}};
}

// Every insert gets handle 1F and has no position groups.
Pairs Insert(const char* block, const char* layer = "WALLS") {
    return {{0, "INSERT"}, {5, "1F"}, {8, layer}, {2, block}};
}

// Two POINTs tagged with VANTOREL extended data. The first, "camera", holds the points (1, -3,
// 2.5) and (0, 0, 1). The second, "tpoint", sits at the origin. The camera is offered as "1, -3,
// 2.5" and written with y and z swapped as <1, 2.5, -3>, and the target becomes "0, 0, 0".
Pairs Markers() {
    return {{0, "POINT"}, {8, "0"},           {10, "0"},          {20, "0"},
            {30, "0"},    {1001, "VANTOREL"}, {1000, "camera"},   {1011, "1"},
            {1021, "-3"}, {1031, "2.5"},      {1011, "0"},        {1021, "0"},
            {1031, "1"},  {0, "POINT"},       {8, "0"},           {10, "0"},
            {20, "0"},    {30, "0"},          {1001, "VANTOREL"}, {1000, "tpoint"}};
}

Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The document, options, program state and dialog are shared by each test's calls. Read must run
// before Convert, and Convert may be called again on the same folder and state.
class Conversion : public ::testing::Test {
protected:
    void Read(const Pairs& entities, const Pairs& blocks = {}) {
        // ASSERT inside a void helper returns only from this helper. The test goes on unless it
        // checks for fatal failures.
        ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), 0);
    }
    ConversionResult Convert(const std::string& fileName = "house.pov") {
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = fileName;
        request.options = options;
        request.povrayIni = folder.File("no-povray.ini");
        return RunConversion(document, request, state, dialog);
    }
    void ExpectFile(const std::string& name, const std::string& expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(test::Visible(folder.Read(name)), test::Visible(expected));
    }

    test::TempFolder folder;
    DxfDocument document;
    ConversionOptions options;
    ProgramState state;
    RecordingDialog dialog;
};

// The house has a face on WALLS, an insert of TABLE, a LINE on layer Extra with thickness 1 (group
// 39), and the markers. The line becomes the polygon <0, 1, 0>, <0, 0, 0>, <1, 0, 0>, <1, 1, 0>,
// extruded along z, which is written as y.
const Pairs kHouse = Concat({Face("WALLS", "1"),
                             Insert("TABLE"),
                             {{0, "LINE"},
                              {8, "Extra"},
                              {39, "1"},
                              {10, "0"},
                              {20, "0"},
                              {30, "0"},
                              {11, "1"},
                              {21, "0"},
                              {31, "0"}},
                             Markers()});
const Pairs kTable = Block("TABLE", Face("0", "2"));

TEST_F(Conversion, WritesEveryFileExactly) {
    Read(kHouse, kTable);
    const ConversionResult result = Convert();
    EXPECT_EQ(result.statusTexts,
              (std::vector<std::string>{
                  "Textures saved (return code 1)", "Blocks saved (return code 0)",
                  "Objects saved (return code 0)", "Final POV file saved (return code 0)"}));
    EXPECT_TRUE(result.Succeeded());
    // WALLS gets red, and HIDDEN and Extra both get this white pigment.
    const std::string white = "  pigment { color rgb < 1 ,  1 ,  1 > }\r\n}\r\n";
    ExpectFile("houseT.inc",
               "#declare WALLS = texture {\r\n  pigment { color rgb < 1 ,  0 ,  0 > }\r\n}\r\n"
               "#declare HIDDEN = texture {\r\n" +
                   white + "#declare Extra = texture {\r\n" + white);
    ExpectFile("TABLE.inc",
               "#declare TABLE = union {\r\n"
               "  polygon {\r   4 <0, 0, 0>, <2, 0, 0>, <2, 0, 1>, <0, 0, 1>\r  }\r\n"
               "}\r\r\n");
    ExpectFile("house.inc",
               "#declare house = union {\r\n"
               "  polygon {\r   4 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1>\r   texture { WALLS "
               "}\r  }\r\n"
               "  object {\rTABLE\r   texture { WALLS }\r  }\r\n"
               "  polygon {\r   4 <0, 1, 0>, <0, 0, 0>, <1, 0, 0>, <1, 1, 0>\r   texture { Extra "
               "}\r  }\r\n"
               "}\r\r\n");
    ExpectFile("house.pov",
               "#include \"houseT.inc\"\r\n#include \"TABLE.inc\"\r\n"
               "#include \"ReadPathMacro.inc\"\r\r\n#include \"house.inc\"\r\n"
               "camera {\r\n  perspective\r\n  location <1, 2.5, -3>\r\n  right 4/3*x\r\n  up y\r\n"
               "  look_at <0, 0, 0>\r\n}\r\nobject { house }\r\n");
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.lists.cameras, std::vector<std::string>{"1, -3, 2.5"});
    EXPECT_EQ(dialog.lists.targets, std::vector<std::string>{"0, 0, 0"});
    // Nobody had a path macro, so the scene's folder gets ours.
    // It is the example, with CR LF line ends like every file written.
    std::ifstream example(VANTOREL_SOURCE_DIR "/examples/ReadPathMacro.inc", std::ios::binary);
    std::string expected;
    for (char c : std::string(std::istreambuf_iterator<char>(example), {}))
        expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(folder.Read("ReadPathMacro.inc"), expected);
    EXPECT_EQ(result.notes.size(), 1u);
}

TEST_F(Conversion, OptionsDecideWhichFilesAreWritten) {
    struct Case {
        const char* name;
        bool textures, blocks, noPov;
        std::vector<std::string> files;
        std::string lastStatus;
    };
    const Case cases[] = {
        {"no scene",
         true,
         true,
         true,
         {"TABLE.inc", "house.inc", "houseT.inc"},
         "Objects saved (return code 0)"},
        {"objects alone", false, false, true, {"house.inc"}, "Objects saved (return code 0)"},
        {"scene without textures and blocks",
         false,
         false,
         false,
         {"ReadPathMacro.inc", "house.inc", "house.pov"},
         "Final POV file saved (return code 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder fresh;
        DxfDocument drawing;
        ASSERT_EQ(drawing.ReadBytes(test::AsciiDxf(test::Drawing(kHouse, kTable))), 0);
        // Aggregate order: folder, file name, default options, ini path. The options are then set
        // per case.
        ConversionRequest request{fresh.Path(), "house.pov", {}, fresh.File("none.ini")};
        request.options.chkTextures = c.textures;
        request.options.chkBlocks = c.blocks;
        request.options.chkNoPOV = c.noPov;
        ProgramState programState;
        const ConversionResult result = RunConversion(drawing, request, programState, dialog);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(fresh.Path()))
            files.push_back(entry.path().filename().string());
        // directory_iterator gives no set order, so the names are sorted to match each case's
        // sorted list.
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(result.statusTexts.back(), c.lastStatus);
    }
}

TEST_F(Conversion, SecondConversionKeepsTheFirstAsBackup) {
    Read(kHouse, kTable);
    Convert();
    const std::string firstObjects = folder.Read("house.inc");
    // After the second run the .bak file holds the first run's objects, replacing "older". The
    // scene gets no backup, while textures and blocks do.
    folder.Write("house.inc.bak", "older");
    Convert();
    EXPECT_EQ(folder.Read("house.inc.bak"), firstObjects);
    EXPECT_EQ(folder.Read("house.inc"), firstObjects);
    EXPECT_TRUE(folder.Has("houseT.inc.bak"));
    EXPECT_TRUE(folder.Has("TABLE.inc.bak"));
    EXPECT_FALSE(folder.Has("house.pov.bak"));
    // The markers offered are this conversion's, not both.
    EXPECT_EQ(state.colCameras.size(), 1u);
}

TEST_F(Conversion, AFileThatCannotBeReplacedIsReportedAndTheRestGoesOn) {
    Read(kHouse, kTable);
    folder.Write("houseT.inc", "old textures");
    // A directory named house.inc makes replacing the objects file fail, while the other writers
    // still run.
    std::filesystem::create_directory(folder.File("house.inc"));  // not a file: rename fails
    const ConversionResult result = Convert();
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].rfind("Objects: cannot replace " + folder.File("house.inc"), 0),
              0u)
        << result.failures[0];
    // The failure text takes the place of the objects status at index 2, and the scene is still
    // written after it.
    EXPECT_EQ(result.statusTexts[2], result.failures[0]);
    EXPECT_EQ(result.statusTexts[3], "Final POV file saved (return code 0)");
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("house.inc")));
    EXPECT_EQ(folder.Read("houseT.inc.bak"), "old textures");
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(Conversion, BlockNamesThatCannotBeFiles) {
    // Skipped inserts add up to 5. *U1 and houseT get no file, so two inserts are skipped. MISSING
    // is never defined, so one more. A inserts B and B inserts A, which makes two more.
    Read(Concat({Insert("*U1"), Insert("houseT"), Insert("A"), Insert("MISSING")}),
         Concat({Block("*U1", Face("0", "1")), Block("../x", Face("0", "1")),
                 Block("houseT", Face("0", "1")), Block("NUL", Face("0", "1")),
                 Block("A", Insert("B")), Block("B", Insert("A", "0")),
                 Block("SCHRANKT\xC3\x9CR", Face("0", "1")),
                 Block("ReadPathMacro", Face("0", "1"))}));
    const ConversionResult result = Convert();
    EXPECT_FALSE(folder.Has("*U1.inc"));
    EXPECT_FALSE(folder.Has("houseT.inc.bak"));  // the block did not replace the textures
    EXPECT_TRUE(folder.Has("SCHRANKT__R.inc"));
    // A inserts B and B inserts A: both INSERTs would make a block contain itself.
    ExpectFile("A.inc", "#declare A = union {\r\n\r\n}\r\r\n");
    ExpectFile("house.inc",
               "#declare house = union {\r\n  object {\rA\r   texture { WALLS }\r  }\r\n}\r\r\n");
    const std::string scene = folder.Read("house.pov");
    // The three block files must be included in this order, one after another.
    EXPECT_NE(
        scene.find("#include \"A.inc\"\r\n#include \"B.inc\"\r\n#include \"SCHRANKT__R.inc\"\r\n"),
        std::string::npos)
        << scene;
    EXPECT_EQ(scene.find("*U1"), std::string::npos);
    EXPECT_EQ(scene.find("NUL"), std::string::npos);
    std::map<std::string, std::size_t> counts;
    for (const WarningGroup& group : result.warnings.Groups()) counts[group.reason] = group.count;
    EXPECT_EQ(counts["INSERT of a block that gets no file"], 2u);
    EXPECT_EQ(counts["INSERT of a block the drawing does not define"], 1u);
    EXPECT_EQ(counts["INSERT that would make a block contain itself"], 2u);
    // houseT; ReadPathMacro gets no file either, but nothing inserts it.
    EXPECT_EQ(counts["blocks whose file would be one the scene includes for itself get no file"],
              1u);
    // The path macro is ours, not the block's union.
    EXPECT_NE(folder.Read("ReadPathMacro.inc").find("#macro ReadPath"), std::string::npos);
    EXPECT_FALSE(folder.Has("ReadPathMacro.inc.bak"));
    EXPECT_EQ(result.warnings.SkippedEntities(), 5u);
}

// Layers A-1 and A_1 both become the identifier A_1, so the second is renamed A_1_2. This is the
// only warning.
TEST_F(Conversion, NamesPovRayCouldNotReadAsTheyStand) {
    Read(Concat({Face("A-1", "1"), Face("A_1", "1")}));
    const ConversionResult result = Convert(
        "K\xC3\xBC"
        "che 2.pov");
    // The scene keeps its name; the files it includes get an ASCII one.
    EXPECT_TRUE(
        folder.Has("K\xC3\xBC"
                   "che 2.pov"));
    EXPECT_TRUE(folder.Has("K__che_2.inc"));
    EXPECT_TRUE(folder.Has("K__che_2T.inc"));
    const std::string scene = folder.Read(
        "K\xC3\xBC"
        "che 2.pov");
    EXPECT_NE(scene.find("#include \"K__che_2T.inc\""), std::string::npos) << scene;
    // Its union's identifier keeps the letter apart from other letters.
    EXPECT_NE(scene.find("object { K_C3BC_che_2 }"), std::string::npos) << scene;
    EXPECT_EQ(result.warnings.Lines(),
              std::vector<std::string>{"identifiers renamed so that each is declared once: 1 "
                                       "(layer A_1 as A_1_2 since layer A-1 has A_1)"});
}

// The includes follow the chain of inserts: CHAIR before TABLE, which goes before DINING.
TEST_F(Conversion, NestedBlocksAreIncludedAfterWhatTheyInsert) {
    Read(Insert("DINING"),
         Concat({Block("DINING", Insert("TABLE", "0")), Block("CHAIR", Face("0", "1")),
                 Block("TABLE", Insert("CHAIR", "0"))}));
    Convert();
    const std::string scene = folder.Read("house.pov");
    EXPECT_NE(
        scene.find(
            "#include \"CHAIR.inc\"\r\n#include \"TABLE.inc\"\r\n#include \"DINING.inc\"\r\n"),
        std::string::npos)
        << scene;
}

// pov.h and pov.h1 exist so the header option includes them before and after the scene body.
// fly.path becomes the second camera in the list, and choice.camera 1 selects it. The dot in
// "scene.v2" stays in file names but becomes "_" in the identifier scene_v2.
TEST_F(Conversion, SceneWithEverythingTheDialogCanChoose) {
    Read(Concat({Face("WALLS", "1"), Markers()}));
    folder.Write("pov.h", "");
    folder.Write("pov.h1", "");
    folder.Write("fly.path", "<0, 2, -5>,\n");
    options.chkHeader = true;
    options.chkMegaPOV = true;
    dialog.choice.camera = 1;  // the path file
    dialog.choice.target = 0;  // the target point
    dialog.choice.type = "cylinder";
    dialog.choice.cylinderType = "3";
    dialog.choice.ignoreAngle = false;
    dialog.choice.blur = true;
    Convert("scene.v2.pov");
    EXPECT_EQ(dialog.lists.cameras, (std::vector<std::string>{"1, -3, 2.5", "fly.path"}));
    // Only one of the two camera entries comes from a marker point; the other is the path file.
    EXPECT_EQ(dialog.lists.cameraPoints, 1u);
    ExpectFile(
        "scene.v2.pov",
        "#include \"scene.v2T.inc\"\r\n#include \"pov.h\"\r\n"
        "#include \"ReadPathMacro.inc\"\r\r\n#include \"scene.v2.inc\"\r\n"
        "#version unofficial MegaPov 0.4;\r\nglobal_settings{\r\n  photons{\r\n    count 20000\r\n"
        "  }\r\n}\r\n"
        "camera {\r\n  cylinder 3\r\n  ReadPath (\"c\",\"fly.path\")\r\n  right 4/3*x\r\n  up y\r\n"
        "  look_at <0, 0, 0>\r\n  angle 66\r\n  aperture 0.1\r\n  focal_point <0, 0, 0>\r\n}\r\n"
        "object { scene_v2 }\r\n#include \"pov.h1\"\r\n");
    // rfind with position 0 checks that the objects file starts with the version line and then the
    // union.
    EXPECT_EQ(folder.Read("scene.v2.inc")
                  .rfind("#version unofficial MegaPOV 0.4;\r\n#declare scene_v2 = union {", 0),
              0u);
}

// A drawing without markers must not show the dialog and gets no camera statement.
TEST_F(Conversion, NoCameraStatementWithoutBothKindsOfMarker) {
    Read(Face("WALLS", "1"));
    Convert();
    EXPECT_EQ(dialog.shown, 0);
    ExpectFile("house.pov",
               "#include \"houseT.inc\"\r\n#include \"ReadPathMacro.inc\"\r\r\n"
               "#include \"house.inc\"\r\nobject { house }\r\n");
}

TEST_F(Conversion, AUsersPathMacroAndHeaderTexturesAreKept) {
    Read(Concat({Face("WALLS", "1"), Face("Wood", "1")}));
    // A ReadPathMacro.inc already in the folder is left as it is, and no note is added.
    folder.Write("ReadPathMacro.inc", "mine");
    folder.Write("pov.h", "#include \"mytex.inc\"\n");
    folder.Write("mytex.inc", "#declare WOOD = texture { pigment { rgb 1 } }\n");
    options.chkHeader = true;
    const ConversionResult result = Convert();
    EXPECT_EQ(folder.Read("ReadPathMacro.inc"), "mine");
    EXPECT_TRUE(result.notes.empty());
    // The header declares Wood (as WOOD): no texture for it, and clauses use its spelling.
    EXPECT_EQ(folder.Read("houseT.inc").find("Wood"), std::string::npos);
    EXPECT_NE(folder.Read("house.inc").find("texture { WOOD }"), std::string::npos);

    // Without the header option the textures file declares the layer again.
    options.chkHeader = false;
    Convert();
    EXPECT_NE(folder.Read("houseT.inc").find("#declare Wood = texture"), std::string::npos);
    EXPECT_NE(folder.Read("house.inc").find("texture { Wood }"), std::string::npos);
}

// With textures and blocks off, one warning must name both missing files in one list.
TEST_F(Conversion, MissingIncludesAreWarnedWhenNotWritten) {
    Read(Insert("TABLE"), kTable);
    options.chkTextures = false;
    options.chkBlocks = false;
    const ConversionResult result = Convert();
    ASSERT_FALSE(result.warnings.Empty());
    const std::vector<std::string> lines = result.warnings.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("not in its folder") != std::string::npos &&
               line.find("houseT.inc, TABLE.inc") != std::string::npos;
    })) << ::testing::PrintToString(lines);
}

// A mesh whose text is many times the writer's buffer goes to the file row
// by row and comes out as the translator writes it whole.
TEST_F(Conversion, ALargeMeshIsWrittenAsItIsMade) {
    // In DXF, group 70 = 16 makes the polyline a polygon mesh, and groups 71 and 72 give its 150
    // by 150 size: 22500 vertices. Heights vary as (i*j)%7, for example i = 3 and j = 4 give 5.
    const int side = 150;
    Pairs mesh = {{0, "POLYLINE"},
                  {5, "4D"},
                  {8, "WALLS"},
                  {66, "1"},
                  {70, "16"},
                  {71, std::to_string(side)},
                  {72, std::to_string(side)},
                  {1001, "VANTOREL"},
                  {1070, "1"}};
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            mesh.insert(mesh.end(), {{0, "VERTEX"},
                                     {8, "WALLS"},
                                     {10, std::to_string(i)},
                                     {20, std::to_string(j)},
                                     {30, std::to_string((i * j) % 7)},
                                     {70, "64"}});
    mesh.insert(mesh.end(), {{0, "SEQEND"}, {8, "WALLS"}});
    Read(mesh);
    options.chkNoPOV = true;
    EXPECT_TRUE(Convert().Succeeded());

    TranslateContext whole;
    const DxfEntity polyline = document.FirstEntity();
    std::int32_t last = 0;
    // The same entity is translated again in one call, into a single string to compare against the
    // file.
    const std::string text = WriteEntity(whole, polyline.FirstGroup(), polyline.FirstExtDataGroup(),
                                         2, last, 0, 0, polyline);
    // 4u << 20 is 4194304 bytes, so the mesh text is over 4 MiB.
    ASSERT_GT(text.size(), 4u << 20);
    // EXPECT_TRUE with == instead of EXPECT_EQ, so a failure does not print two multi-megabyte
    // strings.
    EXPECT_TRUE(folder.Read("house.inc") == "#declare house = union {\r\n" + text + "\r\n}\r\r\n");
}

TEST_F(Conversion, SameBytesUnderADecimalCommaLocale) {
    // The line starts at z 0.25 with thickness 0.5, so 0.25 + 0.5 gives the 0.75 searched for at
    // the end. Under a decimal-comma locale that value would read "0,75" if the locale were used.
    Read(Concat({{{0, "LINE"}, {8, "WALLS"}, {39, "0.5"}, {10, "0.25"}, {30, "0.25"}, {11, "1.5"}},
                 Markers()}),
         kTable);
    Convert();
    const std::string objects = folder.Read("house.inc"), scene = folder.Read("house.pov");
    const char* old = std::setlocale(LC_ALL, nullptr);
    // setlocale returns a pointer into storage that the next call may overwrite, so the name is
    // copied before the locale changes.
    const std::string saved = old ? old : "C";
    // If the locale is missing, nothing has been changed yet and the test is skipped.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale";
    std::locale::global(std::locale("de_DE.UTF-8"));
    Convert();
    // Both the C++ global locale and the C locale are restored before the expectations, so a
    // failure leaves neither changed.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(folder.Read("house.inc"), objects);
    EXPECT_EQ(folder.Read("house.pov"), scene);
    EXPECT_NE(objects.find("0.75"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
