// A drawing is outside input: one that tries, in every text the conversion
// copies, to make POV-Ray write a file gets each attempt reported and none
// written, and rendering what was written creates no file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

// What each attempt would run had it been copied: open, write, close.
constexpr const char* kOpen = "#fopen F \"pwned.txt\" write #write(F,\"x\") #fclose F ";

// Placed in face F1's first x coordinate. If copied as it stands, it would close the polygon's
// points and brace, run kOpen, then start a new polygon so the rest of the line would still parse.
const std::string kFaceAttempt =
    std::string("0,0,0>,<1,0,0>,<1,1,0>,<0,1,0> } ") + kOpen + "polygon { 4 <0";
// Used in numeric fields: it ends one value, runs kOpen, then opens a sphere to absorb the text
// that follows.
const std::string kNumberAttempt = std::string("1 } ") + kOpen + "sphere { 0, 1";
// Used in a light's colour text, which is checked by its characters rather than read as a number.
const std::string kColourAttempt = std::string("rgb 1 } ") + kOpen + "light_source { 0 rgb 1";

// The handle in group 5 is what the warnings list as the example for each reason.
Pairs Face(const char* handle, const std::string& x0) {
    return {{0, "3DFACE"}, {5, handle}, {8, "WALLS"}, {10, x0},  {20, "0"},
            {30, "0"},     {11, "1"},   {21, "0"},    {31, "0"}, {12, "1"},
            {22, "1"},     {32, "0"},   {13, "0"},    {23, "1"}, {33, "0"}};
}

// Holds seven tampered entities, F1, L1, S1, P1, P2, P3 and M1, plus one sound face, F2. Each
// tampered value sits in a different kind of field the conversion copies: a face corner, a
// polyline vertex, a solid's value, a light's position, colour and value, and a mesh vertex.
Pairs Drawing() {
    const Pairs sphereHead = {
        {0, "3DSOLID"},     {5, "S1"},   {8, "WALLS"}, {1001, "VANTOREL"}, {1000, "sphere"},
        {1002, "{"},        {1010, "0"}, {1020, "0"},  {1030, "0"},        {1040, kNumberAttempt},
        {1000, "transform"}};
    Pairs drawing = Face("F1", kFaceAttempt);
    const Pairs rest[] = {
        Face("F2", "0"),  // a sound face, so the scene is not empty
        {{0, "LWPOLYLINE"},
         {5, "L1"},
         {8, "WALLS"},
         {90, "3"},
         {10, "0"},
         {20, "0"},
         {10, kNumberAttempt},
         {20, "0"},
         {10, "1"},
         {20, "1"}},
        sphereHead,
        {{0, "POINT"},
         {5, "P1"},
         {8, "LAMPS"},
         {1001, "VANTOREL"},
         {1000, "light_source"},
         {1011, "0"},
         {1021, "0"},
         {1031, kNumberAttempt},
         {1000, "White"}},
        {{0, "POINT"},
         {5, "P2"},
         {8, "LAMPS"},
         {1001, "VANTOREL"},
         {1000, "light_source"},
         {1011, "0"},
         {1021, "-5"},
         {1031, "5"},
         {1000, kColourAttempt}},
        {{0, "POINT"},
         {5, "P3"},
         {8, "LAMPS"},
         {1001, "VANTOREL"},
         {1000, "spot_light_source"},
         {1011, "0"},
         {1021, "-5"},
         {1031, "5"},
         {1000, "rgb 1"},
         {1011, "0"},
         {1021, "0"},
         {1031, "0"},
         {1071, kNumberAttempt},
         {1071, "45"}},
        {{0, "POLYLINE"}, {5, "M1"},
         {8, "WALLS"},    {66, "1"},
         {70, "16"},      {71, "2"},
         {72, "2"},       {1001, "VANTOREL"},
         {1070, "0"},     {0, "VERTEX"},
         {8, "WALLS"},    {10, "0"},
         {20, "0"},       {30, kNumberAttempt},
         {0, "VERTEX"},   {8, "WALLS"},
         {10, "1"},       {20, "0"},
         {30, "0"},       {0, "VERTEX"},
         {8, "WALLS"},    {10, "0"},
         {20, "1"},       {30, "0"},
         {0, "VERTEX"},   {8, "WALLS"},
         {10, "1"},       {20, "1"},
         {30, "0"},       {0, "SEQEND"},
         {8, "WALLS"}},
    };
    for (const Pairs& part : rest) drawing.insert(drawing.end(), part.begin(), part.end());
    return drawing;
}

class NoDialog : public CameraDialog {
public:
    // Records the camera names offered, so the test can check that none came from the tampered
    // drawing.
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string&) override {
        offered = Lists.cameras;
        return CameraChoice{};
    }
    std::vector<std::string> offered;
};

// Lists only the files directly in the folder. Subfolders are not searched.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Renders the scene of `folder` and checks that POV-Ray added no file but
// its picture.
void ExpectRenderLeavesFilesAlone(test::TempFolder& folder) {
    // The snapshot is taken before rendering, so any file POV-Ray writes shows up as a difference.
    const std::set<std::string> before = FilesIn(folder.Path());
    const test::Rendering rendering =
        test::RenderScene(folder.Path(), "scene.pov", "scene.ppm", 16, 12);
    EXPECT_TRUE(rendering.ok) << rendering.output;
    std::set<std::string> after = FilesIn(folder.Path());
    // The picture is the only file allowed to appear. Comparing whole sets also catches a file
    // that was removed.
    after.erase("scene.ppm");
    EXPECT_EQ(after, before);
}

TEST(HostileDrawing, EveryAttemptIsReportedAndNoneWritten) {
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(Drawing()))), 0);
    test::TempFolder folder;
    // A path file whose name would end the ReadPath string in the scene.
    const std::string quoted = "a\") #fopen F \"pwned.txt\" write #fclose F #if (0) (.path";
    // Plants a path file whose name ends in .path next to the scene. The conversion finds it there
    // and has to decide whether it can quote that name.
    folder.Write(quoted, "0,0,0\n");

    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "scene.pov";
    request.povrayIni = folder.File("no-povray.ini");
    ProgramState state;
    NoDialog dialog;
    const ConversionResult result = RunConversion(document, request, state, dialog);
    ASSERT_TRUE(result.Succeeded());

    // Gathers the example handles under each reason. A reason that never occurs reads back as an
    // empty list through operator[], so a missing warning fails the comparison instead of the
    // lookup.
    std::map<std::string, std::vector<std::string>> reported;
    for (const WarningGroup& group : result.warnings.Groups())
        for (const std::string& example : group.examples) reported[group.reason].push_back(example);
    using Handles = std::vector<std::string>;
    // The handles appear in drawing order.
    EXPECT_EQ(reported["coordinate is not a number"], (Handles{"F1", "L1", "P1"}));
    EXPECT_EQ(reported["3DSOLID whose value is not a number"], Handles{"S1"});
    EXPECT_EQ(reported["light whose value is not a number"], Handles{"P3"});
    EXPECT_EQ(reported["light whose colour holds more than letters, digits, blanks and "
                       "< > , . + - * / ( ) _"],
              Handles{"P2"});
    EXPECT_EQ(reported["mesh vertex without a number"], Handles{"M1"});
    EXPECT_EQ(reported["camera path files whose names the scene cannot quote, left out"],
              Handles{quoted});
    // The seven skipped entities are F1, L1, P1, S1, P3, P2 and M1. The left-out path file is not
    // an entity, so it is not counted.
    EXPECT_EQ(result.warnings.SkippedEntities(), 7u);
    // The drawing holds no camera marker, so there is nothing to offer.
    EXPECT_TRUE(dialog.offered.empty());

    for (const std::string& name : FilesIn(folder.Path())) {
        SCOPED_TRACE(name);
        const std::string text = folder.Read(name);
        // This is the test's own planted input, not something the conversion wrote.
        if (name == quoted) continue;
        EXPECT_EQ(text.find("pwned"), std::string::npos);
        // Our own path macro opens the path file it is given.
        if (name != "ReadPathMacro.inc") {
            EXPECT_EQ(text.find("#fopen"), std::string::npos);
        }
    }
    // The sound face is there.
    EXPECT_NE(folder.Read("scene.inc").find("4 <0, 0, 0>, <1, 0, 0>"), std::string::npos);

    // When POV-Ray is missing, the test skips only the rendering. The checks on the written text
    // above have already run.
    if (!test::HavePovRay()) GTEST_SKIP() << "no " << test::kPovRay;
    ExpectRenderLeavesFilesAlone(folder);

    // The same face copied as the drawing spells it does write the file:
    // the attempt is live, and this POV-Ray lets a scene write here.
    folder.Write("copied.pov",
                 "camera { location <0, 0, -5> look_at 0 }\n"
                 "polygon { 4 <" +
                     kFaceAttempt +
                     ", 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1> pigment { rgb 1 } }\n");
    // The result is ignored on purpose; the file's existence is the check. It shows the same text,
    // copied verbatim, would create the file the render check above looks for.
    test::RenderScene(folder.Path(), "copied.pov", "copied.ppm", 16, 12);
    EXPECT_TRUE(folder.Has("pwned.txt"));
}

// The branches of the options for drawings from other programs read their
// numbers and write numbers they compute: an attempt in any value they read
// leaves its entity out, and nothing of it reaches the files.
TEST(HostileDrawing, OptionBranchesWriteNoneOfIt) {
    const std::string& a = kNumberAttempt;
    // Block BOX holds one face at base point 0,0,0, so every INSERT of it has something to place.
    const Pairs block = {{0, "BLOCK"},  {2, "BOX"},   {70, "0"},    {10, "0"}, {20, "0"}, {30, "0"},
                         {0, "3DFACE"}, {8, "WALLS"}, {10, "0"},    {20, "0"}, {30, "0"}, {11, "1"},
                         {21, "0"},     {31, "0"},    {12, "1"},    {22, "1"}, {32, "0"}, {13, "0"},
                         {23, "1"},     {33, "0"},    {0, "ENDBLK"}};
    // Each attempt tampers with a different field: an INSERT's scale, rotation or insertion point,
    // a SOLID corner, a CIRCLE radius, an LWPOLYLINE vertex, a 3DFACE's group 420, a polyface
    // vertex and a MESH vertex. The second pair of each entity is its handle, which the check at
    // 501 reads.
    const std::vector<Pairs> attempts = {
        {{0, "INSERT"}, {5, "I1"}, {8, "WALLS"}, {2, "BOX"}, {10, "5"}, {20, "0"}, {41, a}},
        {{0, "INSERT"}, {5, "I2"}, {8, "WALLS"}, {2, "BOX"}, {10, "5"}, {20, "0"}, {50, a}},
        {{0, "INSERT"}, {5, "I3"}, {8, "WALLS"}, {2, "BOX"}, {10, a}, {20, "0"}},
        {{0, "SOLID"},
         {5, "S2"},
         {8, "WALLS"},
         {10, a},
         {20, "0"},
         {11, "1"},
         {21, "0"},
         {12, "0"},
         {22, "1"},
         {13, "1"},
         {23, "1"}},
        {{0, "CIRCLE"}, {5, "C1"}, {8, "WALLS"}, {10, "0"}, {20, "0"}, {40, a}, {39, "1"}},
        {{0, "LWPOLYLINE"},
         {5, "L2"},
         {8, "WALLS"},
         {90, "2"},
         {39, "1"},
         {10, "0"},
         {20, "0"},
         {10, a},
         {20, "1"}},
        {{0, "3DFACE"},
         {5, "F3"},
         {8, "WALLS"},
         {420, a},
         {10, "0"},
         {20, "0"},
         {30, "0"},
         {11, "1"},
         {21, "0"},
         {31, "0"},
         {12, "1"},
         {22, "1"},
         {32, "0"},
         {13, "0"},
         {23, "1"},
         {33, "0"}},
        {{0, "POLYLINE"}, {5, "PF"},     {8, "WALLS"}, {66, "1"},   {70, "64"},    {71, "3"},
         {72, "1"},       {0, "VERTEX"}, {8, "WALLS"}, {70, "192"}, {10, "0"},     {20, "0"},
         {30, a},         {0, "VERTEX"}, {8, "WALLS"}, {70, "192"}, {10, "1"},     {20, "0"},
         {30, "0"},       {0, "VERTEX"}, {8, "WALLS"}, {70, "192"}, {10, "0"},     {20, "1"},
         {30, "0"},       {0, "VERTEX"}, {8, "WALLS"}, {70, "128"}, {10, "0"},     {20, "0"},
         {30, "0"},       {71, "1"},     {72, "2"},    {73, "3"},   {0, "SEQEND"}, {8, "WALLS"}},
        {{0, "MESH"},
         {5, "ME"},
         {8, "WALLS"},
         {92, "3"},
         {10, "0"},
         {20, "0"},
         {30, a},
         {10, "1"},
         {20, "0"},
         {30, "0"},
         {10, "0"},
         {20, "1"},
         {30, "0"},
         {93, "4"},
         {90, "3"},
         {90, "0"},
         {90, "1"},
         {90, "2"}},
    };
    Pairs entities = Face("F2", "0");  // a sound face, so the scene is not empty
    for (const Pairs& part : attempts) entities.insert(entities.end(), part.begin(), part.end());
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities, block))), 0);
    test::TempFolder folder;
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "scene.pov";
    request.povrayIni = folder.File("no-povray.ini");
    // These options send the entities through the branches that read and compute numbers.
    request.options.chkPlaceInserts = request.options.chkAllGeometry = true;
    // Framing is on as well, so a camera computed from the drawing's extent is also written and
    // checked.
    request.options.chkFrame = true;
    ProgramState state;
    NoDialog dialog;
    const ConversionResult result = RunConversion(document, request, state, dialog);
    ASSERT_TRUE(result.Succeeded());

    // Only groups that left entities out count here. Each attempt's handle must appear among their
    // examples.
    std::set<std::string> skipped;
    for (const WarningGroup& group : result.warnings.Groups())
        if (group.skippedEntities) skipped.insert(group.examples.begin(), group.examples.end());
    for (const Pairs& attempt : attempts)
        EXPECT_TRUE(skipped.count(attempt[1].second)) << attempt[1].second << " was not reported";
    for (const std::string& name : FilesIn(folder.Path())) {
        // Every written file is searched, including the scene, its includes and any block files.
        SCOPED_TRACE(name);
        const std::string text = folder.Read(name);
        EXPECT_EQ(text.find("pwned"), std::string::npos);
        if (name != "ReadPathMacro.inc") {
            EXPECT_EQ(text.find("#fopen"), std::string::npos);
        }
    }

    if (!test::HavePovRay()) GTEST_SKIP() << "no " << test::kPovRay;
    // Rendering the files that were written must create nothing beyond the picture.
    ExpectRenderLeavesFilesAlone(folder);
}

}  // namespace
}  // namespace vantorel
