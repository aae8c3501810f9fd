// Faces POV-Ray would drop without a word are written in a form it draws;
// faces it draws keep their bytes. The render test beside this one checks
// the same cases with POV-Ray itself.

#include <gtest/gtest.h>

#include "geometry/PolygonCheck.h"
#include "support/DrawingText.h"
#include "support/FaceCases.h"
#include "support/TextDiff.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

using test::Pairs;

struct Translated {
    std::string text;
    ConversionWarnings warnings;
};

Translated TranslateFirst(const Pairs& entities) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities))), 0);
    Translated result;
    TranslateContext context;
    context.Warnings = &result.warnings;
    const DxfEntity e = document.FirstEntity();
    std::int32_t last = 0;
    result.text = WriteEntity(context, e.FirstGroup(), e.FirstExtDataGroup(), 2, last, 0, 0, e);
    return result;
}

TEST(FaceShapes, EachCaseIsWrittenAsExpected) {
    for (const test::FaceCase& c : test::FaceCases()) {
        SCOPED_TRACE(c.name);
        const Translated t = TranslateFirst(c.entity);
        EXPECT_EQ(test::Visible(t.text), test::Visible(c.expected));
        if (c.skipped) {
            ASSERT_EQ(t.warnings.Groups().size(), 1u);
            EXPECT_EQ(t.warnings.Groups()[0].reason, c.skipped);
            EXPECT_EQ(t.warnings.Groups()[0].examples, std::vector<std::string>{"F"});
        } else {
            EXPECT_TRUE(t.warnings.Empty());
        }
    }
}

// POV-Ray's limit is a distance of 1e-10 from the plane, whatever the
// face's size; ours is half of it, less what rounding may add.
TEST(FaceShapes, PolygonCheckAroundPovRaysLimit) {
    const struct {
        double size, offset;
        bool polygon;
    } cases[] = {
        {1, 0, true},      {1, 1e-11, true}, {1, 4e-11, true},    {1, 7e-11, false},
        {1, 1e-10, false}, {1, 1e-9, false}, {1000, 1e-11, true}, {1000, 1e-9, false},
        {1e6, 0, true},    {1e-2, 0, true},  {1e-2, 1e-11, true}, {3e-3, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " off by " << c.offset);
        // A square in the plane y = 0 with its last corner lifted.
        const Vec3 square[4] = {
            {0, 0, 0}, {c.size, 0, 0}, {c.size, 0, c.size}, {0, c.offset, c.size}};
        EXPECT_EQ(PovRayDrawsPolygon(square, 4), c.polygon);
    }
}

TEST(FaceShapes, PolygonsWithoutOneRingOrPlane) {
    const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 0, 1}, d{0, 0, 1};
    const struct {
        const char* name;
        std::vector<Vec3> points;
        bool polygon;
    } cases[] = {
        {"a b c d", {a, b, c, d}, true},
        {"a b c a: closed", {a, b, c, a}, true},
        {"a b b c", {a, b, b, c}, true},
        {"a b c c", {a, b, c, c}, true},
        {"a a b c: a ring of its own first", {a, a, b, c}, false},
        {"a b c b: edges cancel", {a, b, c, b}, false},
        {"a b a c", {a, b, a, c}, false},
        {"on a line", {a, b, {2, 0, 0}, {3, 0, 0}}, false},
        {"one point", {a, a, a, a}, false},
        {"two points", {a, b}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PovRayDrawsPolygon(c.points.data(), c.points.size()), c.polygon);
    }
}

// What a face writes, whatever its form, is in the extent a framing
// camera sees; what is left out is not.
TEST(FaceShapes, WrittenCornersReachTheExtent) {
    const struct {
        const char* name;
        Pairs entity;
        Vec3 min, max;  // in the drawing's axes; min > max: nothing
    } cases[] = {
        {"face as a mesh",
         test::Face("0 0 0", "1 0 0", "1 1 0", "0 2 1E-6"),
         {0, 0, 0},
         {1, 2, 1e-6}},
        {"face of no area", test::Face("1 2 3", "1 2 3", "1 2 3", "1 2 3"), {1, 1, 1}, {0, 0, 0}},
        {"thick line",
         {{0, "LINE"}, {8, "0"}, {39, "2"}, {10, "1"}, {11, "3"}, {21, "4"}},
         {1, 0, 0},
         {3, 4, 2}},
        {"polyline with its first vertex twice",
         {{0, "LWPOLYLINE"},
          {8, "0"},
          {90, "4"},
          {38, "5"},
          {10, "0"},
          {20, "0"},
          {10, "0"},
          {20, "0"},
          {10, "2"},
          {20, "0"},
          {10, "2"},
          {20, "3"}},
         {0, 0, 5},
         {2, 3, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(c.entity))), 0);
        Extent extent;
        TranslateContext context;
        context.Written = &extent;
        const DxfEntity e = document.FirstEntity();
        std::int32_t last = 0;
        const std::string text =
            WriteEntity(context, e.FirstGroup(), e.FirstExtDataGroup(), 2, last, 0, 0, e);
        if (c.min.x > c.max.x) {
            EXPECT_EQ(text, "");
            EXPECT_TRUE(extent.Empty());
            continue;
        }
        EXPECT_EQ((std::vector<double>{extent.min.x, extent.min.y, extent.min.z}),
                  (std::vector<double>{c.min.x, c.min.y, c.min.z}));
        EXPECT_EQ((std::vector<double>{extent.max.x, extent.max.y, extent.max.z}),
                  (std::vector<double>{c.max.x, c.max.y, c.max.z}));
    }
}

TEST(FaceShapes, PolylineFlagsDefaultToZero) {
    // No group 70: an open 2D polyline, nothing to write and nothing to say.
    Translated t = TranslateFirst({{0, "POLYLINE"}, {5, "F"}, {8, "WALLS"}, {66, "1"}});
    EXPECT_EQ(t.text, "");
    EXPECT_TRUE(t.warnings.Empty());
    t = TranslateFirst({{0, "POLYLINE"}, {5, "F"}, {8, "WALLS"}, {70, "sixteen"}});
    EXPECT_EQ(t.text, "");
    ASSERT_EQ(t.warnings.Groups().size(), 1u);
    EXPECT_EQ(t.warnings.Groups()[0].reason, "POLYLINE whose flags are not a number");
}

}  // namespace
}  // namespace vantorel
