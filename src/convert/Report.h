#pragma once
// The report of one conversion as a JSON document (see
// docs/report-schema.json): the drawing, the options, the status texts, the
// totals the command line prints, the warnings, and one record for each
// entity the conversion handed to the translator, saying what it became
// or why it was left out. For a user converting drawings from elsewhere,
// who needs to know what made it into the scene without reading stderr.

#include <cstdint>
#include <string>

#include "convert/Convert.h"

namespace vantorel {

// What the conversion's result does not say: who ran it, on what, into what.
struct ReportSubject {
    std::string command;  // "convert", "render" or "window"
    std::string drawing;  // the drawing's path
    std::int32_t entitiesRead = 0;
    std::int16_t readCode = 0;
    std::string scene;  // the scene file's path, written or not
    std::string image;  // the picture a render writes; empty for a conversion
};

// The report's text. `Result` should come from a request that kept its
// records; without them the entity list is empty.
std::string ReportText(const ReportSubject& Subject, const ConversionOptions& Options,
                       const ConversionResult& Result);

// Writes the report to `Path` as every output file is written: whole or not
// at all. False, with the reason in `Error`, when it cannot be, or when
// `Path` is the drawing itself.
bool WriteReport(const std::string& Path, const ReportSubject& Subject,
                 const ConversionOptions& Options, const ConversionResult& Result,
                 std::string& Error);

}  // namespace vantorel
