// POINT entities whose extended data carry a marker word: light sources,
// and camera and target points gathered for the scene's camera.

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kBadMarker = "camera or target marker whose coordinates are not numbers";
constexpr const char* kBadValue = "light whose value is not a number";
constexpr const char* kNoColour = "light without a colour";
constexpr const char* kBadColour =
    "light whose colour holds more than letters, digits, blanks and < > , . + - * / ( ) _";

// The colour of a light is the drawing's own POV-Ray words (a colour name,
// rgb <...>, keywords such as area_light). Without braces, quotes, "#" or
// ";" they cannot end the light or start a directive.
bool IsColourText(std::string_view text) {
    for (const char c : text) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && std::string_view(" <>,.+-*/()_").find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// A world point of the extended data: x is the 1011 from `skip`; z and y
// are the 1031 and 1021 from `from` (the chain's start for a first point,
// the 1011 just found for the later ones). A missing coordinate is "0"; one
// that is not a number is left empty and fails the light or marker.
struct WorldPoint {
    std::string_view x, y, z;
    bool numbers = true;
};

class PointReader {
public:
    PointReader(std::string& out, const DxfGroup& ext, int indent, Vec3 shift = {})
        : out_(out), ext_(ext), indent_(indent), shift_(shift) {}

    std::int32_t running = 0;

    WorldPoint First() {
        WorldPoint p;
        p.x = Checked(FindPresent(ext_, 1011, 0, running), p.numbers);
        std::int32_t at = 0;
        p.z = Checked(FindPresent(ext_, 1031, 0, at), p.numbers);
        p.y = Checked(FindPresent(ext_, 1021, 0, at), p.numbers);
        return p;
    }
    WorldPoint Next() {
        WorldPoint p;
        p.x = Checked(FindPresent(ext_, 1011, running + 1, running), p.numbers);
        std::int32_t at = 0;
        p.z = Checked(FindPresent(ext_, 1031, running, at), p.numbers);
        p.y = Checked(FindPresent(ext_, 1021, running, at), p.numbers);
        return p;
    }
    // A value after the running position, written where POV-Ray reads a
    // number; nothing when it is not one. `present` tells a missing one.
    std::optional<std::string_view> NextValue(std::int16_t code, bool* present = nullptr) {
        const std::optional<std::string_view> found = FindPresent(ext_, code, running + 1, running);
        if (present) *present = found.has_value();
        return NumberToCopy(found);
    }
    void AppendPoint(const WorldPoint& p) {
        std::string x, y, z;
        AppendXzy(out_, ShiftedText(p.x, shift_.x, x), ShiftedText(p.y, shift_.y, y),
                  ShiftedText(p.z, shift_.z, z));
    }
    // An area light's axes are directions, which no offset moves.
    void AppendDirection(const WorldPoint& p) { AppendXzy(out_, p.x, p.y, p.z); }
    void Line(int extra, std::string_view text) {
        Blanks(out_, indent_ + extra);
        out_ += text;
    }
    // fade_distance, and fade_power after it, on the light's last line.
    const char* Fade() {
        const std::string_view distance = Value(ext_, 1041, 0);
        if (!(LeadingNumberValue(distance) > 0)) return nullptr;
        if (!IsNumberText(distance)) return kBadValue;
        Line(1, "fade_distance ");
        out_ += distance;
        const std::string_view power = Value(ext_, 1070, 0);
        if (!(LeadingNumberValue(power) > 0)) return nullptr;
        if (!IsNumberText(power)) return kBadValue;
        Line(1, "fade_power ");
        out_ += power;
        return nullptr;
    }

private:
    static std::string_view Checked(std::optional<std::string_view> found, bool& numbers) {
        const std::optional<std::string_view> text = NumberToCopy(found);
        if (!text) numbers = false;
        return text.value_or(std::string_view());
    }

    std::string& out_;
    const DxfGroup& ext_;
    int indent_;
    Vec3 shift_;  // the survey offset
};

bool Numbers(const WorldPoint& p, double& x, double& y, double& z) {
    if (!p.numbers) return false;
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
    if (!context.State) return nullptr;
    clsCamera camera;
    camera.SetLocation(lx, lz, ly);
    camera.SetSky(sx, sz, sy);
    context.State->colCameras.push_back(camera);
    return nullptr;
}

const char* AddTarget(TranslateContext& context, const DxfGroup& groups) {
    WorldPoint p;
    std::int32_t at = 0;
    for (auto [code, text] : {std::pair{10, &p.x}, {20, &p.y}, {30, &p.z}}) {
        const std::optional<std::string_view> value =
            NumberToCopy(FindPresent(groups, static_cast<std::int16_t>(code), 0, at));
        if (!value) return kBadMarker;
        *text = *value;
    }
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
    kind = Value(extData, 1000, 0);
    PointReader reader(out, extData, indent, context.Shift());
    if (kind == "camera") return AddCamera(context, reader);
    if (kind == "tpoint") return AddTarget(context, groups);
    const bool point = kind == "light_source", area = kind == "area_light_source",
               spot = kind == "spot_light_source";
    if (!point && !area && !spot) return nullptr;

    const WorldPoint position = reader.First();
    if (!position.numbers) return kNotACoordinate;
    const std::string_view colour = Value(extData, 1000, 4);
    if (colour.empty()) return kNoColour;
    if (!IsColourText(colour)) return kBadColour;
    reader.Line(0, "light_source {");
    reader.Line(1, "<");
    reader.AppendPoint(position);
    out += '>';
    out += kLineBreak;
    reader.Line(1, "color ");
    out += colour;
    out += kLineBreak;
    if (point) return reader.Fade();
    if (area) {
        const WorldPoint one = reader.Next();
        const WorldPoint two = reader.Next();
        if (!one.numbers || !two.numbers) return kNotACoordinate;
        bool present1 = false, present2 = false;
        const std::optional<std::string_view> size1 = reader.NextValue(1070, &present1);
        const std::optional<std::string_view> size2 = reader.NextValue(1070, &present2);
        if (!size1 || !size2) return kBadValue;
        // POV-Ray refuses an area light of size 0, and the whole scene with it.
        if (!present1 || !present2) return "area light without its sizes";
        reader.Line(1, "<");
        reader.AppendDirection(one);
        out += ">, <";
        reader.AppendDirection(two);
        out += ">, ";
        out += *size1;
        out += ", ";
        out += *size2;
        out += kLineBreak;
        return reader.Fade();
    }
    const WorldPoint target = reader.Next();
    if (!target.numbers) return kNotACoordinate;
    const std::optional<std::string_view> radius = reader.NextValue(1071);
    const std::optional<std::string_view> falloff = reader.NextValue(1071);
    if (!radius || !falloff) return kBadValue;
    reader.Line(1, "point_at <");
    reader.AppendPoint(target);
    out += '>';
    out += kLineBreak;
    reader.Line(1, "radius ");
    out += *radius;
    out += kLineBreak;
    reader.Line(1, "falloff ");
    out += *falloff;
    out += kLineBreak;
    return nullptr;
}

}  // namespace vantorel::detail
