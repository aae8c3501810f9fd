#pragma once
// A camera that shows a box whole and two lights that show what is in it,
// for scenes of drawings that bring neither. Points are in POV-Ray's axes
// (the drawing's y and z exchanged): y is up.

#include <optional>
#include <string_view>

#include "geometry/Geometry.h"
#include "writers/ConversionOptions.h"

namespace vantorel {

// The tangents of half the camera's field of view across and up: what
// POV-Ray makes of the right and up vectors and the angle.
struct ViewField {
    double across = 2.0 / 3;  // right 4/3*x, up y, no angle
    double up = 0.5;
};

struct FramedView {
    Vec3 location, lookAt;
    Vec3 keyLight, fillLight;
};

// The length of a vector text the way the camera dialog's right and up
// boxes are usually filled: x, 4/3*x, x*1.5, 1.6*x, -y, <1.33, 0, 0>. None
// for anything else.
std::optional<double> VectorTextLength(std::string_view Text);

// The field the dialog's right, up and angle give; POV-Ray's default field
// when a text cannot be read.
ViewField FieldOf(const CameraChoice& Choice);

// Looks from above and in front (from the drawing's -y side, a little to
// its right; from higher up the flatter the box) at what `Box` spans, given in the drawing's axes,
// from as close as lets all of it show within `Field` with a small margin all round, centred in
// the picture. The key light shines from above the camera's left, the fill light from low on its
// right, both well outside the box.
FramedView FrameBox(const Extent& Box, const ViewField& Field);

}  // namespace vantorel
