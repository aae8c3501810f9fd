// What a scene shows, gathered while the entities are translated: the box
// around every point each kind of entity writes, blocks taken in through the
// inserts that place them, and whether a light is among them.

#include <gtest/gtest.h>

#include <memory>

#include "support/DrawingText.h"
#include "translate/context/DrawnScene.h"
#include "writers/Writers.h"

namespace vantorel {
namespace {

using test::Pairs;

// Translates a drawing's blocks and entities as a conversion does and
// keeps what they show.
class Scene {
public:
    // Builds the scene in a fixed order: read the drawing, build the name table, point the context
    // at the table and warnings, attach the DrawnScene, gather the blocks, then enter block -1 and
    // append each top-level entity in document order. The DrawnScene is attached before any block
    // or entity is translated, so every point they write reaches it.
    explicit Scene(const Pairs& entities, const Pairs& blocks = {}) {
        // A failed read is reported through EXPECT rather than ASSERT, so the constructor still
        // goes on and translates whatever was read.
        EXPECT_EQ(document_.ReadBytes(test::AsciiDxf(test::Drawing(entities, blocks))), kReadOk);
        table_ = NameTable::Build(document_, "scene", warnings_);
        context_.Names = &table_;
        context_.Warnings = &warnings_;
        drawn_ = std::make_unique<DrawnScene>(table_);
        drawn_->Attach(context_);
        // The blocks are gathered before the entities are appended. The test with an unused block
        // shows that gathering alone adds nothing to the extent: a block counts only where an
        // insert places it.
        GatherBlocks(document_.FirstBlock(), context_);
        context_.EnterBlock(-1);
        std::string text;
        for (DxfEntity entity = document_.FirstEntity(); entity; entity = entity.NextEntity()) {
            // The running value passed by reference starts at 0 for each entity and is not carried
            // from one entity to the next.
            std::int32_t last = 0;
            // The written text collects in a local string that is never read. The tests look only
            // at what the DrawnScene recorded.
            AppendEntity(text, context_, entity.FirstGroup(), entity.FirstExtDataGroup(), 2, last,
                         0, 0, entity);
        }
    }
    // Each call asks the DrawnScene afresh, so it reflects every block and entity translated in
    // the constructor.
    Extent Drawn() const { return drawn_->SceneExtent(); }
    bool Lit() const { return drawn_->SceneHasLight(); }

private:
    DxfDocument document_;
    ConversionWarnings warnings_;
    NameTable table_;
    TranslateContext context_;
    // Declared after table_, so it is destroyed before the table it was built from.
    std::unique_ptr<DrawnScene> drawn_;
};

// Appends the parts in the order given and keeps duplicate pairs, so repeated groups reach the
// drawing twice.
Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A solid's transform: POV-Ray's matrix rows as the drawing stores them,
// the last one the move.
Pairs Transform(const char* move = "0", const char* xScale = "1", const char* yScale = "1",
                const char* zScale = "1") {
    // Four rows of three groups: three scale rows with their factors on the diagonal, then the
    // move. The move goes only into the first component of the last row. For example,
    // Transform("10") shifts a sphere at x 1 of radius 0.5 to span x 10.5 to 11.5.
    return {{1000, "transform"}, {1010, xScale}, {1020, "0"}, {1030, "0"}, {1010, "0"},
            {1020, yScale},      {1030, "0"},    {1010, "0"}, {1020, "0"}, {1030, zScale},
            {1010, move},        {1020, "0"},    {1030, "0"}};
}

// The object's groups sit between braces, with the transform after the body and before the closing
// brace.
Pairs Object(const char* name, const Pairs& body, const Pairs& tail = Transform()) {
    return Concat({{{1000, name}, {1002, "{"}}, body, tail, {{1002, "}"}}});
}

Pairs Solid(const Pairs& xdata) {
    // The solid has handle 2A on layer 0, and its extended data come under application VANTOREL.
    return Concat({{{0, "3DSOLID"}, {5, "2A"}, {8, "0"}, {1001, "VANTOREL"}}, xdata});
}

Pairs Sphere(const char* x, const char* y, const char* z, const char* r,
             const Pairs& tail = Transform()) {
    return Object("sphere", {{1010, x}, {1020, y}, {1030, z}, {1040, r}}, tail);
}

// A face from (x0,0,0) and (x1,0,0) up to (x1,1,1) and (x0,1,1), so its box is x0..x1 by 0..1 by
// 0..1. Face("1", 0, 1) gives the unit box used throughout. std::to_string writes six decimals,
// for example "3.000000".
Pairs Face(const char* handle, double x0, double x1) {
    const auto t = [](double v) { return std::to_string(v); };
    return {{0, "3DFACE"}, {5, handle}, {8, "0"},    {10, t(x0)}, {20, "0"},
            {30, "0"},     {11, t(x1)}, {21, "0"},   {31, "0"},   {12, t(x1)},
            {22, "1"},     {32, "1"},   {13, t(x0)}, {23, "1"},   {33, "1"}};
}

Pairs Block(const char* name, const Pairs& entities) {
    // The base point is the origin, so inserts at the origin place a block's faces where the block
    // defines them.
    return Concat({{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}},
                   entities,
                   {{0, "ENDBLK"}, {8, "0"}}});
}

Pairs Insert(const char* block) {
    return {{0, "INSERT"}, {5, "1F"}, {8, "0"}, {2, block}, {10, "0"}, {20, "0"}, {30, "0"}};
}

Pairs Light() {
    // The light sits at x 100 in its extended data, far outside every face here, so the box would
    // show it if lights counted.
    return {{0, "POINT"},  {5, "9"},    {8, "LAMPS"},       {10, "0"},
            {20, "0"},     {30, "0"},   {1001, "VANTOREL"}, {1000, "light_source"},
            {1011, "100"}, {1021, "0"}, {1031, "0"},        {1000, "rgb <1,1,1>"}};
}

void ExpectBox(const Extent& box, Vec3 min, Vec3 max) {
    // ASSERT inside a helper returns only from the helper. An empty box fails the test and skips
    // the six coordinate checks.
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(box.min.x, min.x, 1e-12);
    EXPECT_NEAR(box.min.y, min.y, 1e-12);
    EXPECT_NEAR(box.min.z, min.z, 1e-12);
    EXPECT_NEAR(box.max.x, max.x, 1e-12);
    EXPECT_NEAR(box.max.y, max.y, 1e-12);
    EXPECT_NEAR(box.max.z, max.z, 1e-12);
}

TEST(SceneExtent, EveryKindOfEntityAddsWhatItDraws) {
    // A 2 x 2 polygon mesh (flag 16) whose vertices span x -1..1, y 0..4 and z 0..2, which is
    // exactly the expected box.
    const Pairs mesh = {
        {0, "POLYLINE"}, {8, "0"},           {66, "1"},      {70, "16"},  {71, "2"},
        {72, "2"},       {1001, "VANTOREL"}, {1000, "mesh"}, {1070, "0"}, {0, "VERTEX"},
        {10, "-1"},      {20, "0"},          {30, "0"},      {70, "64"},  {0, "VERTEX"},
        {10, "1"},       {20, "0"},          {30, "0"},      {70, "64"},  {0, "VERTEX"},
        {10, "-1"},      {20, "4"},          {30, "2"},      {70, "64"},  {0, "VERTEX"},
        {10, "1"},       {20, "4"},          {30, "2"},      {70, "64"},  {0, "SEQEND"},
        {8, "0"}};
    // Worked cases: the line from (1,1,0) to (4,1,0) with thickness 5 reaches z 5. The box corner
    // (1,2,3) raised by height 4 reaches z 7. The torus spans 2 + 0.5 each way. The union's
    // spheres at x 0 and 5 span -1..6, and the move of 10 makes that 9..16.
    const struct {
        const char* name;
        Pairs entity;
        Vec3 min, max;
    } cases[] = {
        {"3D face",
         {{0, "3DFACE"},
          {8, "0"},
          {10, "0"},
          {20, "0"},
          {30, "0"},
          {11, "2"},
          {21, "0"},
          {31, "0"},
          {12, "2"},
          {22, "3"},
          {32, "0"},
          {13, "0"},
          {23, "3"},
          {33, "1"}},
         {0, 0, 0},
         {2, 3, 1}},
        {"line swept by its thickness",
         {{0, "LINE"},
          {8, "0"},
          {39, "5"},
          {10, "1"},
          {20, "1"},
          {30, "0"},
          {11, "4"},
          {21, "1"},
          {31, "0"}},
         {1, 1, 0},
         {4, 1, 5}},
        {"lightweight polyline at its elevation",
         {{0, "LWPOLYLINE"},
          {8, "0"},
          {90, "3"},
          {38, "2"},
          {10, "0"},
          {20, "0"},
          {10, "5"},
          {20, "0"},
          {10, "5"},
          {20, "4"}},
         {0, 0, 2},
         {5, 4, 2}},
        {"polygon mesh by its vertices", mesh, {-1, 0, 0}, {1, 4, 2}},
        {"sphere by its radius, moved by its matrix",
         Solid(Sphere("1", "2", "3", "0.5", Transform("10"))),
         {10.5, 1.5, 2.5},
         {11.5, 2.5, 3.5}},
        // POV-Ray's y is the drawing's z: the matrix's second row scales
        // the drawing's height, its third the drawing's y.
        {"sphere stretched by its matrix",
         Solid(Sphere("0", "0", "0", "1", Transform("0", "2", "3", "4"))),
         {-2, -4, -3},
         {2, 4, 3}},
        {"box raised by its height",
         Solid(Object("box", {{1010, "0"},
                              {1020, "0"},
                              {1030, "0"},
                              {1010, "1"},
                              {1020, "2"},
                              {1030, "3"},
                              {1040, "4"}})),
         {0, 0, 0},
         {1, 2, 7}},
        {"torus lying in the drawing's plane",
         Solid(Object("torus", {{1040, "2"}, {1040, "0.5"}})),
         {-2.5, -2.5, -0.5},
         {2.5, 2.5, 0.5}},
        {"union of members, moved as one",
         Solid(Concat({{{1000, "union"}, {1002, "{"}},
                       Sphere("0", "0", "0", "1"),
                       Sphere("5", "0", "0", "1"),
                       Transform("10"),
                       {{1002, "}"}}})),
         {9, -1, -1},
         {16, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Scene for each case, so extents never carry over from one case to the next.
        Scene scene({c.entity});
        ExpectBox(scene.Drawn(), c.min, c.max);
    }
}

TEST(SceneExtent, EntitiesThatWriteNothingAddNothing) {
    // Three entities whose coordinates lie far from the face: a polyline with fewer vertices than
    // its count of 3, a plane without a transform, and a line without thickness. The expected box
    // is the face's alone, so none of them added a point.
    const Pairs shortPolyline = {{0, "LWPOLYLINE"}, {8, "0"},    {90, "3"},  {10, "100"},
                                 {20, "100"},       {10, "200"}, {20, "200"}};
    const Pairs plane =
        Solid(Object("plane", {{1010, "0"}, {1020, "0"}, {1030, "1"}, {1040, "0"}}, {}));
    const Pairs thinLine = {{0, "LINE"}, {8, "0"}, {10, "50"}, {20, "50"}, {11, "60"}, {21, "60"}};
    Scene scene(Concat({shortPolyline, plane, thinLine, Face("1", 0, 1)}));
    ExpectBox(scene.Drawn(), {0, 0, 0}, {1, 1, 1});
}

TEST(SceneExtent, BlocksCountWhereInsertsPlaceThem) {
    // A block inside a block, and a block nothing places.
    const Pairs blocks = Concat({Block("INNER", Face("1", 0, 1)),
                                 Block("OUTER", Concat({Insert("INNER"), Face("2", 3, 4)})),
                                 Block("UNUSED", Face("3", -100, -90))});
    // OUTER places INNER (x 0..1) and its own face (x 3..4), so the box spans 0..4. UNUSED at x
    // -100 is never inserted and adds nothing.
    Scene nested({Insert("OUTER")}, blocks);
    ExpectBox(nested.Drawn(), {0, 0, 0}, {4, 1, 1});
    // With the same blocks but no insert, only the top-level face at x 10..11 counts.
    Scene none(Face("4", 10, 11), blocks);
    ExpectBox(none.Drawn(), {10, 0, 0}, {11, 1, 1});
}

TEST(SceneExtent, LightsAreFoundWhereverTheSceneGetsThem) {
    const Pairs lamp = Block("LAMP", Light());
    // A light counts whether it is drawn directly, through one insert or through an insert nested
    // in another block. The block alone, never inserted, does not light the scene.
    EXPECT_TRUE(Scene(Light()).Lit());
    EXPECT_TRUE(Scene(Insert("LAMP"), lamp).Lit());
    EXPECT_TRUE(Scene(Insert("ROOM"), Concat({lamp, Block("ROOM", Insert("LAMP"))})).Lit());
    EXPECT_FALSE(Scene(Face("1", 0, 1), lamp).Lit());
    // The light is no part of the extent: it need not be in the picture.
    ExpectBox(Scene(Concat({Light(), Face("1", 0, 1)})).Drawn(), {0, 0, 0}, {1, 1, 1});
}

}  // namespace
}  // namespace vantorel
