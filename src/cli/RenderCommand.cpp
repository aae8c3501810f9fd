/*
 * Runs the render subcommand. It finds POV-Ray and checks where the picture will go before any
 * work. It then converts the drawing into a private or kept folder, runs POV-Ray on the scene
 * there, and copies the picture into place. For the whole run, a guard routes Ctrl-C and
 * termination requests to a flag. The flag is checked between conversion and render and is passed
 * to RunPovray, whose outcome tells a cancelled run. Scene files are named with a stem POV-Ray's
 * command line can take as it is. One terminal bar on standard error shows reading, converting and
 * rendering.
 */
#include "cli/RenderCommand.h"

#include <signal.h>

#include <atomic>
#include <filesystem>
#include <ostream>

#include "cli/ConvertCommand.h"
#include "cli/TerminalProgress.h"
#include "files/ShellPaths.h"
#include "render/Povray.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Set by Ctrl-C or a termination request while the command runs; POV-Ray
// runs in a process group of its own and would otherwise outlive us.
std::atomic<bool> gInterrupted{false};
// The handler only stores to this flag, and a signal handler may touch an atomic only when it is
// lock-free.
static_assert(std::atomic<bool>::is_always_lock_free);

// C linkage, as the handler sigaction calls.
extern "C" void OnInterrupt(int) { gInterrupted = true; }

class InterruptGuard {
public:
    // The flag is reset so an interrupt left from an earlier run in the same process does not
    // count. The previous actions are kept for the destructor.
    InterruptGuard() {
        gInterrupted = false;
        struct sigaction action {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    // The previous actions are restored on every return from RunRenderCommand, since the guard
    // lives until then.
    ~InterruptGuard() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

// The scene's name in the render folder: the drawing's when POV-Ray's
// command line takes it as it is.
std::string SceneStem(const fs::path& drawing) {
    const std::string stem = PathText(drawing.stem());
    // POV-Ray reads an argument starting with - or + as an option. So "-plan.dxf", like any stem
    // with a character outside letters, digits, _, - and ., such as "my plan.dxf", gives "scene".
    if (stem.empty() || stem.front() == '-' || stem.front() == '+') return "scene";
    for (char c : stem)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.'))
            return "scene";
    return stem;
}

void PrintWarnings(const ConversionResult& result, std::ostream& err) {
    for (const std::string& line : result.warnings.Lines()) err << "vantorel: " << line << "\n";
    for (const std::string& failure : result.failures) err << "vantorel: " << failure << "\n";
    // Unlike convert, the dark-scene advice goes to standard error here.
    if (const std::string dark = DarkSceneText(result, "--frame"); !dark.empty())
        err << "vantorel: " << dark << "\n";
}

// Copies the picture to where the user wants it; an existing file is
// replaced only with `force`.
bool PlaceImage(const fs::path& from, const fs::path& to, bool force, std::string& error) {
    std::error_code failed;
    // Without overwrite_existing, an existing target fails with file_exists instead of being
    // replaced.
    fs::copy_file(from, to, force ? fs::copy_options::overwrite_existing : fs::copy_options::none,
                  failed);
    if (!failed) return true;
    error = failed == std::errc::file_exists
                ? PathText(to) + " exists; add --force to replace it"
                : "cannot write " + PathText(to) + ": " + failed.message();
    return false;
}

}  // namespace

std::string DefaultImagePath(const std::string& Drawing) {
    // For example, "plans/house.dxf" gives "plans/house.png".
    return PathText(fs::u8path(Drawing).replace_extension(".png"));
}

int RunRenderCommand(const RenderArguments& Arguments, std::ostream& out, std::ostream& err,
                     bool progress) {
    const std::string povray = FindPovray();
    if (povray.empty()) {
        err << "vantorel: " << kInstallPovray << "\n";
        return 1;
    }
    const fs::path image =
        fs::u8path(Arguments.image.empty() ? DefaultImagePath(Arguments.drawing) : Arguments.image);
    std::error_code failed;
    const fs::path imageFolder = image.has_parent_path() ? image.parent_path() : fs::path(".");
    // The destination is checked before converting and rendering, so a bad path fails at once.
    if (!fs::is_directory(imageFolder, failed)) {
        err << "vantorel: " << PathText(image) << ": the folder does not exist\n";
        return 1;
    }
    // This is checked again when copying, for a file that appears while POV-Ray runs.
    if (fs::exists(image, failed) && !Arguments.force) {
        err << "vantorel: " << PathText(image) << " exists; add --force to replace it\n";
        return 1;
    }

    InterruptGuard interrupts;
    // Its folder is used only when --keep is empty.
    PrivateFolder privateFolder;
    std::string folder = Arguments.keep;
    if (folder.empty()) {
        if (!privateFolder.Made()) {
            err << "vantorel: " << privateFolder.Error() << "\n";
            return 1;
        }
        folder = privateFolder.Path();
    } else if (fs::create_directories(fs::u8path(folder), failed); failed) {
        err << "vantorel: cannot make " << folder << ": " << failed.message() << "\n";
        return 1;
    }

    TerminalProgress bar(err, progress);
    DxfDocument document;
    std::int16_t readCode = 0;
    if (!ReadForConversion(Arguments.drawing, document, out, err, bar, &readCode)) return 1;
    const std::string stem = SceneStem(fs::u8path(Arguments.drawing));
    ConversionRequest request;
    request.folder = folder;
    request.fileName = stem + ".pov";
    request.options = Arguments.options;
    // A render needs the scene file, so the option to skip it is turned off. The report records
    // the options as used.
    request.options.chkNoPOV = false;
    // POV-Ray reads the system's settings in this run, so the conversion
    // looks for the path macro where POV-Ray will.
    request.povrayIni = RenderSettingsFile();
    request.keepRecords = !Arguments.report.empty();
    FixedCameraDialog dialog(Arguments.camera);
    ProgramState state;
    const ConversionResult result = RunConversion(
        document, request, state, dialog, [&bar](int percent) { bar.Show("Converting", percent); });
    bar.Clear();
    PrintWarnings(result, err);
    out << result.tally.ConvertedLine() << "\n" << result.tally.LeftOutLine() << "\n";
    const ReportSubject subject{"render",
                                Arguments.drawing,
                                document.EntityCount(),
                                readCode,
                                PathText(fs::u8path(folder) / request.fileName),
                                PathText(image)};
    const bool reported = SaveReport(Arguments.report, subject, request.options, result, out, err);
    if (!result.Succeeded() || !reported) return 1;
    // An interrupt during reading or conversion stops here, before POV-Ray starts, with 130.
    if (gInterrupted) return 130;

    RenderJob job;
    job.povray = povray;
    job.folder = folder;
    // POV-Ray works on short names inside the folder; the picture is copied out afterwards.
    job.scene = stem + ".pov";
    job.image = stem + ".png";
    job.width = Arguments.width;
    job.height = Arguments.height;
    // POV-Ray reads the whole scene before its first pixel, which takes a
    // while for a large drawing.
    bar.Say("POV-Ray is reading the scene...");
    const RenderOutcome outcome =
        RunPovray(job, gInterrupted, [&bar](int percent) { bar.Show("Rendering", percent); });
    bar.Clear();
    if (!outcome.confined)
        err << "vantorel: warning: POV-Ray ran unconfined: this system cannot keep it to the "
               "render's folder\n";
    // This is printed even when the render failed or was cancelled, so the kept files can be
    // found.
    if (!Arguments.keep.empty()) out << "The scene and its files are in " << folder << "\n";
    if (outcome.state == RenderOutcome::kCancelled) {
        err << "vantorel: the render was interrupted\n";
        return 130;
    }
    if (outcome.state == RenderOutcome::kFailed) {
        err << "vantorel: POV-Ray failed: " << outcome.error << "\n";
        return 1;
    }
    std::string error;
    if (!PlaceImage(fs::u8path(folder) / job.image, image, Arguments.force, error)) {
        err << "vantorel: " << error << "\n";
        return 1;
    }
    out << "Rendered " << PathText(image) << " (" << job.width << " x " << job.height << ")\n";
    return 0;
}

}  // namespace vantorel
