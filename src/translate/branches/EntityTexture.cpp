/*
 * Builds the texture or material clause an entity gets from its layer, working out each layer's
 * clause once and caching it. ClauseFor derives the layer's identifier, whether the custom header
 * declares that texture, whether it counts as a glass material under MegaPov, and whether it
 * writes nothing at all (layer 0). AppendTexture lets an entity's own colour win under AllGeometry
 * and otherwise writes the layer's clause. EntityTexture returns the same text as a string.
 */
#include "translate/branches/EntityTexture.h"

#include <algorithm>

#include "translate/branches/Branches.h"
#include "translate/names/HeaderTexture.h"
#include "translate/names/PovNames.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

const TranslateContext::LayerClause& ClauseFor(TranslateContext& context, std::string_view layer) {
    // Shortcut for runs of entities on one layer; lastClause points at the entry held in
    // clauseCache.
    if (context.lastClause && context.lastLayer == layer) return *context.lastClause;
    auto found = context.clauseCache.find(std::string(layer));
    if (found == context.clauseCache.end()) {
        const std::string_view spelled =
            context.Names ? context.Names->LayerSpelling(layer) : layer;
        TranslateContext::LayerClause clause;
        clause.identifier = context.Names && !spelled.empty()
                                ? context.Names->LayerIdentifier(spelled)
                                : PovIdentifier(spelled);
        clause.declared = FindHeaderTexture(context.CustomHeader, clause.identifier);
        clause.material =
            context.MegaPov && FindFoldedCase(clause.identifier, "glass") != std::string_view::npos;
        // A non-glass layer 0 writes no clause, so its entities take the texture of whatever
        // places them.
        clause.none = !clause.material && spelled == "0";
        // Each layer's identifier is registered once, when first cached, and only if a clause will
        // actually be written.
        if (context.Identifiers && !clause.none && !clause.identifier.empty())
            context.Identifiers->Use(clause.identifier,
                                     clause.material ? SceneIdentifiers::Kind::Material
                                                     : SceneIdentifiers::Kind::Texture,
                                     "layer ", spelled);
        found = context.clauseCache.emplace(std::string(layer), std::move(clause)).first;
    }
    context.lastLayer.assign(layer);
    context.lastClause = &found->second;
    return found->second;
}

}  // namespace

namespace detail {

const TranslateContext::LayerClause& LayerClauseFor(TranslateContext& context,
                                                    std::string_view layer) {
    return ClauseFor(context, layer);
}

void AppendTexture(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent) {
    // A true result means the colour branch decided the clause, even if it appended nothing.
    if (context.AllGeometry && AppendOwnColor(out, context, groups, indent)) return;
    const TranslateContext::LayerClause& clause = ClauseFor(context, Value(groups, 8));
    if (clause.none) return;
    Blanks(out, indent + 1);
    if (clause.material) {
        out += "material { ";
        out += clause.identifier;
        out += " }";
    } else {
        out += "texture { ";
        out += clause.identifier;
        out += " }";
        out += kLineBreak;
    }
}

}  // namespace detail

std::string EntityTexture(TranslateContext& Context, const DxfGroup& Groups, std::int16_t Indent) {
    std::string text;
    detail::AppendTexture(text, Context, Groups, Indent);
    return text;
}

}  // namespace vantorel
