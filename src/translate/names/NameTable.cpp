#include "translate/names/NameTable.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "translate/names/PovNames.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

bool PrintableAscii(std::string_view name) {
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c >= 0x20 && c < 0x7F && c != '"'; });
}

constexpr std::string_view kHexFileName =
    "block files named in the hex form of the block's name, since its ASCII form is another "
    "block's file";

constexpr std::string_view kSuffixedFileName =
    "anonymous block files numbered, since the file of their name is another's";

// How many numbered names an anonymous block's file may try.
constexpr int kMostFileSuffixes = 99;

// The longest file name the usual file systems hold, in bytes.
constexpr std::size_t kLongestFileName = 255;

bool ReservedOnWindows(std::string_view name) {
    std::string stem = FoldedCase(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    static const std::unordered_set<std::string> kReserved = {
        "con",  "prn",  "aux",  "nul",  "com1", "com2", "com3", "com4", "com5", "com6", "com7",
        "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4", "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    return kReserved.count(stem) != 0;
}

// Why a block name cannot name a file in the scene's folder; nullptr when it can.
const char* FileNameProblem(std::string_view name) {
    if (name.empty()) return "blocks without a name get no file";
    // DXF gives "*" names to anonymous blocks and to model and paper space.
    if (name.front() == '*')
        return "anonymous and layout blocks (names beginning with \"*\") get no file";
    if (name == "." || name == "..") return "blocks whose names are not file names get no file";
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':') return "blocks whose names hold a path get no file";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "blocks whose names hold control characters get no file";
    }
    if (ReservedOnWindows(name))
        return "blocks named as Windows devices (CON, NUL, ...) get no file";
    return nullptr;
}

// Anonymous blocks (*U, *X, *E, *T, *D ... : dynamic blocks, groups,
// arrays, tables, dimensions) as against the layout blocks of model and
// paper space, which nothing inserts.
bool AnonymousBlock(std::string_view name) {
    if (name.empty() || name.front() != '*') return false;
    const std::string folded = FoldedCase(name);
    return folded.rfind("*model_space", 0) != 0 && folded.rfind("*paper_space", 0) != 0;
}

// Strongly connected components of the INSERT graph (Tarjan, without
// recursion so a long chain of nested blocks cannot exhaust the stack).
std::vector<std::size_t> Components(const std::vector<std::vector<std::size_t>>& edges) {
    const std::size_t n = edges.size(), none = static_cast<std::size_t>(-1);
    std::vector<std::size_t> index(n, none), low(n, 0), component(n, none), stack;
    std::vector<bool> onStack(n, false);
    std::size_t counter = 0, components = 0;
    struct Frame {
        std::size_t node, edge;
    };
    for (std::size_t root = 0; root < n; ++root) {
        if (index[root] != none) continue;
        std::vector<Frame> frames{{root, 0}};
        index[root] = low[root] = counter++;
        stack.push_back(root);
        onStack[root] = true;
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const std::size_t v = frame.node;
            if (frame.edge < edges[v].size()) {
                const std::size_t w = edges[v][frame.edge++];
                if (index[w] == none) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = true;
                    frames.push_back({w, 0});
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            if (low[v] == index[v]) {
                std::size_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    component[w] = components;
                } while (w != v);
                ++components;
            }
            frames.pop_back();
            if (!frames.empty()) {
                const std::size_t parent = frames.back().node;
                low[parent] = std::min(low[parent], low[v]);
            }
        }
    }
    return component;
}

}  // namespace

std::string SceneFileStem(std::string_view SceneName) {
    return PrintableAscii(SceneName) ? std::string(SceneName) : AsciiFileStem(SceneName);
}

std::ptrdiff_t NameTable::FindBlock(std::string_view name) const {
    auto found = blockByName_.find(std::string(name));
    return found == blockByName_.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
}

std::string_view NameTable::LayerSpelling(std::string_view Layer) const {
    if (layerByFolded_.empty() || exactLayers_.count(std::string(Layer))) return Layer;
    auto found = layerByFolded_.find(FoldedCase(Layer));
    return found == layerByFolded_.end() ? Layer : std::string_view(found->second);
}

const char* NameTable::InsertFailure(std::string_view Block, std::ptrdiff_t Inside) const {
    const std::ptrdiff_t target = FindBlock(Block);
    if (target < 0) return "INSERT of a block the drawing does not define";
    if (blocks_[static_cast<std::size_t>(target)].fileName.empty())
        return "INSERT of a block that gets no file";
    if (Inside >= 0 && component_[static_cast<std::size_t>(Inside)] ==
                           component_[static_cast<std::size_t>(target)])
        return "INSERT that would make a block contain itself";
    return nullptr;
}

std::string NameTable::InsertIdentifier(std::string_view Block) const {
    const std::ptrdiff_t target = FindBlock(Block);
    return target < 0 ? PovIdentifier(Block) : blocks_[static_cast<std::size_t>(target)].identifier;
}

namespace {

// Layer names of every entity the drawing holds, blocks first.
template <typename Visit>
void ForEachEntity(const DxfDocument& document, Visit visit) {
    std::ptrdiff_t at = 0;
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock(), ++at)
        for (DxfEntity entity = block.FirstEntity(); entity; entity = entity.NextEntity())
            visit(entity, at);
    for (DxfEntity entity = document.FirstEntity(); entity; entity = entity.NextEntity())
        visit(entity, -1);
}

}  // namespace

NameTable NameTable::Build(const DxfDocument& Document, std::string_view SceneName,
                           ConversionWarnings& Warnings, std::string_view CustomHeader,
                           bool MegaPov, bool AnonymousFiles) {
    NameTable table;
    for (DxfLayer layer = Document.FirstLayer(); layer; layer = layer.NextLayer()) {
        table.layerByFolded_.emplace(FoldedCase(layer.Name()), std::string(layer.Name()));
        table.exactLayers_.emplace(layer.Name());
    }

    // Blocks: which get files, under which names.
    const std::string stem = FoldedCase(SceneFileStem(SceneName));
    // The scene's own include files, and the path macro every scene includes.
    const std::unordered_set<std::string> reserved = {stem + ".inc", stem + "t.inc",
                                                      "readpathmacro.inc"};
    std::unordered_set<std::string> files = reserved;
    auto claimFile = [&](BlockName& entry, std::string file) {
        if (file.size() > kLongestFileName)
            return "blocks whose file name would be too long get no file";
        if (reserved.count(FoldedCase(file)))
            return "blocks whose file would be one the scene includes for itself get no file";
        if (!files.insert(FoldedCase(file)).second)
            return "blocks whose file another block already has get no file";
        entry.fileName = std::move(file);
        return static_cast<const char*>(nullptr);
    };
    auto assignFile = [&](BlockName& entry, const std::string& fileStem) {
        const char* problem = claimFile(entry, fileStem + ".inc");
        // Names that differ only beyond ASCII (Küche, Köche) meet in one
        // ASCII form; the later one takes the hex form its identifier has.
        const std::string hexStem = PovIdentifier(entry.name, true);
        if (problem && fileStem != entry.name && hexStem != fileStem &&
            !claimFile(entry, hexStem + ".inc")) {
            Warnings.WarnEach(kHexFileName, entry.name + " in " + entry.fileName + ", since " +
                                                fileStem + ".inc is another block's");
            problem = nullptr;
        }
        if (problem) entry.whyNoFile = problem;
    };
    // With anonymous files, the anonymous blocks that something inserts get
    // files too, once the inserts are known, after every named block.
    std::vector<std::size_t> anonymous;
    for (DxfBlock block = Document.FirstBlock(); block; block = block.NextBlock()) {
        BlockName entry;
        entry.name = std::string(block.Name());
        if (const char* problem = FileNameProblem(entry.name)) {
            entry.whyNoFile = problem;
            if (AnonymousFiles && AnonymousBlock(entry.name))
                anonymous.push_back(table.blocks_.size());
        } else {
            assignFile(entry, PrintableAscii(entry.name) ? entry.name : AsciiFileStem(entry.name));
        }
        table.blockByName_.emplace(entry.name, table.blocks_.size());
        table.blocks_.push_back(std::move(entry));
    }

    // One pass over every entity: layers the table lacks, and which blocks
    // insert which.
    std::vector<std::vector<std::size_t>> inserts(table.blocks_.size());
    std::vector<bool> inserted(table.blocks_.size(), false);
    std::unordered_set<std::string> seen;
    std::string_view lastLayer;  // entities come in runs on one layer
    // Inserts come in runs of one block.
    std::optional<std::string_view> lastInserted;
    std::ptrdiff_t lastTarget = -1;
    ForEachEntity(Document, [&](const DxfEntity& entity, std::ptrdiff_t inside) {
        const DxfGroup groups = entity.FirstGroup();
        const std::string_view layer = detail::Value(groups, 8);
        if (!layer.empty() && layer != "0" && layer != lastLayer) {
            lastLayer = layer;
            std::string folded = FoldedCase(layer);
            if (!table.layerByFolded_.count(folded) && seen.insert(folded).second)
                table.missingLayers_.emplace_back(layer);
        }
        if (groups.Value() != "INSERT") return;
        const std::string_view block = detail::Value(groups, 2);
        if (block != lastInserted) {
            lastInserted = block;
            lastTarget = table.FindBlock(block);
        }
        const std::ptrdiff_t target = lastTarget;
        if (target < 0) return;
        inserted[static_cast<std::size_t>(target)] = true;
        if (inside >= 0)
            inserts[static_cast<std::size_t>(inside)].push_back(static_cast<std::size_t>(target));
    });
    // An anonymous block's file is its identifier form (_U12.inc for *U12);
    // one that another block's file has already takes the first free of
    // _U12_2, _U12_3 ..., as identifiers do.
    for (std::size_t at : anonymous) {
        if (!inserted[at]) continue;
        BlockName& entry = table.blocks_[at];
        const std::string fileStem = PovIdentifier(entry.name, true);
        const char* problem = claimFile(entry, fileStem + ".inc");
        for (int n = 2; problem && n <= kMostFileSuffixes; ++n) {
            problem = claimFile(entry, fileStem + "_" + std::to_string(n) + ".inc");
            if (!problem)
                Warnings.WarnEach(kSuffixedFileName, entry.name + " in " + entry.fileName +
                                                         ", since " + fileStem +
                                                         ".inc is another's");
        }
        entry.whyNoFile = problem ? problem : "";
    }
    // Only inserts of blocks that have files make a block depend on another.
    for (std::vector<std::size_t>& targets : inserts)
        targets.erase(std::remove_if(targets.begin(), targets.end(),
                                     [&](std::size_t target) {
                                         return table.blocks_[target].fileName.empty();
                                     }),
                      targets.end());
    // Only a block something inserts is missed for want of a file: model and
    // paper space, and the other layouts, are blocks nothing inserts.
    for (std::size_t at = 0; at < table.blocks_.size(); ++at)
        if (inserted[at] && !table.blocks_[at].whyNoFile.empty())
            Warnings.Warn(table.blocks_[at].whyNoFile, table.blocks_[at].name);
    for (const std::string& layer : table.missingLayers_)
        table.layerByFolded_.emplace(FoldedCase(layer), layer);
    table.component_ = Components(inserts);

    // Include order: every block after the blocks it inserts (a depth-first
    // post-order over the edges that stay), otherwise in block order.
    const std::size_t n = table.blocks_.size();
    std::vector<char> state(n, 0);
    for (std::size_t root = 0; root < n; ++root) {
        if (state[root]) continue;
        std::vector<std::pair<std::size_t, std::size_t>> frames{{root, 0}};
        state[root] = 1;
        while (!frames.empty()) {
            auto& [v, edge] = frames.back();
            if (edge < inserts[v].size()) {
                const std::size_t w = inserts[v][edge++];
                if (!state[w] && table.component_[w] != table.component_[v]) {
                    state[w] = 1;
                    frames.push_back({w, 0});
                }
                continue;
            }
            if (!table.blocks_[v].fileName.empty()) table.includeOrder_.push_back(v);
            frames.pop_back();
        }
    }

    table.AssignIdentifiers(Document, SceneName, CustomHeader, MegaPov, Warnings);
    return table;
}

}  // namespace vantorel
