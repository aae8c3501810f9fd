#pragma once
// The branches of the translator that live in files of their own. Each
// appends to `out` and returns nullptr, or returns why the entity must
// produce nothing (the caller then drops what was appended).

#include <cstdint>
#include <string>

#include "translate/Translator.h"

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

// The texture or material clause of the entity whose group chain is `groups`.
void AppendTexture(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent);

// The closing step after a branch: unless `kind` names a light, the
// texture clause, then the closing brace at `indent`.
void AppendClosing(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent, std::string_view kind);

}  // namespace vantorel::detail
