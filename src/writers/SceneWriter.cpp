// The scene file: includes, MegaPOV's photon settings, the camera statement
// and the drawing's object.

#include <algorithm>
#include <cmath>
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
void WriteCamera(OutputFile& file, const CameraChoice& choice, const ProgramState& State,
                 Vec3 shift) {
    file.Line("camera {");
    std::string type = "  " + choice.type;
    if (choice.type == "cylinder") type += " " + choice.cylinderType;
    file.Line(type);
    double x, y, z;
    if (choice.camera < State.colCameras.size()) {
        State.colCameras[choice.camera].GetLocation(x, y, z);
        x -= shift.x, y -= shift.y, z -= shift.z;
        file.Line("  location <" + PointText(x, y, z) + ">");
    } else {
        file.Line("  ReadPath (\"c\",\"" + choice.cameraText + "\")");
    }
    file.Line("  right " + choice.right);
    file.Line("  up " + choice.up);
    if (choice.target < State.colTargets.size()) {
        State.colTargets[choice.target].GetLocation(x, y, z);
        x -= shift.x, y -= shift.y, z -= shift.z;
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

// A view of the drawing, its camera whole. POV-Ray turns the camera to
// its sky when it meets look_at, so the sky comes first.
void WriteViewCamera(OutputFile& file, const ViewCamera& view, const CameraChoice& settings,
                     Vec3 shift) {
    file.Line("camera {");
    file.Line(view.perspective ? "  perspective" : "  orthographic");
    file.Line("  location <" + PointText(view.location - shift) + ">");
    file.Line("  sky <" + PointText(view.sky) + ">");
    if (view.perspective) {
        file.Line("  right " + settings.right);
        file.Line("  up " + settings.up);
    } else {
        // An orthographic camera shows as much as its up vector is long,
        // and across as much as the picture is wider.
        const ViewField field = FieldOf(settings);
        file.Line("  right <" + PointText(view.height * field.across / field.up, 0, 0) + ">");
        file.Line("  up <" + PointText(0, view.height, 0) + ">");
    }
    file.Line("  look_at <" + PointText(view.lookAt - shift) + ">");
    if (view.perspective) file.Line("  angle " + NumberText(view.angle));
    file.Line("}");
}

// Turns the framing lights about the vertical, as far as the view's
// direction is turned from the one the framing camera looks from.
void TurnLights(FramedView& framed, const Extent& box, Vec3 toViewer) {
    constexpr double kPi = 3.14159265358979323846;
    if (std::hypot(toViewer.x, toViewer.z) == 0) return;
    const double framing = 30 * kPi / 180;  // FrameBox's camera stands this far right of front
    const double turn = std::atan2(toViewer.x, -toViewer.z) - framing;
    const Vec3 centre{(box.min.x + box.max.x) / 2, (box.min.z + box.max.z) / 2,
                      (box.min.y + box.max.y) / 2};
    for (Vec3* light : {&framed.keyLight, &framed.fillLight}) {
        const Vec3 d = *light - centre;
        *light = centre + Vec3{d.x * std::cos(turn) - d.z * std::sin(turn), d.y,
                               d.x * std::sin(turn) + d.z * std::cos(turn)};
    }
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

CameraLists MakeCameraLists(const ProgramState& State, const std::vector<std::string>& PathFiles,
                            const std::vector<DrawingView>* Views) {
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
    if (Views && !Views->empty()) {
        lists.viewsFrom = lists.cameras.size();
        for (const DrawingView& view : *Views) lists.cameras.push_back(view.name);
    }
    return lists;
}

std::int16_t WriteScene(const OutputNames& Names, const NameTable& Table,
                        const ConversionOptions& Options, const ProgramState& State,
                        CameraDialog& Dialog, std::string& Failure, SceneView* View) {
    // The camera is chosen before the file is touched, so a dialog that
    // gives no answer leaves the old scene as it was.
    const std::vector<std::string> pathFiles = CameraPathFiles(Names.folder);
    const bool frame = View && View->addMissing;
    const std::vector<DrawingView>* views =
        frame && !View->views.named.empty() ? &View->views.named : nullptr;
    const bool points =
        !pathFiles.empty() || (!State.colCameras.empty() && !State.colTargets.empty());
    std::optional<CameraChoice> choice;
    std::string viewName;
    if (points || views) {
        CameraLists lists;
        if (points) {
            lists = MakeCameraLists(State, pathFiles, views);
        } else {
            // Only views to choose from: the first entry is the camera the
            // frame option makes.
            lists.cameras.push_back(kFramingEntry);
            lists.viewsFrom = 1;
            for (const DrawingView& view : *views) lists.cameras.push_back(view.name);
        }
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
        viewName = choice->viewName;
        if (views && choice->camera >= lists.viewsFrom && choice->camera < lists.cameras.size())
            viewName = (*views)[choice->camera - lists.viewsFrom].name;
        if (!points && viewName.empty()) choice.reset();
    } else if (View) {
        viewName = Dialog.Settings().viewName;
    }
    const DrawingView* chosenView = nullptr;
    if (!viewName.empty()) {
        chosenView = View ? View->views.Named(viewName) : nullptr;
        if (!chosenView) {
            Failure = "the drawing has no view named " + viewName;
            if (View && !View->views.named.empty()) {
                Failure += " (its views:";
                for (const DrawingView& view : View->views.named) Failure += " " + view.name;
                Failure += ")";
            }
            return 0;
        }
    }

    // The drawing's lights of its own, and whether any other light is there.
    const bool ownLights = frame && !View->lights.on.empty();
    const bool drawingLight = View && (View->drawingLight || ownLights);
    // The active viewport frames the drawing when it looks from the side.
    const DrawingView* activeView = nullptr;
    if (frame && View->views.active && !View->views.active->Plan())
        activeView = &*View->views.active;

    // Nothing drawn gives nothing to frame.
    std::optional<FramedView> framed;
    std::optional<ViewCamera> viewCamera;
    CameraChoice settings;
    if (View) settings = Dialog.Settings();
    if (frame && !View->drawn.Empty() && ((!choice && !chosenView) || !drawingLight)) {
        framed = FrameBox(View->drawn, FieldOf(settings));
        if (!choice && !chosenView && activeView)
            viewCamera = CameraOfView(*activeView, View->drawn);
    }
    if (chosenView) viewCamera = CameraOfView(*chosenView, View ? View->drawn : Extent());
    // Our lights shine on what the view looks at.
    if (framed && viewCamera) TurnLights(*framed, View->drawn, viewCamera->toViewer);
    const Vec3 offset = View ? View->offset : Vec3{};
    const Vec3 shift{offset.x, offset.z, offset.y};  // in POV-Ray's axes

    OutputFile file(Names.ScenePath());
    if (shift.x != 0 || shift.y != 0 || shift.z != 0)
        file.Line("// Every coordinate is written less <" + PointText(shift) +
                  ">, the drawing's survey position, so POV-Ray keeps its precision");
    // POV-Ray's own default is a black pigment, which no light shows; what
    // has no texture of its own (layer 0) gets a light grey instead. It must
    // come before the includes that make the objects.
    if (framed || (frame && viewCamera))
        file.Line("#default { texture { pigment { color rgb <0.8, 0.8, 0.8> } } }");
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
    if (viewCamera) {
        WriteViewCamera(file, *viewCamera, settings, shift);
    } else if (choice) {
        WriteCamera(file, *choice, State, shift);
    } else if (framed) {
        framed->location = framed->location - shift;
        framed->lookAt = framed->lookAt - shift;
        WriteFramingCamera(file, *framed, settings);
    }
    if (ownLights)
        for (const DrawingLight& light : View->lights.on)
            for (const std::string& line : LightSourceLines(light, View->drawn, offset))
                file.Line(line);
    const bool addLights = framed && !drawingLight;
    if (addLights) {
        framed->keyLight = framed->keyLight - shift;
        framed->fillLight = framed->fillLight - shift;
        WriteFramingLights(file, *framed);
    }
    if (View) {
        View->hasCamera = choice || framed || viewCamera;
        View->hasLight = drawingLight || addLights;
    }
    file.Line("object { " + Table.SceneIdentifier() + " }");
    if (Options.chkHeader && IsFile(Names.folder + "pov.h1")) file.Line(Include("pov.h1"));
    if (!file.Commit(false)) Failure = file.Error();
    return 0;
}

}  // namespace vantorel
