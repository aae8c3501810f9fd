// The camera the frame option adds: whatever the size and place of what is
// drawn, it fills the picture, centred, seen from above and in front.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "writers/Framing.h"

namespace vantorel {
namespace {

// Where the box's corners land in the picture, as POV-Ray projects them
// with this camera: -1 and 1 are the picture's edges.
struct Picture {
    double left = 1e300, right = -1e300, bottom = 1e300, top = -1e300;
    bool allInFront = true;
};

Picture Project(const FramedView& view, const ViewField& field, const std::vector<Vec3>& points) {
    const auto unit = [](Vec3 v) { return (1 / Length(v)) * v; };
    const Vec3 w = unit(view.lookAt - view.location);
    const Vec3 u = unit(Cross({0, 1, 0}, w));
    const Vec3 v = Cross(w, u);
    Picture picture;
    for (Vec3 p : points) {
        // The drawing's y and z trade places in POV-Ray.
        const Vec3 r = Vec3{p.x, p.z, p.y} - view.location;
        const double depth = Dot(r, w);
        picture.allInFront = picture.allInFront && depth > 0;
        const double x = Dot(r, u) / depth / field.across, y = Dot(r, v) / depth / field.up;
        picture.left = std::min(picture.left, x);
        picture.right = std::max(picture.right, x);
        picture.bottom = std::min(picture.bottom, y);
        picture.top = std::max(picture.top, y);
    }
    return picture;
}

std::vector<Vec3> Corners(Vec3 min, Vec3 max) {
    std::vector<Vec3> corners;
    for (int corner = 0; corner < 8; ++corner)
        corners.push_back(
            {corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z});
    return corners;
}

// What a solid box draws.
Extent Box(Vec3 min, Vec3 max) {
    Extent box;
    for (Vec3 corner : Corners(min, max)) box.Add(corner);
    return box;
}

// The tighter side of the picture is filled: the picture of `points` spans
// it nearly whole, with a margin, centred both ways.
void ExpectFilled(const Picture& picture) {
    ASSERT_TRUE(picture.allInFront);
    EXPECT_GE(picture.left, -0.99);
    EXPECT_LE(picture.right, 0.99);
    EXPECT_GE(picture.bottom, -0.99);
    EXPECT_LE(picture.top, 0.99);
    EXPECT_GE(std::max(picture.right - picture.left, picture.top - picture.bottom), 1.8);
    EXPECT_NEAR(picture.left + picture.right, 0, 0.05);
    EXPECT_NEAR(picture.bottom + picture.top, 0, 0.05);
}

TEST(Framing, AnythingDrawnFillsThePictureCentred) {
    const struct {
        const char* name;
        Extent box;
    } boxes[] = {
        {"unit cube", Box({0, 0, 0}, {1, 1, 1})},
        {"unit cube far from the origin", Box({1000, 2000, 5}, {1001, 2001, 6})},
        {"10 km site plan, flat, in map coordinates",
         Box({500000, 5600000, 100}, {510000, 5608000, 100})},
        {"tower", Box({0, 0, 0}, {1, 1, 300})},
    };
    CameraChoice wide;
    wide.right = "16/9*x";
    CameraChoice narrow;
    narrow.ignoreAngle = false;
    narrow.angle = "30";
    const CameraChoice fields[] = {CameraChoice(), wide, narrow};
    for (const auto& b : boxes) {
        for (const CameraChoice& choice : fields) {
            std::string trace = b.name;
            trace.append(", right ").append(choice.right);
            trace.append(", angle ").append(choice.ignoreAngle ? "none" : choice.angle.c_str());
            SCOPED_TRACE(trace);
            const ViewField field = FieldOf(choice);
            const FramedView view = FrameBox(b.box, field);
            ExpectFilled(Project(view, field, Corners(b.box.min, b.box.max)));
            // From above and in front (the drawing's -y side is POV-Ray's -z).
            EXPECT_GT(view.location.y, view.lookAt.y);
            EXPECT_LT(view.location.z, view.lookAt.z);
            // Both lights above the box and out of it.
            for (Vec3 light : {view.keyLight, view.fillLight}) {
                EXPECT_GT(light.y, b.box.max.z);
                EXPECT_FALSE(light.x >= b.box.min.x && light.x <= b.box.max.x &&
                             light.z >= b.box.min.y && light.z <= b.box.max.y);
            }
        }
    }
}

TEST(Framing, ASinglePointIsSeen) {
    const Extent point = Box({3, 4, 5}, {3, 4, 5});
    const ViewField field;
    const Picture picture = Project(FrameBox(point, field), field, {Vec3{3, 4, 5}});
    ASSERT_TRUE(picture.allInFront);
    EXPECT_LT(std::abs(picture.left), 0.2);
    EXPECT_LT(std::abs(picture.top), 0.2);
}

// A few small parts far apart leave most of their box empty: the camera
// frames the parts, not the box, and still never cuts one off.
TEST(Framing, SparsePartsFillThePictureNotTheirBox) {
    const struct {
        const char* name;
        std::vector<std::pair<Vec3, Vec3>> parts;
    } drawings[] = {
        {"two parts on a diagonal of the plan",
         {{{0, 0, 0}, {2, 2, 2}}, {{100, 100, 0}, {102, 102, 2}}}},
        {"the other diagonal, one part raised",
         {{{100, 0, 0}, {101, 1, 1}}, {{0, 100, 40}, {1, 101, 41}}}},
        {"three parts in an L",
         {{{0, 0, 0}, {1, 1, 1}}, {{50, 0, 0}, {51, 1, 1}}, {{0, 50, 0}, {1, 51, 1}}}},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.name);
        Extent drawn;
        std::vector<Vec3> points;
        for (const auto& [min, max] : d.parts)
            for (Vec3 corner : Corners(min, max)) {
                drawn.Add(corner);
                points.push_back(corner);
            }
        const ViewField field;
        ExpectFilled(Project(FrameBox(drawn, field), field, points));
    }
}

TEST(Framing, ExtentCornersHoldEveryPointAndCutOffEmptyCorners) {
    Extent drawn;
    const std::vector<Vec3> points = {{0, 0, 0}, {10, 10, 0}, {10, 0, 5}, {3, 7, 1}};
    for (Vec3 p : points) drawn.Add(p);
    const std::vector<Vec3> corners = drawn.Corners();
    // The box corner (0, 10, 5) is far from every point: cut off.
    for (Vec3 c : corners) EXPECT_GT(Length(c - Vec3{0, 10, 5}), 1);
    // Every point lies in the solid: for any direction, some corner reaches
    // at least as far as the points do.
    for (Vec3 direction : {Vec3{1, 2, 3}, Vec3{-1, 0.5, 0}, Vec3{0.2, -1, 4}, Vec3{0, 0, -1}}) {
        double points_reach = -1e300, corners_reach = -1e300;
        for (Vec3 p : points) points_reach = std::max(points_reach, Dot(direction, p));
        for (Vec3 c : corners) corners_reach = std::max(corners_reach, Dot(direction, c));
        EXPECT_GE(corners_reach, points_reach - 1e-9);
    }
    // A box spanned by its own corners gives those eight back.
    EXPECT_EQ(Box({1, 2, 3}, {4, 5, 6}).Corners().size(), 8u);
}

TEST(Framing, FieldFollowsTheDialogsRightUpAndAngle) {
    CameraChoice choice;
    ViewField field = FieldOf(choice);
    EXPECT_DOUBLE_EQ(field.across, 2.0 / 3);
    EXPECT_DOUBLE_EQ(field.up, 0.5);
    choice.ignoreAngle = false;
    choice.angle = "90";
    field = FieldOf(choice);
    EXPECT_NEAR(field.across, 1, 1e-12);
    EXPECT_NEAR(field.up, 0.75, 1e-12);
    // Texts it cannot read leave POV-Ray's own field.
    choice.right = std::string("not a vector");
    field = FieldOf(choice);
    EXPECT_DOUBLE_EQ(field.across, 2.0 / 3);
}

TEST(Framing, VectorTextLengths) {
    const struct {
        const char* text;
        double length;  // 0: none
    } cases[] = {
        {"x", 1},           {"4/3*x", 4.0 / 3},
        {"x*1.5", 1.5},     {"-y", 1},
        {"1.77 * x", 1.77}, {"16/9*x", 16.0 / 9},
        {"2e0*z", 2},       {"< 1.6, 0, 0 >", 1.6},
        {"<3,4,0>", 5},     {"", 0},
        {"2", 0},           {"x*y", 0},
        {"1/x", 0},         {"4/0*x", 0},
        {"<1,2>", 0},       {"4/3*x+1", 0},
        {"right", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> length = VectorTextLength(c.text);
        if (c.length == 0) {
            EXPECT_FALSE(length.has_value());
        } else {
            ASSERT_TRUE(length.has_value());
            EXPECT_NEAR(*length, c.length, 1e-12);
        }
    }
}

}  // namespace
}  // namespace vantorel
