// The 3D geometry of drawings from other programs, translated with every
// kind of geometry asked for, against ezdxf's own reading of the same
// entities: small drawings that ezdxf makes, whose mesh2, polygon and
// cylinder texts tests/tools/geometry_check.py compares with ezdxf's
// vertices, faces, outlines, thickness and colours, and wide polylines
// with the faces of ezdxf's bands.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/Corpus.h"
#include "support/TempFolder.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

const char* const kCases[] = {"polyface_cube",
                              "polygon_mesh",
                              "polygon_mesh_smoothed",
                              "mesh_box",
                              "solid_thick",
                              "trace_thick",
                              "solid_flat",
                              "circle_thick",
                              "arc_thick",
                              "lwpolyline_thick",
                              "polyline2d_thick",
                              "colours",
                              "lwpolyline_band",
                              "lwpolyline_tapered",
                              "polyline2d_bulged_band",
                              "lwpolyline_band_thick"};

std::string Tool() {
    return "/usr/bin/python3 " + test::ShellQuote(test::ToolPath("geometry_check.py"));
}

// Every entity of the drawing and of its blocks, each after "=== HANDLE".
std::string TranslateAll(const std::string& path, ConversionWarnings& warnings) {
    DxfDocument document;
    EXPECT_EQ(document.ReadFile(path), 0) << path;
    ProgramState state;
    const NameTable names = NameTable::Build(document, "scene", warnings);
    const LayerStates layers(document);
    TranslateContext context;
    context.AllGeometry = true;
    context.State = &state;
    context.Names = &names;
    context.Warnings = &warnings;
    context.Layers = &layers;
    std::string text;
    auto translate = [&](DxfEntity entity) {
        for (; entity; entity = entity.NextEntity()) {
            std::int32_t last = 0;
            std::int32_t position = 0;
            text += "=== " + std::string(FindGroup(entity.FirstGroup(), 5, 0, position)) + "\n";
            AppendEntity(text, context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2, last, 0,
                         0, entity);
            text += "\n";
        }
    };
    std::ptrdiff_t at = 0;
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock(), ++at) {
        context.CurrentBlock = at;
        translate(block.FirstEntity());
    }
    context.CurrentBlock = -1;
    translate(document.FirstEntity());
    return text;
}

TEST(GeometryAgainstEzdxf, EveryCaseMatchesEzdxfsReading) {
    if (!test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    test::TempFolder folder;
    std::string output;
    ASSERT_TRUE(test::RunCommand(Tool() + " make " + test::ShellQuote(folder.Path()), output))
        << output;

    for (const char* name : kCases) {
        SCOPED_TRACE(name);
        ConversionWarnings warnings;
        folder.Write(std::string(name) + ".txt",
                     TranslateAll(folder.File(std::string(name) + ".dxf"), warnings));
        // Nothing of these well-formed drawings may be skipped.
        EXPECT_EQ(warnings.SkippedEntities(), 0u);
    }
    test::RunCommand(Tool() + " check " + test::ShellQuote(folder.Path()) + " 2>&1", output);
    std::istringstream lines(output);
    std::size_t checked = 0;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.substr(line.find(' ') + 1), "ok") << line;
        ++checked;
    }
    EXPECT_EQ(checked, std::size(kCases)) << output;
}

}  // namespace
}  // namespace vantorel
