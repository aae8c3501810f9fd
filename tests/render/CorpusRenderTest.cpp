// The 3D drawings of the corpus, converted as a drawing from another program
// is (--complete) and rendered: the drawing must fill a fair part of the
// picture, neither a speck nor a close-up, and what shows of it must be lit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "support/Corpus.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

constexpr int kWidth = 160, kHeight = 120;

// The drawings whose entities are 3D: faces, solids, polyface and polygon
// meshes, MESH entities, 3D polylines.
const char* const kDrawings[] = {
    "assimp__PinkEggFromLW",
    "assimp__issue_2229",
    "assimp__lineTest",
    "assimp__wuson",
    "bjnortier-dxf__polyfacemesh",
    "bjnortier-dxf__threeDFaces",
    "dxf-parser__api-cw750-details",
    "ezdxf__3dface",
    "ezdxf__3dsolids",
    "ezdxf__Minimal_DXF_AC1006",
    "ezdxf__cc_dxflib",
    "ezdxf__sphere",
    "ezdxf__torus_r2000",
    "ezdxf__torus_r2007",
    "ezdxf__uncommon",
    "generated__assimp-wuson_as_binary_R12",
    "generated__ezdxf-torus_r2000_as_binary_R2000",
    "netdxf__sample",
    "netdxf__sample_binary",
};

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
    ASSERT_TRUE(Shell(povray + "-A +Isilhouette.pov +Osilhouette.ppm", output)) << output;
    ASSERT_TRUE(Shell(povray + "+A0.3 +Iscene.pov +Oscene.ppm", output)) << output;
    const Image silhouette = ReadPpm(folder.File("silhouette.ppm"));
    const Image lit = ReadPpm(folder.File("scene.ppm"));
    ASSERT_EQ(silhouette.width, kWidth);
    ASSERT_EQ(lit.width, kWidth);

    int drawn = 0, dark = 0;
    for (int at = 0; at < kWidth * kHeight; ++at) {
        if (silhouette.Brightest(at) == 0) continue;
        ++drawn;
        if (lit.Brightest(at) < 8) ++dark;
    }
    const double covered = double(drawn) / (kWidth * kHeight);
    EXPECT_GE(covered, 0.05) << "the drawing is a speck";
    EXPECT_LE(covered, 0.90) << "the drawing is cut off";
    EXPECT_LE(dark, drawn / 10) << dark << " of the drawing's " << drawn << " pixels are black";
    RecordProperty("covered", std::to_string(covered));
}

INSTANTIATE_TEST_SUITE_P(ThreeD, CorpusRender, ::testing::ValuesIn(kDrawings),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace vantorel
