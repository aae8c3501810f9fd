// A conversion never writes over the drawing it converts: when any file it
// would write, or move aside as ".bak", is the drawing itself, it writes
// nothing and names both.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice{};
    }
};

std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

const Pairs kBlock = {{0, "BLOCK"}, {8, "0"}, {2, "TABLE"}, {70, "0"}, {0, "ENDBLK"}, {8, "0"}};

TEST(Overwrite, TheDrawingIsNeverAFileOfItsConversion) {
    const std::string drawingText = test::AsciiDxf(
        test::Drawing({{0, "INSERT"}, {8, "0"}, {2, "TABLE"}, {0, "POINT"}, {8, "0"}}, kBlock));
    const struct {
        const char* drawing;  // its name in the scene's folder
        const char* written;  // the file the conversion would write over it
        bool noScene = false;
        bool link = false;  // the drawing is reached by another name
    } cases[] = {
        {"h.inc", "h.inc"},
        {"hT.inc", "hT.inc"},
        {"TABLE.inc", "TABLE.inc"},
        {"h.pov", "h.pov"},
        {"h.inc.bak", "h.inc.bak"},
        {"hT.inc.bak", "hT.inc.bak"},
        {"drawing.dxf", "h.inc", false, true},
        {"h.pov", nullptr, true},  // no scene is written
        {"drawing.dxf", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.drawing) + (c.link ? " linked as h.inc" : ""));
        test::TempFolder folder;
        folder.Write(c.drawing, drawingText);
        if (c.link) std::filesystem::create_hard_link(folder.File(c.drawing), folder.File("h.inc"));
        DxfDocument document;
        ASSERT_EQ(document.ReadFile(folder.File(c.drawing)), 0);
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = "h.pov";
        request.options.chkNoPOV = c.noScene;
        request.povrayIni = folder.File("no-povray.ini");
        request.drawing = folder.File(c.drawing);
        const std::set<std::string> before = FilesIn(folder.Path());
        ProgramState state;
        NoDialog dialog;
        const ConversionResult result = RunConversion(document, request, state, dialog);

        EXPECT_EQ(folder.Read(c.drawing), drawingText);
        if (!c.written) {
            EXPECT_TRUE(result.Succeeded());
            EXPECT_TRUE(folder.Has("h.inc"));
            continue;
        }
        ASSERT_EQ(result.failures.size(), 1u);
        const std::string& failure = result.failures[0];
        EXPECT_NE(failure.find(folder.File(c.written)), std::string::npos) << failure;
        EXPECT_NE(failure.find(folder.File(c.drawing)), std::string::npos) << failure;
        EXPECT_EQ(result.statusTexts, std::vector<std::string>{failure});
        EXPECT_EQ(FilesIn(folder.Path()), before);
    }
}

}  // namespace
}  // namespace vantorel
