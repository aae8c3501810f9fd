// How the reader keeps pairs: value offsets stored as short distances with
// the far ones kept aside, and code lines looked up by their spelling.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "reader/DxfDocument.h"
#include "reader/FindGroup.h"
#include "reader/ReadRoutes.h"
#include "reader/ValueText.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::AsciiDxf;
using test::Drawing;
using test::DumpEntities;
using test::Pairs;
using test::Route;

// POINT entities of many pairs, some of whose values are long enough that the
// next values lie more than 64 KB past the first value of their run of pairs:
// a long value first in a run, in its middle, several in a row.
Pairs LongValueEntities() {
    Pairs entities;
    int pair = 0;
    for (int entity = 0; entity < 12; ++entity) {
        entities.push_back({0, "POINT"});
        for (int i = 0; i < 30; ++i, ++pair) {
            std::string value = "v";
            value += std::to_string(pair);
            if (pair % 64 == 0 || pair % 97 == 5 || (pair >= 200 && pair < 204))
                value += std::string(70000 + pair, static_cast<char>('a' + pair % 26));
            entities.push_back({1 + i % 9, value});
        }
    }
    return entities;
}

std::vector<std::string> ExpectedDump(const Pairs& entities) {
    std::vector<std::string> lines;
    for (const auto& [code, value] : entities) {
        if (code == 0) {
            if (!lines.empty()) lines.back() += " | ";
            lines.emplace_back();
        }
        lines.back() += std::to_string(code) + "=" + value + ";";
    }
    lines.back() += " | ";
    return lines;
}

TEST(PairStorage, ValuesFarFromTheirRunReadWhole) {
    const Pairs entities = LongValueEntities();
    const std::vector<std::string> expected = ExpectedDump(entities);
    const test::TempFolder folder;
    for (Route route : test::kRoutes) {
        SCOPED_TRACE(test::RouteName(route));
        DxfDocument document;
        ASSERT_EQ(test::ReadThrough(route, document, AsciiDxf(Drawing(entities)), folder), kReadOk)
            << document.ReadMessage();
        EXPECT_EQ(DumpEntities(document.FirstEntity()), expected);
        // A search lands on the same values as a walk does.
        std::int32_t position = -1;
        const DxfEntity eighth = [&] {
            DxfEntity entity = document.FirstEntity();
            for (int i = 0; i < 7; ++i) entity = entity.NextEntity();
            return entity;
        }();
        EXPECT_EQ(FindGroup(eighth.FirstGroup(), 6, 0, position), entities[7 * 31 + 6].second);
        EXPECT_EQ(position, 6);
    }
    DxfDocument binary;
    test::BinaryPairs typed = {{0, std::string("SECTION")}, {2, std::string("ENTITIES")}};
    for (const auto& [code, value] : entities) typed.push_back({code, value});
    typed.insert(typed.end(), {{0, std::string("ENDSEC")}, {0, std::string("EOF")}});
    ASSERT_EQ(binary.ReadBytes(test::BinaryDxf(typed)), kReadOk) << binary.ReadMessage();
    EXPECT_EQ(DumpEntities(binary.FirstEntity()), expected);
}

// A drawing cut short inside an entity with far values keeps the entities
// before it whole.
TEST(PairStorage, CutShortAfterFarValuesKeepsWholeEntities) {
    const Pairs entities = LongValueEntities();
    std::string text = AsciiDxf(Drawing(entities));
    // The cut falls inside the seventh POINT, after four long values in a row.
    const std::size_t longValue = text.find("\nv203");
    ASSERT_NE(longValue, std::string::npos);
    text.resize(text.find('\n', longValue + 1) + 1);
    std::vector<std::string> expected = ExpectedDump(entities);
    expected.resize(6);
    const test::TempFolder folder;
    for (Route route : test::kRoutes) {
        SCOPED_TRACE(test::RouteName(route));
        DxfDocument document;
        EXPECT_EQ(test::ReadThrough(route, document, text, folder), kReadCutShort);
        EXPECT_EQ(DumpEntities(document.FirstEntity()), expected);
    }
}

// Hundreds of spellings of group codes, each met several times and many
// sharing a place among the remembered spellings, each still reads as its
// own code.
TEST(PairStorage, ManySpellingsOfCodesReadAsTheirCodes) {
    Pairs canonical;
    std::string entities;
    for (int round = 0; round < 3; ++round) {
        for (int code = 1; code < 100; ++code) {
            if (code == 0 || code == 999) continue;
            const std::string digits = std::to_string(code);
            auto spelled = [&digits](std::string_view before, std::string_view after) {
                std::string line(before);
                line += digits;
                line += after;
                return line;
            };
            const std::vector<std::string> spellings = {
                spelled("", ""),   spelled(" ", ""),  spelled("  ", ""),  spelled("   ", ""),
                spelled("0", ""),  spelled("", " "),  spelled("\t", " "), spelled("00", "\r"),
                spelled("", "\r"), spelled(" ", "\r")};
            canonical.push_back({0, "POINT"});
            entities += "  0\nPOINT\n";
            for (std::size_t i = 0; i < spellings.size(); ++i) {
                const std::string value = std::to_string(code) + "/" + std::to_string(i);
                canonical.push_back({code, value});
                entities += spellings[(i + round) % spellings.size()] + "\n" + value + "\n";
            }
        }
    }
    DxfDocument reference;
    ASSERT_EQ(reference.ReadBytes(AsciiDxf(Drawing(canonical))), kReadOk);
    const std::string head = AsciiDxf(Drawing({}));
    const std::size_t at = head.find("ENTITIES\n") + 9;
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(head.substr(0, at) + entities + head.substr(at)), kReadOk)
        << document.ReadMessage();
    EXPECT_EQ(DumpEntities(document.FirstEntity()), DumpEntities(reference.FirstEntity()));
    EXPECT_EQ(document.EntityCount(), 3 * 99);
}

// Whole numbers read where they stand agree with the same values read as
// texts, with lines ending in LF or CR LF, from a binary drawing, and at the
// very end of a drawing cut short; the usual ones take the quick way.
TEST(PairStorage, PlainWholeValuesReadWhereTheyStand) {
    const std::vector<std::string> values = {"5",   "-12", "1234567", "0000007", "12345678",
                                             "007", "3.0", " 4",      "4 ",      "-",
                                             "",    "x1",  "1x",      "-0",      "999999999"};
    Pairs entities;
    for (const std::string& value : values) {
        entities.push_back({0, "POINT"});
        entities.push_back({70, value});
    }
    auto expectAgreement = [&values](const DxfDocument& document, bool quickExpected) {
        std::size_t k = 0;
        for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity(), ++k) {
            const DxfGroup pair = e.FirstGroup().NextGroup();
            ASSERT_TRUE(pair);
            SCOPED_TRACE(pair.Value());
            std::int32_t quick = -777, slow = 0;
            const bool plain = PlainWholeValue(pair.Value(), slow);
            if (pair.PlainWhole(quick)) {
                EXPECT_TRUE(plain);
                EXPECT_EQ(quick, slow);
            } else {
                EXPECT_EQ(quick, -777);  // untouched
            }
            const std::string& value = values[k % values.size()];
            const bool usual = !value.empty() && value.size() <= 7 + (value[0] == '-') &&
                               value.find_first_not_of("-0123456789") == std::string::npos &&
                               value != "-";
            if (quickExpected && usual) {
                EXPECT_TRUE(pair.PlainWhole(quick)) << value;
            }
        }
    };
    const std::string lf = AsciiDxf(Drawing(entities));
    std::string crlf;
    for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const test::TempFolder folder;
    for (const std::string* text : {&lf, static_cast<const std::string*>(&crlf)})
        for (Route route : test::kRoutes) {
            SCOPED_TRACE(test::RouteName(route));
            DxfDocument document;
            ASSERT_EQ(test::ReadThrough(route, document, *text, folder), kReadOk);
            expectAgreement(document, true);
        }
    test::BinaryPairs typed = {{0, std::string("SECTION")}, {2, std::string("ENTITIES")}};
    for (int k = 0; k < 40; ++k) {
        typed.push_back({0, std::string("POINT")});
        typed.push_back({70, static_cast<std::int16_t>(k * 997 - 20000)});
    }
    typed.insert(typed.end(), {{0, std::string("ENDSEC")}, {0, std::string("EOF")}});
    DxfDocument binary;
    ASSERT_EQ(binary.ReadBytes(test::BinaryDxf(typed)), kReadOk) << binary.ReadMessage();
    std::int16_t expected = -20000;
    for (DxfEntity e = binary.FirstEntity(); e; e = e.NextEntity(), expected += 997) {
        std::int32_t quick = 0;
        const DxfGroup pair = e.FirstGroup().NextGroup();
        if (pair.PlainWhole(quick)) {
            EXPECT_EQ(quick, expected);
        }
        EXPECT_EQ(IntegerValue32(pair.Value()), expected);
    }
    // Cut short right after a value: the last bytes of the text.
    for (const char* last : {"5", "-12", "1234567"}) {
        std::string cut = lf.substr(0, lf.find("ENTITIES\n") + 9) + "  0\nPOINT\n 70\n" + last;
        DxfDocument document;
        EXPECT_EQ(document.ReadBytes(cut), kReadCutShort);
        for (DxfEntity e = document.FirstEntity(); e; e = e.NextEntity()) {
            std::int32_t quick = -777;
            const DxfGroup pair = e.FirstGroup().NextGroup();
            if (pair && pair.PlainWhole(quick)) {
                EXPECT_EQ(quick, *IntegerValue32(pair.Value()));
            }
        }
    }
}

}  // namespace
}  // namespace vantorel
