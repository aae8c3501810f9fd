#include <gtest/gtest.h>

#include "reader/FindGroup.h"
#include "support/DrawingText.h"

namespace vantorel {
namespace {

class FindGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(document_.ReadBytes(test::AsciiDxf(test::Drawing({{0, "LINE"},
                                                                    {8, "WALLS"},
                                                                    {10, "1.0"},
                                                                    {10, "2.0"},
                                                                    {0, "POINT"},
                                                                    {8, "0"},
                                                                    {1001, "APP"},
                                                                    {1000, "camera"},
                                                                    {1011, "5"},
                                                                    {1000, ""}}))),
                  kReadOk);
        line_ = document_.FirstEntity().FirstGroup();
        point_ = document_.FirstEntity().NextEntity();
    }
    DxfDocument document_;
    DxfGroup line_;
    DxfEntity point_;
};

TEST_F(FindGroupTest, FindsTheFirstMatchAtOrAfterSkip) {
    struct Case {
        std::int16_t code;
        std::int32_t skip;
        const char* value;
        std::int32_t position;
    };
    const Case cases[] = {
        {10, 0, "1.0", 2},   {10, 3, "2.0", 3},                 // the last pair is examined
        {62, 0, "", 0},      {0, 0, "LINE", 0}, {8, 2, "", 0},  // the only 8 lies before the start
        {10, 4, "", 0},                                         // a start at the end of the chain
        {10, 1000, "", 0},                                      // and far past it
        {8, -3, "WALLS", 1},                                    // a negative start counts as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "code " << c.code << " skip " << c.skip);
        std::int32_t position = -99;
        EXPECT_EQ(FindGroup(line_, c.code, c.skip, position), c.value);
        EXPECT_EQ(position, c.position);
    }
}

TEST_F(FindGroupTest, NoChainLeavesPositionAlone) {
    std::int32_t position = 42;
    EXPECT_EQ(FindGroup(DxfGroup(), 10, 0, position), "");
    EXPECT_EQ(position, 42);
    EXPECT_EQ(FindGroup(document_.FirstEntity().FirstExtDataGroup(), 10, 0, position), "");
    EXPECT_EQ(position, 42);
}

TEST_F(FindGroupTest, ChainsEndWhereTheirEntityOrExtendedDataEnds) {
    std::int32_t position = 0;
    // The group chain stops before the extended data, and the extended data
    // counts from its 1001 pair.
    EXPECT_EQ(FindGroup(point_.FirstGroup(), 1000, 0, position), "");
    DxfGroup ext = point_.FirstExtDataGroup();
    EXPECT_EQ(FindGroup(ext, 1000, 0, position), "camera");
    EXPECT_EQ(position, 1);
    EXPECT_EQ(FindGroup(ext, 1011, position + 1, position), "5");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(FindGroup(ext, 1000, position + 1, position), "");  // found, with an empty value
    EXPECT_EQ(position, 3);
    // Positions count from the pair handed over as the head.
    EXPECT_EQ(FindGroup(ext.NextGroup(), 1011, 0, position), "5");
    EXPECT_EQ(position, 1);
}

}  // namespace
}  // namespace vantorel
