// Texts the translator copies from the drawing reach the output only as
// numbers (or, for a light's colour, as harmless words): anything else
// skips the entity with its handle. A coordinate the entity lacks is 0.

#include <gtest/gtest.h>

#include "support/DrawingText.h"
#include "support/TextDiff.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

using test::Pairs;

// This text is not a number and holds braces and directive words. The tests check that it never
// reaches the output text.
constexpr const char* kHostile = "1 } #fopen F \"pwned.txt\" write #fclose F sphere { 0, 1";

// Holds everything one translation makes: the concatenated text, the warnings and the program
// state.
struct Translated {
    std::string text;
    ConversionWarnings warnings;
    ProgramState state;
};

// Translates every entity of a drawing whose ENTITIES are `entities`.
Translated TranslateAll(const Pairs& entities, bool megaPov = false) {
    DxfDocument document;
    EXPECT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(entities))), 0);
    Translated result;
    // Only MegaPov, State and Warnings are set; every other field keeps its default.
    TranslateContext context;
    context.MegaPov = megaPov;
    context.State = &result.state;
    context.Warnings = &result.warnings;
    // Texts of all entities are joined, VERTEX and SEQEND included, so a skipped entity adds
    // nothing.
    for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity()) {
        std::int32_t last = 0;
        result.text +=
            WriteEntity(context, e.FirstGroup(), e.FirstExtDataGroup(), 2, last, 0, 0, e);
    }
    return result;
}

// Its three parameters are corner 0's x, corner 1's y and corner 2's z, so each position of a
// coordinate can be tested. Handle BAD names the expected example.
Pairs Face(const char* x0, const char* y1, const char* z2) {
    return {{0, "3DFACE"}, {5, "BAD"}, {8, "WALLS"}, {10, x0},  {20, "0"},
            {30, "0"},     {11, "1"},  {21, y1},     {31, "0"}, {12, "1"},
            {22, "1"},     {32, z2},   {13, "0"},    {23, "1"}, {33, "0"}};
}

// x1 is the second vertex's x and y2 is the third vertex's y.
Pairs LwPolyline(const char* x1, const char* y2) {
    return {{0, "LWPOLYLINE"}, {5, "BAD"}, {8, "WALLS"}, {90, "3"}, {10, "0"},
            {20, "0"},         {10, x1},   {20, "0"},    {10, "1"}, {20, y2}};
}

// The VANTOREL xdata holds the body, then a transform of four points (the three unit axes and a
// zero offset), then tail, then the closing brace.
Pairs Solid(const Pairs& body, const Pairs& tail = {}) {
    Pairs pairs = {{0, "3DSOLID"}, {5, "BAD"}, {8, "WALLS"}, {1001, "VANTOREL"}};
    pairs.insert(pairs.end(), body.begin(), body.end());
    const Pairs transform = {{1000, "transform"}, {1010, "1"}, {1020, "0"}, {1030, "0"},
                             {1010, "0"},         {1020, "1"}, {1030, "0"}, {1010, "0"},
                             {1020, "0"},         {1030, "1"}, {1010, "0"}, {1020, "0"},
                             {1030, "0"}};
    pairs.insert(pairs.end(), transform.begin(), transform.end());
    pairs.insert(pairs.end(), tail.begin(), tail.end());
    pairs.push_back({1002, "}"});
    return pairs;
}

// x is the centre's x and r is the 1040 radius.
Pairs Sphere(const char* x, const char* r) {
    return Solid({{1000, "sphere"}, {1002, "{"}, {1010, x}, {1020, "0"}, {1030, "0"}, {1040, r}});
}

// x is the POINT's own position; the light's data follows in the VANTOREL xdata.
Pairs Light(const Pairs& xdata, const char* x = "0") {
    Pairs pairs = {{0, "POINT"}, {5, "BAD"}, {8, "LAMPS"},      {10, x},
                   {20, "0"},    {30, "0"},  {1001, "VANTOREL"}};
    pairs.insert(pairs.end(), xdata.begin(), xdata.end());
    return pairs;
}

// 1011/1021/1031 give the light at (1, 2, z). A text for the colour and 1041 for fade follow.
Pairs PointLight(const char* z, const char* colour, const char* fade = "0") {
    return Light({{1000, "light_source"},
                  {1011, "1"},
                  {1021, "2"},
                  {1031, z},
                  {1000, colour},
                  {1041, fade}});
}

// radius is the first 1071; the second 1071 is 45.
Pairs SpotLight(const char* radius) {
    return Light({{1000, "spot_light_source"},
                  {1011, "0"},
                  {1021, "0"},
                  {1031, "5"},
                  {1000, "White"},
                  {1011, "0"},
                  {1021, "0"},
                  {1031, "0"},
                  {1071, radius},
                  {1071, "45"}});
}

Pairs AreaLight(const Pairs& sizes) {
    // The light's position and colour are followed by two axis vectors. The sizes come after, and
    // the area light needs two of them.
    Pairs xdata = {{1000, "area_light_source"},
                   {1011, "0"},
                   {1021, "0"},
                   {1031, "5"},
                   {1000, "White area_light"},
                   {1011, "1"},
                   {1021, "0"},
                   {1031, "0"},
                   {1011, "0"},
                   {1021, "1"},
                   {1031, "0"}};
    xdata.insert(xdata.end(), sizes.begin(), sizes.end());
    return Light(xdata);
}

TEST(CopiedNumbers, ValuesThatAreNotNumbersSkipTheEntity) {
    constexpr const char* kCoordinate = "coordinate is not a number";
    constexpr const char* kSolidValue = "3DSOLID whose value is not a number";
    constexpr const char* kLightValue = "light whose value is not a number";
    constexpr const char* kColour =
        "light whose colour holds more than letters, digits, blanks and < > , . + - * / ( ) _";
    const struct {
        const char* name;
        Pairs entity;
        const char* reason;
        // The default is false; only the photons case needs MegaPOV for its values to be read.
        bool megaPov = false;
    } cases[] = {
        {"face corner", Face(kHostile, "0", "0"), kCoordinate},
        {"face corner with a decimal comma", Face("0", "1,5", "0"), kCoordinate},
        {"face corner present but empty", Face("0", "0", ""), kCoordinate},
        {"lwpolyline x", LwPolyline(kHostile, "1"), kCoordinate},
        {"lwpolyline y", LwPolyline("1", "NaN"), kCoordinate},
        {"solid point", Sphere(kHostile, "1"), kCoordinate},
        {"solid value", Sphere("0", "0x10"), kSolidValue},
        {"solid matrix",
         Solid({{1000, "sphere"},
                {1002, "{"},
                {1010, "0"},
                {1020, "0"},
                {1030, "0"},
                {1040, "1"},
                {1000, "transform"},
                {1010, "1>"}}),
         kSolidValue},
        {"torus radius", Solid({{1000, "torus"}, {1002, "{"}, {1040, "2"}, {1040, kHostile}}),
         kSolidValue},
        {"outline point",
         Solid({{1000, "lathe"},
                {1002, "{"},
                {1070, "0"},
                {1010, "1"},
                {1020, "inf"},
                {1010, "2"},
                {1020, "2"}}),
         kCoordinate},
        {"prism height",
         Solid({{1000, "prism"},
                {1002, "{"},
                {1040, "2;"},
                {1070, "0"},
                {1010, "1"},
                {1020, "1"},
                {1010, "2"},
                {1020, "2"}}),
         kSolidValue},
        {"photons under MegaPOV",
         Solid({{1000, "sphere"}, {1002, "{"}, {1010, "0"}, {1020, "0"}, {1030, "0"}, {1040, "1"}},
               {{1000, "photons"}, {1070, kHostile}, {1070, "0"}, {1070, "1"}}),
         kSolidValue, true},
        {"light position", PointLight(kHostile, "White"), kCoordinate},
        {"light fade distance", PointLight("3", "White", "10 } #fopen"), kLightValue},
        {"spot radius", SpotLight(kHostile), kLightValue},
        {"area size", AreaLight({{1070, "4"}, {1070, "3 }"}}), kLightValue},
        {"area size missing", AreaLight({{1070, "4"}}), "area light without its sizes"},
        {"colour missing", PointLight("3", ""), "light without a colour"},
        {"colour with a brace", PointLight("3", "White } #fopen F"), kColour},
        {"colour with a quote", PointLight("3", "White \"x\""), kColour},
        {"colour with a hash", PointLight("3", "White #debug"), kColour},
        {"colour with a semicolon", PointLight("3", "White;"), kColour},
        {"colour with a backslash", PointLight("3", "White\\"), kColour},
        {"colour with a tab", PointLight("3", "White\tarea_light"), kColour},
        {"target marker", Light({{1000, "tpoint"}}, "1>"),
         "camera or target marker whose coordinates are not numbers"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Translated t = TranslateAll(c.entity, c.megaPov);
        EXPECT_EQ(t.text, "");
        ASSERT_EQ(t.warnings.Groups().size(), 1u);
        // Exactly one group is expected, so a bad value gives one reason and no second warning
        // from the same entity.
        EXPECT_EQ(t.warnings.Groups()[0].reason, c.reason);
        EXPECT_EQ(t.warnings.Groups()[0].examples, std::vector<std::string>{"BAD"});
        // A skipped light or marker must leave no target behind.
        EXPECT_TRUE(t.state.colTargets.empty());
    }
}

// Texts that are numbers are written as the drawing spells them; a group
// the entity lacks is written as 0, DXF's default.
TEST(CopiedNumbers, NumbersKeepTheirBytesAndMissingCoordinatesAreZero) {
    const std::string clause = "   texture { WALLS }\r  }";
    const struct {
        const char* name;
        Pairs entity;
        std::string expected;
    } cases[] = {
        {"face corners as spelt", Face("+1.", "1E+05", "-.0"),
         "  polygon {\r   4 <+1., 0, 0>, <1, 0, 1E+05>, <1, -.0, 1>, <0, 0, 1>\r" + clause},
        {"face without groups 30 and 13",
         {{0, "3DFACE"},
          {8, "WALLS"},
          {10, "0"},
          {20, "0"},
          {11, "1"},
          {21, "0"},
          {31, "0"},
          {12, "1"},
          {22, "1"},
          {32, "0"},
          {23, "1"},
          {33, "0"}},
         "  polygon {\r   4 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1>\r" + clause},
        {"lwpolyline whose last vertex lacks 20",
         {{0, "LWPOLYLINE"},
          {8, "WALLS"},
          {90, "3"},
          {10, "0"},
          {20, "0"},
          {10, "1"},
          {20, "0"},
          {10, "1"}},
         "  polygon {\r   3 <0, 0, 0>, <1, 0, 0>, <1, 0, 0>\r" + clause},
        {"sphere without a radius",
         Solid({{1000, "sphere"}, {1002, "{"}, {1010, "1"}, {1020, "2"}}),
         "  sphere {\r   <1, 0, 2>, 0\r   matrix <1, 0, 0, \r    0, 1, 0, \r    0, 0, 1, \r"
         "    0, 0, 0>\r" +
             clause},
        {"light without 1021",
         Light({{1000, "light_source"}, {1011, "1"}, {1031, "3"}, {1000, "rgb <1,0.5,0>"}}),
         "  light_source {   <1, 3, 0>\r   color rgb <1,0.5,0>\r  }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Translated t = TranslateAll(c.entity);
        EXPECT_EQ(test::Visible(t.text), test::Visible(c.expected));
        EXPECT_TRUE(t.warnings.Empty());
    }
}

TEST(CopiedNumbers, MarkersAndMeshVerticesLackingACoordinateUseZero) {
    // The target lacks 30, the camera lacks 1021, and the first two mesh vertices lack 30. All
    // missing values become 0.
    Translated t = TranslateAll(
        {{0, "POINT"},     {8, "0"},     {10, "5"},       {20, "6"},          {1001, "VANTOREL"},
         {1000, "tpoint"}, {0, "POINT"}, {8, "0"},        {1001, "VANTOREL"}, {1000, "camera"},
         {1011, "1"},      {1031, "3"},  {0, "POLYLINE"}, {8, "WALLS"},       {66, "1"},
         {70, "16"},       {71, "2"},    {72, "2"},       {1001, "VANTOREL"}, {1070, "0"},
         {0, "VERTEX"},    {8, "WALLS"}, {10, "0"},       {20, "0"},          {0, "VERTEX"},
         {8, "WALLS"},     {10, "1"},    {20, "0"},       {0, "VERTEX"},      {8, "WALLS"},
         {10, "0"},        {20, "1"},    {30, "0"},       {0, "VERTEX"},      {8, "WALLS"},
         {10, "1"},        {20, "1"},    {30, "0"},       {0, "SEQEND"},      {8, "WALLS"}});
    EXPECT_TRUE(t.warnings.Empty());
    ASSERT_EQ(t.state.colTargets.size(), 1u);
    ASSERT_EQ(t.state.colCameras.size(), 1u);
    double x, y, z;
    t.state.colTargets[0].GetLocation(x, y, z);
    // The target at DXF (5, 6, 0) reads back with y and z swapped, as (5, 0, 6).
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{5, 0, 6}));
    t.state.colCameras[0].GetLocation(x, y, z);
    // The camera's 1011 = 1, 1021 missing and 1031 = 3 read back as (1, 3, 0).
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{1, 3, 0}));
    EXPECT_EQ(test::Visible(t.text),
              test::Visible("mesh {\rtriangle { <0,0,0> , <1,0,0> , <0,0,1> }\n"
                            "triangle { <1,0,0> , <0,0,1> , <1,0,1> }\n   texture { WALLS }\r  }"));
}

}  // namespace
}  // namespace vantorel
