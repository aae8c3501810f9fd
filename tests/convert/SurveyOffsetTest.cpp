// Drawings at survey coordinates: with the frame option every coordinate
// the conversion writes for the drawing's own entities lies near the
// origin, block files keep theirs, and the scene says the offset.

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"
#include "translate/context/SurveyOffset.h"

namespace vantorel {
namespace {

using test::Pairs;

// SurveyOffsetOf must give no offset for a box near the origin and otherwise exactly the expected
// round offset; for example, the building spanning x 2500000.2 to 2500011.9 must be moved by
// 2500010, not by a corner or centre of its box.
TEST(SurveyOffset, FarOrSmallBesideItsDistanceIsMovedByARoundOffset) {
    const struct {
        const char* name;
        Vec3 low, high;
        std::optional<Vec3> offset;
    } cases[] = {
        {"near the origin", {-50, -20, 0}, {9000, 800, 30}, std::nullopt},
        {"a building at survey coordinates",
         {2500000.2, 5000000.7, 100},
         {2500011.9, 5000008.3, 112},
         Vec3{2500010, 5000000, 110}},
        {"a site 2000 wide", {499000, 4999500, 0}, {501000, 5001000, 40}, Vec3{500000, 5000000, 0}},
        {"a part far from its size", {1500.25, 0, 0}, {1500.5, 0.25, 0.1}, Vec3{1500, 0, 0}},
        {"below the origin", {-30012, -5, 0}, {-30000, 5, 0}, Vec3{-30010, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Extent box;
        box.Add(c.low);
        box.Add(c.high);
        const std::optional<Vec3> offset = SurveyOffsetOf(box);
        // Components are compared with exact equality, so the offset must come out as these round
        // numbers with no rounding residue.
        ASSERT_EQ(offset.has_value(), c.offset.has_value());
        if (!offset) continue;
        EXPECT_EQ(offset->x, c.offset->x);
        EXPECT_EQ(offset->y, c.offset->y);
        EXPECT_EQ(offset->z, c.offset->z);
    }
}

// Near (2500000, 5000000, 0) in every kind of entity that writes points.
Pairs FarEntities() {
    // Every point-writing kind appears: a 3DFACE; a LINE with thickness 3; an LWPOLYLINE at
    // elevation 2; a CIRCLE with thickness 2 and radius 0.5; a POLYLINE with flag 16, a 2 × 2
    // polygon mesh whose VERTEXes carry flag 64; an INSERT of TREE; and a POINT marked as a light
    // whose 1011–1031 point is far out too.
    return {
        {0, "3DFACE"},
        {8, "WALLS"},
        {10, "2500000"},
        {20, "5000000"},
        {30, "0"},
        {11, "2500004"},
        {21, "5000000"},
        {31, "0"},
        {12, "2500004"},
        {22, "5000003.25"},
        {32, "0"},
        {13, "2500000"},
        {23, "5000003"},
        {33, "0"},
        {0, "LINE"},
        {8, "WALLS"},
        {39, "3"},
        {10, "2500000"},
        {20, "5000000"},
        {30, "0"},
        {11, "2500004"},
        {21, "5000000"},
        {31, "0"},
        {0, "LWPOLYLINE"},
        {8, "WALLS"},
        {90, "3"},
        {38, "2"},
        {10, "2500000"},
        {20, "5000000"},
        {10, "2500001"},
        {20, "5000000"},
        {10, "2500001"},
        {20, "5000001.5"},
        {0, "CIRCLE"},
        {8, "WALLS"},
        {39, "2"},
        {10, "2500002"},
        {20, "5000002"},
        {30, "0"},
        {40, "0.5"},
        {0, "POLYLINE"},
        {8, "WALLS"},
        {66, "1"},
        {70, "16"},
        {71, "2"},
        {72, "2"},
        {1001, "VANTOREL"},
        {1070, "0"},
        {0, "VERTEX"},
        {8, "WALLS"},
        {10, "2500000"},
        {20, "5000000"},
        {30, "1"},
        {70, "64"},
        {0, "VERTEX"},
        {8, "WALLS"},
        {10, "2500001"},
        {20, "5000000"},
        {30, "1"},
        {70, "64"},
        {0, "VERTEX"},
        {8, "WALLS"},
        {10, "2500000"},
        {20, "5000001"},
        {30, "1"},
        {70, "64"},
        {0, "VERTEX"},
        {8, "WALLS"},
        {10, "2500001"},
        {20, "5000001"},
        {30, "2"},
        {70, "64"},
        {0, "SEQEND"},
        {8, "WALLS"},
        {0, "INSERT"},
        {8, "0"},
        {2, "TREE"},
        {10, "2500003"},
        {20, "5000001"},
        {30, "0"},
        {0, "POINT"},
        {8, "0"},
        {10, "2500008"},
        {20, "5000008"},
        {30, "8"},
        {1001, "VANTOREL"},
        {1000, "light_source"},
        {1011, "2500008"},
        {1021, "5000008"},
        {1031, "8"},
        {1000, "rgb <1,1,1>"},
    };
}

// A block drawn at survey coordinates, based where it is inserted.
Pairs Tree() {
    // The block's base (2500003, 5000001, 0) is also the insert point, and its face stands upright
    // at x = 2500003, from y 5000001 to 5000002 and z 0 to 2.
    return {{0, "BLOCK"},    {8, "0"},        {2, "TREE"},     {70, "0"},       {10, "2500003"},
            {20, "5000001"}, {30, "0"},       {0, "3DFACE"},   {8, "WALLS"},    {10, "2500003"},
            {20, "5000001"}, {30, "0"},       {11, "2500003"}, {21, "5000001"}, {31, "2"},
            {12, "2500003"}, {22, "5000002"}, {32, "2"},       {13, "2500003"}, {23, "5000002"},
            {33, "0"},       {0, "ENDBLK"},   {8, "0"}};
}

class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice();
    }
};

// The result and the text of the three files a conversion to scene.pov writes: scene.inc,
// scene.pov and the block's TREE.inc.
struct Files {
    ConversionResult result;
    std::string objects, scene, block;
};

// The files are read back before the temporary folder goes out of scope; EXPECT_EQ is used for the
// read because gtest allows ASSERT_* only in functions returning void.
Files Convert(ConversionOptions options) {
    test::TempFolder folder;
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(FarEntities(), Tree()))), kReadOk);
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "scene.pov";
    request.options = options;
    request.povrayIni = folder.File("no-povray.ini");
    ProgramState state;
    NoDialog dialog;
    Files files;
    files.result = RunConversion(document, request, state, dialog);
    files.objects = folder.Read("scene.inc");
    files.scene = folder.Read("scene.pov");
    files.block = folder.Read("TREE.inc");
    return files;
}

// The largest magnitude of a number in `text`, and how many it holds; the
// lines that move a block file's contents are passed over.
double Largest(const std::string& text, int& count) {
    // Removing every "translate <…>" and "matrix <…>" keeps the insert's placement out of the
    // count; for example, "translate <-2500002, -1, -5000002>" disappears whole. The number
    // pattern takes an optional minus, digits, an optional fraction and an upper-case exponent, so
    // digits inside names such as mesh2 are counted too.
    static const std::regex moving(R"((translate|matrix) <[^>]*>)");
    static const std::regex number(R"(-?\d+(\.\d+)?(E[-+]\d+)?)");
    const std::string rest = std::regex_replace(text, moving, "");
    double largest = 0;
    count = 0;
    for (std::sregex_iterator it(rest.begin(), rest.end(), number), end; it != end; ++it) {
        largest = std::max(largest, std::abs(std::stod(it->str())));
        ++count;
    }
    return largest;
}

TEST(SurveyOffset, EveryCoordinateOfTheDrawingIsWrittenNearTheOrigin) {
    // Once with the frame option alone, and once with inserts placed and all 3D geometry as well.
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "--complete" : "--frame");
        ConversionOptions options;
        options.chkFrame = true;
        options.chkPlaceInserts = options.chkAllGeometry = complete;
        const Files files = Convert(options);
        EXPECT_TRUE(files.result.Succeeded());
        std::string warnings;
        for (const std::string& line : files.result.warnings.Lines()) warnings += line + "\n";
        // A skipped entity would write no coordinates and let the bound below pass vacuously, so
        // none may be skipped.
        ASSERT_EQ(files.result.warnings.SkippedEntities(), 0u) << warnings;
        int count = 0;
        // The entities span 4 x 3.25 x 2 from (2500000, 5000000, 0), the
        // light 8 x 8 x 8: nothing written is farther out than that.
        EXPECT_LT(Largest(files.objects, count), 30) << files.objects;
        // More than 40 numbers must be found, so the small maximum comes from written coordinates
        // rather than an empty file.
        EXPECT_GT(count, 40) << files.objects;
        // The block keeps its own coordinates; the insert moves it.
        // (With all 3D geometry its face is part of the block's gathered mesh2.)
        EXPECT_NE(files.block.find(complete ? "<2500003,0,5000001>" : "2500003, 0, 5000001"),
                  std::string::npos)
            << files.block;
        // The insert point equals the block's base, so the placement is only the offset taken
        // away, in written order: the drawing offset (2500002, 5000002, 1) becomes <-2500002, -1,
        // -5000002>. The matrix form puts the identity's nine values before the same translation.
        EXPECT_NE(files.objects.find(
                      complete ? "matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, -2500002, -1, -5000002>"
                               : "translate <-2500002, -1, -5000002>"),
                  std::string::npos)
            << files.objects;
        // The scene says it, and its camera and lights are near too.
        const std::string comment =
            "// Every coordinate is written less <2500002, 1, 5000002>, the drawing's survey "
            "position, so POV-Ray keeps its precision\r\n";
        // The offset comment must open the scene, ending in CRLF; the rest of the scene, including
        // camera and lights, stays below 1000.
        ASSERT_EQ(files.scene.find(comment), 0u) << files.scene;
        EXPECT_LT(Largest(files.scene.substr(comment.size()), count), 1000) << files.scene;
        ASSERT_FALSE(files.result.notes.empty());
        // The note gives the offset in the drawing's x, y, z order, while the scene's comment
        // gives it in written order.
        EXPECT_NE(files.result.notes[0].find("written less 2500002, 5000002, 1"),
                  std::string::npos);
    }
}

// With default options, coordinates above 2500000 are written, no translate appears anywhere, and
// the scene carries no offset comment.
TEST(SurveyOffset, WithoutTheFrameOptionNothingMoves) {
    const Files files = Convert(ConversionOptions());
    int count = 0;
    EXPECT_GT(Largest(files.objects, count), 2500000);
    EXPECT_EQ(files.objects.find("translate"), std::string::npos);
    EXPECT_EQ(files.scene.find("// Every coordinate"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
