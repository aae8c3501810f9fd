#pragma once
// The branches of the translator that live in files of their own. Each
// appends to `out` and returns nullptr, or returns why the entity must
// produce nothing (the caller then drops what was appended).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "translate/context/TranslateContext.h"

namespace vantorel::detail {

// One primitive or CSG object read from the extended data that starts at
// `chain`, its name looked up from `startIndex`; complete with texture
// clause and closing brace. `depth` counts the CSG levels above it.
const char* AppendSolid(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfGroup& chain, std::int16_t indent, std::int32_t& lastIndex,
                        std::int32_t startIndex, int depth);

// A POINT: a light source (text without the closing brace, which the
// caller adds) or a camera or target marker (no text). `kind` receives the
// marker word.
const char* AppendPoint(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfGroup& extData, std::int16_t indent, std::string_view& kind);

// "object {" and the identifier of the block an INSERT names, or why the
// insert must produce nothing.
const char* AppendInsertHead(std::string& out, TranslateContext& context, std::string_view block,
                             int indent);

// An INSERT placed where the drawing puts it: one object per cell, each with
// its texture clause, its matrix unless it stays where it is, and its closing
// brace.
const char* AppendPlacedInsert(std::string& out, TranslateContext& context, const DxfGroup& groups,
                               std::int16_t indent);

// Whether an LWPOLYLINE's extrusion direction turns its object axes away
// from the drawing's, so that its points must be placed.
bool HasObjectAxes(const DxfGroup& groups);

// An LWPOLYLINE whose points and elevation are in the object axes of its
// extrusion direction, written in the drawing's axes.
const char* AppendLwPolylineInObjectAxes(std::string& out, TranslateContext& context,
                                         const DxfGroup& groups, std::int16_t indent);

// The texture or material clause of the entity whose group chain is `groups`.
void AppendTexture(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent);

// The clause of the layer named `layer`, looked up once per layer.
const TranslateContext::LayerClause& LayerClauseFor(TranslateContext& context,
                                                    std::string_view layer);

// Under AllGeometry, the clause of an entity that has a colour of its own,
// or whose layer is 0: true when it decided the clause (which may then be
// empty, for an entity that takes the colour of the insert that places it).
bool AppendOwnColor(std::string& out, TranslateContext& context, const DxfGroup& groups,
                    std::int16_t indent);

struct Rgb {
    int red = 255, green = 255, blue = 255;  // 0 to 255
    bool operator==(const Rgb&) const = default;
};

// "texture { pigment { color rgb <...> } }" and a line break, at `indent` + 1.
void AppendRgbTexture(std::string& out, const Rgb& color, std::int16_t indent);

// The colour a part of an entity (a polyface's face record) gives itself
// with its 62 or 420: none when it has none of its own (by layer, by block,
// missing) or it cannot be read, and the part is drawn as its entity.
std::optional<Rgb> PartColor(std::string_view Number, std::string_view TrueColor);

// Whether parts of the entity may be drawn in colours of their own: not
// when its layer is a glass material or the custom header's texture, which
// are deliberate choices. `drawn` receives the colour the entity itself is
// drawn in, none when the insert that places it decides.
bool PartsMayHaveColors(TranslateContext& context, const DxfGroup& groups,
                        std::optional<Rgb>& drawn);

// Why an entity's colour (62, 420) cannot be read; nullptr when it can.
const char* CheckOwnColor(const DxfGroup& groups);

// The closing step after a branch: unless `kind` names a light, the
// texture clause, then the closing brace at `indent`.
void AppendClosing(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent, std::string_view kind);

}  // namespace vantorel::detail
