/*
 * Runs the convert subcommand without a window. It checks that the scene path names a file in an
 * existing folder, reads the drawing with a percent on the terminal, and hands the drawing to the
 * shared conversion. The camera question is answered by a dialog that holds the flags' fixed
 * choice. It then prints the outcome and writes a report when asked. ReadForConversion and
 * SaveReport are also used by the render command, so both print the same read status and report
 * lines. Standard output gets status texts and tallies; standard error gets progress, warnings and
 * failures.
 */
#include "cli/ConvertCommand.h"

#include <filesystem>
#include <ostream>

#include "cli/InfoCommand.h"
#include "cli/TerminalProgress.h"
#include "files/ShellPaths.h"

namespace vantorel {

std::optional<CameraChoice> FixedCameraDialog::ChooseCamera(const CameraLists& Lists,
                                                            std::string& Error) {
    // The message names the flag and the list's size, singular for a list of one: --camera 3 on a
    // list of 2 gives "--camera 3 is beyond the list, which has 2 entries".
    auto beyond = [&](const char* flag, std::size_t at, std::size_t size) {
        Error = std::string(flag) + " " + std::to_string(at) + " is beyond the list, which has " +
                std::to_string(size) + (size == 1 ? " entry" : " entries");
    };
    // Positions are zero-based, so a position equal to the size is already out. Cameras are
    // checked before targets, so only the first bad flag is reported.
    if (choice_.camera >= Lists.cameras.size()) {
        beyond("--camera", choice_.camera, Lists.cameras.size());
        return std::nullopt;
    }
    if (choice_.target >= Lists.targets.size()) {
        beyond("--target", choice_.target, Lists.targets.size());
        return std::nullopt;
    }
    // Only the two positions are checked; the rest of the choice is returned as the flags gave it.
    return choice_;
}

bool ReadForConversion(const std::string& Path, DxfDocument& Document, std::ostream& out,
                       std::ostream& err, TerminalProgress& Bar, std::int16_t* Code) {
    // The callback holds the bar by reference and is removed right after the read, so the document
    // keeps no callback bound to this bar.
    Document.MadeProgress = [&Bar](std::int16_t percent) { Bar.Show("Reading", percent); };
    const std::int16_t code = Document.ReadFile(Path);
    // Code may be null when the caller has no report to fill in.
    if (Code) *Code = code;
    Document.MadeProgress = nullptr;
    // The bar is cleared before the status line, so the line does not land after a half-drawn
    // percent.
    Bar.Clear();
    out << ReadStatusText(Document.EntityCount(), code) << "\n";
    // Only these two codes leave nothing to convert. Any other code is a partial read, which goes
    // on to conversion with a warning.
    if (code == kReadCannotOpen || code == kReadNotDxf) {
        err << "vantorel: " << Path << ": " << ReadCodeMeaning(code) << " (return code " << code
            << "): " << Document.ReadMessage() << "\nvantorel: nothing was written\n";
        return false;
    }
    if (code != kReadOk)
        err << "vantorel: warning: " << Path << ": " << Document.ReadMessage()
            << "; converting what was read\n";
    return true;
}

bool SaveReport(const std::string& Path, const ReportSubject& Subject,
                const ConversionOptions& Options, const ConversionResult& Result, std::ostream& out,
                std::ostream& err) {
    // No report was asked for, which counts as success and does not change the exit status.
    if (Path.empty()) return true;
    std::string error;
    if (!WriteReport(Path, Subject, Options, Result, error)) {
        err << "vantorel: Report: " << error << "\n";
        return false;
    }
    out << "Report saved in " << Path << "\n";
    return true;
}

int RunConvertCommand(const ConvertArguments& Arguments, std::ostream& out, std::ostream& err,
                      bool progress) {
    namespace fs = std::filesystem;
    const fs::path scene = fs::u8path(Arguments.scene);
    std::error_code error;
    // A bare name such as "out.pov" has no parent, so the current folder is checked instead.
    const fs::path folder = scene.has_parent_path() ? scene.parent_path() : fs::path(".");
    // A path ending in a separator, such as "scenes/", has an empty file name. The error_code
    // overload turns a failed check into "does not exist" instead of an exception.
    if (scene.filename().empty() || !fs::is_directory(folder, error)) {
        err << "vantorel: " << Arguments.scene
            << (scene.filename().empty() ? ": give the scene's file name, not only its folder\n"
                                         : ": the folder does not exist\n");
        return 1;
    }

    TerminalProgress bar(err, progress);
    DxfDocument document;
    std::int16_t readCode = 0;
    // Failures have already been printed by the reader.
    if (!ReadForConversion(Arguments.drawing, document, out, err, bar, &readCode)) return 1;

    ConversionRequest request;
    request.folder = PathText(folder);
    request.fileName = PathText(scene.filename());
    request.options = Arguments.options;
    request.povrayIni = Arguments.povrayIni;
    request.drawing = Arguments.drawing;
    // Per-entity records are kept only when a report will use them.
    request.keepRecords = !Arguments.report.empty();
    FixedCameraDialog dialog(Arguments.camera);
    ProgramState state;
    const ConversionResult result = RunConversion(
        document, request, state, dialog, [&bar](int percent) { bar.Show("Converting", percent); });
    bar.Clear();

    for (const std::string& status : result.statusTexts) out << status << "\n";
    if (result.warnings.SkippedEntities() > 0)
        out << result.warnings.SkippedEntities() << " entities skipped\n";
    for (const std::string& note : result.notes) out << note << "\n";
    if (const std::string dark = DarkSceneText(result, "--frame"); !dark.empty())
        out << dark << "\n";
    out << result.tally.ConvertedLine() << "\n" << result.tally.LeftOutLine() << "\n";
    for (const std::string& line : result.warnings.Lines()) err << "vantorel: " << line << "\n";
    for (const std::string& failure : result.failures) err << "vantorel: " << failure << "\n";
    // The report names the scene with .pov whatever extension was given, so "out/a.txt" becomes
    // "out/a.pov". The picture field is empty because convert makes none.
    const ReportSubject subject{"convert",
                                Arguments.drawing,
                                document.EntityCount(),
                                readCode,
                                PathText(fs::path(scene).replace_extension(".pov")),
                                ""};
    const bool reported =
        SaveReport(Arguments.report, subject, Arguments.options, result, out, err);
    // A report that cannot be written makes the exit status 1 even after a successful conversion.
    return result.Succeeded() && reported ? 0 : 1;
}

}  // namespace vantorel
