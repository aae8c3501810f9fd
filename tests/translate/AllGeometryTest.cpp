// Converting all 3D geometry: what a CAD program would not show is left out
// and said, ACIS data is reported, bad data is skipped with a reason while
// the rest converts, and the text a polyface mesh makes, byte for byte.
// The geometry itself is checked against ezdxf in GeometryAgainstEzdxfTest.

#include <gtest/gtest.h>

#include "support/DrawingText.h"
#include "support/PovRay.h"
#include "support/TempFolder.h"
#include "support/TextDiff.h"
#include "translate/Translator.h"

namespace vantorel {
namespace {

using test::Pairs;

// Appends each part's pairs in the order given, so entity lists built apart can be joined into one
// ENTITIES list; an empty list yields no pairs.
Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The test drawing with layer 0 frozen or not, and a layer FROZEN that is.
std::string DrawingWithFrozen(const Pairs& entities, const Pairs& blocks, bool zeroFrozen) {
    // The layer table is patched in place: layer 0's flags are rewritten and one more layer record
    // is added.
    Pairs pairs = test::Drawing(entities, blocks);
    const std::pair<int, std::string> zeroFlags{70, zeroFrozen ? "1" : "0"};
    // The bound keeps pairs[i + 1] in range for the flags check below.
    for (std::size_t i = 0; i + 2 < pairs.size(); ++i) {
        // A {2, "0"} pair only counts as layer 0's name when a 70 pair follows it. This keeps
        // other {2, "0"} pairs from having their neighbour overwritten. Its flags become 1 when
        // zeroFrozen is set, else 0.
        if (pairs[i] == std::pair<int, std::string>{2, "0"} && pairs[i + 1].first == 70)
            pairs[i + 1] = zeroFlags;
        if (pairs[i] == std::pair<int, std::string>{2, "HIDDEN"}) {
            // The FROZEN record, flags 1, is inserted four pairs on from HIDDEN's name, past the
            // name and the three pairs after it.
            pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(i) + 4,
                         {{0, "LAYER"}, {2, "FROZEN"}, {70, "1"}, {62, "2"}});
            // The scan stops at HIDDEN, so layer 0's flags are only set if its record comes
            // earlier. Stopping also keeps the loop from walking the pairs it just inserted.
            break;
        }
    }
    return test::AsciiDxf(pairs);
}

// A drawing read and translated, entity by entity, with all 3D geometry.
class AllGeometry {
public:
    // Builds the drawing text from pairs and hands it to the constructor that reads text.
    explicit AllGeometry(const Pairs& entities, const Pairs& blocks = {}, bool zeroFrozen = false)
        : AllGeometry(DrawingWithFrozen(entities, blocks, zeroFrozen)) {}
    explicit AllGeometry(const std::string& drawing) {
        // A nonzero result from ReadBytes fails the test, yet construction goes on with whatever
        // was read.
        EXPECT_EQ(document_.ReadBytes(drawing), 0);
        // Layer states are taken after reading, so the off and frozen flags come from this
        // drawing's layer table.
        layers_ = LayerStates(document_);
        context.AllGeometry = true;
        // These pointers lead into this object's own members. A copy of an AllGeometry would still
        // point at the original's state, warnings, tally, layers and extent.
        context.State = &state;
        context.Warnings = &warnings;
        context.Tally = &tally;
        context.Layers = &layers_;
        context.Written = &extent;
    }
    // The texts of the drawing's entities (blocks first, when `blocks`), one
    // an entity, VERTEX and SEQEND left out.
    std::vector<std::string> Texts(bool blocks = false) {
        std::vector<std::string> texts;
        if (blocks) {
            // CurrentBlock is 0 while the first block's entities are written, which lets a part on
            // layer 0 take the insert's layer. Only the first block is written.
            context.CurrentBlock = 0;
            Append(document_.FirstBlock().FirstEntity(), texts);
            // The value is reset to -1 before the model's entities, so they are written as outside
            // any block.
            context.CurrentBlock = -1;
        }
        Append(document_.FirstEntity(), texts);
        return texts;
    }
    // at(0) throws when the drawing yields no entity text.
    std::string First() { return Texts().at(0); }

    // The state, warnings, tally and extent are public so tests can read them after Texts or First
    // has run; before that they hold nothing from the drawing.
    ProgramState state;
    ConversionWarnings warnings;
    EntityTally tally;
    // The extent grows in the drawing's own axes, not the written ones. In
    // ThickEntitiesReachTheExtent, a circle at z 3 with thickness 4 gives max.z 7, while the
    // cylinder text puts that height in its second coordinate.
    Extent extent;
    // Tests may change fields such as MegaPov or CustomHeader after construction, as long as they
    // do it before calling Texts.
    TranslateContext context;

private:
    void Append(DxfEntity entity, std::vector<std::string>& texts) {
        // The walk goes from entity to entity until NextEntity gives a false entity. The VERTEX
        // and SEQEND records of a polyline are visited as well.
        for (; entity; entity = entity.NextEntity()) {
            // last starts at 0 for every entity, so nothing carries over from one WriteEntity call
            // to the next.
            std::int32_t last = 0;
            const std::string type(entity.FirstGroup().Value());
            std::string text = WriteEntity(context, entity.FirstGroup(), entity.FirstExtDataGroup(),
                                           2, last, 0, 0, entity);
            // Text for VERTEX and SEQEND records is dropped, so each list item stands for one
            // entity. The size checks in the tests rest on this.
            if (type != "VERTEX" && type != "SEQEND") texts.push_back(text);
        }
    }
    DxfDocument document_;
    LayerStates layers_;
};

// A unit square 3DFACE with corners (0,0,0), (1,0,0), (1,1,0) and (0,1,0). The extra pairs go in
// after the layer, before the corners. Written text swaps y and z: corner (1,1,0) comes out as <1,
// 0, 1>.
Pairs Face(const char* handle, const char* layer, Pairs extra = {}) {
    Pairs pairs = {{0, "3DFACE"}, {5, handle}, {8, layer}, {10, "0"}, {20, "0"},
                   {30, "0"},     {11, "1"},   {21, "0"},  {31, "0"}, {12, "1"},
                   {22, "1"},     {32, "0"},   {13, "0"},  {23, "1"}, {33, "0"}};
    pairs.insert(pairs.begin() + 3, extra.begin(), extra.end());
    return pairs;
}

// Every warning line ends in a newline, so no warnings give "".
std::string Lines(const ConversionWarnings& warnings) {
    std::string text;
    for (const std::string& line : warnings.Lines()) text += line + "\n";
    return text;
}

TEST(AllGeometry, WhatCadDoesNotShowIsLeftOutAndSaid) {
    // Layer HIDDEN is off and FROZEN is frozen; "frozen" in lower case is hidden too. Layer 0 is
    // frozen here.
    AllGeometry drawing(
        Concat({Face("A1", "HIDDEN"), Face("A2", "FROZEN"), Face("A3", "frozen"),
                Face("A4", "WALLS", {{60, "1"}}), Face("A5", "WALLS", {{60, "0"}}), Face("A6", "0"),
                Face("A7", "WALLS", {{67, "1"}}), Face("A8", "WALLS", {{67, "0"}})}),
        {}, /*zeroFrozen=*/true);
    const std::vector<std::string> texts = drawing.Texts();
    ASSERT_EQ(texts.size(), 8u);
    // The hidden faces are A1, A2, A3 and A6 (layers), A4 (60 = 1, invisible) and A7 (67 = 1,
    // paper space). A5 and A8 carry the same groups with 0 and are drawn.
    for (int k : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(texts[static_cast<std::size_t>(k)], "") << k;
    EXPECT_NE(texts[4], "");
    EXPECT_NE(texts[7], "");
    EXPECT_EQ(Lines(drawing.warnings),
              "entities on layers that are off or frozen (not drawn): 4 (handles: A1, A2, A3, A6)\n"
              "entities marked invisible (not drawn): 1 (handles: A4)\n"
              "entities in paper space (not drawn in the model): 1 (handles: A7)\n");
    // Left out on purpose is not bad data.
    EXPECT_EQ(drawing.warnings.SkippedEntities(), 0u);
    // All six left-out faces are tallied as left out even though none counts as skipped.
    EXPECT_EQ(drawing.tally.LeftOutLine(), "Left out: 6 (3DFACE 6)");
}

TEST(AllGeometry, InABlockLayerZeroTakesTheInsertsLayer) {
    // Layer 0 is frozen, yet a block's parts on layer 0 show wherever the
    // block is inserted on a layer that is shown.
    const Pairs block = Concat(
        {{{0, "BLOCK"}, {2, "PART"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {3, "PART"}},
         Face("B1", "0"),
         Face("B2", "FROZEN"),
         {{0, "ENDBLK"}}});
    // The order is the first block's entities, then the model's: B1, B2, C1.
    AllGeometry drawing(Face("C1", "WALLS"), block, /*zeroFrozen=*/true);
    const std::vector<std::string> texts = drawing.Texts(true);
    ASSERT_EQ(texts.size(), 3u);
    // No clause: the part takes the insert's texture.
    EXPECT_EQ(test::Visible(texts[0]),
              test::Visible("  polygon {\r   4 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1>\r  }"));
    // B2 stays hidden because its own layer, FROZEN, is frozen even inside a block; only layer 0
    // defers to the insert.
    EXPECT_EQ(texts[1], "");
}

TEST(AllGeometry, PolylinesWithoutThicknessAreOutlines) {
    const Pairs lwpolyline = {{0, "LWPOLYLINE"}, {5, "L1"}, {8, "WALLS"}, {90, "3"}, {10, "0"},
                              {20, "0"},         {10, "1"}, {20, "0"},    {10, "1"}, {20, "1"}};
    const Pairs polyline = {{0, "POLYLINE"}, {5, "P1"},     {8, "WALLS"}, {66, "1"},
                            {70, "1"},       {0, "VERTEX"}, {10, "0"},    {20, "0"},
                            {0, "VERTEX"},   {10, "1"},     {20, "0"},    {0, "SEQEND"}};
    AllGeometry drawing(Concat({lwpolyline, polyline}));
    // The POLYLINE's flag 1 does not make it a surface; without a thickness both polylines give
    // empty text.
    for (const std::string& text : drawing.Texts()) EXPECT_EQ(text, "");
    EXPECT_EQ(Lines(drawing.warnings),
              "polylines without a thickness (outlines in CAD, not surfaces; not drawn): 2 "
              "(handles: L1, P1)\n");
    EXPECT_EQ(drawing.tally.LeftOutLine(), "Left out: 2 (LWPOLYLINE 1, POLYLINE 1)");
}

TEST(AllGeometry, AcisDataIsReportedOncePerType) {
    // Only S1 carries a group 1, yet S2 is reported too, so the entity type alone triggers the
    // report. One line is written per type, with its count and handles.
    const Pairs entities = {{0, "3DSOLID"}, {5, "S1"},    {8, "WALLS"}, {1, "ACIS data"},
                            {0, "3DSOLID"}, {5, "S2"},    {8, "WALLS"}, {0, "REGION"},
                            {5, "R1"},      {8, "WALLS"}, {0, "BODY"},  {5, "D1"},
                            {8, "WALLS"}};
    AllGeometry drawing(entities);
    for (const std::string& text : drawing.Texts()) EXPECT_EQ(text, "");
    EXPECT_EQ(Lines(drawing.warnings),
              "ACIS solid (3DSOLID): not converted: 2 (handles: S1, S2)\n"
              "ACIS solid (REGION): not converted: 1 (handles: R1)\n"
              "ACIS solid (BODY): not converted: 1 (handles: D1)\n");
}

// A polyface mesh of four vertices and the given face records.
Pairs Polyface(const std::vector<Pairs>& faces, Pairs header = {{71, "4"}}) {
    // Flag 70 = 64 marks a DXF polyface mesh. Vertex records carry 192 (located vertex) and face
    // records carry 128. A header given by the caller replaces the default {71, "4"} entirely, so
    // {{72, "9"}} leaves no vertex count.
    Pairs pairs = {{0, "POLYLINE"}, {5, "F1"}, {8, "WALLS"}, {66, "1"}, {70, "64"}};
    pairs.insert(pairs.end(), header.begin(), header.end());
    const char* corners[4][3] = {
        {"0", "0", "0"}, {"1", "0", "0"}, {"1", "1", "0"}, {"0", "1", "1"}};
    for (const auto& c : corners)
        pairs.insert(
            pairs.end(),
            {{0, "VERTEX"}, {8, "WALLS"}, {10, c[0]}, {20, c[1]}, {30, c[2]}, {70, "192"}});
    for (const Pairs& face : faces) {
        pairs.insert(pairs.end(), {{0, "VERTEX"}, {8, "WALLS"}, {70, "128"}});
        pairs.insert(pairs.end(), face.begin(), face.end());
    }
    pairs.insert(pairs.end(), {{0, "SEQEND"}, {8, "WALLS"}});
    return pairs;
}

TEST(AllGeometry, PolyfaceMeshText) {
    // A quad with an invisible edge, a triangle written as a quad whose last
    // corner repeats, and two faces that cannot be: a corner out of range
    // and a corner repeated across the face.
    AllGeometry drawing(Polyface({{{71, "1"}, {72, "-2"}, {73, "3"}, {74, "4"}},
                                  {{71, "4"}, {72, "3"}, {73, "2"}, {74, "2"}},
                                  {{71, "1"}, {72, "2"}, {73, "5"}},
                                  {{71, "1"}, {72, "2"}, {73, "1"}, {74, "3"}}}));
    // The quad 1,2,3,4 splits into <0,1,2> and <0,2,3> (0-based). The triangle 4,3,2,2 drops its
    // repeated last corner, giving <3,2,1>. Corner 5 exceeds the four vertices. In 1,2,1,3, vertex
    // 1 returns across the face, so that face goes.
    EXPECT_EQ(test::Visible(drawing.First()), test::Visible("  mesh2 {\r"
                                                            "   vertex_vectors { 4,\n"
                                                            "<0,0,0>,\n"
                                                            "<1,0,0>,\n"
                                                            "<1,0,1>,\n"
                                                            "<0,1,1>\n"
                                                            "   }\r"
                                                            "   face_indices { 3,\n"
                                                            "<0,1,2>,\n"
                                                            "<0,2,3>,\n"
                                                            "<3,2,1>\n"
                                                            "   }\r"
                                                            "   texture { WALLS }\r"
                                                            "  }"));
    EXPECT_EQ(Lines(drawing.warnings),
              "polyface mesh faces left out (a corner out of range or repeated): 2 (F1, ...)\n");
    // The extent spans the DXF z values 0 to 1.
    EXPECT_EQ(drawing.extent.min.x, 0);
    EXPECT_EQ(drawing.extent.max.z, 1);
}

// A face record's own colour (62, 420) shows as CAD shows it: faces of
// another colour than their mesh's go into a mesh of that colour; a face
// whose colour is the mesh's stays in it.
TEST(AllGeometry, PolyfaceFacesOfTheirOwnColour) {
    // The first face has no colour and stays in the mesh. The second, with colour number 5, goes
    // into a mesh of its own, rendered as rgb <0, 0, 1>. The third has true colour 16711680, which
    // is 255·65536 (red 255, green 0, blue 0). It stays in the first mesh, beside the first face.
    AllGeometry drawing(Polyface({{{71, "1"}, {72, "2"}, {73, "3"}},
                                  {{71, "1"}, {72, "3"}, {73, "4"}, {62, "5"}},
                                  {{71, "2"}, {72, "3"}, {73, "4"}, {420, "16711680"}}}));
    const std::string text = drawing.First();
    EXPECT_EQ(
        test::Visible(text),
        test::Visible("  union {\r"
                      "   mesh2 {\r"
                      "    vertex_vectors { 4,\n<0,0,0>,\n<1,0,0>,\n<1,0,1>,\n<0,1,1>\n    }\r"
                      "    face_indices { 2,\n<0,1,2>,\n<1,2,3>\n    }\r"
                      "   }\r"
                      "   mesh2 {\r"
                      "    vertex_vectors { 3,\n<0,0,0>,\n<1,0,1>,\n<0,1,1>\n    }\r"
                      "    face_indices { 1,\n<0,1,2>\n    }\r"
                      "    texture { pigment { color rgb <0, 0, 1> } }\r"
                      "   }\r"
                      "   texture { WALLS }\r"
                      "  }"));
    EXPECT_EQ(Lines(drawing.warnings), "");
    // The render runs only where POV-Ray is installed. It confirms POV-Ray accepts the text once
    // WALLS is declared, and the small 32 by 24 picture keeps the run short.
    if (!test::HavePovRay()) return;
    test::TempFolder folder;
    folder.Write("faces.pov", "#declare WALLS = texture { pigment { color rgb <1, 0, 0> } }\r\n" +
                                  text +
                                  "\r\ncamera { location <0.5, 3, -2> look_at <0.5, 0, 0.5> }\r\n"
                                  "light_source { <0, 5, -5> color rgb 1 }\r\n");
    const test::Rendering rendering =
        test::RenderScene(folder.Path(), "faces.pov", "faces.ppm", 32, 24);
    EXPECT_TRUE(rendering.ok) << rendering.output;
}

// Records are read by their own codes even where the one before them had as
// many pairs; a type with a blank after it is still a VERTEX.
TEST(AllGeometry, PolyfaceRecordsReadByTheirOwnCodes) {
    // The first face has four pairs, the fourth being lineweight 370, just as the second has four
    // corners. So a record read by position would go wrong.
    Pairs pairs = Polyface({{{71, "1"}, {72, "2"}, {73, "3"}, {370, "5"}},
                            {{71, "2"}, {72, "3"}, {74, "4"}, {73, "1"}}});
    // The last nine pairs are the second face record: {0, VERTEX}, {8}, {70}, its four corner
    // pairs, and SEQEND with its layer. So size - 9 is that record's type.
    pairs[pairs.size() - 9].second = "VERTEX ";  // the second face's record
    // This confirms the index landed on the record's layer pair right after the type.
    ASSERT_EQ(pairs[pairs.size() - 8].second, "WALLS");
    AllGeometry drawing(pairs);
    const std::string text = test::Visible(drawing.First());
    // The second face reads 71..74 as 2, 3, 1, 4 whatever their order. So the quad 2,3,1,4 gives
    // <1,2,0> and <1,0,3>.
    EXPECT_NE(text.find(test::Visible("face_indices { 3,\n<0,1,2>,\n<1,2,0>,\n<1,0,3>\n")),
              std::string::npos)
        << text;
    EXPECT_EQ(Lines(drawing.warnings), "");
}

// Proxy graphics in the AcDbEntity part give their byte count in a 92,
// which the MESH's own part uses for its vertex count.
TEST(AllGeometry, MeshAfterProxyGraphicsReadsItsOwnPart) {
    // The first 92 (16) belongs to the 310 chunks before AcDbSubDMesh. Taken as the vertex count,
    // it would ask for 16 vertices where 3 are given.
    AllGeometry drawing(Pairs{{0, "MESH"},
                              {5, "ME"},
                              {100, "AcDbEntity"},
                              {8, "WALLS"},
                              {92, "16"},
                              {310, "00112233445566778899"},
                              {310, "AABBCCDD"},
                              {100, "AcDbSubDMesh"},
                              {71, "2"},
                              {72, "0"},
                              {91, "0"},
                              {92, "3"},
                              {10, "0"},
                              {20, "0"},
                              {30, "0"},
                              {10, "1"},
                              {20, "0"},
                              {30, "0"},
                              {10, "0"},
                              {20, "1"},
                              {30, "0"},
                              {93, "4"},
                              {90, "3"},
                              {90, "0"},
                              {90, "1"},
                              {90, "2"},
                              {94, "0"}});
    // Vertex (0,1,0) is written <0,0,1> because y and z swap.
    EXPECT_EQ(test::Visible(drawing.First()), test::Visible("  mesh2 {\r"
                                                            "   vertex_vectors { 3,\n"
                                                            "<0,0,0>,\n"
                                                            "<1,0,0>,\n"
                                                            "<0,0,1>\n"
                                                            "   }\r"
                                                            "   face_indices { 1,\n"
                                                            "<0,1,2>\n"
                                                            "   }\r"
                                                            "   texture { WALLS }\r"
                                                            "  }"));
    EXPECT_EQ(Lines(drawing.warnings), "");
}

TEST(AllGeometry, PolygonMeshWithoutTheSwitchIsFlat) {
    // Flag 16 with 71 = 72 = 2 gives a 2 by 2 grid of vertices.
    const Pairs mesh = {{0, "POLYLINE"}, {5, "M1"},     {8, "WALLS"},  {66, "1"},    {70, "16"},
                        {71, "2"},       {72, "2"},     {0, "VERTEX"}, {10, "0"},    {20, "0"},
                        {30, "0"},       {0, "VERTEX"}, {10, "1"},     {20, "0"},    {30, "0"},
                        {0, "VERTEX"},   {10, "0"},     {20, "1"},     {30, "0"},    {0, "VERTEX"},
                        {10, "1"},       {20, "1"},     {30, "0"},     {0, "SEQEND"}};
    AllGeometry drawing(mesh);
    // The grid's one cell is written as two triangles inside a plain mesh, not a mesh2.
    EXPECT_EQ(test::Visible(drawing.First()),
              test::Visible("mesh {\r"
                            "triangle { <0,0,0> , <1,0,0> , <0,0,1> }\n"
                            "triangle { <1,0,0> , <0,0,1> , <1,0,1> }\n"
                            "   texture { WALLS }\r  }"));
    // max.y is DXF's y, which the text writes as z.
    EXPECT_EQ(drawing.extent.max.y, 1);
}

// Each case: one bad entity, then a good face that must still convert.
struct BadCase {
    // name labels the case in failure output, and reason is the warning text the bad entity must
    // give.
    const char* name;
    Pairs entity;
    const char* reason;
};

TEST(AllGeometry, BadDataIsSkippedWithItsReasonAndTheRestConverts) {
    // Every bad entity has handle F1. The good face OK follows it and must still give text, which
    // shows one skip does not stop the rest.
    const Pairs ok = Face("OK", "WALLS");
    const std::vector<BadCase> cases = {
        {"polyface count not a number", Polyface({{{71, "1"}, {72, "2"}, {73, "3"}}}, {{71, "x"}}),
         "polyface mesh whose counts are not numbers"},
        {"polyface claiming far more vertices than it has",
         Polyface({{{71, "1"}, {72, "2"}, {73, "3"}}}, {{71, "2000000000"}}),
         "polyface mesh with fewer vertices than its count"},
        {"polyface claiming more faces", Polyface({{{71, "1"}, {72, "2"}, {73, "3"}}}, {{72, "9"}}),
         "polyface mesh with fewer faces than its count"},
        {"polyface corner not a number", Polyface({{{71, "1"}, {72, "two"}, {73, "3"}}}),
         "polyface mesh whose values are not numbers"},
        {"polyface whose faces all go", Polyface({{{71, "1"}, {72, "1"}, {73, "3"}}}),
         "polyface mesh without a face"},
        {"polyface without its SEQEND",
         {{0, "POLYLINE"}, {5, "F1"}, {70, "64"}, {0, "VERTEX"}, {10, "0"}, {70, "192"}},
         "polyface mesh whose vertices do not end in a SEQEND"},
        {"MESH vertex count not a number",
         {{0, "MESH"}, {5, "F1"}, {92, "eight"}, {10, "0"}, {20, "0"}, {30, "0"}},
         "MESH whose vertex count is not a number"},
        {"MESH claiming far more vertices than it has",
         {{0, "MESH"}, {5, "F1"}, {92, "2000000000"}, {10, "0"}, {20, "0"}, {30, "0"}, {93, "0"}},
         "MESH with fewer vertices than its count"},
        {"MESH face list that ends early",
         {{0, "MESH"},
          {5, "F1"},
          {92, "3"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {10, "1"},
          {20, "0"},
          {30, "0"},
          {10, "0"},
          {20, "1"},
          {30, "0"},
          {93, "8"},
          {90, "3"},
          {90, "0"},
          {90, "1"},
          {90, "2"},
          {94, "0"}},
         "MESH whose face list ends early"},
        {"MESH polygon longer than the list",
         {{0, "MESH"},
          {5, "F1"},
          {92, "1"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {93, "2"},
          {90, "2000000"},
          {90, "0"}},
         "MESH whose face list ends early"},
        {"CIRCLE thickness not a number",
         {{0, "CIRCLE"}, {5, "F1"}, {39, "thick"}, {40, "1"}},
         "CIRCLE whose values are not numbers"},
        {"CIRCLE extrusion of no length",
         {{0, "CIRCLE"}, {5, "F1"}, {39, "1"}, {40, "1"}, {210, "0"}, {220, "0"}, {230, "0"}},
         "CIRCLE whose extrusion direction has no length"},
        {"SOLID corner not a number",
         {{0, "SOLID"}, {5, "F1"}, {10, "0"}, {20, "a"}, {11, "1"}, {12, "0"}, {22, "1"}},
         "SOLID or TRACE whose values are not numbers"},
        {"LWPOLYLINE with fewer vertices than its count",
         {{0, "LWPOLYLINE"},
          {5, "F1"},
          {90, "5"},
          {39, "1"},
          {10, "0"},
          {20, "0"},
          {10, "1"},
          {20, "0"}},
         "LWPOLYLINE with fewer vertices than its count"},
        {"colour not a number", Face("F1", "WALLS", {{62, "red"}}),
         "entity whose colour is not a number"},
        {"visibility not a number", Face("F1", "WALLS", {{60, "no"}}),
         "entity whose visibility is not a number"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        AllGeometry drawing(Concat({c.entity, ok}));
        const std::vector<std::string> texts = drawing.Texts();
        EXPECT_EQ(texts.front(), "");
        EXPECT_NE(texts.back(), "");
        // Checked first because back() on an empty list is undefined.
        ASSERT_FALSE(drawing.warnings.Groups().empty());
        // The last group is taken, as the bad entity's reason; the skip count below shows only one
        // entity was skipped.
        const WarningGroup& group = drawing.warnings.Groups().back();
        EXPECT_EQ(group.reason, c.reason);
        EXPECT_EQ(group.examples, std::vector<std::string>{"F1"});
        EXPECT_EQ(drawing.warnings.SkippedEntities(), 1u);
    }
}

TEST(AllGeometry, ColourClauses) {
    struct Case {
        const char* name;
        Pairs extra;
        const char* layer;
        bool megaPov;
        const char* header;
        const char* clause;
    };
    // header is the CustomHeader text; clause is the line expected between the polygon and its
    // closing brace.
    const std::vector<Case> cases = {
        {"colour number",
         {{62, "1"}},
         "WALLS",
         false,
         "",
         "   texture { pigment { color rgb <1, 0, 0> } }\r"},
        {"true colour beats the number",
         {{62, "1"}, {420, "33023"}},
         "WALLS",
         false,
         "",
         "   texture { pigment { color rgb <0, 0.501960784313725, 1> } }\r"},
        {"by layer", {{62, "256"}}, "WALLS", false, "", "   texture { WALLS }\r"},
        {"layer 0 outside a block: its colour",
         {},
         "0",
         false,
         "",
         "   texture { pigment { color rgb <1, 1, 1> } }\r"},
        {"by block outside a block: white",
         {{62, "0"}},
         "WALLS",
         false,
         "",
         "   texture { pigment { color rgb <1, 1, 1> } }\r"},
        {"a glass layer under MegaPOV keeps its material",
         {{62, "1"}},
         "GLASS",
         true,
         "",
         "   material { GLASS }"},
        {"a texture of the custom header stays",
         {{62, "1"}},
         "WALLS",
         false,
         "#declare Walls = texture { pigment { rgb 1 } }",
         "   texture { Walls }\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AllGeometry drawing(Face("E1", c.layer, c.extra));
        // These are set after construction but before First, since nothing is written until then.
        drawing.context.MegaPov = c.megaPov;
        drawing.context.CustomHeader = c.header;
        const std::string text = drawing.First();
        const std::string body = "  polygon {\r   4 <0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 0, 1>\r";
        EXPECT_EQ(test::Visible(text), test::Visible(body + c.clause + "  }"));
    }
}

TEST(AllGeometry, ThickEntitiesReachTheExtent) {
    // A circle of radius 2 round (1, 2, 3), 4 high, and a line along x.
    AllGeometry drawing(Pairs{{0, "CIRCLE"},
                              {8, "WALLS"},
                              {10, "1"},
                              {20, "2"},
                              {30, "3"},
                              {40, "2"},
                              {39, "4"},
                              {0, "LINE"},
                              {8, "WALLS"},
                              {10, "-5"},
                              {20, "0"},
                              {30, "0"},
                              {11, "0"},
                              {21, "0"},
                              {31, "0"},
                              {39, "-1"}});
    const std::vector<std::string> texts = drawing.Texts();
    // Centre (1,2,3) is written <1, 3, 2>, and the top adds the thickness of 4 to DXF z, giving
    // <1, 7, 2>.
    EXPECT_EQ(test::Visible(texts[0]),
              test::Visible("  cylinder {\r   <1, 3, 2>, <1, 7, 2>, 2 open\r"
                            "   texture { WALLS }\r  }"));
    EXPECT_NE(texts[1].find("mesh2"), std::string::npos);
    // x runs from the line's -5 to 1 + 2. y runs from 2 - 2 to 2 + 2. z runs from the line's
    // extrusion to -1 up to 3 + 4.
    EXPECT_EQ(drawing.extent.min.x, -5);
    EXPECT_EQ(drawing.extent.max.x, 3);
    EXPECT_EQ(drawing.extent.min.y, 0);
    EXPECT_EQ(drawing.extent.max.y, 4);
    EXPECT_EQ(drawing.extent.min.z, -1);
    EXPECT_EQ(drawing.extent.max.z, 7);
}

TEST(AllGeometry, TallyCountsConvertedAndLeftOutByType) {
    const Pairs entities = Concat({Face("T1", "WALLS"),
                                   Face("T2", "WALLS"),
                                   Face("T3", "HIDDEN"),
                                   {{0, "TEXT"}, {8, "WALLS"}, {1, "hello"}},
                                   {{0, "POINT"},
                                    {8, "WALLS"},
                                    {10, "0"},
                                    {20, "0"},
                                    {30, "0"},
                                    {1001, "VANTOREL"},
                                    {1000, "tpoint"}}});
    AllGeometry drawing(entities);
    // Called only for its effect on the tally.
    drawing.Texts();
    // The POINT with a tpoint marker in its xdata counts as converted. T3 on HIDDEN and the TEXT
    // count as left out.
    EXPECT_EQ(drawing.tally.ConvertedLine(), "Converted: 3 (3DFACE 2, POINT 1)");
    EXPECT_EQ(drawing.tally.LeftOutLine(), "Left out: 2 (3DFACE 1, TEXT 1)");
}

}  // namespace
}  // namespace vantorel
