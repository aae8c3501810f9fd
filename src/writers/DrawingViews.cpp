#include "writers/DrawingViews.h"

#include <cmath>
#include <map>

#include "reader/ValueText.h"
#include "writers/RecordValues.h"

namespace vantorel {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::string_view kLeftOut = "views left out, their data cannot make a camera";

// Where each value of a view lies: the VPORT and VIEW tables keep the same
// things under different codes.
struct ViewCodes {
    std::int16_t centre, direction, target, twist;
};
constexpr ViewCodes kViewportCodes{12, 16, 17, 51};
constexpr ViewCodes kViewCodes{10, 11, 12, 50};

bool IsActiveName(std::string_view name) {
    constexpr std::string_view kActive = "*ACTIVE";
    if (name.size() != kActive.size()) return false;
    for (std::size_t k = 0; k < name.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(name[k])) != kActive[k]) return false;
    return true;
}

// Why a view cannot be a camera; null when it can.
const char* Fault(const DrawingView& view, bool failed) {
    if (failed) return "a value that is not a number";
    if (!(Length(view.direction) > 0) || !std::isfinite(Length(view.direction)))
        return "no view direction";
    if (!(view.height > 0)) return "no view height";
    // A lens of a fraction of a millimetre sees all round; one of hundreds
    // of metres sees nothing.
    if (view.perspective && !(view.lens >= 1 && view.lens <= 1e5)) return "a lens beyond reason";
    return nullptr;
}

std::optional<DrawingView> ReadView(const DxfGroup& groups, const ViewCodes& codes,
                                    ConversionWarnings* warnings, std::string_view what) {
    RecordValues values(groups);
    DrawingView view;
    view.name = std::string(values.Text(2));
    view.centreX = values.Number(codes.centre, 0);
    view.centreY = values.Number(codes.centre + 10, 0);
    view.direction = values.Point(codes.direction, {0, 0, 1});
    view.target = values.Point(codes.target, {0, 0, 0});
    view.height = values.Number(40, 0);
    view.lens = values.Number(42, 50);
    view.twist = values.Number(codes.twist, 0);
    std::int32_t mode = 0;
    if (const std::string_view text = values.Text(71); !text.empty())
        mode = IntegerValue32(text).value_or(0);
    view.perspective = (mode & 1) != 0;
    // The active viewport of a plan makes no camera, so its faults do not matter.
    if (codes.direction == kViewportCodes.direction && !values.Failed() && view.Plan())
        return std::nullopt;
    if (const char* fault = Fault(view, values.Failed())) {
        if (warnings) warnings->Warn(kLeftOut, std::string(what) + view.name + " (" + fault + ")");
        return std::nullopt;
    }
    return view;
}

Vec3 Unit(Vec3 v) { return (1 / Length(v)) * v; }
Vec3 PovAxes(Vec3 p) { return {p.x, p.z, p.y}; }

}  // namespace

bool DrawingView::Plan() const {
    return direction.z != 0 && std::abs(direction.x) <= 1e-9 * std::abs(direction.z) &&
           std::abs(direction.y) <= 1e-9 * std::abs(direction.z);
}

const DrawingView* DrawingViews::Named(std::string_view Name) const {
    for (const DrawingView& view : named)
        if (view.name == Name) return &view;
    return nullptr;
}

DrawingViews ReadDrawingViews(DxfEntity First, ConversionWarnings* Warnings) {
    DrawingViews views;
    bool activeSeen = false;
    for (DxfEntity record = First; record; record = record.NextEntity()) {
        const DxfGroup groups = record.FirstGroup();
        if (groups.ValueIs("VPORT")) {
            // Of several tiled viewports, the first is the one the author worked in.
            if (activeSeen) continue;
            const DxfGroup name = [&] {
                for (DxfGroup g = groups; g; g = g.NextGroup())
                    if (g.Code() == 2) return g;
                return DxfGroup();
            }();
            if (!name || !IsActiveName(name.Value())) continue;
            activeSeen = true;
            views.active = ReadView(groups, kViewportCodes, Warnings, "the active viewport ");
        } else if (groups.ValueIs("VIEW")) {
            if (std::optional<DrawingView> view = ReadView(groups, kViewCodes, Warnings, "view "))
                views.named.push_back(std::move(*view));
        }
    }
    return views;
}

ViewCamera CameraOfView(const DrawingView& View, const Extent& Drawn) {
    const Vec3 back = Unit(View.direction);
    // The picture's axes before the twist: across is level, up leans back.
    const Vec3 level = View.Plan() ? Vec3{1, 0, 0} : Unit(Cross({0, 0, 1}, back));
    const Vec3 lean = Cross(back, level);
    const double turn = View.twist * kPi / 180;
    const Vec3 across = std::cos(turn) * level - std::sin(turn) * lean;
    const Vec3 up = std::sin(turn) * level + std::cos(turn) * lean;
    const Vec3 seen = View.target + View.centreX * across + View.centreY * up;

    ViewCamera camera;
    camera.perspective = View.perspective;
    Vec3 location;
    if (View.perspective) {
        location = seen + View.direction;
        camera.angle = 2 * std::atan(18 / View.lens) * 180 / kPi;
    } else {
        // Nothing behind an orthographic camera shows, so it stands clear
        // of everything drawn.
        double distance = View.height;
        if (!Drawn.Empty()) {
            const Vec3 middle = 0.5 * (Drawn.min + Drawn.max);
            distance += Length(middle - seen) + Length(Drawn.max - Drawn.min);
        }
        location = seen + distance * back;
        camera.height = View.height;
    }
    camera.location = PovAxes(location);
    camera.lookAt = PovAxes(seen);
    camera.sky = PovAxes(up);
    camera.toViewer = PovAxes(back);
    return camera;
}

}  // namespace vantorel
