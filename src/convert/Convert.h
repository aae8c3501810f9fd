#pragma once
// The convert command, shared by the window and the command line: custom
// header, textures, blocks, objects and scene, in that order, each guarded
// by its option. Both front ends only present the result.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "translate/context/CameraStore.h"
#include "translate/context/EntityRecords.h"
#include "translate/context/EntityTally.h"
#include "translate/names/Warnings.h"
#include "writers/ConversionOptions.h"

namespace vantorel {

struct ConversionRequest {
    std::string folder;    // the scene's folder, as the save dialog gives it
    std::string fileName;  // the scene's file name (house.pov)
    ConversionOptions options;
    // The POV-Ray settings file to read library folders from; empty: look in
    // POV-Ray's own places.
    std::string povrayIni;
    // The drawing being converted, which no file of the conversion may
    // replace; empty when it has no file.
    std::string drawing = {};
    // Record what became of each entity, for a report (ConversionResult's
    // records); off, nothing is kept per entity.
    bool keepRecords = false;
};

struct ConversionResult {
    std::vector<std::string> statusTexts;  // "Textures saved (return code 1)", ... in order
    std::vector<std::string>
        failures;  // "Objects: cannot write /s/house.inc: No space left on device"
    std::vector<std::string> notes;  // things done on the user's behalf
    ConversionWarnings warnings;
    // The scene written has no camera or no light source, and the frame
    // option was off: POV-Ray would look from the origin into the dark.
    bool sceneWithoutCamera = false;
    bool sceneWithoutLight = false;
    EntityTally tally;      // what was converted and left out, by type
    EntityRecords records;  // each entity, when the request asked for them
    bool Succeeded() const { return failures.empty(); }
};

// One line saying that the scene will render black and that `FrameOption`
// (how the front end names the frame option) adds what it lacks; empty when
// the scene has a camera and a light.
std::string DarkSceneText(const ConversionResult& Result, std::string_view FrameOption);

// The status line after a read: "152 entities read (return code 0)".
std::string ReadStatusText(std::int32_t EntityCount, std::int16_t ReturnCode);

// Runs the whole conversion of `Document` into the files of `Request`.
// Markers of this conversion replace those in `State`; the custom header
// text grows when the header option is ticked. `Progress` (0 to 100) may be
// empty.
ConversionResult RunConversion(const DxfDocument& Document, const ConversionRequest& Request,
                               ProgramState& State, CameraDialog& Dialog,
                               const std::function<void(int)>& Progress = {});

}  // namespace vantorel
