// The drawing's LIGHT entities as POV-Ray lights: which are read, how each
// kind is written, and which are left out with a reason.

#include <gtest/gtest.h>

#include "support/DrawingText.h"
#include "writers/DrawingLights.h"

namespace vantorel {
namespace {

using test::Pairs;

// Every line, the last included, ends in a newline, so the expected texts below end in "}\n".
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(DrawingLights, WritesPointSpotAndDistantLightsOfAnEzdxfDrawing) {
    DxfDocument document;
    // The fixture file gives three lights that are on and one that is off. One more is left out
    // with a warning because it has no position.
    ASSERT_EQ(document.ReadFile(VANTOREL_SOURCE_DIR "/tests/fixtures/lights.dxf"), kReadOk);
    ConversionWarnings warnings;
    const DrawingLights lights = ReadDrawingLights(document.FirstEntity(), &warnings);
    ASSERT_EQ(lights.on.size(), 3u);
    EXPECT_EQ(lights.off, 1u);
    ASSERT_EQ(warnings.Lines().size(), 1u);
    EXPECT_NE(warnings.Lines()[0].find("nowhere (no position)"), std::string::npos);

    Extent box;
    // A unit cube whose middle, 0.5, 0.5, 0.5, is what the spot and the distant light point at.
    box.Add(Vec3{0, 0, 0});
    box.Add(Vec3{1, 1, 1});
    // True colour red at half intensity; shadows as the drawing has them.
    EXPECT_EQ(Joined(LightSourceLines(lights.on[0], box)),
              "light_source {\n  <3, 0.5, 0.5>\n  color rgb <0.5, 0, 0>\n}\n");
    // The drawing gives the full cones, POV-Ray half of each.
    EXPECT_EQ(Joined(LightSourceLines(lights.on[1], box)),
              "light_source {\n  <0.5, 0.5, -3>\n  color rgb <1, 1, 1>\n  spotlight\n"
              "  point_at <0.5, 0.5, 0.5>\n  radius 15\n  falloff 20\n  shadowless\n}\n");
    // A distant light shines its way from beyond what is drawn, at its middle.
    const std::vector<std::string> sun = LightSourceLines(lights.on[2], box);
    ASSERT_EQ(sun.size(), 6u);
    EXPECT_EQ(sun[3], "  parallel");
    EXPECT_EQ(sun[4], "  point_at <0.5, 0.5, 0.5>");
    // The expected number goes through NumberText so its digits are formatted the same way as the
    // written ones.
    EXPECT_EQ(sun[1], "  <0.5, " + NumberText(1.5 + std::sqrt(3.0)) + ", 0.5>");
    // Written less the survey offset.
    EXPECT_EQ(LightSourceLines(lights.on[0], box, {1, 0, 0.5})[1], "  <2, 0, 0.5>");
}

// The smallest LIGHT entity: name "L", which the warnings quote, and its type under code 70. Extra
// pairs follow.
Pairs Light(const char* type, Pairs more) {
    Pairs pairs = {{0, "LIGHT"}, {5, "A1"}, {8, "0"}, {90, "0"}, {1, "L"}, {70, type}};
    pairs.insert(pairs.end(), more.begin(), more.end());
    return pairs;
}

TEST(DrawingLights, LightsThatCannotBeMadeAreLeftOutWithTheirReasons) {
    // The position of a light; a case without all three of these pairs has no position.
    const Pairs at = {{10, "1"}, {20, "2"}, {30, "3"}};
    // Appends the extra pairs after the position pairs.
    const auto with = [&at](Pairs more) {
        Pairs pairs = at;
        pairs.insert(pairs.end(), more.begin(), more.end());
        return pairs;
    };
    const struct {
        const char* name;
        Pairs light;
        const char* reason;  // empty: kept
    } cases[] = {
        {"point", Light("2", at), ""},
        {"no position", Light("2", {{30, "3"}}), "(no position)"},
        {"not a number", Light("2", with({{40, "bright"}})), "(a value that is not a number)"},
        {"nan", Light("2", with({{40, "nan"}})), "(a value that is not a number)"},
        {"negative", Light("2", with({{40, "-1"}})), "(a negative intensity)"},
        {"huge", Light("2", with({{40, "1e300"}, {421, "16777215"}, {63, "7"}})), ""},
        {"unknown type", Light("7", at), "(a light type that is none of distant, point and spot)"},
        {"spot at itself", Light("3", with({{11, "1"}, {21, "2"}, {31, "3"}})),
         "(no direction (its target is its position))"},
        {"wide spot", Light("3", with({{50, "200"}})),
         "(a spot cone that is not between 0 and 180 degrees)"},
        {"distant nowhere", Light("1", with({{11, "1"}, {21, "2"}, {31, "3"}})),
         "(no direction (its target is its position))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfDocument document;
        // Each case is read as its own one-entity drawing, so warnings from one case never reach
        // another.
        ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(c.light))), kReadOk);
        ConversionWarnings warnings;
        const DrawingLights lights = ReadDrawingLights(document.FirstEntity(), &warnings);
        const std::string lines = warnings.Empty() ? "" : warnings.Lines()[0];
        // A case with a reason must give no light; a case without one must give exactly one.
        EXPECT_EQ(lights.on.size(), *c.reason ? 0u : 1u) << lines;
        if (*c.reason) {
            // The warning names the light and then the reason, as in "L (no position)".
            EXPECT_NE(lines.find(std::string("L ") + c.reason), std::string::npos) << lines;
        }
    }
}

}  // namespace
}  // namespace vantorel
