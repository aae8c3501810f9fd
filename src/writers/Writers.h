#pragma once
// The include-file writers and the scene writer. Each writes one kind of
// file through OutputFile and returns the code the window shows; a file
// that cannot be written leaves the old one in place and its reason in
// `Failure`.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "translate/Translator.h"
#include "translate/names/NameTable.h"
#include "writers/ConversionOptions.h"
#include "writers/DrawingLights.h"
#include "writers/DrawingViews.h"

namespace vantorel {

// Where a conversion writes: the scene's folder (ending in a separator),
// the scene's name (house for house.pov), and the stem of its textures and
// objects files (the name, or its identifier form when POV-Ray could not
// include a file of that name).
struct OutputNames {
    std::string folder;
    std::string sceneName;
    std::string fileStem;
    std::string TexturesPath() const { return folder + fileStem + "T.inc"; }
    std::string ObjectsPath() const { return folder + fileStem + ".inc"; }
    std::string ScenePath() const { return folder + sceneName + ".pov"; }
};

// Counts translated entities for the progress of a conversion.
struct EntityProgress {
    std::function<void(int)> report;
    std::size_t total = 0, done = 0;
    int last = -1;
    void Step() {
        if (!report || (++done & 4095) != 0 || total == 0) return;
        const int percent = static_cast<int>(done * 100 / total);
        if (percent != last) report(last = percent);
    }
};

// What the textures file declares for one layer.
struct LayerDeclaration {
    std::string layer;
    std::string identifier;
    std::int16_t color = 7;
    bool material = false;  // a glass material, not a colour texture
};

// The declarations of the textures file, in its order: every layer once,
// but layer 0 and the layers the table leaves to the custom header.
std::vector<LayerDeclaration> TextureDeclarations(DxfLayer FirstLayer, bool MegaPov,
                                                  const NameTable& Table);

// One declaration per layer: a colour texture, or a glass material under
// MegaPOV; none for layer 0 and for layers the custom header declares.
// Layers the entities use that the table lacks get colour 7. Returns 1.
std::int16_t WriteTextures(const OutputNames& Names, DxfLayer FirstLayer, bool MegaPov,
                           const NameTable& Table, std::string& Failure);

// One file per block that may have one, declaring the block as a union of
// its entities. Returns 0; `Failures` receives one line per file not written.
std::int16_t WriteBlocks(const OutputNames& Names, DxfBlock FirstBlock, TranslateContext& Context,
                         EntityProgress& Progress, std::vector<std::string>& Failures);

// The union of the drawing's entities, named after the scene. Returns 0.
std::int16_t WriteObjects(const OutputNames& Names, DxfEntity FirstEntity, bool UseLayers,
                          TranslateContext& Context, EntityProgress& Progress,
                          std::string& Failure);

// What the scene shows, for a camera and lights the drawing does not bring,
// and what the scene writer made of it.
struct SceneView {
    bool addMissing = false;    // the frame option
    Extent drawn;               // what the objects file draws, in the drawing's axes
    bool drawingLight = false;  // the drawing places a light source of its own
    DrawingViews views;         // offered as cameras with the frame option or by name
    DrawingLights lights;       // the drawing's LIGHT entities, written with the frame option
    // Subtracted from every point the scene writes, in the drawing's axes:
    // what the objects file was written less.
    Vec3 offset;
    bool hasCamera = false;  // set by WriteScene: the scene has a camera statement
    bool hasLight = false;   // set by WriteScene: the scene has a light source
};

// The scene file: the includes, MegaPOV's photon settings, the camera
// chosen through `Dialog` when there is one to choose, and the drawing's
// object. With `View` asking for it, a scene that would have no camera gets
// one that frames what is drawn (from the active viewport's direction when
// that is not a plan), the drawing's lights are written, and a drawing
// without lights gets a key and a fill light, before the object. A named
// view chosen in the dialog or by name writes its own camera. Returns 0.
std::int16_t WriteScene(const OutputNames& Names, const NameTable& Table,
                        const ConversionOptions& Options, const ProgramState& State,
                        CameraDialog& Dialog, std::string& Failure, SceneView* View = nullptr);

// Translates the entities of every block that gets a file without writing
// anything, so that `Context` learns what the blocks draw when their files
// come from an earlier conversion. Nothing is reported or stored.
void GatherBlocks(DxfBlock FirstBlock, TranslateContext& Context);

// The "*.path" files of a folder, sorted by name. Names the scene could not
// quote (holding '"', '#', a backslash, or anything but printable ASCII)
// are left out, and go to `LeftOut` when it is given.
std::vector<std::string> CameraPathFiles(const std::string& Folder,
                                         std::vector<std::string>* LeftOut = nullptr);

// The entries the camera dialog offers for these markers and path files.
// With `Views`, their names follow, from `viewsFrom` on.
CameraLists MakeCameraLists(const ProgramState& State, const std::vector<std::string>& PathFiles,
                            const std::vector<DrawingView>* Views = nullptr);

}  // namespace vantorel
