// POINT entities whose extended data carry a marker word: light sources,
// and camera and target points gathered for the scene's camera.

#include "reader/ValueText.h"
#include "translate/Branches.h"
#include "translate/TextOut.h"

namespace vantorel::detail {
namespace {

// The reason AddCamera and AddTarget give when any coordinate text fails StrictNumberValue.
constexpr const char* kBadMarker = "camera or target marker whose coordinates are not numbers";

// A world point of the extended data: x is the 1011 from `skip`; z and y
// are the 1031 and 1021 from `from` (the chain's start for a first point,
// the 1011 just found for the later ones).
struct WorldPoint {
    std::string_view x, y, z;
};

// Reads world points and values from an extended-data chain in order: `running` holds the position
// FindGroup last found a pair at, so each Next or NextValue call searches from one pair after it.
class PointReader {
public:
    PointReader(std::string& out, const DxfGroup& ext, int indent)
        : out_(out), ext_(ext), indent_(indent) {}

    std::int32_t running = 0;

    WorldPoint First() {
        WorldPoint p;
        p.x = FindGroup(ext_, 1011, 0, running);
        // The first point's z and y are the first 1031 and 1021 of the whole chain.
        p.z = Value(ext_, 1031, 0);
        p.y = Value(ext_, 1021, 0);
        return p;
    }
    WorldPoint Next() {
        WorldPoint p;
        p.x = FindGroup(ext_, 1011, running + 1, running);
        // Searched from the new 1011's position, so these are the 1031 and 1021 that follow it.
        p.z = Value(ext_, 1031, running);
        p.y = Value(ext_, 1021, running);
        return p;
    }
    std::string_view NextValue(std::int16_t code) {
        return FindGroup(ext_, code, running + 1, running);
    }
    void AppendPoint(const WorldPoint& p) { AppendXzy(out_, p.x, p.y, p.z); }
    void Line(int extra, std::string_view text) {
        Blanks(out_, indent_ + extra);
        out_ += text;
    }
    // fade_distance, and fade_power after it, on the light's last line.
    void Fade() {
        const std::string_view distance = Value(ext_, 1041, 0);
        // `!(v > 0)` also skips zero, negative and NaN values; fade_power is only written after a
        // fade_distance, and both are read from the chain's start.
        if (!(LeadingNumberValue(distance) > 0)) return;
        Line(1, "fade_distance ");
        out_ += distance;
        const std::string_view power = Value(ext_, 1070, 0);
        if (!(LeadingNumberValue(power) > 0)) return;
        Line(1, "fade_power ");
        out_ += power;
    }

private:
    std::string& out_;
    const DxfGroup& ext_;
    int indent_;
};

// All three texts must be strict numbers; on failure the outputs are left as they were.
bool Numbers(const WorldPoint& p, double& x, double& y, double& z) {
    const auto vx = StrictNumberValue(p.x), vy = StrictNumberValue(p.y),
               vz = StrictNumberValue(p.z);
    if (!vx || !vy || !vz) return false;
    x = *vx, y = *vy, z = *vz;
    return true;
}

const char* AddCamera(TranslateContext& context, PointReader& reader) {
    double lx, ly, lz, sx, sy, sz;
    if (!Numbers(reader.First(), lx, ly, lz)) return kBadMarker;
    if (!Numbers(reader.Next(), sx, sy, sz)) return kBadMarker;
    // Without a State the marker is still accepted but nothing is kept; its coordinates were
    // checked first, so a bad marker fails either way.
    if (!context.State) return nullptr;
    clsCamera camera;
    // The location comes from the first world point and the sky from the second, each passed x, z,
    // y.
    camera.SetLocation(lx, lz, ly);
    camera.SetSky(sx, sz, sy);
    context.State->colCameras.push_back(camera);
    return nullptr;
}

const char* AddTarget(TranslateContext& context, const DxfGroup& groups) {
    // A target point is the POINT's own 10, 20, 30, not a point of its extended data.
    const WorldPoint p{Value(groups, 10), Value(groups, 20), Value(groups, 30)};
    double x, y, z;
    if (!Numbers(p, x, y, z)) return kBadMarker;
    if (!context.State) return nullptr;
    clsTarget target;
    target.SetLocation(x, z, y);
    context.State->colTargets.push_back(target);
    return nullptr;
}

}  // namespace

const char* AppendPoint(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfGroup& extData, std::int16_t indent, std::string_view& kind) {
    // `kind` goes back to the caller, which leaves the texture off light sources when closing.
    kind = Value(extData, 1000, 0);
    PointReader reader(out, extData, indent);
    if (kind == "camera") return AddCamera(context, reader);
    if (kind == "tpoint") return AddTarget(context, groups);
    const bool point = kind == "light_source", area = kind == "area_light_source",
               spot = kind == "spot_light_source";
    // Other marker words, or none, write nothing and are not a failure.
    if (!point && !area && !spot) return nullptr;

    reader.Line(0, "light_source {");
    reader.Line(1, "<");
    reader.AppendPoint(reader.First());
    out += '>';
    out += kLineBreak;
    reader.Line(1, "color ");
    out += Value(extData, 1000, 4);
    out += kLineBreak;
    if (point) {
        reader.Fade();
    } else if (area) {
        const WorldPoint one = reader.Next();
        const WorldPoint two = reader.Next();
        // Each NextValue moves `running` on, so the two 1070s after the second point become the
        // two sizes, in order.
        const std::string_view size1 = reader.NextValue(1070);
        const std::string_view size2 = reader.NextValue(1070);
        reader.Line(1, "<");
        reader.AppendPoint(one);
        out += ">, <";
        reader.AppendPoint(two);
        out += ">, ";
        out += size1;
        out += ", ";
        out += size2;
        out += kLineBreak;
        reader.Fade();
    } else {
        reader.Line(1, "point_at <");
        reader.AppendPoint(reader.Next());
        out += '>';
        out += kLineBreak;
        reader.Line(1, "radius ");
        // radius and falloff are the next two 1071s after point_at's point.
        out += reader.NextValue(1071);
        out += kLineBreak;
        reader.Line(1, "falloff ");
        out += reader.NextValue(1071);
        out += kLineBreak;
    }
    return nullptr;
}

}  // namespace vantorel::detail
