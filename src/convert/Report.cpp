/*
 * Turns a finished conversion into one JSON report. Head gathers everything except the entities
 * into an ordered object, so keys appear in the order they are inserted. AppendReport prints that
 * object with two-space indents and reopens it before its closing brace. It then adds the entity
 * records one compact line each. ReportText keeps the whole text in a string. WriteReport streams
 * it through an OutputFile, which writes the text out in pieces as it grows.
 */
#include "convert/Report.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "files/OutputFile.h"

namespace vantorel {
namespace {

using Json = nlohmann::ordered_json;

// Texts from the drawing need not be UTF-8 (layer names in an old code
// page): bytes that are not become U+FFFD rather than a failed report.
std::string Dump(const Json& value, int indent = -1) {
    return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

Json OptionsJson(const ConversionOptions& o) {
    return Json{{"makeTextures", o.chkTextures},
                {"makeBlocks", o.chkBlocks},
                {"layersAsTextures", o.chkLayers},
                {"noPovFile", o.chkNoPOV},
                {"customHeader", o.chkHeader},
                {"megaPov", o.chkMegaPOV},
                {"placeInserts", o.chkPlaceInserts},
                {"allGeometry", o.chkAllGeometry},
                {"frame", o.chkFrame}};
}

Json WarningsJson(const ConversionWarnings& warnings) {
    Json groups = Json::array();
    for (const WarningGroup& group : warnings.Groups())
        groups.push_back(Json{{"reason", group.reason},
                              {"count", group.count},
                              {"entities", group.skippedEntities},
                              {"examples", group.examples}});
    return groups;
}

Json TotalsJson(const EntityTally& tally) {
    Json types = Json::array();
    for (const EntityTally::TypeCounts& counts : tally.Types())
        types.push_back(Json{
            {"type", counts.type}, {"converted", counts.converted}, {"leftOut", counts.leftOut}});
    return Json{{"converted", tally.Converted()},
                {"leftOut", tally.LeftOut()},
                {"convertedLine", tally.ConvertedLine()},
                {"leftOutLine", tally.LeftOutLine()},
                {"types", std::move(types)}};
}

Json RecordJson(const EntityRecords& records, const EntityRecord& record) {
    Json entry{{"handle", record.handle},
               {"type", records.Text(record.type)},
               {"layer", records.Text(record.layer)},
               {"block", nullptr},
               {"converted", record.converted}};
    // The "block" key is set to null first so it keeps its place in the key order; entities in
    // model space leave it null.
    if (record.block != EntityRecord::kModelSpace) entry["block"] = records.Text(record.block);
    // The same `what` text is named "as" for a converted entity and "reason" for one left out.
    entry[record.converted ? "as" : "reason"] = records.Text(record.what);
    return entry;
}

// All but the entities, which are many: they are written one a line.
Json Head(const ReportSubject& subject, const ConversionOptions& options,
          const ConversionResult& result) {
    Json drawing{{"path", subject.drawing},
                 {"entitiesRead", subject.entitiesRead},
                 {"readCode", subject.readCode}};
    Json head{{"format", "vantorel conversion report"},
              {"formatVersion", 1},
              {"program", std::string("vantorel ") + VANTOREL_VERSION},
              {"command", subject.command},
              {"drawing", std::move(drawing)},
              {"scene", subject.scene}};
    if (!subject.image.empty()) head["image"] = subject.image;
    head["options"] = OptionsJson(options);
    head["succeeded"] = result.Succeeded();
    head["statusTexts"] = result.statusTexts;
    head["failures"] = result.failures;
    head["notes"] = result.notes;
    head["warnings"] = WarningsJson(result.warnings);
    head["totals"] = TotalsJson(result.tally);
    return head;
}

void AppendReport(std::string& out, const ReportSubject& subject, const ConversionOptions& options,
                  const ConversionResult& result, OutputFile* file) {
    std::string head = Dump(Head(subject, options, result), 2);
    // The indented dump ends in "\n}", so cutting at the last brace leaves "...}\n". The loop
    // below strips that newline, and ",\n  \"entities\": [" then continues the top-level object.
    head.resize(head.rfind('}'));  // the entities go before the closing brace
    while (!head.empty() && head.back() == '\n') head.pop_back();
    out += head;
    out += ",\n  \"entities\": [";
    // The first record gets no comma before it; every later one does.
    const char* separator = "\n    ";
    for (const EntityRecord& record : result.records.All()) {
        out += separator;
        out += Dump(RecordJson(result.records, record));
        separator = ",\n    ";
        // Spill writes only once the buffer passes the spill size. With no file (ReportText), the
        // whole report stays in `out`.
        if (file) file->Spill();
    }
    // An empty list closes as "[]" on the same line; otherwise "]" goes on its own line, matching
    // the two-space indent.
    out += result.records.All().empty() ? "]\n}\n" : "\n  ]\n}\n";
}

}  // namespace

std::string ReportText(const ReportSubject& Subject, const ConversionOptions& Options,
                       const ConversionResult& Result) {
    std::string text;
    AppendReport(text, Subject, Options, Result, nullptr);
    return text;
}

bool WriteReport(const std::string& Path, const ReportSubject& Subject,
                 const ConversionOptions& Options, const ConversionResult& Result,
                 std::string& Error) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    // Called with an error_code, equivalent returns false when either path does not exist, so a
    // report file that is not there yet passes this check.
    if (!Subject.drawing.empty() &&
        fs::equivalent(fs::u8path(Path), fs::u8path(Subject.drawing), ignored)) {
        Error = "not written: " + Path + " is the drawing being converted";
        return false;
    }
    OutputFile file(Path);
    AppendReport(file.Text(), Subject, Options, Result, &file);
    // No backup is made, so a previous report at this path is replaced without a ".bak".
    if (file.Commit(false)) return true;
    Error = file.Error();
    return false;
}

}  // namespace vantorel
