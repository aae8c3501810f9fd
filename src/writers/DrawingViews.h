#pragma once
// The views a drawing keeps of itself, as cameras: the active viewport
// (*ACTIVE of the VPORT table) and the named views of the VIEW table, the
// way their author last looked at the model.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"
#include "translate/names/Warnings.h"

namespace vantorel {

// One view, in the drawing's axes (z up).
struct DrawingView {
    std::string name;
    Vec3 direction{0, 0, 1};  // from the target towards the viewer; its length is
                              // the viewer's distance in perspective
    Vec3 target;
    double centreX = 0, centreY = 0;  // the picture's centre, across and up from the target
    double height = 0;                // what the picture shows up its height
    double twist = 0;                 // degrees, the picture turned anticlockwise
    double lens = 50;                 // millimetres on 35 mm film, in perspective
    bool perspective = false;

    // Looks along the z axis: a plan, which is rarely the picture wanted of
    // a 3D model.
    bool Plan() const;
};

struct DrawingViews {
    std::optional<DrawingView> active;  // none: absent, a plan, or left out with a warning
    std::vector<DrawingView> named;     // in the table's order
    const DrawingView* Named(std::string_view Name) const;
};

// Reads the VPORT and VIEW records from `First` on. A view whose data
// cannot make a camera (no height, no direction, a number that is not one,
// a lens beyond reason) is left out; `Warnings` hears which and why.
DrawingViews ReadDrawingViews(DxfEntity First, ConversionWarnings* Warnings = nullptr);

// A camera statement's numbers for a view, in POV-Ray's axes (y up).
struct ViewCamera {
    Vec3 location, lookAt, sky;
    Vec3 toViewer;  // unit direction from what is seen towards the camera
    bool perspective = false;
    double angle = 0;   // perspective: degrees across the picture
    double height = 0;  // orthographic: what the picture shows up its height
};

// The camera that shows `View`. An orthographic camera stands back far
// enough to see all of `Drawn` (drawing axes; may be empty) in front of it.
ViewCamera CameraOfView(const DrawingView& View, const Extent& Drawn);

}  // namespace vantorel
