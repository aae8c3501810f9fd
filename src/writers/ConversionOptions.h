#pragma once
// What a conversion is asked to do, as the writers read it: the main
// window's check boxes, and the camera dialog the scene writer asks when
// there is a camera to choose.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vantorel {

// The six check boxes of the main window, with their initial states.
struct ConversionOptions {
    bool chkTextures = true;
    bool chkBlocks = true;
    bool chkLayers = true;  // handed to the objects writer; changes nothing
    bool chkNoPOV = false;
    bool chkHeader = false;
    bool chkMegaPOV = false;
    // Beyond the six: for drawings made in other programs. Off, the output
    // is what it always was.
    bool chkPlaceInserts = false;  // inserts at their position, scale, rotation
    bool chkAllGeometry = false;   // the 3D geometry CAD programs write, in its colours
    bool chkFrame = false;         // a camera and lights when the drawing has none
    // With all 3D geometry: surfaces shaded smooth across edges sharper
    // than none of `smoothAngle` degrees (above 0, at most 180).
    bool chkSmooth = false;
    double smoothAngle = 30;
};

// What the camera dialog offers: the camera and target points (x, z, y as
// number text) followed by the "*.path" files of the scene's folder.
struct CameraLists {
    std::vector<std::string> cameras;
    std::vector<std::string> targets;
    std::size_t cameraPoints = 0;  // entries before this position are points
    std::size_t targetPoints = 0;
    // With the frame option, the drawing's named views follow in the camera
    // list from here (their texts are their names). When only views are to
    // choose, the list begins with kFramingEntry and the target list is empty.
    std::size_t viewsFrom = static_cast<std::size_t>(-1);
};

// The camera list's entry for the camera the frame option makes itself.
inline constexpr const char* kFramingEntry = "(framing camera)";

// The dialog's state when it closes, with its initial values.
struct CameraChoice {
    std::size_t camera = 0;  // chosen positions in the two lists, from 0
    std::size_t target = 0;
    std::string cameraText, targetText;  // the chosen entries' texts
    std::string type = "perspective";
    std::string cylinderType = "1";
    bool ignoreAngle = true;
    std::string angle = "66";
    std::string right = "4/3*x";
    std::string up = "y";
    bool blur = false;
    std::string aperture = "0.1";
    std::string focalPoint = "<0, 0, 0>";
    // A named view of the drawing to look from, its camera written whole;
    // empty: none.
    std::string viewName;
};

// Asked by the scene writer when there is a camera to choose. The window
// shows its modal dialog; the command line answers from its flags; tests
// answer with fixed choices. No answer (with a reason in `Error`) fails the
// scene file.
class CameraDialog {
public:
    virtual ~CameraDialog() = default;
    virtual std::optional<CameraChoice> ChooseCamera(const CameraLists& Lists,
                                                     std::string& Error) = 0;
    // The settings the dialog holds now, without showing it: a camera the
    // conversion adds itself takes its right, up and angle from them.
    virtual CameraChoice Settings() const { return CameraChoice(); }
};

}  // namespace vantorel
