#pragma once
// `vantorel convert DRAWING SCENE`: the window's convert command without a
// window. The camera is answered from the command line's flags.

#include <iosfwd>
#include <string>

#include "cli/TerminalProgress.h"
#include "convert/Convert.h"
#include "convert/Report.h"

namespace vantorel {

struct ConvertArguments {
    std::string drawing;
    std::string scene;  // folder and file name, as the save dialog would give them
    ConversionOptions options;
    std::string povrayIni;
    CameraChoice camera;  // positions, type and texts; the entry texts are ignored
    std::string report;   // where to write the conversion's report; empty: none
};

// Answers the scene writer with fixed choices; a position beyond a list is
// an error, not a guess.
class FixedCameraDialog : public CameraDialog {
public:
    explicit FixedCameraDialog(CameraChoice Choice) : choice_(std::move(Choice)) {}
    std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists, std::string& Error) override;
    CameraChoice Settings() const override { return choice_; }

private:
    CameraChoice choice_;
};

// Reads the drawing at `Path` into `Document` and prints the read's status
// line to `out`; false, with the reason on `err`, when there is nothing to
// convert. A damaged drawing is converted as far as it was read, with a
// warning.
bool ReadForConversion(const std::string& Path, DxfDocument& Document, std::ostream& out,
                       std::ostream& err, TerminalProgress& Bar, std::int16_t* Code = nullptr);

// Writes the report of a conversion to `Path` when it is not empty and
// says where on `out`; false, with the reason on `err`, when it cannot.
bool SaveReport(const std::string& Path, const ReportSubject& Subject,
                const ConversionOptions& Options, const ConversionResult& Result, std::ostream& out,
                std::ostream& err);

// Reads the drawing and converts it; prints the status texts to `out` and
// warnings and failures to `err`; shows progress on `err` when `progress`.
// Returns 0 when every step succeeded, 1 otherwise.
int RunConvertCommand(const ConvertArguments& Arguments, std::ostream& out, std::ostream& err,
                      bool progress);

}  // namespace vantorel
