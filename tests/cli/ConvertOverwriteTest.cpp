// `vantorel convert h.inc h.pov` would replace the drawing with the objects
// file; it refuses, says why, and exits 1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/Corpus.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

// The drawing is copied under the name h.inc, which is the objects file a scene named h.pov gets,
// so converting it to h.pov would overwrite its own input.
TEST(ConvertCommand, NeverWritesOverTheDrawing) {
    test::TempFolder folder;
    const std::string house = std::string(VANTOREL_SOURCE_DIR) + "/examples/house.dxf";
    std::filesystem::copy_file(house, folder.File("h.inc"));
    std::string output;
    const bool ok = test::RunCommand(test::ShellQuote(VANTOREL_BINARY) + " convert " +
                                         test::ShellQuote(folder.File("h.inc")) + " " +
                                         test::ShellQuote(folder.File("h.pov")) + " 2>&1",
                                     output);
    EXPECT_FALSE(ok);
    EXPECT_NE(output.find("Nothing written: " + folder.File("h.inc") +
                          " would replace the drawing being converted"),
              std::string::npos)
        << output;
    EXPECT_FALSE(folder.Has("h.pov"));
    EXPECT_FALSE(folder.Has("hT.inc"));
    // After the refusal, h.inc must still equal the original house.dxf. It is read in binary so
    // that line ends are compared exactly.
    std::ifstream original(house, std::ios::binary);
    EXPECT_EQ(folder.Read("h.inc"), std::string(std::istreambuf_iterator<char>(original),
                                                std::istreambuf_iterator<char>()));
}

}  // namespace
}  // namespace vantorel
