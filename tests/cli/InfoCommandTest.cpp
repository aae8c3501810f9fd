#include <gtest/gtest.h>

#include <sstream>

#include "cli/InfoCommand.h"
#include "support/Corpus.h"

namespace vantorel {
namespace {

const std::string kHouse = std::string(VANTOREL_SOURCE_DIR) + "/examples/house.dxf";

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

// The real executable: exit status and the reason on stderr.
TEST(InfoCommand, CommandLineExitsNonZeroWithTheReason) {
    std::string output;
    const std::string binary = test::ShellQuote(VANTOREL_BINARY);
    EXPECT_TRUE(test::RunCommand(binary + " info " + test::ShellQuote(kHouse), output));
    EXPECT_EQ(output.substr(0, output.find('\n')), "3 entities read (return code 0)");

    EXPECT_FALSE(test::RunCommand(binary + " info /nonexistent.dxf 2>&1", output));
    EXPECT_NE(output.find("0 entities read (return code 1)"), std::string::npos) << output;
    EXPECT_NE(
        output.find("the file cannot be opened (return code 1): there is no file /nonexistent.dxf"),
        std::string::npos)
        << output;

    EXPECT_TRUE(test::RunCommand(binary + " --version", output));
    EXPECT_EQ(output.rfind("vantorel ", 0), 0u) << output;
    EXPECT_TRUE(test::RunCommand(binary + " --help", output));
    EXPECT_NE(output.find("info"), std::string::npos);
}

}  // namespace
}  // namespace vantorel
