#pragma once
// The texture or material clause an entity is dressed in (its layer's, or
// its own colour's under Convert all 3D geometry).

#include <cstdint>
#include <string>

#include "reader/DxfDocument.h"
#include "translate/context/TranslateContext.h"

namespace vantorel {

// The clause that dresses an entity in its layer's texture, or a glass
// layer's material under MegaPOV; empty for layer 0.
std::string EntityTexture(TranslateContext& Context, const DxfGroup& Groups, std::int16_t Indent);

}  // namespace vantorel
