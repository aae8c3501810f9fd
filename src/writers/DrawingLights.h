#pragma once
// The drawing's own lights (LIGHT entities): point, spot and distant
// lights with their colour, intensity and shadows, and how POV-Ray is
// told of them.

#include <cstddef>
#include <string>
#include <vector>

#include "geometry/Geometry.h"
#include "reader/DxfDocument.h"
#include "translate/names/Warnings.h"

namespace vantorel {

struct DrawingLight {
    enum class Kind { kDistant, kPoint, kSpot };
    Kind kind = Kind::kPoint;
    Vec3 position, target;  // drawing axes; a distant light shines from position to target
    Vec3 color{1, 1, 1};    // red, green, blue, the intensity included
    double hotspot = 45, falloff = 50;  // spot lights: the full cone angles, in degrees
    bool shadows = true;
};

struct DrawingLights {
    std::vector<DrawingLight> on;
    std::size_t off = 0;  // lights switched off
    // What became of each LIGHT, by its handle: written, or why not.
    struct Fate {
        std::string handle;
        bool written = false;
        std::string reason;
    };
    std::vector<Fate> fates;
};

// The LIGHT entities among `First` and those after it. A light whose data
// cannot make one (no position, a number that is not one, a spot or
// distant light that points nowhere) is left out; `Warnings` hears which
// and why.
DrawingLights ReadDrawingLights(DxfEntity First, ConversionWarnings* Warnings = nullptr);

// The lines of the light_source statement of `Light`, its points less
// `Offset`. A distant light is placed outside `Drawn` (the drawing's axes),
// so that nothing drawn lies behind it.
std::vector<std::string> LightSourceLines(const DrawingLight& Light, const Extent& Drawn,
                                          Vec3 Offset = {});

}  // namespace vantorel
