// Entities in their own colours, as a CAD program shows them: a colour
// number (62) or true colour (420) of the entity itself beats its layer's;
// colour 0 (by block) and layer 0 inside a block leave the clause out, so
// the part takes the texture of the insert that places it.

#include <optional>

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/text/Colors.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

struct OwnColor {
    enum class Kind { kByLayer, kByBlock, kRgb } kind = Kind::kByLayer;
    int red = 255, green = 255, blue = 255;
};

constexpr const char* kColorNotNumber = "entity whose colour is not a number";

OwnColor Aci(int number) {
    std::int16_t red = 0, green = 0, blue = 0;
    AciToRgb(static_cast<std::int16_t>(number), red, green, blue);
    return {OwnColor::Kind::kRgb, red, green, blue};
}

// The first 62 and 420 of the entity, in one walk.
const char* ReadOwnColor(const DxfGroup& groups, OwnColor& color) {
    std::string_view number, trueColor;
    bool seenNumber = false, seenTrue = false;
    for (DxfGroup pair = groups.NextGroup(); pair && !(seenNumber && seenTrue);
         pair = pair.NextGroup()) {
        if (pair.Code() == 62 && !seenNumber) {
            number = pair.Value();
            seenNumber = true;
        } else if (pair.Code() == 420 && !seenTrue) {
            trueColor = pair.Value();
            seenTrue = true;
        }
    }
    color = {};
    if (seenTrue) {
        const std::optional<std::int32_t> rgb = IntegerValue32(trueColor);
        if (!rgb) return kColorNotNumber;
        // The low three bytes are red, green and blue; the high one may
        // hold flags.
        color = {OwnColor::Kind::kRgb, (*rgb >> 16) & 255, (*rgb >> 8) & 255, *rgb & 255};
        return nullptr;
    }
    if (!seenNumber) return nullptr;
    const std::optional<std::int16_t> aci = IntegerValue16(number);
    if (!aci) return kColorNotNumber;
    if (*aci == 0) color.kind = OwnColor::Kind::kByBlock;
    else if (*aci >= 1 && *aci <= 255) color = Aci(*aci);
    // 256 is by layer; other numbers are not colours an entity can have.
    return nullptr;
}

void AppendRgbTexture(std::string& out, const OwnColor& color, std::int16_t indent) {
    detail::AppendRgbTexture(out, Rgb{color.red, color.green, color.blue}, indent);
}

}  // namespace

void AppendRgbTexture(std::string& out, const Rgb& color, std::int16_t indent) {
    Blanks(out, indent + 1);
    out += "texture { pigment { color rgb <";
    AppendNumberText(out, color.red / 255.0);
    out += ", ";
    AppendNumberText(out, color.green / 255.0);
    out += ", ";
    AppendNumberText(out, color.blue / 255.0);
    out += "> } }";
    out += kLineBreak;
}

std::optional<Rgb> PartColor(std::string_view Number, std::string_view TrueColor) {
    if (!TrueColor.empty()) {
        const std::optional<std::int32_t> rgb = IntegerValue32(TrueColor);
        if (!rgb) return std::nullopt;
        return Rgb{(*rgb >> 16) & 255, (*rgb >> 8) & 255, *rgb & 255};
    }
    const std::optional<std::int16_t> aci = IntegerValue16(Number);
    if (!aci || *aci < 1 || *aci > 255) return std::nullopt;
    const OwnColor color = Aci(*aci);
    return Rgb{color.red, color.green, color.blue};
}

namespace {

// The entity's own colour and its layer, and the layer's clause; none when
// the colour cannot be read or the layer's clause must stay: a glass
// material or a texture the user's own header declares is a deliberate
// choice.
const TranslateContext::LayerClause* ColorThatMayReplace(TranslateContext& context,
                                                         const DxfGroup& groups, OwnColor& color,
                                                         std::string_view& layer) {
    if (ReadOwnColor(groups, color)) return nullptr;
    layer = Value(groups, 8);
    // An entity without a layer is on layer 0.
    if (layer.empty()) layer = "0";
    const TranslateContext::LayerClause& clause = LayerClauseFor(context, layer);
    if (clause.material || clause.declared) return nullptr;
    return &clause;
}

}  // namespace

bool PartsMayHaveColors(TranslateContext& context, const DxfGroup& groups,
                        std::optional<Rgb>& drawn) {
    OwnColor color;
    std::string_view layer;
    drawn.reset();
    const TranslateContext::LayerClause* found = ColorThatMayReplace(context, groups, color, layer);
    if (!found) return false;
    const TranslateContext::LayerClause& clause = *found;
    const bool inBlock = context.CurrentBlock >= 0;
    switch (color.kind) {
        case OwnColor::Kind::kRgb: drawn = Rgb{color.red, color.green, color.blue}; break;
        case OwnColor::Kind::kByBlock:
            if (!inBlock) drawn = Rgb{255, 255, 255};
            break;
        case OwnColor::Kind::kByLayer:
            if (inBlock && clause.none) break;
            const std::int16_t number = context.Layers ? context.Layers->Find(layer).color : 7;
            const OwnColor layerColor = Aci(number < 0 ? -number : number);
            drawn = Rgb{layerColor.red, layerColor.green, layerColor.blue};
            break;
    }
    return true;
}

const char* CheckOwnColor(const DxfGroup& groups) {
    OwnColor color;
    return ReadOwnColor(groups, color);
}

bool AppendOwnColor(std::string& out, TranslateContext& context, const DxfGroup& groups,
                    std::int16_t indent) {
    OwnColor color;
    std::string_view layer;
    const TranslateContext::LayerClause* found = ColorThatMayReplace(context, groups, color, layer);
    if (!found) return false;
    const TranslateContext::LayerClause& clause = *found;
    const bool inBlock = context.CurrentBlock >= 0;
    switch (color.kind) {
        case OwnColor::Kind::kRgb: AppendRgbTexture(out, color, indent); return true;
        case OwnColor::Kind::kByBlock:
            // Outside a block nothing passes a colour on: CAD draws it white.
            if (!inBlock) AppendRgbTexture(out, Aci(7), indent);
            return true;
        case OwnColor::Kind::kByLayer:
            if (!clause.none) return false;
            if (!inBlock) {
                const std::int16_t number = context.Layers ? context.Layers->Find(layer).color : 7;
                AppendRgbTexture(out, Aci(number < 0 ? -number : number), indent);
            }
            return true;
    }
    return false;
}

}  // namespace vantorel::detail
