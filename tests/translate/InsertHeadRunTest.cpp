// Inserts of one block come in runs, and the next insert of a run takes the
// head written for the one before. It must still tell the blocks apart, the
// block the insert sits in (no block may contain itself) and the indent:
// each insert gets the text and the verdict a fresh translation gives it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "support/DrawingText.h"
#include "translate/Translator.h"
#include "translate/names/NameTable.h"
#include "translate/names/SceneIdentifiers.h"
#include "translate/names/Warnings.h"

namespace vantorel {
namespace {

using test::Pairs;

Pairs Insert(const std::string& block) {
    return {{0, "INSERT"}, {5, "2A"}, {8, "WALLS"}, {2, block},
            {10, "1"},     {20, "2"}, {30, "3"},    {50, "90"}};
}

Pairs Block(const std::string& name, const Pairs& entities) {
    Pairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}};
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDBLK"}, {8, "0"}});
    return pairs;
}

Pairs Concat(std::vector<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct Step {
    int entity;         // which of the drawing's inserts
    std::ptrdiff_t in;  // the block it sits in, -1 for the drawing
    std::int16_t indent;
    bool written;
};

TEST(InsertHeadRun, EveryInsertAsAFreshTranslationWritesIt) {
    // A and B insert one another; C holds a face. Entities: B, B, C, B.
    const Pairs face = {{0, "3DFACE"}, {8, "0"},  {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"},
                        {21, "0"},     {31, "0"}, {12, "1"}, {22, "1"}, {32, "0"}};
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(
                  Concat({Insert("B"), Insert("B"), Insert("C"), Insert("B")}),
                  Concat({Block("A", Insert("B")), Block("B", Insert("A")), Block("C", face)})))),
              0);
    std::vector<DxfEntity> inserts;
    for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity()) inserts.push_back(e);
    ASSERT_EQ(inserts.size(), 4u);
    ConversionWarnings buildWarnings;
    const NameTable names = NameTable::Build(document, "scene", buildWarnings);

    const Step steps[] = {
        {0, -1, 2, true}, {1, 0, 2, false}, {1, -1, 2, true}, {2, -1, 2, true},
        {3, -1, 4, true}, {3, 2, 2, true},  {3, 1, 2, false}, {0, 2, 2, true},
    };
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed" : "not placed");
        SceneIdentifiers identifiers;
        ConversionWarnings warnings;
        TranslateContext run;
        run.Names = &names;
        run.Identifiers = &identifiers;
        run.Warnings = &warnings;
        run.PlaceInserts = placed;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << "insert " << step.entity << " in " << step.in
                                            << " indented " << step.indent);
            const DxfEntity& entity = inserts[static_cast<std::size_t>(step.entity)];
            const auto translate = [&](TranslateContext& context, std::string& text) {
                context.EnterBlock(step.in);
                std::int32_t last = 0;
                return AppendEntity(text, context, entity.FirstGroup(), entity.FirstExtDataGroup(),
                                    step.indent, last, 0, 0, entity);
            };
            std::string text, fresh;
            SceneIdentifiers freshIdentifiers;
            TranslateContext once;
            once.Names = &names;
            once.Identifiers = &freshIdentifiers;
            once.PlaceInserts = placed;
            EXPECT_EQ(translate(run, text), step.written);
            EXPECT_EQ(translate(once, fresh), step.written);
            EXPECT_EQ(text, fresh);
            if (step.written) {
                EXPECT_EQ(text.substr(0, static_cast<std::size_t>(step.indent) + 11),
                          std::string(static_cast<std::size_t>(step.indent), ' ') + "object {\r" +
                              (step.entity == 2 ? "C" : "B") + "\r");
            }
        }
        EXPECT_EQ(warnings.SkippedEntities(), 2u);
        // Both blocks were noted as named by an insert (and the layer by its
        // texture clause).
        EXPECT_EQ(identifiers.Problems(),
                  (std::vector<std::string>{
                      "object B is named (an INSERT of block B) but nothing declares it",
                      "texture WALLS is named (layer WALLS) but nothing declares it",
                      "object C is named (an INSERT of block C) but nothing declares it"}));
    }
}

}  // namespace
}  // namespace vantorel
