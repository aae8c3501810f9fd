#pragma once
// The one place that decides, once per drawing, how its names reach the
// output: which spelling of a layer the clauses name, which identifier each
// layer, block and the scene declare (each a different one), which layers the
// entities use that the layer table lacks, which blocks may become files
// (and under what name), in which order the scene includes them, and which
// INSERTs must produce nothing because the block they name has no file or
// would contain itself.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "reader/DxfDocument.h"
#include "translate/names/Warnings.h"

namespace vantorel {

struct BlockName {
    std::string name;        // as the drawing spells it
    std::string identifier;  // what the block file declares and INSERTs name
    std::string fileName;    // "NAME.inc", or empty when the block gets no file
    std::string whyNoFile;   // the reason when fileName is empty
};

// The stem of the scene's textures and objects files: the scene's name, or
// its identifier form when POV-Ray could not include a file of that name.
std::string SceneFileStem(std::string_view SceneName);

class NameTable {
public:
    NameTable() = default;
    // `SceneName` is the last component of the output base path (house for
    // /scenes/house); a block whose file would be the scene's own textures
    // or objects file gets no file. Collisions and left-out blocks are told
    // to `Warnings`, and so is every identifier renamed to keep it apart
    // from another. `CustomHeader` is the header the scene includes (empty
    // when none): the layers it declares textures for (or, under MegaPOV,
    // glass materials) are left to it, and nothing we declare takes a name
    // it declares. With `AnonymousFiles`, the anonymous blocks an INSERT
    // names (*U12, *X3 ...) get files too, named after their identifier
    // form (_U12.inc); the layout blocks of model and paper space never do.
    static NameTable Build(const DxfDocument& Document, std::string_view SceneName,
                           ConversionWarnings& Warnings, std::string_view CustomHeader = {},
                           bool MegaPov = false, bool AnonymousFiles = false);

    // The layer table's spelling of a layer an entity names: the name itself
    // when the table holds it, else the entry matching without regard to
    // letter case; the name itself when the table lacks it.
    std::string_view LayerSpelling(std::string_view Layer) const;
    // The identifier the textures file declares, and clauses name, for a
    // layer as LayerSpelling gives it.
    std::string LayerIdentifier(std::string_view Layer) const;
    // Whether the custom header declares what the clauses of this layer
    // name, so that the textures file declares nothing for it.
    bool LayerLeftToHeader(std::string_view Layer) const {
        return leftToHeader_.count(std::string(Layer)) != 0;
    }
    // The identifier of the union the objects file declares for the scene.
    const std::string& SceneIdentifier() const { return sceneId_; }
    // Layer names the entities use that the table lacks, in first use.
    const std::vector<std::string>& MissingLayers() const { return missingLayers_; }

    // In the drawing's block order.
    const std::vector<BlockName>& Blocks() const { return blocks_; }
    // Positions in Blocks() of the blocks that get a file, each after the
    // blocks it inserts, otherwise in block order.
    const std::vector<std::size_t>& IncludeOrder() const { return includeOrder_; }
    // Why an INSERT of `Block`, standing in the block at position `Inside`
    // (-1 for the drawing's own entities), must produce nothing; nullptr
    // when it may name the block's identifier.
    const char* InsertFailure(std::string_view Block, std::ptrdiff_t Inside) const;
    // The identifier an INSERT of `Block` names.
    std::string InsertIdentifier(std::string_view Block) const;

private:
    std::ptrdiff_t FindBlock(std::string_view name) const;
    void AssignIdentifiers(const DxfDocument& document, std::string_view sceneName,
                           std::string_view customHeader, bool megaPov,
                           ConversionWarnings& warnings);

    std::unordered_map<std::string, std::string> layerByFolded_;
    std::unordered_set<std::string> exactLayers_;  // a table may hold Wall and WALL
    std::vector<std::string> missingLayers_;
    std::unordered_map<std::string, std::string> layerIds_;  // by exact name
    std::unordered_set<std::string> leftToHeader_;
    std::string sceneId_;
    std::vector<BlockName> blocks_;
    std::unordered_map<std::string, std::size_t> blockByName_;
    std::vector<std::size_t> component_;  // strongly connected component of each block
    std::vector<std::size_t> includeOrder_;
};

}  // namespace vantorel
