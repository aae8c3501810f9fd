// The drawing's views as cameras: read from the VPORT and VIEW tables,
// looking the way the view looks, and left out with a reason when their
// data cannot make a camera.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/DrawingText.h"
#include "writers/DrawingViews.h"

namespace vantorel {
namespace {

using test::Pairs;

constexpr double kPi = 3.14159265358979323846;

Vec3 Unit(Vec3 v) { return (1 / Length(v)) * v; }
Vec3 DrawingAxes(Vec3 pov) { return {pov.x, pov.z, pov.y}; }
double DegreesBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(Dot(Unit(a), Unit(b)), -1.0, 1.0)) * 180 / kPi;
}

// A drawing whose only table is the VIEW table with these records.
std::string ViewTable(const Pairs& records) {
    Pairs pairs = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "VIEW"}, {70, "1"}};
    pairs.insert(pairs.end(), records.begin(), records.end());
    pairs.insert(pairs.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "EOF"}});
    return test::AsciiDxf(pairs);
}

Pairs View(const char* name, const char* height, const char* dx, const char* dy, const char* dz,
           const char* mode = "0", const char* lens = "50") {
    return {{0, "VIEW"}, {2, name},  {70, "0"}, {40, height}, {41, "4"}, {10, "0"},
            {20, "0"},   {11, dx},   {21, dy},  {31, dz},     {12, "0"}, {22, "0"},
            {32, "0"},   {42, lens}, {50, "0"}, {71, mode}};
}

TEST(DrawingViews, ReadsTheActiveViewportAndTheNamedViewsOfAnEzdxfDrawing) {
    const std::string path = VANTOREL_SOURCE_DIR "/tests/fixtures/views.dxf";
    DxfDocument document;
    ASSERT_EQ(document.ReadFile(path), kReadOk);
    ConversionWarnings warnings;
    const DrawingViews views = ReadDrawingViews(document.FirstViewRecord(), &warnings);
    ASSERT_TRUE(views.active);
    EXPECT_FALSE(views.active->Plan());
    EXPECT_LT(DegreesBetween(views.active->direction, {1, -1, 1}), 1e-9);
    EXPECT_DOUBLE_EQ(views.active->height, 3);
    ASSERT_EQ(views.named.size(), 2u);
    EXPECT_EQ(views.named[0].name, "FRONT");
    EXPECT_FALSE(views.named[0].perspective);
    const DrawingView* corner = views.Named("BACKLEFT");
    ASSERT_NE(corner, nullptr);
    EXPECT_TRUE(corner->perspective);
    EXPECT_DOUBLE_EQ(corner->lens, 35);
    EXPECT_LT(DegreesBetween(corner->direction, {-4, 4, 3}), 1e-9);
    // The view without a height is named, with the reason.
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("FLAT (no view height)"), std::string::npos);
    // The entities are read as before.
    EXPECT_EQ(document.EntityCount(), 6);
}

TEST(DrawingViews, CameraLooksFromTheViewsDirectionAtItsCentre) {
    Extent unitBox;
    unitBox.Add(Vec3{0, 0, 0});
    unitBox.Add(Vec3{1, 1, 1});
    struct Case {
        const char* name;
        DrawingView view;
        Vec3 lookAt;  // drawing axes
        Vec3 sky;     // drawing axes, unit
    };
    DrawingView oblique;
    oblique.direction = {1, -1, 1};
    oblique.target = {0.5, 0.5, 0.5};
    oblique.height = 3;
    DrawingView front = oblique;
    front.direction = {0, -2, 0};
    front.twist = 90;
    DrawingView plan = oblique;
    plan.direction = {0, 0, 1};
    plan.target = {0, 0, 0};
    plan.centreX = 2, plan.centreY = 3;
    DrawingView perspective = oblique;
    perspective.direction = {-4, 4, 3};
    perspective.perspective = true;
    perspective.lens = 50;
    const Case cases[] = {
        {"oblique", oblique, {0.5, 0.5, 0.5}, Unit({-1, 1, 2})},
        // Turned anticlockwise by 90 degrees: up in the picture is the
        // drawing's +x.
        {"front, twisted", front, {0.5, 0.5, 0.5}, {1, 0, 0}},
        // A plan's centre moves what is looked at across the drawing.
        {"plan off centre", plan, {2, 3, 0}, {0, 1, 0}},
        {"perspective", perspective, {0.5, 0.5, 0.5}, Unit({4, -4, 32.0 / 3})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewCamera camera = CameraOfView(c.view, unitBox);
        const Vec3 location = DrawingAxes(camera.location), lookAt = DrawingAxes(camera.lookAt);
        EXPECT_LT(DegreesBetween(location - lookAt, c.view.direction), 1e-6);
        EXPECT_LT(Length(lookAt - c.lookAt), 1e-12);
        EXPECT_LT(Length(DrawingAxes(camera.sky) - c.sky), 1e-12);
        EXPECT_EQ(camera.perspective, c.view.perspective);
        if (c.view.perspective) {
            // The viewer stands where the direction reaches; a 50 mm lens
            // sees about 40 degrees across.
            EXPECT_NEAR(Length(location - lookAt), Length(c.view.direction), 1e-12);
            EXPECT_NEAR(camera.angle, 39.5978, 1e-4);
        } else {
            EXPECT_DOUBLE_EQ(camera.height, 3);
            // Nothing drawn lies behind an orthographic camera.
            for (Vec3 corner : unitBox.Corners())
                EXPECT_GT(Dot(corner - location, lookAt - location), 0);
        }
    }
}

TEST(DrawingViews, ViewsThatCannotBeCamerasAreLeftOutWithTheirReasons) {
    Pairs records;
    const struct {
        Pairs view;
        const char* reason;  // empty: kept
    } cases[] = {
        {View("GOOD", "10", "1", "-1", "1"), ""},
        {View("NOHEIGHT", "0", "1", "-1", "1"), "NOHEIGHT (no view height)"},
        {View("NODIRECTION", "10", "0", "0", "0"), "NODIRECTION (no view direction)"},
        {View("NAN", "10", "nan", "-1", "1"), "NAN (a value that is not a number)"},
        {View("WORD", "ten", "1", "-1", "1"), "WORD (a value that is not a number)"},
        {View("HUGE", "1e400", "1", "-1", "1"), "HUGE (a value that is not a number)"},
        {View("LONGLENS", "10", "1", "-1", "1", "1", "1e9"), "LONGLENS (a lens beyond reason)"},
        {View("SHORTLENS", "10", "1", "-1", "1", "1", "0.001"), "SHORTLENS (a lens beyond reason)"},
        // An orthographic view has no use for its lens.
        {View("ORTHO", "10", "1", "-1", "1", "0", "1e9"), ""},
    };
    for (const auto& c : cases) records.insert(records.end(), c.view.begin(), c.view.end());
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(ViewTable(records)), kReadOk);
    ConversionWarnings warnings;
    const DrawingViews views = ReadDrawingViews(document.FirstViewRecord(), &warnings);
    std::string lines;
    for (const std::string& line : warnings.Lines()) lines += line + "\n";
    std::vector<std::string> kept;
    for (const DrawingView& view : views.named) kept.push_back(view.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"GOOD", "ORTHO"}));
    for (const auto& c : cases) {
        if (*c.reason) {
            EXPECT_NE(lines.find(c.reason), std::string::npos) << c.reason << "\n" << lines;
        }
    }
    EXPECT_FALSE(views.active);
}

}  // namespace
}  // namespace vantorel
