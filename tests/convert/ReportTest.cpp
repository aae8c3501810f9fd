// The report of a conversion: one record for each entity, saying what it
// became or why it was left out in the words of the warnings, totals that
// are the tally's, and texts from the drawing that are not UTF-8 kept
// readable.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "convert/Report.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;

// Answers any camera request by declining: it fills Error and returns no choice, so a conversion
// that asks for a camera gets no answer from this dialog.
class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string& Error) override {
        Error = "no dialog in this test";
        return std::nullopt;
    }
};

// A 3DFACE with the given handle (group 5) and layer (group 8) whose four corners, groups 10–13
// with 20–23 and 30–33, are (0,0,0), (1,0,0), (1,1,0) and (0,1,0): a unit square in the z = 0
// plane.
Pairs Face(const char* handle, const char* layer) {
    return {{0, "3DFACE"}, {5, handle}, {8, layer}, {10, "0"}, {20, "0"},
            {30, "0"},     {11, "1"},   {21, "0"},  {31, "0"}, {12, "1"},
            {22, "1"},     {32, "0"},   {13, "0"},  {23, "1"}, {33, "0"}};
}

// Converted and left-out entities of every kind the records tell apart, a
// block placed once, and a layer name that is not UTF-8.
std::string ReportDrawing() {
    // The face F1 comes first, so the drawing holds F1, T1, L1, P1, C1, I1, P2 and then F2.
    Pairs entities = Face("F1", "WALLS");
    // T1 is a TEXT, L1 a LINE with no thickness, P1 an LWPOLYLINE of two vertices (90 = 2), C1 a
    // POINT carrying VANTOREL extended data "tpoint", I1 an INSERT of DOOR, and P2 an LWPOLYLINE
    // of three vertices; the rows below say what each becomes.
    const Pairs more = {
        {0, "TEXT"},       {5, "T1"},    {8, "WALLS"},       {10, "0"},         {20, "0"},
        {1, "hello"},      {0, "LINE"},  {5, "L1"},          {8, "WALLS"},      {10, "0"},
        {20, "0"},         {11, "1"},    {21, "1"},          {0, "LWPOLYLINE"}, {5, "P1"},
        {8, "WALLS"},      {90, "2"},    {10, "0"},          {20, "0"},         {10, "1"},
        {20, "0"},         {0, "POINT"}, {5, "C1"},          {8, "0"},          {10, "1"},
        {20, "2"},         {30, "3"},    {1001, "VANTOREL"}, {1000, "tpoint"},  {0, "INSERT"},
        {5, "I1"},         {8, "WALLS"}, {2, "DOOR"},        {10, "0"},         {20, "0"},
        {0, "LWPOLYLINE"}, {5, "P2"},    {8, "WALLS"},       {90, "3"},         {10, "0"},
        {20, "0"},         {10, "1"},    {20, "0"},          {10, "1"},         {20, "1"}};
    entities.insert(entities.end(), more.begin(), more.end());
    // F2 is the same square on a layer whose name holds a byte that is not valid UTF-8.
    Pairs odd = Face("F2",
                     "K\xFC"
                     "che");  // Latin-1, as old drawings write it
    entities.insert(entities.end(), odd.begin(), odd.end());
    // Block DOOR, based at the origin, holds one face B1; ENDBLK closes it after the face.
    Pairs blocks = {{0, "BLOCK"}, {8, "0"},  {2, "DOOR"}, {70, "0"},
                    {10, "0"},    {20, "0"}, {30, "0"}};
    const Pairs inside = Face("B1", "0");
    blocks.insert(blocks.end(), inside.begin(), inside.end());
    blocks.insert(blocks.end(), {{0, "ENDBLK"}, {8, "0"}});
    return test::AsciiDxf(test::Drawing(entities, blocks));
}

// What one report record says of an entity: what holds its "as" field when converted and its
// "reason" otherwise, and block is the block it sits in, empty when the record's block is null.
struct Outcome {
    bool converted;
    std::string what;  // as what, or why not
    std::string block = "";
};

// The same drawing is converted once as the Parts convert and once with all 3D geometry; each
// handle must appear in exactly one record whose outcome and block match the row.
TEST(Report, EachEntityOnceWithWhatBecameOfIt) {
    // These long reasons are shared by several entities and rows and are compared word for word
    // with the report's text.
    const std::string outline =
        "polylines without a thickness (outlines in CAD, not surfaces; not drawn)";
    const std::string nothing =
        "nothing to draw (no thickness, mesh flag or marker that would make it a surface or a "
        "light)";
    // The rows differ in allGeometry only: with it, faces become "mesh2" instead of "polygon", and
    // both LWPOLYLINEs are left out as outlines, so P1's reason changes from its vertex count.
    struct Row {
        const char* options;
        bool allGeometry;
        std::map<std::string, Outcome> outcomes;
    } rows[] = {
        {"as the Parts convert",
         false,
         {{"F1", {true, "polygon"}},
          {"T1", {false, "type not converted"}},
          {"L1", {false, nothing}},
          {"P1", {false, "LWPOLYLINE of fewer than three vertices"}},
          {"C1", {true, "target point"}},
          {"I1", {true, "object"}},
          {"P2", {true, "polygon"}},
          {"F2", {true, "polygon"}},
          {"B1", {true, "polygon", "DOOR"}}}},
        // Faces join the mesh2 of their texture.
        {"with all 3D geometry",
         true,
         {{"F1", {true, "mesh2"}},
          {"T1", {false, "type not converted"}},
          {"L1", {false, nothing}},
          {"P1", {false, outline}},
          {"C1", {true, "target point"}},
          {"I1", {true, "object"}},
          {"P2", {false, outline}},
          {"F2", {true, "mesh2"}},
          {"B1", {true, "mesh2", "DOOR"}}}},
    };
    // Each row reads the drawing afresh into its own document and folder, so nothing written by
    // one row is seen by the other.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.options);
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(ReportDrawing()), 0);
        test::TempFolder folder;
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = "house.pov";
        request.povrayIni = folder.File("no-povray.ini");
        request.options.chkAllGeometry = row.allGeometry;
        // Records are kept so the report can list every entity.
        request.keepRecords = true;
        ProgramState state;
        NoDialog dialog;
        const ConversionResult result = RunConversion(document, request, state, dialog);
        ASSERT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.failures);

        const ReportSubject subject{
            "convert", "house.dxf", document.EntityCount(), 0, folder.File("house.pov"), ""};
        // ReportText gives JSON text; nlohmann::json::parse throws on malformed input, including
        // invalid UTF-8, so the layer of F2 must already be made valid here.
        const nlohmann::json report =
            nlohmann::json::parse(ReportText(subject, request.options, result));
        std::map<std::string, Outcome> seen;
        std::size_t converted = 0, leftOut = 0;
        for (const nlohmann::json& entity : report.at("entities")) {
            const auto handle = entity.at("handle").get<std::string>();
            const bool isConverted = entity.at("converted").get<bool>();
            Outcome outcome{isConverted,
                            entity.at(isConverted ? "as" : "reason").get<std::string>(),
                            entity.at("block").is_null() ? std::string()
                                                         : entity.at("block").get<std::string>()};
            // emplace returns false for a handle already seen, which catches an entity reported
            // twice, such as B1 listed once per insert and once for its block.
            EXPECT_TRUE(seen.emplace(handle, outcome).second) << handle << " twice";
            // Converted and left-out records are counted separately to compare with the tally
            // below.
            ++(isConverted ? converted : leftOut);
            if (handle == "F2") {
                EXPECT_EQ(entity.at("layer"),
                          "K\xEF\xBF\xBD"
                          "che");
            }
        }
        // With no duplicates allowed and every expected handle required, equal sizes mean the
        // records are exactly these nine entities.
        ASSERT_EQ(seen.size(), row.outcomes.size());
        for (const auto& [handle, expected] : row.outcomes) {
            SCOPED_TRACE(handle);
            ASSERT_TRUE(seen.count(handle));
            EXPECT_EQ(seen[handle].converted, expected.converted);
            EXPECT_EQ(seen[handle].what, expected.what);
            EXPECT_EQ(seen[handle].block, expected.block);
        }
        // The totals are the tally's, and the records add up to them.
        const nlohmann::json& totals = report.at("totals");
        // The totals must match the tally; ConvertedLine and LeftOutLine are only checked against
        // the report, not against counted records.
        EXPECT_EQ(totals.at("converted"), result.tally.Converted());
        EXPECT_EQ(totals.at("leftOut"), result.tally.LeftOut());
        EXPECT_EQ(totals.at("convertedLine"), result.tally.ConvertedLine());
        EXPECT_EQ(totals.at("leftOutLine"), result.tally.LeftOutLine());
        // The records counted above must add up to the tally's totals as well.
        EXPECT_EQ(converted, result.tally.Converted());
        EXPECT_EQ(leftOut, result.tally.LeftOut());
        EXPECT_EQ(report.at("statusTexts").size(), result.statusTexts.size());
        EXPECT_EQ(report.at("options").at("allGeometry"), row.allGeometry);
        // A left-out entity's reason is a warning's, with its handle.
        bool warned = false;
        // P1's reason differs between the rows, so in each row the warning group with that reason
        // must list P1 among its examples.
        for (const nlohmann::json& group : report.at("warnings"))
            if (group.at("reason") == seen["P1"].what)
                for (const nlohmann::json& example : group.at("examples"))
                    warned = warned || example == "P1";
        EXPECT_TRUE(warned);
    }
}

// Three writes: over the drawing itself, which must fail, name the cause and leave the drawing
// byte for byte as it was; into a folder that does not exist, which must fail naming the path; and
// into a new file, which must succeed.
TEST(Report, WrittenWholeOrNotAtAllAndNeverOverTheDrawing) {
    test::TempFolder folder;
    folder.Write("plan.dxf", ReportDrawing());
    DxfDocument document;
    ASSERT_EQ(document.ReadBytes(ReportDrawing()), 0);
    // An empty result, so the written report must hold an empty entities array.
    ConversionResult result;
    const ReportSubject subject{"convert", folder.File("plan.dxf"), document.EntityCount(),
                                0,         folder.File("plan.pov"), ""};
    std::string error;
    EXPECT_FALSE(WriteReport(folder.File("plan.dxf"), subject, {}, result, error));
    EXPECT_NE(error.find("is the drawing being converted"), std::string::npos) << error;
    EXPECT_EQ(folder.Read("plan.dxf"), ReportDrawing());
    error.clear();
    // The error is cleared first so the message checked is this call's own.
    EXPECT_FALSE(WriteReport(folder.File("gone/r.json"), subject, {}, result, error));
    EXPECT_NE(error.find("gone/r.json"), std::string::npos) << error;
    ASSERT_TRUE(WriteReport(folder.File("r.json"), subject, {}, result, error)) << error;
    const nlohmann::json report = nlohmann::json::parse(folder.Read("r.json"));
    EXPECT_EQ(report.at("entities"), nlohmann::json::array());
    EXPECT_EQ(report.at("drawing").at("path"), folder.File("plan.dxf"));
}

}  // namespace
}  // namespace vantorel
