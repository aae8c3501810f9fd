#include "convert/Convert.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>

#include "files/OutputFile.h"
#include "files/ShellPaths.h"
#include "files/TextLines.h"
#include "reader/ValueText.h"
#include "translate/Translator.h"
#include "translate/branches/Inserts.h"
#include "translate/context/DrawnScene.h"
#include "translate/context/SurveyOffset.h"
#include "translate/meshes/Gathering.h"
#include "translate/names/NameTable.h"
#include "translate/names/SceneIdentifiers.h"
#include "writers/CustomHeader.h"
#include "writers/PovraySettings.h"
#include "writers/ReadPathMacro.h"
#include "writers/Writers.h"

namespace vantorel {
namespace {

std::string Status(std::string_view what, int code) {
    return std::string(what) + " saved (return code " + std::to_string(code) + ")";
}

void Record(ConversionResult& result, std::string_view writer, int code,
            const std::string& failure) {
    if (failure.empty()) {
        result.statusTexts.push_back(Status(writer, code));
        return;
    }
    const std::string text = std::string(writer) + ": " + failure;
    result.statusTexts.push_back(text);
    result.failures.push_back(text);
}

// Every scene includes the path macro; a user who has none in the scene's
// folder or on POV-Ray's library path gets ours.
void ProvidePathMacro(const OutputNames& names, const std::vector<std::string>& libraries,
                      ConversionResult& result) {
    if (IsFile(names.folder + std::string(kReadPathMacroFile))) return;
    for (std::string folder : libraries)
        if (IsFile(AddBackslash(folder) + std::string(kReadPathMacroFile))) return;
    OutputFile file(names.folder + std::string(kReadPathMacroFile));
    // Line by line, each with CR LF, like every file we write.
    std::string_view text = kReadPathMacro;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        file.Line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    if (file.Commit(false))
        result.notes.push_back("Wrote " + file.Path() +
                               " (the scene includes it and POV-Ray would find none)");
    else result.failures.push_back("ReadPathMacro.inc: " + file.Error());
}

void WarnMissingIncludes(const OutputNames& names, const NameTable& table,
                         const ConversionOptions& options, ConversionWarnings& warnings) {
    constexpr std::string_view kMissing =
        "files the scene includes that are not in its folder (it will not render until they are)";
    if (!options.chkTextures && !IsFile(names.TexturesPath()))
        warnings.Warn(kMissing, names.fileStem + "T.inc");
    if (!options.chkBlocks)
        for (std::size_t at : table.IncludeOrder())
            if (!IsFile(names.folder + table.Blocks()[at].fileName))
                warnings.Warn(kMissing, table.Blocks()[at].fileName);
}

// What the scene's files declare, beside what the translator named: every
// identifier must be declared once, and as what it is named for. Files
// this conversion does not write are taken to declare what it would have
// written (a missing one is reported apart).
std::vector<std::string> SceneProblems(const OutputNames& names, const DxfDocument& document,
                                       const NameTable& table, const ConversionOptions& options,
                                       std::string_view header, SceneIdentifiers& identifiers) {
    using Kind = SceneIdentifiers::Kind;
    for (const LayerDeclaration& layer :
         TextureDeclarations(document.FirstLayer(), options.chkMegaPOV, table))
        identifiers.Declare(layer.identifier, layer.material ? Kind::Material : Kind::Texture,
                            "layer " + layer.layer);
    // The scene includes the header only when pov.h is in its folder.
    if (options.chkHeader && IsFile(names.folder + "pov.h"))
        for (const auto& [id, what] : DeclaredInPovText(header))
            identifiers.Provide(id, "the custom header");
    for (std::string_view id : PathMacroIdentifiers()) identifiers.Provide(id, "the path macro");
    for (std::size_t at : table.IncludeOrder())
        identifiers.Declare(table.Blocks()[at].identifier, Kind::Object,
                            "block " + table.Blocks()[at].name);
    identifiers.Declare(table.SceneIdentifier(), Kind::Object, "the scene");
    identifiers.Use(table.SceneIdentifier(), Kind::Object, "the scene file");
    return identifiers.Problems();
}

// A glass layer in another case than GLASS gets a material clause and a
// texture declaration: the scene relies on the custom header for the
// material, which the user must be told.
void WarnMaterialsLeftToHeader(const SceneIdentifiers& identifiers, ConversionWarnings& warnings) {
    for (const std::string& layer : identifiers.MaterialsLeftToHeader())
        warnings.WarnEach(
            "glass layers whose material the custom header must declare (MegaPOV names a "
            "material for them, the textures file declares only a texture)",
            layer);
}

// The file among those the conversion would write, or move aside as
// ".bak", that is the drawing itself (the same file, by whatever name);
// empty when there is none.
std::string OverwrittenDrawing(const std::string& drawing, const OutputNames& names,
                               const NameTable& table, const ConversionOptions& options) {
    namespace fs = std::filesystem;
    if (drawing.empty()) return {};
    const fs::path original = fs::u8path(drawing);
    auto isDrawing = [&original](const std::string& path) {
        std::error_code error;  // a file that is not there is not the drawing
        return fs::equivalent(original, fs::u8path(path), error);
    };
    std::vector<std::string> files;
    auto include = [&files](std::string path) {
        files.push_back(path + ".bak");
        files.push_back(std::move(path));
    };
    if (options.chkTextures) include(names.TexturesPath());
    if (options.chkBlocks)
        for (const BlockName& block : table.Blocks())
            if (!block.fileName.empty()) include(names.folder + block.fileName);
    include(names.ObjectsPath());
    if (!options.chkNoPOV) files.push_back(names.ScenePath());
    for (const std::string& file : files)
        if (isDrawing(file)) return file;
    return {};
}

void WarnUnusablePathFiles(const OutputNames& names, ConversionWarnings& warnings) {
    std::vector<std::string> leftOut;
    CameraPathFiles(names.folder, &leftOut);
    for (const std::string& name : leftOut)
        warnings.Warn("camera path files whose names the scene cannot quote, left out", name);
}

}  // namespace

std::string DarkSceneText(const ConversionResult& Result, std::string_view FrameOption) {
    const std::string option(FrameOption);
    if (Result.sceneWithoutCamera && Result.sceneWithoutLight)
        return "The scene has no camera and no light: it will render black from the origin; " +
               option + " adds them";
    if (Result.sceneWithoutLight)
        return "The scene has no light: it will render black; " + option + " adds lights";
    if (Result.sceneWithoutCamera)
        return "The scene has no camera: it will render from the origin; " + option +
               " adds one that shows the drawing";
    return {};
}

std::string ReadStatusText(std::int32_t EntityCount, std::int16_t ReturnCode) {
    return std::to_string(EntityCount) + " entities read (return code " +
           std::to_string(ReturnCode) + ")";
}

ConversionResult RunConversion(const DxfDocument& Document, const ConversionRequest& Request,
                               ProgramState& State, CameraDialog& Dialog,
                               const std::function<void(int)>& Progress) {
    ConversionResult result;
    const ConversionOptions& options = Request.options;
    OutputNames names;
    names.folder = Request.folder;
    AddBackslash(names.folder);
    names.sceneName = StripExtension(Request.fileName);
    names.fileStem = SceneFileStem(names.sceneName);

    // The markers offered for this scene are this drawing's.
    State.colCameras.clear();
    State.colTargets.clear();

    const std::string settings = FindPovraySettings(Request.povrayIni);
    LoadCustomHeader(options.chkHeader, names.folder, settings, State.strCustomHeader);
    const std::string_view header =
        options.chkHeader ? std::string_view(State.strCustomHeader) : std::string_view();

    const NameTable table = NameTable::Build(Document, names.sceneName, result.warnings, header,
                                             options.chkMegaPOV, options.chkPlaceInserts);
    const std::string overwritten = OverwrittenDrawing(Request.drawing, names, table, options);
    if (!overwritten.empty()) {
        const std::string why = "Nothing written: " + overwritten +
                                " would replace the drawing being converted, " + Request.drawing;
        result.statusTexts.push_back(why);
        result.failures.push_back(why);
        return result;
    }
    SceneIdentifiers identifiers;
    TranslateContext context;
    context.MegaPov = options.chkMegaPOV;
    context.PlaceInserts = options.chkPlaceInserts;
    context.AllGeometry = options.chkAllGeometry;
    // All 3D geometry is drawn as one mesh per texture of each union.
    MeshGathering gathering(options.chkSmooth ? options.smoothAngle : 0);
    if (options.chkAllGeometry) context.Gathering = &gathering;
    const BlockBases bases = options.chkPlaceInserts ? BlockBases::Read(Document) : BlockBases();
    context.Bases = &bases;
    context.CustomHeader = header;
    context.State = &State;
    context.Names = &table;
    context.Warnings = &result.warnings;
    context.Identifiers = &identifiers;
    // What the scene shows; the extent only when a camera may be made from it.
    DrawnScene drawn(table);
    drawn.Attach(context, options.chkFrame);
    context.Tally = &result.tally;
    if (Request.keepRecords) context.Records = &result.records;
    const LayerStates layers(Document);
    context.Layers = &layers;
    // Far from the origin the drawing is written near it, its camera and
    // lights with it. The offset is found on a second thread while the
    // textures, the blocks and whatever of the drawing needs no offset yet
    // are written; the drawing is only read meanwhile.
    if (options.chkFrame) {
        const auto survey = [&Document] {
            return FindSurveyOffset(Document.FirstEntity()).value_or(Vec3{});
        };
        try {
            context.OffsetFound = std::async(std::launch::async, survey);
        } catch (const std::system_error&) {
            context.Offset = survey();  // no thread to be had
        }
    }
    context.Document = &Document;

    EntityProgress progress;
    progress.report = Progress;
    progress.total = static_cast<std::size_t>(Document.EntityCount());
    if (options.chkBlocks)
        for (DxfBlock block = Document.FirstBlock(); block; block = block.NextBlock())
            for (DxfEntity entity = block.FirstEntity(); entity; entity = entity.NextEntity())
                ++progress.total;

    std::string failure;
    if (options.chkTextures) {
        const int code =
            WriteTextures(names, Document.FirstLayer(), options.chkMegaPOV, table, failure);
        Record(result, "Textures", code, failure);
    }
    if (options.chkBlocks) {
        std::vector<std::string> failures;
        const int code = WriteBlocks(names, Document.FirstBlock(), context, progress, failures);
        std::string joined;
        for (const std::string& each : failures) joined += (joined.empty() ? "" : "; ") + each;
        Record(result, "Blocks", code, joined);
    }
    failure.clear();
    int code =
        WriteObjects(names, Document.FirstEntity(), options.chkLayers, context, progress, failure);
    Record(result, "Objects", code, failure);
    if (const Vec3& offset = context.SettledOffset();
        offset.x != 0 || offset.y != 0 || offset.z != 0)
        result.notes.insert(result.notes.begin(),
                            "The drawing lies far from the origin: its coordinates are "
                            "written less " +
                                NumberText(offset.x) + ", " + NumberText(offset.y) + ", " +
                                NumberText(offset.z));
    if (!options.chkNoPOV) {
        // Block files from an earlier conversion: what they draw and light
        // is learnt from the blocks themselves.
        if (!options.chkBlocks && drawn.PlacesBlocks())
            GatherBlocks(Document.FirstBlock(), context);
        SceneView view;
        view.addMissing = options.chkFrame;
        view.drawn = drawn.SceneExtent();
        view.drawingLight = drawn.SceneHasLight();
        view.offset = context.Offset;
        // The drawing's views: with the frame option as cameras to offer,
        // without it only when one is asked for by name.
        if (options.chkFrame || !Dialog.Settings().viewName.empty())
            view.views = ReadDrawingViews(Document.FirstViewRecord(), &result.warnings);
        if (options.chkFrame) {
            view.lights = ReadDrawingLights(Document.FirstEntity(), &result.warnings);
            if (view.lights.on.empty() && view.lights.off > 0)
                result.notes.push_back("The drawing's " + std::to_string(view.lights.off) +
                                       (view.lights.off == 1 ? " light is" : " lights are all") +
                                       " off: the scene is lit by a key and a fill light instead");
        }
        failure.clear();
        const std::vector<std::string> problems =
            SceneProblems(names, Document, table, options, header, identifiers);
        if (problems.empty()) {
            WarnMaterialsLeftToHeader(identifiers, result.warnings);
            code = WriteScene(names, table, options, State, Dialog, failure, &view);
        } else {
            // A scene POV-Ray stops on is no success: say why instead.
            failure = "not written, POV-Ray could not parse it: ";
            for (std::size_t k = 0; k < problems.size(); ++k)
                failure += (k ? "; " : "") + problems[k];
        }
        Record(result, "Final POV file", code, failure);
        // The translator leaves LIGHT entities out; the scene wrote them.
        if (failure.empty()) {
            result.tally.Convert("LIGHT", view.lights.on.size());
            for (const DrawingLights::Fate& fate : view.lights.fates)
                result.records.Settle(fate.handle, "LIGHT", fate.written, fate.reason);
        }
        if (failure.empty() && !options.chkFrame) {
            result.sceneWithoutCamera = !view.hasCamera;
            result.sceneWithoutLight = !view.hasLight;
        }
        if (options.chkFrame && view.drawn.Empty())
            result.warnings.Warn(
                "the drawing draws nothing a camera could frame, so none was added", "");
        ProvidePathMacro(names, LibraryFolders(settings), result);
        WarnMissingIncludes(names, table, options, result.warnings);
        WarnUnusablePathFiles(names, result.warnings);
    }
    if (Progress) Progress(100);
    return result;
}

}  // namespace vantorel
