// The 3D drawings of the corpus, converted as a drawing from another program
// is (--complete) and rendered: the drawing must fill a fair part of the
// picture, neither a speck nor a close-up, and what shows of it must be lit.
// Those that draw nothing must say why and get no camera.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/Corpus.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// The drawings whose entities are 3D: faces, solids, polyface and polygon
// meshes, MESH entities.
const char* const kDrawings[] = {
    "assimp__PinkEggFromLW",
    "assimp__issue_2229",
    "assimp__lineTest",
    "assimp__wuson",
    "bjnortier-dxf__polyfacemesh",
    "bjnortier-dxf__threeDFaces",
    "ezdxf__3dface",
    // ACIS solids: boxes cut and joined and a cone; a sphere; a torus, as
    // SAT of two versions and as SAB in a binary drawing.
    "ezdxf__3dsolids",
    "ezdxf__sphere",
    "ezdxf__torus_r2000",
    "ezdxf__torus_r2007",
    "generated__ezdxf-torus_r2000_as_binary_R2000",
    "ezdxf__Minimal_DXF_AC1006",
    "ezdxf__uncommon",
    "generated__assimp-wuson_as_binary_R12",
    "netdxf__sample",
    "netdxf__sample_binary",
};

// Drawings of small parts spread far apart, which cover less than a twentieth
// of any picture that shows them whole: a grid of separate faces, two boxes
// and a triangle. For them the frame must be tight instead.
bool IsSparse(std::string_view drawing) {
    return drawing == "ezdxf__3dface" || drawing == "ezdxf__uncommon";
}

// Drawings whose 3D entities are of a kind we do not draw, or not shown by a
// CAD program: they convert, draw nothing, get no camera, and say why.
struct NothingDrawn {
    const char* drawing;
    const char* reason;
};
const NothingDrawn kNothingDrawn[] = {
    // A single 3D polyline: an outline.
    {"ezdxf__cc_dxflib", "polylines without a thickness (outlines in CAD, not surfaces"},
    // A 2D detail sheet whose three solids lie on a frozen layer; the sheet's
    // title block is in paper space.
    {"dxf-parser__api-cw750-details", "entities on layers that are off or frozen (not drawn)"},
};

std::string TestName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct Image {
    int width = 0, height = 0;
    std::string pixels;  // RGB
    unsigned char Brightest(int at) const {
        const auto* p = reinterpret_cast<const unsigned char*>(pixels.data()) + 3 * at;
        return std::max({p[0], p[1], p[2]});
    }
};

// POV-Ray's binary PPM, whose header holds comment lines.
Image ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string word;
    std::vector<int> numbers;
    while (numbers.size() < 4 && in >> word) {
        if (word[0] == '#') {
            std::getline(in, word);
        } else if (numbers.empty() && word == "P6") {
            numbers.push_back(6);
        } else if (!numbers.empty()) {
            numbers.push_back(std::atoi(word.c_str()));
        }
    }
    if (numbers.size() != 4 || numbers[3] != 255) return {};
    in.get();
    Image image;
    image.width = numbers[1];
    image.height = numbers[2];
    image.pixels.resize(static_cast<std::size_t>(3 * image.width * image.height));
    in.read(image.pixels.data(), static_cast<std::streamsize>(image.pixels.size()));
    return in ? image : Image();
}

bool Shell(const std::string& command, std::string& output) {
    return test::RunCommand(command + " 2>&1", output);
}

class CorpusRender : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusRender, DrawingFillsThePictureAndIsLit) {
    const std::filesystem::path drawing = test::CorpusDir() / (std::string(GetParam()) + ".dxf");
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus beside the project";
    std::string output;
    if (!Shell("command -v povray", output)) GTEST_SKIP() << "POV-Ray is not installed";

    test::TempFolder folder;
    ASSERT_TRUE(Shell(test::ShellQuote(VANTOREL_BINARY) + " convert --complete " +
                          test::ShellQuote(drawing.string()) + " " +
                          test::ShellQuote(folder.File("scene.pov")),
                      output))
        << output;
    ASSERT_NE(folder.Read("scene.pov").find("camera {"), std::string::npos)
        << "the scene got no camera: " << output;
    // The drawing's pixels: everything glows in an ambient light of 10.
    folder.Write("silhouette.pov",
                 "global_settings { ambient_light rgb 10 }\n"
                 "#include \"scene.pov\"\n");
    const std::string povray = "cd " + test::ShellQuote(folder.Path()) + " && povray -D +W" +
                               std::to_string(kWidth) + " +H" + std::to_string(kHeight) + " +FP ";
    const auto render = [&](const std::string& arguments) {
        return test::UntilStarted([&] { return Shell(povray + arguments, output); }, output);
    };
    ASSERT_TRUE(render("-A +Isilhouette.pov +Osilhouette.ppm")) << output;
    ASSERT_TRUE(render("+A0.3 +Iscene.pov +Oscene.ppm")) << output;
    const Image silhouette = ReadPpm(folder.File("silhouette.ppm"));
    const Image lit = ReadPpm(folder.File("scene.ppm"));
    ASSERT_EQ(silhouette.width, kWidth);
    ASSERT_EQ(lit.width, kWidth);

    // The drawing fills the picture.
    int drawn = 0, dark = 0;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int at = 0; at < kWidth * kHeight; ++at) {
        if (silhouette.Brightest(at) == 0) continue;
        ++drawn;
        if (lit.Brightest(at) < 8) ++dark;
        left = std::min(left, at % kWidth);
        right = std::max(right, at % kWidth);
        top = std::min(top, at / kWidth);
        bottom = std::max(bottom, at / kWidth);
    }
    const double covered = double(drawn) / (kWidth * kHeight);
    const double across = double(right - left + 1) / kWidth,
                 up = double(bottom - top + 1) / kHeight;
    const bool sparse = IsSparse(GetParam());
    EXPECT_GE(covered, sparse ? 0.03 : 0.05) << "the drawing is a speck";
    EXPECT_GE(std::max(across, up), sparse ? 0.85 : 0.5)
        << "the drawing spans only " << across << " of the picture's width and " << up
        << " of its height";
    EXPECT_LE(covered, 0.90) << "the drawing is cut off";
    EXPECT_LE(dark, drawn / 10) << dark << " of the drawing's " << drawn << " pixels are black";
    RecordProperty("covered", std::to_string(covered));
}

INSTANTIATE_TEST_SUITE_P(ThreeD, CorpusRender, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return TestName(info.param);
                         });

class CorpusNothingDrawn : public ::testing::TestWithParam<NothingDrawn> {};

TEST_P(CorpusNothingDrawn, ConvertsWithNoCameraAndSaysWhy) {
    const std::filesystem::path drawing =
        test::CorpusDir() / (std::string(GetParam().drawing) + ".dxf");
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus beside the project";

    test::TempFolder folder;
    std::string output;
    ASSERT_TRUE(Shell(test::ShellQuote(VANTOREL_BINARY) + " convert --complete " +
                          test::ShellQuote(drawing.string()) + " " +
                          test::ShellQuote(folder.File("scene.pov")),
                      output))
        << output;
    EXPECT_NE(output.find("Converted: 0"), std::string::npos) << output;
    EXPECT_NE(output.find(GetParam().reason), std::string::npos) << output;
    EXPECT_NE(output.find("draws nothing a camera could frame"), std::string::npos) << output;
    const std::string scene = folder.Read("scene.pov");
    ASSERT_FALSE(scene.empty()) << output;
    EXPECT_EQ(scene.find("camera {"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(ThreeD, CorpusNothingDrawn, ::testing::ValuesIn(kNothingDrawn),
                         [](const ::testing::TestParamInfo<NothingDrawn>& info) {
                             return TestName(info.param.drawing);
                         });

}  // namespace
}  // namespace vantorel
