// The drawing's views in whole conversions: offered in the camera dialog
// after the points and path files, chosen there or by name, and the active
// viewport framing the drawing when it looks from the side.

#include <gtest/gtest.h>

#include <fstream>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

// Answers with a fixed choice and keeps the lists it was shown.
class RecordingDialog : public CameraDialog {
public:
    // Stores a copy of the lists on every call and returns the fixed choice, leaving the message
    // string untouched. The tests read the size of shown to tell whether the dialog was asked at
    // all, and read its one entry to see exactly what was offered.
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string&) override {
        shown.push_back(Lists);
        return choice;
    }
    // Returns the same choice as ChooseCamera. A conversion that never shows the dialog, such as a
    // view asked for by name without the frame option, still gets its viewName this way.
    CameraChoice Settings() const override { return choice; }
    CameraChoice choice;
    std::vector<CameraLists> shown;
};

// A single 3DFACE on layer WALLS whose four corners, in group codes 10/20/30 to 13/23/33, are
// (0,0,0), (1,0,0), (1,0,1) and (0,0,1). Its middle (0.5, 0, 0.5) is written with y and z swapped,
// which gives the look_at <0.5, 0.5, 0> the tests expect.
Pairs Face() {
    return {{0, "3DFACE"}, {8, "WALLS"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
            {31, "0"},     {12, "1"},    {22, "0"}, {32, "1"}, {13, "0"}, {23, "0"}, {33, "1"}};
}

// Two POINTs carrying VANTOREL extended data. The first is tagged "camera" and its first
// 1011/1021/1031 point (1, -3, 2.5) shows in the dialog as "1, -3, 2.5" and is written as location
// <1, 2.5, -3>. The second is tagged "tpoint" at the origin and shows as the target "0, 0, 0".
Pairs Markers() {
    return {{0, "POINT"}, {8, "0"},           {10, "0"},          {20, "0"},
            {30, "0"},    {1001, "VANTOREL"}, {1000, "camera"},   {1011, "1"},
            {1021, "-3"}, {1031, "2.5"},      {1011, "0"},        {1021, "0"},
            {1031, "1"},  {0, "POINT"},       {8, "0"},           {10, "0"},
            {20, "0"},    {30, "0"},          {1001, "VANTOREL"}, {1000, "tpoint"}};
}

// The face, maybe the markers, an oblique active viewport and the views
// SIDE (from +x) and LENS (in perspective, from above the -y side).
std::string WithViews(bool markers) {
    Pairs entities = Face();
    // With markers the face comes first and the two POINTs after it, so a drawing with markers
    // holds three entities.
    if (markers) {
        const Pairs more = Markers();
        entities.insert(entities.end(), more.begin(), more.end());
    }
    Pairs pairs = test::Drawing(entities);
    // *ACTIVE has view direction (-1,-1,1) in codes 16/26/36 and target (0.5,0,0.5) in 17/27/37.
    // Each VIEW's 11/21/31 is its direction and 12/22/32 its target. For LENS, target plus
    // direction is (0.5,-5,5.5), which with y and z swapped is the expected location <0.5, 5.5,
    // -5>.
    const Pairs tables = {
        {0, "TABLE"},  {2, "VPORT"}, {70, "1"},    {0, "VPORT"}, {2, "*ACTIVE"}, {70, "0"},
        {12, "0"},     {22, "0"},    {16, "-1"},   {26, "-1"},   {36, "1"},      {17, "0.5"},
        {27, "0"},     {37, "0.5"},  {40, "4"},    {42, "50"},   {51, "0"},      {71, "0"},
        {0, "ENDTAB"}, {0, "TABLE"}, {2, "VIEW"},  {70, "2"},    {0, "VIEW"},    {2, "SIDE"},
        {70, "0"},     {40, "3"},    {10, "0"},    {20, "0"},    {11, "1"},      {21, "0"},
        {31, "0"},     {12, "0.5"},  {22, "0"},    {32, "0.5"},  {50, "0"},      {71, "0"},
        {0, "VIEW"},   {2, "LENS"},  {70, "0"},    {40, "3"},    {10, "0"},      {20, "0"},
        {11, "0"},     {21, "-5"},   {31, "5"},    {12, "0.5"},  {22, "0"},      {32, "0.5"},
        {42, "70"},    {71, "1"},    {0, "ENDTAB"}};
    // Splices the VPORT and VIEW tables in just after the {2, "TABLES"} pair, so they sit inside
    // the TABLES section that test::Drawing emits. Without that pair nothing is inserted.
    for (std::size_t k = 0; k < pairs.size(); ++k)
        if (pairs[k] == Pairs::value_type{2, "TABLES"}) {
            pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(k + 1), tables.begin(),
                         tables.end());
            // The insert shifts every later element, so the loop must stop here instead of
            // scanning the inserted pairs.
            break;
        }
    return test::AsciiDxf(pairs);
}

struct Converted {
    ConversionResult result;
    std::string scene;
};

// Each call uses a fresh temporary folder. pathFile drops walk.path there before the conversion
// runs, so the file turns up in the camera list. povrayIni names a file that is never created.
Converted Convert(const std::string& drawing, bool frame, RecordingDialog& dialog,
                  bool pathFile = false) {
    test::TempFolder folder;
    if (pathFile) std::ofstream(folder.File("walk.path")) << "0\n";
    DxfDocument document;
    // EXPECT rather than ASSERT, because a helper that returns a value cannot use ASSERT. A failed
    // read still lets the conversion run and report.
    EXPECT_EQ(document.ReadBytes(drawing), kReadOk);
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "scene.pov";
    request.options.chkFrame = frame;
    request.povrayIni = folder.File("no-povray.ini");
    ProgramState state;
    Converted converted;
    converted.result = RunConversion(document, request, state, dialog);
    converted.scene = folder.Read("scene.pov");
    return converted;
}

// Returns the text from "camera {" up to, but not including, the first "}" after it, or "" when
// the scene has no camera. The tests then compare the start of that text.
std::string CameraOf(const std::string& scene) {
    const std::size_t begin = scene.find("camera {");
    return begin == std::string::npos ? "" : scene.substr(begin, scene.find("}", begin) - begin);
}

TEST(ViewCamera, ViewsFollowThePointsAndPathFilesInTheCameraList) {
    const struct {
        const char* name;
        bool markers, pathFile;
        std::vector<std::string> cameras, targets;
        // viewsFrom is the index in cameras where the drawing's views begin. It is 1 after the
        // framing entry or after a marker, and 2 after a marker and the path file.
        std::size_t viewsFrom;
    } cases[] = {
        {"views alone", false, false, {kFramingEntry, "SIDE", "LENS"}, {}, 1},
        {"markers", true, false, {"1, -3, 2.5", "SIDE", "LENS"}, {"0, 0, 0"}, 1},
        {"markers and a path file",
         true,
         true,
         {"1, -3, 2.5", "walk.path", "SIDE", "LENS"},
         {"0, 0, 0", "walk.path"},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dialog;
        Convert(WithViews(c.markers), true, dialog, c.pathFile);
        ASSERT_EQ(dialog.shown.size(), 1u);
        // The views join only the camera list. The target list holds the markers' targets and the
        // path file and nothing else.
        EXPECT_EQ(dialog.shown[0].cameras, c.cameras);
        EXPECT_EQ(dialog.shown[0].targets, c.targets);
        EXPECT_EQ(dialog.shown[0].viewsFrom, c.viewsFrom);
    }
    // Without the frame option the views are not offered.
    RecordingDialog dialog;
    Convert(WithViews(true), false, dialog);
    ASSERT_EQ(dialog.shown.size(), 1u);
    // Without the frame option, the framing entry is gone as well as the views, leaving just the
    // marker.
    EXPECT_EQ(dialog.shown[0].cameras, std::vector<std::string>{"1, -3, 2.5"});
}

TEST(ViewCamera, TheChosenEntryWritesItsCamera) {
    const struct {
        const char* name;
        bool markers;
        std::size_t camera;
        // A non-empty viewName takes precedence over the index: the "a view by name" case keeps
        // index 0 yet gets LENS.
        std::string viewName;  // asked for by name
        const char* camera_;   // the camera statement, up to its closing brace
    } cases[] = {
        // The framing entry: the active viewport looks from -x, -y, above.
        {"framing, from the active viewport", false, 0, "",
         "camera {\r\n  orthographic\r\n  location <"},
        {"a view from the list", false, 1, "", "camera {\r\n  orthographic\r\n  location <"},
        {"a view by name", false, 0, "LENS",
         "camera {\r\n  perspective\r\n  location <0.5, 5.5, -5>\r\n  sky <0, "},
        {"a marker", true, 0, "", "camera {\r\n  perspective\r\n  location <1, 2.5, -3>"},
        {"a view after the markers", true, 2, "",
         "camera {\r\n  perspective\r\n  location <0.5, 5.5, -5>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDialog dialog;
        dialog.choice.camera = c.camera;
        dialog.choice.viewName = c.viewName;
        const Converted converted = Convert(WithViews(c.markers), true, dialog);
        EXPECT_TRUE(converted.result.Succeeded());
        const std::string camera = CameraOf(converted.scene);
        // rfind with position 0 matches only at the start, so this checks that the camera
        // statement begins with camera_.
        EXPECT_EQ(camera.rfind(c.camera_, 0), 0u) << camera;
    }
    // The view from the list looks from +x at the face's middle.
    RecordingDialog dialog;
    // Without markers, index 1 is SIDE, after the framing entry.
    dialog.choice.camera = 1;
    const std::string side = CameraOf(Convert(WithViews(false), true, dialog).scene);
    EXPECT_NE(side.find("  sky <0, 1, 0>\r\n  right <4, 0, 0>\r\n  up <0, 3, 0>\r\n"
                        "  look_at <0.5, 0.5, 0>\r\n"),
              std::string::npos)
        << side;
    // A lens of 70 mm sees 28.83 degrees across.
    dialog.choice.camera = 2;
    // Index 2 is LENS, the perspective view with a 70 mm lens.
    const std::string lens = CameraOf(Convert(WithViews(false), true, dialog).scene);
    EXPECT_NE(lens.find("  look_at <0.5, 0.5, 0>\r\n  angle 28.8"), std::string::npos) << lens;
}

TEST(ViewCamera, AViewByNameWorksWithoutTheFrameOptionAndAnUnknownOneFails) {
    RecordingDialog dialog;
    dialog.choice.viewName = "SIDE";
    // With the frame option off and a view named, the dialog is never shown. The choice comes from
    // Settings alone.
    Converted converted = Convert(WithViews(false), false, dialog);
    EXPECT_TRUE(converted.result.Succeeded());
    EXPECT_TRUE(dialog.shown.empty());
    EXPECT_EQ(CameraOf(converted.scene).rfind("camera {\r\n  orthographic\r\n", 0), 0u)
        << converted.scene;
    // Only the camera: no lights or grey of ours without the frame option.
    EXPECT_EQ(converted.scene.find("light_source"), std::string::npos);
    EXPECT_EQ(converted.scene.find("#default"), std::string::npos);

    dialog.choice.viewName = "NOSUCH";
    // With a name the drawing lacks, the conversion fails once and writes no scene. The message
    // lists the views in table order.
    converted = Convert(WithViews(false), true, dialog);
    ASSERT_EQ(converted.result.failures.size(), 1u);
    EXPECT_EQ(converted.result.failures[0],
              "Final POV file: the drawing has no view named NOSUCH (its views: SIDE LENS)");
    EXPECT_EQ(converted.scene, "");
}

}  // namespace
}  // namespace vantorel
