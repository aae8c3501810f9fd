/*
 * Checks the info command both in process and through the built executable. The in-process tests
 * cover the status line format, the exact summary for the sample house, and the views and lights
 * listed from two fixture drawings. The executable tests cover exit statuses, the reason printed
 * for a missing file, and the --version and --help text. RunInfoCommand writes to the streams it
 * is given and returns the exit code, so the in-process tests compare strings and codes directly.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/InfoCommand.h"
#include "support/Corpus.h"

namespace vantorel {
namespace {

const std::string kHouse = std::string(VANTOREL_SOURCE_DIR) + "/examples/house.dxf";

// The entity count comes first and the return code follows in parentheses. Zero entities with a
// nonzero code use the same form.
TEST(InfoCommand, StatusLineAsTheWindowShowsIt) {
    EXPECT_EQ(ReadStatusText(152, 0), "152 entities read (return code 0)");
    EXPECT_EQ(ReadStatusText(0, 3), "0 entities read (return code 3)");
}

TEST(InfoCommand, DescribesTheSampleHouse) {
    std::ostringstream out, err;
    EXPECT_EQ(RunInfoCommand(kHouse, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(),
              "3 entities read (return code 0)\n"
              "DXF version: AC1015 (ASCII)\n"
              "Layers: 2\n"
              "Blocks: 2 (0 entities in all)\n"
              "Entities: 3\n"
              "  POINT   2\n"
              "  3DFACE  1\n");
}

TEST(InfoCommand, ListsTheDrawingsViewsAndLights) {
    std::ostringstream out, err;
    EXPECT_EQ(RunInfoCommand(VANTOREL_SOURCE_DIR "/tests/fixtures/views.dxf", out, err), 0);
    const std::string views = out.str();
    const std::string expected =
        "Active viewport: orthographic, from 1, -1, 1\n"
        "Views: 2 (vantorel convert --view NAME)\n"
        "  FRONT  (orthographic, from 0, -1, 0)\n"
        "  BACKLEFT  (perspective, from -4, 4, 3)\n"
        "  views left out, their data cannot make a camera: 1 (view FLAT (no view height))\n";
    // Only the tail is compared, because the output starts with the summary lines checked
    // elsewhere. ASSERT_GE stops substr from throwing out_of_range on short output.
    ASSERT_GE(views.size(), expected.size());
    EXPECT_EQ(views.substr(views.size() - expected.size()), expected) << views;

    // out.str("") empties the stream so the lights checks see only the second drawing's text. err
    // is not cleared.
    out.str("");
    EXPECT_EQ(RunInfoCommand(VANTOREL_SOURCE_DIR "/tests/fixtures/lights.dxf", out, err), 0);
    EXPECT_NE(out.str().find("Lights: 4 (1 off)\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("nowhere (no position)"), std::string::npos) << out.str();
}

// The real executable: exit status and the reason on stderr.
TEST(InfoCommand, CommandLineExitsNonZeroWithTheReason) {
    std::string output;
    const std::string binary = test::ShellQuote(VANTOREL_BINARY);
    EXPECT_TRUE(test::RunCommand(binary + " info " + test::ShellQuote(kHouse), output));
    EXPECT_EQ(output.substr(0, output.find('\n')), "3 entities read (return code 0)");

    // The missing file must give both the status line with return code 1 and the line stating the
    // reason.
    EXPECT_FALSE(test::RunCommand(binary + " info /nonexistent.dxf 2>&1", output));
    EXPECT_NE(output.find("0 entities read (return code 1)"), std::string::npos) << output;
    EXPECT_NE(
        output.find("the file cannot be opened (return code 1): there is no file /nonexistent.dxf"),
        std::string::npos)
        << output;

    EXPECT_TRUE(test::RunCommand(binary + " --version", output));
    // rfind with position 0 returns 0 only when the output starts with "vantorel ".
    EXPECT_EQ(output.rfind("vantorel ", 0), 0u) << output;
    EXPECT_TRUE(test::RunCommand(binary + " --help", output));
    EXPECT_NE(output.find("info"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
