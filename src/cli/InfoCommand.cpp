/*
 * Builds the text of the info subcommand. It walks the drawing's layers, blocks and top-level
 * entities and counts them. The top-level entities are also tallied by type into a table sorted by
 * count. It then appends the views a camera can use and the drawing's lights. RunInfoCommand reads
 * the file and prints the read status, then the description unless the file could not be opened.
 * Its exit status says whether the read was clean.
 */
#include "cli/InfoCommand.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "reader/ValueText.h"
#include "writers/DrawingLights.h"
#include "writers/DrawingViews.h"

namespace vantorel {
namespace {

using TypeCounts = std::map<std::string_view, long>;

// Steps along the chain from the given entity until it comes to an empty one. Each type is keyed
// by the value of the entity's first group.
long CountEntities(DxfEntity entity, TypeCounts* byType = nullptr) {
    long count = 0;
    for (; entity; entity = entity.NextEntity(), ++count)
        if (byType) ++(*byType)[entity.FirstGroup().Value()];
    return count;
}

// Only a count of exactly 1 takes the singular, so 0 gives "0 entities".
std::string Plural(long count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string DirectionText(Vec3 d) {
    return NumberText(d.x) + ", " + NumberText(d.y) + ", " + NumberText(d.z);
}

std::string ViewText(const DrawingView& view) {
    return std::string(view.perspective ? "perspective" : "orthographic") + ", from " +
           DirectionText(view.direction) + (view.Plan() ? ", a plan" : "");
}

// The views a camera can be made from and the drawing's own lights; nothing
// when it has none.
std::string DescribeViewsAndLights(const DxfDocument& document) {
    std::string text;
    ConversionWarnings warnings;
    const DrawingViews views = ReadDrawingViews(document.FirstViewRecord(), &warnings);
    // An active viewport that is a plan is not listed.
    if (views.active && !views.active->Plan())
        text += "Active viewport: " + ViewText(*views.active) + "\n";
    if (!views.named.empty()) {
        text +=
            "Views: " + std::to_string(views.named.size()) + " (vantorel convert --view NAME)\n";
        for (const DrawingView& view : views.named)
            text += "  " + view.name + "  (" + ViewText(view) + ")\n";
    }
    // Warnings from reading both views and lights go into one list, printed indented after them.
    const DrawingLights lights = ReadDrawingLights(document.FirstEntity(), &warnings);
    // On and off lights are counted together: 3 on and 2 off give "Lights: 5 (2 off)". Nothing is
    // printed when there are none.
    if (!lights.on.empty() || lights.off > 0)
        text += "Lights: " + std::to_string(lights.on.size() + lights.off) + " (" +
                std::to_string(lights.off) + " off)\n";
    for (const std::string& line : warnings.Lines()) text += "  " + line + "\n";
    return text;
}

}  // namespace

std::string DescribeDrawing(const DxfDocument& document) {
    std::string text;
    std::string_view version = document.Version();
    // An empty version string is shown as "not given".
    text += "DXF version: " + (version.empty() ? std::string("not given") : std::string(version));
    text += document.IsBinary() ? " (binary)\n" : " (ASCII)\n";

    long layers = 0;
    for (DxfLayer layer = document.FirstLayer(); layer; layer = layer.NextLayer()) ++layers;
    text += "Layers: " + std::to_string(layers) + "\n";

    long blocks = 0, blockEntities = 0;
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock()) {
        ++blocks;
        // Block entities are only summed, so the type table covers the ENTITIES section alone.
        blockEntities += CountEntities(block.FirstEntity());
    }
    text += "Blocks: " + std::to_string(blocks) + " (" +
            Plural(blockEntities, "entity", "entities") + " in all)\n";

    TypeCounts counts;
    const long total = CountEntities(document.FirstEntity(), &counts);
    text += "Entities: " + std::to_string(total) + "\n";
    std::vector<std::pair<std::string_view, long>> rows(counts.begin(), counts.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // Counts line up two spaces past the longest type name. With a width of 6, "ARC" is followed
    // by 5 spaces.
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    for (const auto& [type, count] : rows) {
        text += "  " + std::string(type) + std::string(width - type.size() + 2, ' ') +
                std::to_string(count) + "\n";
    }
    return text + DescribeViewsAndLights(document);
}

int RunInfoCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    DxfDocument document;
    const std::int16_t code = document.ReadFile(path);
    out << ReadStatusText(document.EntityCount(), code) << "\n";
    // Only a file that could not be opened goes undescribed; a damaged drawing is described as far
    // as it was read.
    if (code != kReadCannotOpen) out << DescribeDrawing(document);
    // Any other code prints its reason and returns 1, after the summary.
    if (code == kReadOk) return 0;
    err << "vantorel: " << path << ": " << ReadCodeMeaning(code) << " (return code " << code
        << "): " << document.ReadMessage() << "\n";
    return 1;
}

}  // namespace vantorel
