// After a conversion the command line says how much of the drawing made
// it: the entities converted and those left out, by type, after the lines
// it always printed.

#include <gtest/gtest.h>

#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

TEST(ConversionCounts, FollowTheStatusLines) {
    test::TempFolder folder;
    // An outline and a face: with all geometry the outline is left out.
    folder.Write(
        "d.dxf",
        test::AsciiDxf(test::Drawing(
            {{0, "LWPOLYLINE"}, {5, "1A"},   {8, "WALLS"}, {90, "3"}, {10, "0"},     {20, "0"},
             {10, "1"},         {20, "0"},   {10, "1"},    {20, "1"}, {0, "3DFACE"}, {8, "WALLS"},
             {10, "0"},         {20, "0"},   {30, "0"},    {11, "1"}, {21, "0"},     {31, "0"},
             {12, "1"},         {22, "1"},   {32, "0"},    {13, "1"}, {23, "1"},     {33, "0"},
             {0, "TEXT"},       {8, "WALLS"}})));
    struct Case {
        const char* options;
        const char* counts;
    };
    const Case cases[] = {
        {"", "Converted: 2 (3DFACE 1, LWPOLYLINE 1)\nLeft out: 1 (TEXT 1)\n"},
        {" --all-geometry", "Converted: 1 (3DFACE 1)\nLeft out: 2 (LWPOLYLINE 1, TEXT 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::string out;
        ASSERT_TRUE(test::RunCommand(test::ShellQuote(VANTOREL_BINARY) + " convert " +
                                         test::ShellQuote(folder.File("d.dxf")) + " " +
                                         test::ShellQuote(folder.File("d.pov")) + c.options +
                                         " 2>/dev/null",
                                     out));
        const std::string counts(c.counts);
        ASSERT_GE(out.size(), counts.size()) << out;
        EXPECT_EQ(out.substr(out.size() - counts.size()), counts) << out;
        EXPECT_LT(out.find("Final POV file saved (return code 0)\n"), out.find("Converted:"));
    }
}

}  // namespace
}  // namespace vantorel
