// The scene file: includes, MegaPOV's photon settings, the camera statement
// and the drawing's object.

#include <algorithm>
#include <filesystem>

#include "files/OutputFile.h"
#include "files/ShellPaths.h"
#include "files/TextLines.h"
#include "reader/ValueText.h"
#include "writers/Framing.h"
#include "writers/Writers.h"

namespace vantorel {
namespace {

// The scene names a path file inside a POV-Ray string: a quote would end
// the string there, and what followed it would be scene code.
bool IsPathFileName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '#' && c != '\\';
    });
}

std::string Include(std::string_view file) { return "#include \"" + std::string(file) + "\""; }

std::string PointText(double first, double second, double third) {
    std::string text;
    AppendNumberText(text, first);
    text += ", ";
    AppendNumberText(text, second);
    text += ", ";
    AppendNumberText(text, third);
    return text;
}

// The camera statement. POV-Ray takes the camera type only as the first item
// of a camera, so it comes right after the opening line.
void WriteCamera(OutputFile& file, const CameraChoice& choice, const ProgramState& State) {
    file.Line("camera {");
    std::string type = "  " + choice.type;
    if (choice.type == "cylinder") type += " " + choice.cylinderType;
    file.Line(type);
    double x, y, z;
    if (choice.camera < State.colCameras.size()) {
        State.colCameras[choice.camera].GetLocation(x, y, z);
        file.Line("  location <" + PointText(x, y, z) + ">");
    } else {
        file.Line("  ReadPath (\"c\",\"" + choice.cameraText + "\")");
    }
    file.Line("  right " + choice.right);
    file.Line("  up " + choice.up);
    if (choice.target < State.colTargets.size()) {
        State.colTargets[choice.target].GetLocation(x, y, z);
        file.Line("  look_at <" + PointText(x, y, z) + ">");
    } else {
        file.Line("  ReadPath (\"t\",\"" + choice.targetText + "\")");
    }
    if (!choice.ignoreAngle) file.Line("  angle " + choice.angle);
    if (choice.blur) {
        file.Line("  aperture " + choice.aperture);
        file.Line("  focal_point " + choice.focalPoint);
    }
    file.Line("}");
}

std::string PointText(Vec3 p) { return PointText(p.x, p.y, p.z); }

// A camera of our own, with the dialog's right, up and angle.
void WriteFramingCamera(OutputFile& file, const FramedView& view, const CameraChoice& settings) {
    file.Line("camera {");
    file.Line("  perspective");
    file.Line("  location <" + PointText(view.location) + ">");
    file.Line("  right " + settings.right);
    file.Line("  up " + settings.up);
    file.Line("  look_at <" + PointText(view.lookAt) + ">");
    if (!settings.ignoreAngle) file.Line("  angle " + settings.angle);
    file.Line("}");
}

// POV-Ray's lights do not fade with distance unless told to, so the same
// two lights serve a model of any size.
void WriteFramingLights(OutputFile& file, const FramedView& view) {
    file.Line("light_source {");
    file.Line("  <" + PointText(view.keyLight) + ">");
    file.Line("  color rgb <1.4, 1.4, 1.4>");
    file.Line("}");
    file.Line("light_source {");
    file.Line("  <" + PointText(view.fillLight) + ">");
    file.Line("  color rgb <0.6, 0.6, 0.6>");
    file.Line("  shadowless");
    file.Line("}");
}

}  // namespace

std::vector<std::string> CameraPathFiles(const std::string& Folder,
                                         std::vector<std::string>* LeftOut) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator it(fs::u8path(Folder.empty() ? "." : Folder), error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = PathText(it->path().filename());
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".path") == 0 &&
            it->is_regular_file(error)) {
            if (IsPathFileName(name)) {
                files.push_back(name);
            } else if (LeftOut) {
                LeftOut->push_back(name);
            }
        }
    }
    std::sort(files.begin(), files.end());
    if (LeftOut) std::sort(LeftOut->begin(), LeftOut->end());
    return files;
}

CameraLists MakeCameraLists(const ProgramState& State, const std::vector<std::string>& PathFiles) {
    CameraLists lists;
    double x, y, z;
    for (const clsCamera& camera : State.colCameras) {
        camera.GetLocation(x, y, z);
        lists.cameras.push_back(PointText(x, z, y));
    }
    for (const clsTarget& target : State.colTargets) {
        target.GetLocation(x, y, z);
        lists.targets.push_back(PointText(x, z, y));
    }
    lists.cameraPoints = lists.cameras.size();
    lists.targetPoints = lists.targets.size();
    lists.cameras.insert(lists.cameras.end(), PathFiles.begin(), PathFiles.end());
    lists.targets.insert(lists.targets.end(), PathFiles.begin(), PathFiles.end());
    return lists;
}

std::int16_t WriteScene(const OutputNames& Names, const NameTable& Table,
                        const ConversionOptions& Options, const ProgramState& State,
                        CameraDialog& Dialog, std::string& Failure, SceneView* View) {
    // The camera is chosen before the file is touched, so a dialog that
    // gives no answer leaves the old scene as it was.
    const std::vector<std::string> pathFiles = CameraPathFiles(Names.folder);
    std::optional<CameraChoice> choice;
    if (!pathFiles.empty() || (!State.colCameras.empty() && !State.colTargets.empty())) {
        const CameraLists lists = MakeCameraLists(State, pathFiles);
        std::string why;
        choice = Dialog.ChooseCamera(lists, why);
        if (!choice) {
            Failure = why.empty() ? "no camera was chosen" : why;
            return 0;
        }
        if (choice->camera < lists.cameras.size())
            choice->cameraText = lists.cameras[choice->camera];
        if (choice->target < lists.targets.size())
            choice->targetText = lists.targets[choice->target];
    }

    // Nothing drawn gives nothing to frame.
    std::optional<FramedView> framed;
    CameraChoice settings;
    if (View && View->addMissing && !View->drawn.Empty() && (!choice || !View->drawingLight)) {
        settings = Dialog.Settings();
        framed = FrameBox(View->drawn, FieldOf(settings));
    }

    OutputFile file(Names.ScenePath());
    // POV-Ray's own default is a black pigment, which no light shows; what
    // has no texture of its own (layer 0) gets a light grey instead. It must
    // come before the includes that make the objects.
    if (framed) file.Line("#default { texture { pigment { color rgb <0.8, 0.8, 0.8> } } }");
    file.Line(Include(Names.fileStem + "T.inc"));
    if (Options.chkHeader && IsFile(Names.folder + "pov.h")) file.Line(Include("pov.h"));
    for (std::size_t at : Table.IncludeOrder()) file.Line(Include(Table.Blocks()[at].fileName));
    file.Line(Include("ReadPathMacro.inc") + "\r");
    file.Line(Include(Names.fileStem + ".inc"));
    if (Options.chkMegaPOV) {
        file.Line("#version unofficial MegaPov 0.4;");
        file.Line("global_settings{");
        file.Line("  photons{");
        file.Line("    count 20000");
        file.Line("  }");
        file.Line("}");
    }
    if (choice) {
        WriteCamera(file, *choice, State);
    } else if (framed) {
        WriteFramingCamera(file, *framed, settings);
    }
    const bool addLights = framed && !View->drawingLight;
    if (addLights) WriteFramingLights(file, *framed);
    if (View) {
        View->hasCamera = choice || framed;
        View->hasLight = View->drawingLight || addLights;
    }
    file.Line("object { " + Table.SceneIdentifier() + " }");
    if (Options.chkHeader && IsFile(Names.folder + "pov.h1")) file.Line(Include("pov.h1"));
    if (!file.Commit(false)) Failure = file.Error();
    return 0;
}

}  // namespace vantorel
