#pragma once
// What the layer table says about showing an entity: whether its layer is
// off (a negative colour) or frozen (flag 1 of group 70), and the layer's
// colour number. Built once per drawing; entities name layers without
// regard to letter case.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reader/DxfDocument.h"

namespace vantorel {

struct LayerState {
    bool hidden = false;     // off or frozen
    std::int16_t color = 7;  // as the table holds it (negative when off)
};

class LayerStates {
public:
    LayerStates() = default;
    explicit LayerStates(const DxfDocument& Document);

    // A layer the table lacks is shown, in colour 7, as CAD programs make it.
    LayerState Find(std::string_view Layer) const;

private:
    std::unordered_map<std::string, LayerState> exact_, folded_;
};

}  // namespace vantorel
