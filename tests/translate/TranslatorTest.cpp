// Exact entity texts of the translator, built from small drawings.

#include <gtest/gtest.h>

#include "support/DrawingText.h"
#include "support/TextDiff.h"
#include "translate/Translator.h"
#include "translate/names/HeaderTexture.h"

namespace vantorel {
namespace {

using test::Pairs;

// Reads a drawing whose ENTITIES hold `entity` and translates its first
// entity at indentation 2.
class Translation {
public:
    // Sets only State and Warnings on the context. Names stays unset unless a test sets it, as the
    // texture tests that use a NameTable do on their own context.
    explicit Translation(const Pairs& entities, const Pairs& blocks = {}) {
        EXPECT_EQ(document_.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), 0);
        context.State = &state;
        context.Warnings = &warnings;
    }
    std::string First() { return Text(document_.FirstEntity()); }
    // Each call writes at indentation 2 and starts the running value at 0, so several entities of
    // one document can be translated independently.
    std::string Text(DxfEntity entity) {
        std::int32_t last = 0;
        return WriteEntity(context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2, last, 0, 0,
                           entity);
    }
    const DxfDocument& Document() const { return document_; }

    // Public, so tests can set MegaPov or CustomHeader before translating and read the collected
    // cameras, targets and warnings afterwards.
    ProgramState state;
    ConversionWarnings warnings;
    TranslateContext context;

private:
    DxfDocument document_;
};

std::string TranslateOne(const Pairs& entity, bool megaPov = false) {
    Translation t(entity);
    t.context.MegaPov = megaPov;
    return t.First();
}

// The pairs of a 3DSOLID on layer WALLS whose extended data are `xdata`.
Pairs Solid(const Pairs& xdata) {
    // Handle 2A and layer WALLS are why Closing defaults to WALLS and why skipped solids report
    // the example "2A".
    Pairs pairs = {{0, "3DSOLID"}, {5, "2A"}, {8, "WALLS"}, {1001, "VANTOREL"}};
    pairs.insert(pairs.end(), xdata.begin(), xdata.end());
    return pairs;
}

// A transform of the identity moved by (x, y, z), as drawings store it.
Pairs Transform(const char* x = "0", const char* y = "0", const char* z = "0") {
    // The move's x, y and z come in the drawing's order. The written matrix puts them as x, z, y,
    // so Transform("4", "5", "6") appears as "4, 6, 5".
    return {{1000, "transform"}, {1010, "1"}, {1020, "0"}, {1030, "0"}, {1010, "0"},
            {1020, "1"},         {1030, "0"}, {1010, "0"}, {1020, "0"}, {1030, "1"},
            {1010, x},           {1020, y},   {1030, z}};
}

Pairs Object(const char* name, const Pairs& body, const Pairs& tail = Transform()) {
    Pairs pairs = {{1000, name}, {1002, "{"}};
    pairs.insert(pairs.end(), body.begin(), body.end());
    pairs.insert(pairs.end(), tail.begin(), tail.end());
    pairs.push_back({1002, "}"});
    return pairs;
}

Pairs Sphere(const char* x, const char* y, const char* z, const char* r) {
    return Object("sphere", {{1010, x}, {1020, y}, {1030, z}, {1040, r}});
}

Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The identity matrix lines at indentation `l`, moved by the written x, z, y.
std::string Matrix(int l, const char* translation = "0, 0, 0") {
    // Lines start one space (the matrix keyword) or two spaces (the following rows) deeper than l,
    // and each ends in a carriage return. For example, Matrix(2) begins with three spaces, then
    // "matrix <1, 0, 0, ".
    const std::string a(l + 1, ' '), b(l + 2, ' ');
    return a + "matrix <1, 0, 0, \r" + b + "0, 1, 0, \r" + b + "0, 0, 1, \r" + b + translation +
           ">\r";
}

std::string Closing(int l, const char* layer = "WALLS") {
    // The texture clause goes one space deeper than l and the closing brace at l. Unlike the
    // matrix lines, the closing brace has no carriage return after it.
    return std::string(l + 1, ' ') + "texture { " + layer + " }\r" + std::string(l, ' ') + "}";
}

// Cases of whole entity texts: the pairs (wrapped into an entity by the
// test) and the exact text.
struct TextCase {
    const char* name;
    Pairs pairs;
    std::string expected;
};

// Both sides go through test::Visible before the comparison. wrap turns a case's pairs into the
// entity translated: AsIs for whole entities, Solid for extended data.
void ExpectTexts(const std::vector<TextCase>& cases, Pairs (*wrap)(const Pairs&)) {
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(test::Visible(TranslateOne(wrap(c.pairs))), test::Visible(c.expected));
    }
}

Pairs AsIs(const Pairs& pairs) { return pairs; }

// Cases of entities that must produce nothing, with the reason reported.
struct SkipCase {
    const char* name;
    Pairs entity;
    const char* reason;
};

// A skipped entity must write nothing and leave exactly one warning group, with the given reason,
// one skipped entity and the handle as its only example. The ASSERT on the group count returns
// from this helper, which abandons the remaining cases.
void ExpectSkipped(const std::vector<SkipCase>& cases, const char* handle, bool megaPov = false) {
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        Translation t(c.entity);
        t.context.MegaPov = megaPov;
        EXPECT_EQ(t.First(), "");
        ASSERT_EQ(t.warnings.Groups().size(), 1u);
        EXPECT_EQ(t.warnings.Groups()[0].reason, c.reason);
        EXPECT_EQ(t.warnings.SkippedEntities(), 1u);
        EXPECT_EQ(t.warnings.Groups()[0].examples, std::vector<std::string>{handle});
    }
}

TEST(PlainEntities, ExactTexts) {
    // Worked cases: the thick line (0,0,0)-(10,0,0) gets its top corners at height 2, written with
    // y and z swapped as <0, 2, 0>. With extrusion (2,0,0) and thickness 1.5, the top points move
    // 3 in x: 1.5 becomes 4.5 and 2 becomes 5. Line coordinates are reformatted, but a 3DFACE
    // keeps its text "1.50000". Lines with no or negative thickness, layer-0 entities and unknown
    // or lower-case types show what gives empty text or no clause.
    const std::vector<TextCase> cases = {
        {"line with thickness, no extrusion",
         {{0, "LINE"},
          {8, "WALLS"},
          {39, "2"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "10"},
          {21, "0"},
          {31, "0"}},
         "  polygon {\r   4 <0, 2, 0>, <0, 0, 0>, <10, 0, 0>, <10, 2, 0>\r" + Closing(2)},
        {"line with extrusion: 210 without 220 and 230 reads 0 there",
         {{0, "LINE"},
          {8, "WALLS"},
          {39, "1.5"},
          {10, "1.50000"},
          {20, "0"},
          {30, "0"},
          {11, "2"},
          {21, "2"},
          {31, "0"},
          {210, "2"}},
         "  polygon {\r   4 <4.5, 0, 0>, <1.5, 0, 0>, <2, 0, 2>, <5, 0, 2>\r" + Closing(2)},
        {"line without thickness", {{0, "LINE"}, {8, "WALLS"}, {10, "0"}, {11, "1"}}, ""},
        {"line with negative thickness", {{0, "LINE"}, {8, "WALLS"}, {39, "-1"}}, ""},
        {"3dface copies its coordinate texts",
         {{0, "3DFACE"},
          {8, "WALLS"},
          {10, "1.50000"},
          {20, "2"},
          {30, "3"},
          {11, "4"},
          {21, "5"},
          {31, "6"},
          {12, "7"},
          {22, "8"},
          {32, "9"},
          {13, "7"},
          {23, "8"},
          {33, "9"}},
         "  polygon {\r   4 <1.50000, 3, 2>, <4, 6, 5>, <7, 9, 8>, <7, 9, 8>\r" + Closing(2)},
        {"lwpolyline with elevation",
         {{0, "LWPOLYLINE"},
          {8, "WALLS"},
          {90, "3"},
          {38, "2.50"},
          {10, "0"},
          {20, "0"},
          {10, "1"},
          {20, "0"},
          {10, "1"},
          {20, "1"}},
         "  polygon {\r   3 <0, 2.5, 0>, <1, 2.5, 0>, <1, 2.5, 1>\r" + Closing(2)},
        {"lwpolyline without elevation, bulges read past",
         {{0, "LWPOLYLINE"},
          {8, "WALLS"},
          {90, "3"},
          {10, "0"},
          {20, "0"},
          {42, "1"},
          {10, "1"},
          {20, "0"},
          {10, "1"},
          {20, "1"}},
         "  polygon {\r   3 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>\r" + Closing(2)},
        {"insert names its block",
         {{0, "INSERT"}, {8, "WALLS"}, {2, "TABLE"}, {10, "5"}},
         "  object {\rTABLE\r" + Closing(2)},
        {"layer 0 gets no clause",
         {{0, "3DFACE"},
          {8, "0"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "1"},
          {21, "0"},
          {31, "0"},
          {12, "1"},
          {22, "1"},
          {32, "0"},
          {13, "0"},
          {23, "1"},
          {33, "0"}},
         "  polygon {\r   4 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1>\r  }"},
        {"no group 8: an empty clause",
         {{0, "INSERT"}, {2, "T"}},
         "  object {\rT\r   texture {  }\r  }"},
        {"closed 2D polyline", {{0, "POLYLINE"}, {8, "WALLS"}, {70, "1"}}, ""},
        {"other types", {{0, "CIRCLE"}, {8, "WALLS"}, {10, "0"}, {40, "1"}}, ""},
        {"type words are case-sensitive", {{0, "line"}, {8, "WALLS"}, {39, "2"}}, ""},
    };
    ExpectTexts(cases, AsIs);
}

TEST(PlainEntities, UnusableDataIsSkippedWithItsHandle) {
    // The count 2000000000 is accepted as a number and only then found to exceed the three
    // vertices present. The empty group 70 counts as not a number.
    const std::vector<SkipCase> cases = {
        {"count not a number",
         {{0, "LWPOLYLINE"}, {5, "A1"}, {90, "x"}, {10, "0"}, {20, "0"}},
         "LWPOLYLINE whose vertex count is not a number"},
        {"two vertices",
         {{0, "LWPOLYLINE"}, {5, "A1"}, {90, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "0"}},
         "LWPOLYLINE of fewer than three vertices"},
        {"count beyond the vertices",
         {{0, "LWPOLYLINE"},
          {5, "A1"},
          {90, "2000000000"},
          {10, "0"},
          {20, "0"},
          {10, "1"},
          {20, "0"},
          {10, "1"},
          {20, "1"}},
         "LWPOLYLINE with fewer vertices than its count"},
        {"polyline flags not a number",
         {{0, "POLYLINE"}, {5, "A1"}, {70, ""}},
         "POLYLINE whose flags are not a number"},
    };
    ExpectSkipped(cases, "A1");
}

TEST(Solids, Primitives) {
    // Worked cases: the sphere centre (1,2,3) is written <1, 3, 2>. The box corner (1,1,0) raised
    // by 2.5 becomes (1,1,2.5), written <1, 2.5, 1>. The plane's normal (0,0,1) is written <0, 1,
    // 0>, and its empty tail means no matrix. The cone is written with its end radius 0.0.
    const std::vector<TextCase> cases = {
        {"sphere with its transform",
         Object("sphere", {{1010, "1"}, {1020, "2"}, {1030, "3"}, {1040, "0.5"}},
                Transform("4", "5", "6")),
         "  sphere {\r   <1, 3, 2>, 0.5\r" + Matrix(2, "4, 6, 5") + Closing(2)},
        {"box raises its second corner by the height",
         Object("box", {{1040, "2.5"},
                        {1010, "0"},
                        {1020, "0"},
                        {1030, "0"},
                        {1010, "1"},
                        {1020, "1"},
                        {1030, "0"}}),
         "  box {\r   <0, 0, 0>, <1, 2.5, 1>\r" + Matrix(2) + Closing(2)},
        {"plane has no matrix",
         Object("plane", {{1010, "0"}, {1020, "0"}, {1030, "1"}, {1040, "-1"}}, {}),
         "  plane {\r   <0, 1, 0>, -1\r" + Closing(2)},
        {"cylinder",
         Object("cylinder", {{1010, "0"},
                             {1020, "0"},
                             {1030, "0"},
                             {1010, "0"},
                             {1020, "0"},
                             {1030, "2"},
                             {1040, "0.25"}}),
         "  cylinder {\r   <0, 0, 0>, <0, 2, 0>, 0.25\r" + Matrix(2) + Closing(2)},
        {"torus", Object("torus", {{1040, "2"}, {1040, "0.5"}}),
         "  torus {\r   2, 0.5\r" + Matrix(2) + Closing(2)},
        {"cone comes to a point",
         Object("cone", {{1010, "0"},
                         {1020, "0"},
                         {1030, "0"},
                         {1040, "1"},
                         {1010, "0"},
                         {1020, "0"},
                         {1030, "3"}}),
         "  cone {\r   <0, 0, 0>, 1, <0, 3, 0>, 0.0\r" + Matrix(2) + Closing(2)},
    };
    ExpectTexts(cases, Solid);
}

Pairs Outline(const char* spline) {
    // The spline-type group, then three points (1,1), (2,2) and (3,3) with z 0. Only x and y
    // appear in the written outline.
    return {{1070, spline}, {1010, "1"}, {1020, "1"}, {1030, "0"}, {1010, "2"},
            {1020, "2"},    {1030, "0"}, {1010, "3"}, {1020, "3"}, {1030, "0"}};
}

TEST(Solids, LatheAndPrismOutlines) {
    const std::string three = "<1, 1>, <2, 2>, <3, 3>";
    // A linear outline repeats its first point, so three points give 4. Quadratic and any other
    // type repeat the first two, giving 5, and types other than 0 and 8 write an empty keyword
    // line. A prism starts at 0.0, with a comma after it when the height is negative.
    const std::vector<TextCase> cases = {
        {"linear lathe closes with its first point", Object("lathe", Outline("0")),
         "  lathe {\r   linear_spline\r   4\r   " + three + ", <1, 1>\r" + Matrix(2) + Closing(2)},
        {"quadratic lathe closes with two points", Object("lathe", Outline("8")),
         "  lathe {\r   quadratic_spline\r   5\r   " + three + ", <1, 1>, <2, 2>\r" + Matrix(2) +
             Closing(2)},
        {"other spline types write no keyword", Object("lathe", Outline("2")),
         "  lathe {\r\r   5\r   " + three + ", <1, 1>, <2, 2>\r" + Matrix(2) + Closing(2)},
        {"prism heights", Object("prism", Concat({{{1040, "2.5"}}, Outline("0")})),
         "  prism {\r   linear_spline\r   0.0\r   2.5\r   4\r   " + three + ", <1, 1>\r" +
             Matrix(2) + Closing(2)},
        {"a signed second height gets a comma after 0.0",
         Object("prism", Concat({{{1040, "-2.5"}}, Outline("0")})),
         "  prism {\r   linear_spline\r   0.0,\r   -2.5\r   4\r   " + three + ", <1, 1>\r" +
             Matrix(2) + Closing(2)},
    };
    ExpectTexts(cases, Solid);
}

std::string SphereText(int l, const char* centre, const char* r) {
    // A member sphere at indentation l, with its own matrix and texture clause, as each member
    // inside a CSG is written.
    return std::string(l, ' ') + "sphere {\r" + std::string(l + 1, ' ') + "<" + centre + ">, " + r +
           "\r" + Matrix(l) + Closing(l);
}

TEST(Solids, CsgReadsEveryMemberInOrder) {
    const Pairs xdata = Concat({{{1000, "union"}, {1002, "{"}},
                                Sphere("1", "2", "3", "1"),
                                Sphere("4", "5", "6", "2"),
                                Sphere("7", "8", "9", "3"),
                                Transform("1", "2", "3"),
                                {{1002, "}"}}});
    // Each member is written one space deeper than the union and separated by a carriage return,
    // followed by the union's own matrix with its move written as 1, 3, 2.
    const std::string expected =
        "  union {\r" + SphereText(3, "1, 3, 2", "1") + "\r" + SphereText(3, "4, 6, 5", "2") +
        "\r" + SphereText(3, "7, 9, 8", "3") + "\r" + Matrix(2, "1, 3, 2") + Closing(2);
    EXPECT_EQ(test::Visible(TranslateOne(Solid(xdata))), test::Visible(expected));
}

TEST(Solids, NestedCsgAsFirstMember) {
    const Pairs inner = Concat({{{1000, "merge"}, {1002, "{"}},
                                Sphere("0", "0", "0", "1"),
                                Sphere("1", "0", "0", "1"),
                                Transform(),
                                {{1002, "}"}}});
    const Pairs xdata = Concat({{{1000, "difference"}, {1002, "{"}},
                                inner,
                                Sphere("2", "0", "0", "1"),
                                Transform(),
                                {{1002, "}"}}});
    // The nested merge is indented 3 and its spheres 4, so each level of nesting adds one space.
    const std::string merge = "   merge {\r" + SphereText(4, "0, 0, 0", "1") + "\r" +
                              SphereText(4, "1, 0, 0", "1") + "\r" + Matrix(3) + Closing(3);
    const std::string expected = "  difference {\r" + merge + "\r" + SphereText(3, "2, 0, 0", "1") +
                                 "\r" + Matrix(2) + Closing(2);
    EXPECT_EQ(test::Visible(TranslateOne(Solid(xdata))), test::Visible(expected));
}

TEST(Solids, PhotonsOnlyUnderMegaPov) {
    const Pairs photons =
        Concat({Transform(), {{1000, "photons"}, {1070, "1"}, {1070, "0"}, {1070, "1"}}});
    const Pairs xdata =
        Object("sphere", {{1010, "0"}, {1020, "0"}, {1030, "0"}, {1040, "1"}}, photons);
    // The same extended data give the photons block only with MegaPov set. Without it, the photons
    // groups leave no trace in the text.
    const std::string plain = "  sphere {\r   <0, 0, 0>, 1\r" + Matrix(2);
    EXPECT_EQ(test::Visible(TranslateOne(Solid(xdata), false)), test::Visible(plain + Closing(2)));
    EXPECT_EQ(test::Visible(TranslateOne(Solid(xdata), true)),
              test::Visible(plain +
                            "   photons {\r    target\r    refraction 1\r    reflection 0\r"
                            "    ignore_photons\r   }\r" +
                            Closing(2)));
}

TEST(Solids, DataThatCannotBeReadIsSkipped) {
    // 150 nested union openings, which exceeds the depth at which the reader gives up.
    Pairs deep;
    for (int i = 0; i < 150; ++i) deep.insert(deep.end(), {{1000, "union"}, {1002, "{"}});
    // Run with MegaPov set, so the photons case reads its flags. Given two flags, that case
    // reports the flag that is not a number.
    const std::vector<SkipCase> cases = {
        {"plain ACIS solid",
         {{0, "3DSOLID"}, {5, "2A"}, {8, "WALLS"}, {1, "acis"}},
         "3DSOLID without a known object"},
        {"unknown word", Solid(Object("blob", {})), "3DSOLID without a known object"},
        {"union with one member reads its transform word as the second",
         Solid(Concat({{{1000, "union"}, {1002, "{"}},
                       Sphere("0", "0", "0", "1"),
                       Transform(),
                       {{1002, "}"}}})),
         "3DSOLID whose CSG member is not a known object"},
        {"chain ends inside the first member",
         Solid(Concat({{{1000, "union"},
                        {1002, "{"},
                        {1000, "sphere"},
                        {1002, "{"},
                        {1010, "0"},
                        {1020, "0"},
                        {1030, "0"},
                        {1040, "1"}},
                       Transform()})),
         "3DSOLID whose CSG members do not end"},
        {"nesting beyond any sense", Solid(deep), "3DSOLID whose CSG operations nest too deep"},
        {"spline type not a number", Solid(Object("lathe", Outline("x"))),
         "lathe or prism whose spline type is not a number"},
        {"outline without points", Solid(Object("lathe", {{1070, "0"}}, {})),
         "lathe or prism outline without points"},
        {"prism without height", Solid(Object("prism", Outline("0"))), "prism without a height"},
        {"photons flag not a number",
         Solid(Object("sphere", {{1010, "0"}, {1020, "0"}, {1030, "0"}, {1040, "1"}},
                      Concat({Transform(), {{1000, "photons"}, {1070, "1"}, {1070, "0"}}}))),
         "photons block whose flag is not a number"},
    };
    ExpectSkipped(cases, "2A", true);

    // Members that overlap in the data would be read again and again: a
    // couple of kilobytes would take hours and fill the disk.
    Pairs overlapping;
    for (int i = 0; i < 40; ++i)
        overlapping.insert(overlapping.end(), {{1000, "union"},
                                               {1000, "union"},
                                               {1010, "1"},
                                               {1002, "}"},
                                               {1000, "plane"},
                                               {1010, "1"}});
    overlapping.insert(overlapping.end(), {{1010, "1"}, {1000, "transform"}});
    ExpectSkipped({{"overlapping members", Solid(overlapping),
                    "3DSOLID whose CSG members do not fit its data"}},
                  "2A");
}

Pairs Point(const Pairs& xdata, const Pairs& own = {{10, "0"}, {20, "0"}, {30, "0"}}) {
    // The POINT has handle 9 on layer LAMPS. Its own coordinates come before the extended data,
    // and the camera and target cases replace them.
    Pairs pairs = {{0, "POINT"}, {5, "9"}, {8, "LAMPS"}};
    pairs.insert(pairs.end(), own.begin(), own.end());
    pairs.push_back({1001, "VANTOREL"});
    pairs.insert(pairs.end(), xdata.begin(), xdata.end());
    return pairs;
}

TEST(Markers, Lights) {
    // Positions are written with y and z swapped, so (1,2,3) becomes <1, 3, 2>. A fade distance of
    // 0 drops the fade power as well. An area light writes its two axes and then its two counts.
    // Unknown or differently cased marker words give empty text.
    const std::vector<TextCase> cases = {
        {"point light with fade",
         {{1000, "light_source"},
          {1011, "1"},
          {1021, "2"},
          {1031, "3"},
          {1000, "rgb <1,1,1>"},
          {1041, "10"},
          {1070, "2"}},
         "  light_source {   <1, 3, 2>\r   color rgb <1,1,1>\r   fade_distance 10   fade_power 2  "
         "}"},
        {"fade distance 0 writes no fade power either",
         {{1000, "light_source"},
          {1011, "1"},
          {1021, "2"},
          {1031, "3"},
          {1000, "White"},
          {1041, "0"},
          {1070, "2"}},
         "  light_source {   <1, 3, 2>\r   color White\r  }"},
        {"fade distance without power",
         {{1000, "light_source"},
          {1011, "1"},
          {1021, "2"},
          {1031, "3"},
          {1000, "White"},
          {1041, "10"}},
         "  light_source {   <1, 3, 2>\r   color White\r   fade_distance 10  }"},
        {"area light",
         {{1000, "area_light_source"},
          {1011, "0"},
          {1021, "0"},
          {1031, "5"},
          {1000, "White"},
          {1011, "1"},
          {1021, "0"},
          {1031, "0"},
          {1011, "0"},
          {1021, "1"},
          {1031, "0"},
          {1070, "4"},
          {1070, "3"}},
         "  light_source {   <0, 5, 0>\r   color White\r   <1, 0, 0>, <0, 0, 1>, 4, 3\r  }"},
        {"spot light",
         {{1000, "spot_light_source"},
          {1011, "7"},
          {1021, "8"},
          {1031, "10"},
          {1000, "White"},
          {1011, "0"},
          {1021, "0"},
          {1031, "0"},
          {1071, "30"},
          {1071, "45"}},
         "  light_source {   <7, 10, 8>\r   color White\r   point_at <0, 0, 0>\r   radius 30\r"
         "   falloff 45\r  }"},
        {"other words", {{1000, "plane"}, {1011, "1"}}, ""},
        {"marker words are case-sensitive", {{1000, "Light_Source"}, {1011, "1"}}, ""},
    };
    ExpectTexts(cases, [](const Pairs& xdata) { return Point(xdata); });
}

TEST(Markers, CamerasAndTargetsInSceneAxes) {
    // Cameras and targets write no text and are collected into the program state instead. The
    // fourth camera's x is not a number, so it is skipped with a warning and only two cameras
    // remain.
    Translation t(Concat({Point({{1000, "camera"},
                                 {1011, "1"},
                                 {1021, "2"},
                                 {1031, "3"},
                                 {1011, "0"},
                                 {1021, "0"},
                                 {1031, "1"}}),
                          Point({{1000, "tpoint"}}, {{10, "5"}, {20, "6"}, {30, "7"}}),
                          Point({{1000, "camera"},
                                 {1011, "-1"},
                                 {1021, "0"},
                                 {1031, "0.5"},
                                 {1011, "0"},
                                 {1021, "0"},
                                 {1031, "1"}}),
                          Point({{1000, "camera"}, {1011, "x"}, {1021, "0"}, {1031, "0"}})}));
    for (DxfEntity e = t.Document().FirstEntity(); e; e = e.NextEntity()) EXPECT_EQ(t.Text(e), "");
    ASSERT_EQ(t.state.colCameras.size(), 2u);
    ASSERT_EQ(t.state.colTargets.size(), 1u);
    double x, y, z;
    t.state.colCameras[0].GetLocation(x, y, z);
    // The camera at (1,2,3) is stored as (1,3,2), and its direction (0,0,1) is stored as sky
    // (0,1,0). The target takes the POINT's own (5,6,7) as (5,7,6).
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{1, 3, 2}));
    t.state.colCameras[0].GetSky(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{0, 1, 0}));
    t.state.colCameras[1].GetLocation(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{-1, 0.5, 0}));
    t.state.colTargets[0].GetLocation(x, y, z);
    EXPECT_EQ((std::vector<double>{x, y, z}), (std::vector<double>{5, 7, 6}));
    EXPECT_EQ(t.warnings.SkippedEntities(), 1u);  // the camera whose x is not a number
}

TEST(Textures, Clauses) {
    struct Case {
        const char* name;
        const char* layer;
        bool megaPov;
        std::string_view header;
        std::string expected;
    };
    const Case cases[] = {
        {"plain", "WALLS", false, "", "   texture { WALLS }\r"},
        {"glass under MegaPOV is a material", "GLASS1", true, "", "   material { GLASS1 }"},
        {"glass in any case", "BlueGlass", true, "", "   material { BlueGlass }"},
        {"glass without MegaPOV", "GLASS1", false, "", "   texture { GLASS1 }\r"},
        {"not an identifier", "A-WALL", false, "", "   texture { A_WALL }\r"},
        {"a keyword", "box", false, "", "   texture { box_ }\r"},
        {"the header's spelling", "WOOD", false, "#declare Wood = texture { pigment { Red } }",
         "   texture { Wood }\r"},
        {"a colour is no texture", "RED", false, "#declare Red = color rgb <1, 0, 0>",
         "   texture { RED }\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A POINT with only a layer group is enough, because the clause depends only on the layer,
        // MegaPov and the header.
        Translation t(Pairs{{0, "POINT"}, {8, c.layer}});
        t.context.MegaPov = c.megaPov;
        t.context.CustomHeader = c.header;
        EXPECT_EQ(
            test::Visible(EntityTexture(t.context, t.Document().FirstEntity().FirstGroup(), 2)),
            test::Visible(c.expected));
    }
}

// DXF ignores letter case in layer names and POV-Ray does not: clauses name
// the table's own spelling, an exact entry first.
TEST(Textures, ClausesNameTheTablesSpelling) {
    // Layers Wall and WALL differ only in case, and Roof has one entry. The entity layers are WALL
    // and Wall (exact matches), ROOF (matched only ignoring case) and Other (no entry).
    const Pairs drawing = {
        {0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"},  {2, "LAYER"},   {0, "LAYER"},    {2, "Wall"},
        {62, "1"},      {0, "LAYER"},  {2, "WALL"},   {62, "3"},      {0, "LAYER"},    {2, "Roof"},
        {62, "5"},      {0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}, {0, "POINT"},
        {8, "WALL"},    {0, "POINT"},  {8, "Wall"},   {0, "POINT"},   {8, "ROOF"},     {0, "POINT"},
        {8, "Other"},   {0, "ENDSEC"}, {0, "EOF"}};
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(drawing)), 0);
    ConversionWarnings warnings;
    const NameTable names = NameTable::Build(document, "scene", warnings);
    TranslateContext context;
    context.Names = &names;
    std::vector<std::string> clauses;
    for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity())
        clauses.push_back(EntityTexture(context, e.FirstGroup(), 0));
    // Exact entries win over case-insensitive ones, and ROOF takes the table's spelling Roof.
    // Other keeps its own spelling and is the only layer reported missing.
    EXPECT_EQ(clauses, (std::vector<std::string>{" texture { WALL }\r", " texture { Wall }\r",
                                                 " texture { Roof }\r", " texture { Other }\r"}));
    EXPECT_EQ(names.MissingLayers(), std::vector<std::string>{"Other"});
}

TEST(Textures, HeaderLookup) {
    struct Case {
        std::string_view header;
        std::string name;
        bool found;
        std::string spelling;
    };
    // FindHeaderTexture returns whether the name is declared and rewrites it to the header's
    // spelling. For example, "metal" finds Metal's pigment declaration, while a colour declaration
    // or a longer name that merely contains WALL does not count, and the name stays unchanged.
    const Case cases[] = {
        {"#declare Wood = texture", "WOOD", true, "Wood"},
        {"", "WOOD", false, "WOOD"},
        {"#declare Red = color rgb <1,0,0>", "Red", false, "Red"},
        // A comment first: later occurrences are found only in the name's own case.
        {"// Wood here\r#declare Wood = texture {}", "Wood", true, "Wood"},
        {"// wood here\r#declare Wood = texture {}", "WOOD", false, "WOOD"},
        {"#declare Metal = pigment { Gray }", "metal", true, "Metal"},
        // WALL2 does not declare WALL.
        {"#declare WALL2 = texture {}", "WALL", false, "WALL"},
        {"#declare MY_WALL = texture {}", "WALL", false, "WALL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " / " + c.name);
        std::string name = c.name;
        EXPECT_EQ(FindHeaderTexture(c.header, name), c.found);
        EXPECT_EQ(name, c.spelling);
    }
}

}  // namespace
}  // namespace vantorel
