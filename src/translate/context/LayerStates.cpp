#include "translate/context/LayerStates.h"

#include "translate/names/PovNames.h"

namespace vantorel {

LayerStates::LayerStates(const DxfDocument& Document) {
    for (DxfLayer layer = Document.FirstLayer(); layer; layer = layer.NextLayer()) {
        const LayerState state{layer.Color() < 0 || (layer.Flags() & 1) != 0, layer.Color()};
        // The first entry of a name wins, as in the layer lookup of the clauses.
        exact_.emplace(std::string(layer.Name()), state);
        folded_.emplace(FoldedCase(layer.Name()), state);
    }
}

LayerState LayerStates::Find(std::string_view Layer) const {
    if (exact_.empty()) return {};
    const std::string name(Layer);
    if (auto found = exact_.find(name); found != exact_.end()) return found->second;
    if (auto found = folded_.find(FoldedCase(Layer)); found != folded_.end()) return found->second;
    return {};
}

}  // namespace vantorel
