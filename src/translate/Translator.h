#pragma once
// The entity translator: one drawing entity becomes the POV-Ray text that
// stands for it, or nothing. Lines inside an entity's text are separated by
// single carriage returns; the text ends with the entity's closing brace and
// no line break. DXF points are written x, z, y so the drawing's height axis
// becomes POV-Ray's y axis.

#include <cstdint>
#include <string>
#include <string_view>

#include "reader/DxfDocument.h"
#include "translate/branches/EntityTexture.h"
#include "translate/context/TranslateContext.h"

namespace vantorel {

// Appends the text of one entity to `Out` and returns true; returns false
// with `Out` unchanged when the entity produces nothing. An entity whose
// data cannot be used is reported to the context's warnings with its handle.
// The arguments follow WriteEntity.
bool AppendEntity(std::string& Out, TranslateContext& Context, const DxfGroup& Groups,
                  const DxfGroup& ExtData, std::int16_t Indent, std::int32_t& LastIndex,
                  std::int16_t Nested, std::int32_t StartIndex, const DxfEntity& Entity);

// The text of one entity. `Nested` 0 translates the entity whose group
// chain is `Groups`, starting its type lookup at `StartIndex`; any other
// value reads the one primitive or CSG object whose chain starts at
// `ExtData` (its name looked up from `StartIndex`) and stores the position
// of its last pair in `LastIndex`. `Entity` is the entity itself, needed by
// the mesh writer to walk its vertices.
std::string WriteEntity(TranslateContext& Context, const DxfGroup& Groups, const DxfGroup& ExtData,
                        std::int16_t Indent, std::int32_t& LastIndex, std::int16_t Nested,
                        std::int32_t StartIndex, const DxfEntity& Entity);

}  // namespace vantorel
