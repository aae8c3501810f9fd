#pragma once
// `vantorel render DRAWING [IMAGE.png]`: converts the drawing into a private
// folder and renders its scene with POV-Ray into a picture.

#include <iosfwd>
#include <string>

#include "convert/Convert.h"

namespace vantorel {

struct RenderArguments {
    std::string drawing;
    std::string image;  // empty: the drawing's path with .png
    std::string keep;   // a folder to convert into and keep; empty: a private one, removed
    int width = 800;
    int height = 600;
    bool force = false;  // replace an existing picture
    ConversionOptions options;
    CameraChoice camera;
    std::string report;  // where to write the conversion's report; empty: none
};

// The picture a render writes when none is named: the drawing's path with
// its extension replaced by .png.
std::string DefaultImagePath(const std::string& Drawing);

// Converts, renders and puts the picture in place; prints what it did to
// `out` and what went wrong to `err`, and POV-Ray's progress on `err` when
// `progress`. Returns 0 when the picture was written, 130 when interrupted,
// 1 otherwise.
int RunRenderCommand(const RenderArguments& Arguments, std::ostream& out, std::ostream& err,
                     bool progress);

}  // namespace vantorel
