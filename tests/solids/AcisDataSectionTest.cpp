// From R2013 on a solid's ACIS data lies in the ACDSDATA section, linked to
// the solid by its handle; the reader keeps the section and gives the bytes
// of one entity, from ASCII and binary drawings alike.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "reader/DxfDocument.h"
#include "solids/AcisDecode.h"
#include "solids/AcisSamples.h"
#include "support/DrawingText.h"

namespace vantorel::solids {
namespace {

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

// A drawing of two solids whose data lies in ACDSDATA, with a thumbnail
// record naming the first solid too, and a record for the second whose
// chunks are no hexadecimal. Values are given as text; `binary` writes them
// in the types binary DXF gives their codes.
std::string Drawing(std::string_view sab, bool binary) {
    const test::Pairs entities = {{0, "3DSOLID"}, {5, "2A"}, {8, "0"}, {100, "AcDbModelerGeometry"},
                                  {290, "0"}, {0, "3DSOLID"}, {5, "2B"}, {8, "0"}};
    test::Pairs pairs = test::Drawing(entities);
    pairs.pop_back();  // EOF
    test::Pairs data = {{0, "SECTION"},    {2, "ACDSDATA"},  {70, "2"},        {71, "6"},
                        {0, "ACDSSCHEMA"}, {90, "0"},        {1, "AcDb3DSolid_ASM_Data"},
                        {0, "ACDSRECORD"}, {90, "1"},        {2, "AcDbDs::ID"}, {280, "10"},
                        {320, "2A"},       {2, "Thumbnail_Data"}, {280, "15"}, {94, "2"},
                        {310, "FFFF"},     {0, "ACDSRECORD"}, {90, "0"},        {2, "AcDbDs::ID"},
                        {280, "10"},       {320, "2A"},      {2, "ASM_Data"},  {280, "15"},
                        {94, std::to_string(sab.size())}};
    // Chunks of at most 127 bytes, as the writers cut them.
    for (std::size_t at = 0; at < sab.size(); at += 127) data.push_back({310, Hex(sab.substr(at, 127))});
    data.insert(data.end(), {{0, "ACDSRECORD"}, {90, "0"}, {2, "AcDbDs::ID"}, {280, "10"},
                             {320, "2B"}, {2, "ASM_Data"}, {280, "15"}, {94, "2"}, {310, "XYZW"},
                             {0, "ENDSEC"}, {0, "EOF"}});
    pairs.insert(pairs.end(), data.begin(), data.end());
    if (!binary) return test::AsciiDxf(pairs);
    test::BinaryPairs typed;
    for (const auto& [code, value] : pairs) {
        if (code == 310 && value != "XYZW") {
            std::string bytes;
            for (std::size_t k = 0; k + 1 < value.size(); k += 2)
                bytes += static_cast<char>(std::stoi(value.substr(k, 2), nullptr, 16));
            typed.push_back({code, test::Chunk{bytes}});
        } else if (code == 310) {
            typed.push_back({code, test::Chunk{"\x01"}});  // hex "01": one byte, no body
        } else if (code >= 10 && code <= 59) {
            typed.push_back({code, std::stod(value)});
        } else if ((code >= 60 && code <= 79) || (code >= 270 && code <= 289)) {
            typed.push_back({code, static_cast<std::int16_t>(std::stoi(value))});
        } else if (code >= 90 && code <= 99) {
            typed.push_back({code, static_cast<std::int32_t>(std::stoi(value))});
        } else if (code >= 290 && code <= 299) {
            typed.push_back({code, value != "0"});
        } else {
            typed.push_back({code, value});
        }
    }
    return test::BinaryDxf(typed);
}

TEST(AcisDataSection, GivesAnEntitysBytesByItsHandle) {
    const std::string sab = test::SabBytes(test::kTriangleRecords);
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "ASCII");
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(Drawing(sab, binary)), kReadOk) << document.ReadMessage();
        EXPECT_EQ(document.EntityCount(), 2);
        EXPECT_EQ(document.AcisData("2A"), sab);
        EXPECT_EQ(document.AcisData("2C"), "");
        const DxfEntity first = document.FirstEntity();
        const AcisBodies decoded = DecodeEntityAcis(document, first.FirstGroup());
        ASSERT_TRUE(decoded) << decoded.failure;
        EXPECT_EQ(decoded.version, 21800);
        EXPECT_EQ(decoded.bodies[0].faces.size(), 1u);
        // The second solid's record is damaged: it has no body.
        const AcisBodies damaged = DecodeEntityAcis(document, first.NextEntity().FirstGroup());
        EXPECT_FALSE(damaged);
        EXPECT_TRUE(damaged.bodies.empty());
    }
}

}  // namespace
}  // namespace vantorel::solids
