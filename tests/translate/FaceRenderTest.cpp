// Every face case rendered with POV-Ray, alone, seen square on: what we
// write must cover pixels, and the text written before must show what
// POV-Ray made of it (nothing, for the faces it dropped), so the pixel count
// is known to tell a face that vanishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "geometry/Geometry.h"
#include "reader/ValueText.h"
#include "support/FaceCases.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

constexpr int kSize = 48;

// The points of every "<x, y, z>" of an entity text.
std::vector<Vec3> PointsOf(const std::string& text) {
    std::vector<Vec3> points;
    for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const std::size_t end = text.find('>', at);
        double v[3];
        std::size_t from = at + 1;
        for (int i = 0; i < 3; ++i) {
            std::size_t to = i < 2 ? text.find(',', from) : end;
            std::string_view piece(text.data() + from, to - from);
            while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
            v[i] = NumberTextValue(piece).value_or(0);
            from = to + 1;
        }
        points.push_back({v[0], v[1], v[2]});
    }
    return points;
}

std::string Vector(Vec3 v) {
    std::string text = "<";
    for (double c : {v.x, v.y, v.z}) {
        char buffer[32];
        text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, c).ptr);
        text += ", ";
    }
    text.resize(text.size() - 2);
    return text + ">";
}

// An orthographic camera looking at the points along their plane's normal.
std::string CameraFor(const std::vector<Vec3>& points) {
    Vec3 centre, normal;
    for (const Vec3& p : points) centre = centre + (1.0 / points.size()) * p;
    for (std::size_t i = 0; i < points.size(); ++i)
        normal = normal + Cross(points[i] - centre, points[(i + 1) % points.size()] - centre);
    normal = (1 / Length(normal)) * normal;
    double extent = 0;
    for (const Vec3& p : points) extent = std::max(extent, Length(p - centre));
    const Vec3 across = std::fabs(normal.y) < 0.9 ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    const Vec3 right = (1 / Length(Cross(across, normal))) * Cross(across, normal);
    const Vec3 up = Cross(normal, right);
    const double view = 2.2 * extent;
    return "camera { orthographic location " + Vector(centre + (4 * extent) * normal) +
           " look_at " + Vector(centre) + " right " + Vector(view * right) + " up " +
           Vector(view * up) + " }\n";
}

// Renders each shot (a camera and an entity text) alone, white on black,
// as one frame of an animation, which spares POV-Ray's start-up per shot;
// the pixels each covers.
struct Shot {
    std::string camera, entity;
};

std::vector<int> Pixels(const std::vector<Shot>& shots) {
    test::TempFolder folder;
    std::string scene =
        "#default { texture { pigment { rgb 1 } finish { ambient 1 diffuse 0 } } }\n"
        "#switch (frame_number)\n";
    for (std::size_t i = 0; i < shots.size(); ++i)
        scene += "#case (" + std::to_string(i + 1) + ")\n" + shots[i].camera + shots[i].entity +
                 "\n#break\n";
    folder.Write("faces.pov", scene + "#end\n");
    const test::Rendering rendering =
        test::RenderScene(folder.Path(), "faces.pov", "face.ppm", kSize, kSize,
                          "+KFI1 +KFF" + std::to_string(shots.size()));
    EXPECT_TRUE(rendering.ok) << rendering.output;
    std::vector<std::string> frames;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        if (entry.path().extension() == ".ppm") frames.push_back(entry.path().string());
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames.size(), shots.size());
    std::vector<int> lit;
    for (const std::string& frame : frames) {
        const test::Image image = test::ReadPpm(frame);
        EXPECT_EQ(image.width, kSize) << frame;
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) count += image.At(x, y)[0] > 128;
        lit.push_back(count);
    }
    lit.resize(shots.size(), -1);
    return lit;
}

std::string Translate(const test::Pairs& entity) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entity))), 0);
    TranslateContext context;
    const DxfEntity e = document.FirstEntity();
    std::int32_t last = 0;
    return WriteEntity(context, e.FirstGroup(), e.FirstExtDataGroup(), 2, last, 0, 0, e);
}

TEST(FaceRender, EveryFaceWeWriteShows) {
    if (!test::HavePovRay()) GTEST_SKIP() << "no " << test::kPovRay;
    // Each case's own text, then the text written before where it differs,
    // both seen by the same camera.
    std::vector<test::FaceCase> cases;
    std::vector<Shot> shots;
    for (const test::FaceCase& c : test::FaceCases()) {
        if (c.skipped) continue;
        cases.push_back(c);
        const std::string ours = Translate(c.entity);
        EXPECT_EQ(ours, c.expected) << c.name;
        const std::string camera = CameraFor(PointsOf(ours));
        shots.push_back({camera, ours});
        shots.push_back({camera, c.before == test::Before::kSame ? std::string() : c.old});
    }
    const std::vector<int> lit = Pixels(shots);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int shown = lit[2 * i], before = lit[2 * i + 1];
        EXPECT_GT(shown, kSize * kSize / 20);
        switch (cases[i].before) {
            case test::Before::kSame: break;
            case test::Before::kVanished: EXPECT_EQ(before, 0); break;
            case test::Before::kPartly: EXPECT_LT(before, shown * 9 / 10); break;
            case test::Before::kDrawn: EXPECT_GT(before, shown * 9 / 10); break;
        }
    }
}

}  // namespace
}  // namespace vantorel
