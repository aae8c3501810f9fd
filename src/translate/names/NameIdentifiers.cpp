// Which identifier each layer, block and the scene declare. POV-Ray keeps
// them all in one namespace, so two that meet would replace one another.
// The layers keep theirs (headers and users name textures after layers),
// then the scene, then the blocks; a name whose identifier is taken gets a
// suffix, by a fixed rule, so it is the same in every conversion.

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "translate/names/HeaderTexture.h"
#include "translate/names/NameTable.h"
#include "translate/names/PovNames.h"
#include "translate/names/SceneIdentifiers.h"

namespace vantorel {
namespace {

constexpr std::string_view kRenamed = "identifiers renamed so that each is declared once";

// `stem` followed by `suffix`, the stem cut short where POV-Ray would not
// read the whole.
std::string Suffixed(const std::string& stem, std::string_view suffix) {
    std::string id = stem.substr(0, kMaxPovIdentifier - suffix.size());
    id += suffix;
    return id;
}

class Allocation {
public:
    Allocation(std::string_view customHeader, ConversionWarnings& warnings)
        : header_(customHeader),
          headerKinds_(DeclaredInPovText(customHeader)),
          warnings_(warnings) {
        for (const auto& [id, what] : headerKinds_) owner_.emplace(id, "the custom header");
        for (std::string_view id : PathMacroIdentifiers())
            owner_.emplace(std::string(id), "the path macro");
    }

    // Whether the clauses of a layer with identifier `id` name what the
    // header declares: a texture or pigment it declares under that name, or,
    // for a glass layer whose clause names a material, its material.
    bool LeftToHeader(const std::string& id, bool materialClause) const {
        std::string spelled = id;
        if (FindHeaderTexture(header_, spelled)) return true;
        auto found = headerKinds_.find(id);
        return materialClause && found != headerKinds_.end() && found->second == "material";
    }

    // Every identifier a name has as it stands: a suffixed one never takes
    // it from a name that comes later.
    void Reserve(const std::string& base) { bases_.insert(base); }

    // Gives `base` to `who` when nothing has it yet.
    bool Claim(const std::string& base, const std::string& who) {
        return owner_.emplace(base, who).second;
    }
    bool HeldByBlock(const std::string& base) const {
        auto found = owner_.find(base);
        return found != owner_.end() && found->second.rfind("block ", 0) == 0;
    }

    // The first of `stem`, stem_2, stem_3 ... (from `first` on) that nothing
    // has, given to `who` and reported.
    std::string Rename(const std::string& base, const std::string& stem, int first,
                       const std::string& who) {
        std::string id;
        for (int n = first;; ++n) {
            std::string suffix;
            if (n > 1) suffix.append(1, '_').append(std::to_string(n));
            id = Suffixed(stem, suffix);
            if (!owner_.count(id) && !bases_.count(id) && IsValidPovIdentifier(id)) break;
        }
        warnings_.WarnEach(kRenamed,
                           who + " as " + id + " since " + owner_.at(base) + " has " + base);
        owner_.emplace(id, who);
        return id;
    }

private:
    std::string_view header_;
    std::unordered_map<std::string, std::string> headerKinds_;
    ConversionWarnings& warnings_;
    std::unordered_map<std::string, std::string> owner_;
    std::unordered_set<std::string> bases_;
};

}  // namespace

std::string NameTable::LayerIdentifier(std::string_view Layer) const {
    auto found = layerIds_.find(std::string(Layer));
    return found == layerIds_.end() ? PovIdentifier(Layer) : found->second;
}

void NameTable::AssignIdentifiers(const DxfDocument& document, std::string_view sceneName,
                                  std::string_view customHeader, bool megaPov,
                                  ConversionWarnings& warnings) {
    Allocation names(customHeader, warnings);

    // The layers the textures file declares: the table's, each name once,
    // then those only the entities name.
    std::vector<std::string> layers;
    for (DxfLayer layer = document.FirstLayer(); layer; layer = layer.NextLayer())
        if (layer.Name() != "0" && !layerIds_.count(std::string(layer.Name())))
            layerIds_.emplace(layers.emplace_back(layer.Name()), std::string());
    for (const std::string& layer : missingLayers_)
        if (layerIds_.emplace(layer, std::string()).second) layers.push_back(layer);

    std::vector<std::string> layerBases;
    for (const std::string& layer : layers)
        names.Reserve(layerBases.emplace_back(PovIdentifier(layer, true)));
    const std::string sceneBase = PovIdentifier(sceneName, true);
    names.Reserve(sceneBase);
    for (BlockName& block : blocks_) {
        block.identifier = PovIdentifier(block.name, true);
        if (!block.fileName.empty()) names.Reserve(block.identifier);
    }

    // First every name that can keep its identifier, so that a suffixed
    // one never depends on names further on.
    std::vector<std::size_t> renamedLayers, renamedBlocks;
    for (std::size_t k = 0; k < layers.size(); ++k) {
        std::string& id = layerIds_[layers[k]];
        id = layerBases[k];
        if (names.LeftToHeader(id, megaPov && FindFoldedCase(id, "glass") != std::string::npos)) {
            leftToHeader_.insert(layers[k]);
            continue;
        }
        if (!names.Claim(id, "layer " + layers[k])) renamedLayers.push_back(k);
    }
    sceneId_ = sceneBase;
    const bool renameScene = !names.Claim(sceneBase, "the scene " + std::string(sceneName));
    for (std::size_t k = 0; k < blocks_.size(); ++k)
        if (!blocks_[k].fileName.empty() &&
            !names.Claim(blocks_[k].identifier, "block " + blocks_[k].name))
            renamedBlocks.push_back(k);

    for (std::size_t k : renamedLayers)
        layerIds_[layers[k]] = names.Rename(layerBases[k], layerBases[k], 2, "layer " + layers[k]);
    if (renameScene)
        sceneId_ = names.Rename(sceneBase, Suffixed(sceneBase, "_scene"), 1,
                                "the scene " + std::string(sceneName));
    for (std::size_t k : renamedBlocks) {
        BlockName& block = blocks_[k];
        const std::string base = block.identifier;
        block.identifier =
            names.HeldByBlock(base)
                ? names.Rename(base, base, 2, "block " + block.name)
                : names.Rename(base, Suffixed(base, "_block"), 1, "block " + block.name);
    }
}

}  // namespace vantorel
