// The frame option in whole conversions: a camera and lights where the
// scene would have none, the drawing's own kept, and without the option a
// scene that would render black is named as such.

#include <gtest/gtest.h>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

// Every call to ChooseCamera returns a default CameraChoice without asking anything. Settings
// hands back whatever the test stored in settings, so Convert can give the framing camera its
// right, up and angle values.
class ChosenCamera : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice();
    }
    CameraChoice Settings() const override { return settings; }
    CameraChoice settings;
};

// Appends the parts in the order given. The order matters, because the drawing is read as one
// sequence of group pairs.
Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A 3DFACE on layer WALLS with corners (x0,0,0), (x1,0,0), (x1,1,1) and (x0,1,1). Face("0", "1")
// and Face("1", "2") meet along x = 1.
Pairs Face(const char* x0, const char* x1) {
    return {{0, "3DFACE"}, {8, "WALLS"}, {10, x0},  {20, "0"}, {30, "0"}, {11, x1},  {21, "0"},
            {31, "0"},     {12, x1},     {22, "1"}, {32, "1"}, {13, x0},  {23, "1"}, {33, "1"}};
}

// A POINT whose VANTOREL data marks it as a white light_source at 5,5,5. Its presence means the
// drawing brings its own light.
Pairs Light() {
    return {{0, "POINT"},
            {8, "0"},
            {10, "0"},
            {20, "0"},
            {30, "0"},
            {1001, "VANTOREL"},
            {1000, "light_source"},
            {1011, "5"},
            {1021, "5"},
            {1031, "5"},
            {1000, "rgb <1,1,1>"}};
}

// A camera marker at 1,-3,2.5 with a second point 0,0,1, followed by a tpoint marker. When this
// camera is used, the scene shows its location as <1, 2.5, -3>, with y and z swapped.
Pairs Markers() {
    return {{0, "POINT"}, {8, "0"},           {10, "0"},          {20, "0"},
            {30, "0"},    {1001, "VANTOREL"}, {1000, "camera"},   {1011, "1"},
            {1021, "-3"}, {1031, "2.5"},      {1011, "0"},        {1021, "0"},
            {1031, "1"},  {0, "POINT"},       {8, "0"},           {10, "0"},
            {20, "0"},    {30, "0"},          {1001, "VANTOREL"}, {1000, "tpoint"}};
}

// Wraps the entities between BLOCK and ENDBLK under the given name, so an INSERT of that name can
// place them.
Pairs Block(const char* name, const Pairs& entities) {
    return Concat(
        {{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}}, entities, {{0, "ENDBLK"}, {8, "0"}}});
}

// The search resumes one character past each hit, so overlapping hits count: Count("aaa", "aa") is
// 2.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

struct Converted {
    ConversionResult result;
    std::string scene;
};

// Reads the drawing, converts it into a fresh folder as scene.pov, and reads that file back.
// EXPECT_EQ is used rather than ASSERT_EQ because gtest's ASSERT macros only compile in functions
// returning void.
Converted Convert(const Pairs& entities, const Pairs& blocks, ConversionOptions options,
                  const CameraChoice& settings = CameraChoice()) {
    test::TempFolder folder;
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), kReadOk);
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "scene.pov";
    request.options = options;
    request.povrayIni = folder.File("no-povray.ini");
    ProgramState state;
    ChosenCamera dialog;
    // The dialog returns these settings, and the frame camera takes its right, up and angle from
    // them.
    dialog.settings = settings;
    Converted converted;
    converted.result = RunConversion(document, request, state, dialog);
    converted.scene = folder.Read("scene.pov");
    return converted;
}

// Only chkFrame is set; every other option keeps its default.
ConversionOptions Framed() {
    ConversionOptions options;
    options.chkFrame = true;
    return options;
}

TEST(FrameOption, AddsOnlyWhatTheSceneLacks) {
    const Pairs faces = Concat({Face("0", "1"), Face("1", "2")});
    const struct {
        const char* name;
        Pairs entities;
        // Only one camera block is ever written. With the drawing's own light, no light_source is
        // added, and the light that is copied is written elsewhere in a different form.
        int cameras, lights;  // in the scene file, where only ours are
        bool framed;          // the camera is ours
    } cases[] = {
        {"neither", faces, 1, 2, true},
        {"the drawing's camera", Concat({faces, Markers()}), 1, 2, false},
        {"the drawing's light", Concat({faces, Light()}), 1, 0, true},
        {"both of its own", Concat({faces, Markers(), Light()}), 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(c.entities, {}, Framed());
        const std::string& scene = converted.scene;
        EXPECT_EQ(Count(scene, "camera {"), std::size_t(c.cameras)) << scene;
        EXPECT_EQ(Count(scene, "light_source {"), std::size_t(c.lights)) << scene;
        // The drawing's camera location appears only when the drawing's camera is used. So its
        // absence marks exactly the cases where the camera was added.
        EXPECT_EQ(scene.find("  location <1, 2.5, -3>") == std::string::npos, c.framed) << scene;
        // What has no texture shows grey, only where we made the view.
        EXPECT_EQ(scene.rfind("#default { texture", 0) == 0, c.framed || c.lights > 0);
        // The object comes last, after what we added.
        EXPECT_EQ(scene.substr(scene.size() - 18), "object { scene }\r\n") << scene;
        // With the option on, whatever the scene lacked has been supplied, so neither dark-scene
        // flag is set.
        EXPECT_FALSE(converted.result.sceneWithoutCamera || converted.result.sceneWithoutLight);
    }
}

TEST(FrameOption, CameraHasTheDialogsRightUpAndAngle) {
    CameraChoice settings;
    settings.right = "16/9*x";
    settings.up = "y";
    settings.ignoreAngle = false;
    settings.angle = "50";
    const std::string scene = Convert(Face("0", "1"), {}, Framed(), settings).scene;
    EXPECT_NE(scene.find("  right 16/9*x\r\n  up y\r\n"), std::string::npos) << scene;
    EXPECT_NE(scene.find("  angle 50\r\n}"), std::string::npos) << scene;
}

TEST(FrameOption, FramesBlocksWhetherOrNotTheirFilesAreWritten) {
    // Only the block draws anything, far from the origin.
    const Pairs blocks = Block("FAR", Face("1000", "1001"));
    const Pairs entities = {{0, "INSERT"}, {8, "0"}, {2, "FAR"}};
    // When writeBlocks is false, no block file is written in this run. The frame must still take
    // the block's extent from the drawing.
    for (bool writeBlocks : {true, false}) {
        SCOPED_TRACE(writeBlocks ? "block files written" : "block files from before");
        ConversionOptions options = Framed();
        options.chkBlocks = writeBlocks;
        const std::string scene = Convert(entities, blocks, options).scene;
        const std::size_t lookAt = scene.find("  look_at <");
        ASSERT_NE(lookAt, std::string::npos) << scene;
        // The camera looks at the block's middle.
        EXPECT_EQ(scene.compare(lookAt, 16, "  look_at <1000."), 0) << scene;
    }
}

TEST(FrameOption, WithoutItADarkSceneIsNamed) {
    const Pairs lamp = Block("LAMP", Light());
    const struct {
        const char* name;
        Pairs entities, blocks;
        bool writeBlocks;
        const char* said;  // by the convert command
    } cases[] = {
        {"no camera, no light",
         Face("0", "1"),
         {},
         true,
         "The scene has no camera and no light: it will render black from the origin; --frame "
         "adds them"},
        {"a camera, no light",
         Concat({Face("0", "1"), Markers()}),
         {},
         true,
         "The scene has no light: it will render black; --frame adds lights"},
        {"a light, no camera",
         Concat({Face("0", "1"), Light()}),
         {},
         true,
         "The scene has no camera: it will render from the origin; --frame adds one that shows "
         "the drawing"},
        {"a light in a placed block from before",
         {{0, "INSERT"}, {8, "0"}, {2, "LAMP"}},
         lamp,
         false,
         "The scene has no camera: it will render from the origin; --frame adds one that shows "
         "the drawing"},
        {"both", Concat({Face("0", "1"), Markers(), Light()}), {}, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionOptions options;
        options.chkBlocks = c.writeBlocks;
        const Converted converted = Convert(c.entities, c.blocks, options);
        // The text names the missing camera, light or both, and refers to the option as "--frame".
        // It is empty when nothing is missing.
        EXPECT_EQ(DarkSceneText(converted.result, "--frame"), c.said);
        // Without the option, no #default texture is written in any case.
        EXPECT_EQ(converted.scene.find("#default"), std::string::npos);
    }
}

// The drawing holds only a light, so there is nothing to frame. No camera is written, and a
// warning says why.
TEST(FrameOption, NothingDrawnGetsNoCamera) {
    const Converted converted = Convert(Light(), {}, Framed());
    EXPECT_EQ(converted.scene.find("camera {"), std::string::npos) << converted.scene;
    bool warned = false;
    for (const std::string& line : converted.result.warnings.Lines())
        warned = warned || line.find("draws nothing a camera could frame") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace vantorel
