/*
 * Reads the drawing's LIGHT records into DrawingLight values and turns one light into the lines of
 * a POV-Ray light_source statement. ReadLight fills a light from its group codes and returns the
 * first reason it cannot make one. ReadDrawingLights records one fate per LIGHT, by handle,
 * sorting each into switched on, switched off or left out, and passes each left-out light to
 * Warnings. LightSourceLines subtracts the offset, exchanges the drawing's y and z for POV-Ray's
 * y-up axes, and moves a distant light outside the drawn extent.
 */
#include "writers/DrawingLights.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "reader/ValueText.h"
#include "writers/RecordValues.h"
#include "translate/text/Colors.h"

namespace vantorel {
namespace {

// Heads the reason of each left-out fate and is also the first argument of every warning about a
// left-out light.
constexpr std::string_view kLeftOut = "lights left out, their data cannot make one";

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Vec3 FromTrueColor(std::int32_t value) {
    // Splits a packed 0xRRGGBB colour into 0..1 channels: 0x804020 gives 128/255, 64/255 and
    // 32/255.
    return {((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0};
}

Vec3 FromColorNumber(std::int32_t number) {
    std::int16_t r, g, b;
    // Clamped to -1..257 before narrowing to 16 bits, so a large 32-bit value cannot wrap round to
    // another colour number.
    AciToRgb(static_cast<std::int16_t>(std::clamp(number, -1, 257)), r, g, b);
    return {r / 255.0, g / 255.0, b / 255.0};
}

// The light's own colour (63, 421), else the entity's (62, 420), else white.
Vec3 ColorOf(RecordValues& values) {
    // A true colour outranks a colour number from the same source, and the light's codes (421, 63)
    // outrank the entity's (420, 62).
    if (values.Has(421)) return FromTrueColor(values.Whole(421, 0xFFFFFF));
    if (values.Has(63)) return FromColorNumber(values.Whole(63, 7));
    if (values.Has(420)) return FromTrueColor(values.Whole(420, 0xFFFFFF));
    const std::int32_t number = values.Whole(62, 7);
    // By layer or by block: the light has no colour of its own.
    return number >= 1 && number <= 255 ? FromColorNumber(number) : Vec3{1, 1, 1};
}

// Why `values` make no light; null when they make `light`.
const char* ReadLight(RecordValues& values, DrawingLight& light) {
    // Code 70 defaults to 1, so a light without a type is read as distant.
    switch (values.Whole(70, 1)) {
        case 1: light.kind = DrawingLight::Kind::kDistant; break;
        case 2: light.kind = DrawingLight::Kind::kPoint; break;
        case 3: light.kind = DrawingLight::Kind::kSpot; break;
        default: return "a light type that is none of distant, point and spot";
    }
    // Only the x (10) and y (20) codes are required.
    if (!values.Has(10) || !values.Has(20)) return "no position";
    light.position = values.Point(10);
    light.target = values.Point(11);
    const double intensity = values.Number(40, 1);
    // The intensity scales every channel: intensity 2 on white gives (2, 2, 2), which is more than
    // 1.
    light.color = intensity * ColorOf(values);
    light.hotspot = values.Number(50, 45);
    light.falloff = values.Number(51, 50);
    light.shadows = values.Whole(293, 1) != 0;
    // Checked after every read, so an unreadable value rejects the light even when its kind does
    // not use it.
    if (values.Failed()) return "a value that is not a number";
    // Written negated so that NaN is rejected as well.
    if (!(intensity >= 0)) return "a negative intensity";
    // An infinite intensity passes the sign test but makes an infinite channel, or NaN where a
    // channel is 0.
    if (!Finite(light.color)) return "an intensity beyond any number";
    if (light.kind != DrawingLight::Kind::kPoint) {
        const double aim = Length(light.target - light.position);
        // Distant and spot lights need an aim; LightSourceLines later divides by this length for a
        // distant light.
        if (!(aim > 0) || !std::isfinite(aim)) return "no direction (its target is its position)";
    }
    if (light.kind == DrawingLight::Kind::kSpot) {
        if (!(light.hotspot > 0 && light.hotspot < 180) ||
            !(light.falloff > 0 && light.falloff < 180))
            return "a spot cone that is not between 0 and 180 degrees";
        // POV-Ray wants the falloff at least as wide as the hotspot.
        light.falloff = std::max(light.falloff, light.hotspot);
    }
    return nullptr;
}

// Drawing (1, 2, 3) with a zero offset gives <1, 3, 2>.
std::string PointText(Vec3 drawing, Vec3 offset) {
    const Vec3 p = drawing - offset;
    std::string text = "<";
    AppendNumberText(text, p.x);
    text += ", ";
    AppendNumberText(text, p.z);
    text += ", ";
    AppendNumberText(text, p.y);
    return text + ">";
}

std::string Number(double value) { return NumberText(value); }

}  // namespace

DrawingLights ReadDrawingLights(DxfEntity First, ConversionWarnings* Warnings) {
    DrawingLights lights;
    for (DxfEntity entity = First; entity; entity = entity.NextEntity()) {
        const DxfGroup groups = entity.FirstGroup();
        // Only records whose first group is LIGHT are read; all others are skipped.
        if (!groups.ValueIs("LIGHT")) continue;
        RecordValues values(groups);
        DrawingLight light;
        // Read before the light is checked, so that a left-out light's fate still carries its
        // handle.
        const std::string handle(values.Text(5));
        if (const char* fault = ReadLight(values, light)) {
            lights.fates.push_back({handle, false, std::string(kLeftOut) + " (" + fault + ")"});
            if (Warnings) {
                std::string what(values.Text(1));
                // A light with no name (code 1) is named in the warning by its handle.
                if (what.empty()) what = "handle " + std::string(values.Text(5));
                Warnings->Warn(kLeftOut, what + " (" + fault + ")");
            }
            continue;
        }
        // Read whole first, so a light that is off is still checked.
        if (values.Whole(290, 1) == 0) {
            ++lights.off;
            lights.fates.push_back({handle, false, "light switched off"});
        } else {
            lights.on.push_back(light);
            lights.fates.push_back({handle, true, "light_source"});
        }
    }
    return lights;
}

std::vector<std::string> LightSourceLines(const DrawingLight& Light, const Extent& Drawn,
                                          Vec3 Offset) {
    Vec3 position = Light.position, target = Light.target;
    // When the extent is empty, a distant light keeps its own position and target.
    if (Light.kind == DrawingLight::Kind::kDistant && !Drawn.Empty()) {
        // Only the direction counts; it shines from beyond what is drawn.
        const Vec3 middle = 0.5 * (Drawn.min + Drawn.max);
        const Vec3 way = target - position;
        // The added 1 keeps the reach above 0 for an extent of no size. For an extent from (0,0,0)
        // to (10,0,0) and a way of (0,0,-2): the middle is (5,0,0), the reach is 11, and the
        // position becomes (5,0,11).
        const double reach = Length(Drawn.max - Drawn.min) + 1;
        target = middle;
        position = middle - (reach / Length(way)) * way;
    }
    std::vector<std::string> lines;
    lines.push_back("light_source {");
    lines.push_back("  " + PointText(position, Offset));
    lines.push_back("  color rgb <" + Number(Light.color.x) + ", " + Number(Light.color.y) + ", " +
                    Number(Light.color.z) + ">");
    if (Light.kind == DrawingLight::Kind::kSpot) {
        lines.push_back("  spotlight");
        lines.push_back("  point_at " + PointText(target, Offset));
        // The drawing gives the full cones, POV-Ray wants half of each.
        lines.push_back("  radius " + Number(Light.hotspot / 2));
        lines.push_back("  falloff " + Number(Light.falloff / 2));
    } else if (Light.kind == DrawingLight::Kind::kDistant) {
        lines.push_back("  parallel");
        lines.push_back("  point_at " + PointText(target, Offset));
    }
    if (!Light.shadows) lines.push_back("  shadowless");
    lines.push_back("}");
    return lines;
}

}  // namespace vantorel
