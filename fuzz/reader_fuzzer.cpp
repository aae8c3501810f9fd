// libFuzzer target: any bytes go through the reader, everything it kept is
// walked and searched, so that a record pointing past its data shows, and
// every entity is translated, as drawn by default and with all 3D geometry,
// so that no data can make the translator loop, recurse without end or read
// past a chain.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/DxfDocument.h"
#include "reader/FindGroup.h"
#include "translate/Translator.h"
#include "translate/names/NameTable.h"

namespace {

std::size_t Touch(std::string_view text) {
    std::size_t sum = text.size();
    if (!text.empty())
        sum += static_cast<unsigned char>(text.front()) + static_cast<unsigned char>(text.back());
    return sum;
}

std::size_t WalkEntities(vantorel::DxfEntity entity) {
    std::size_t sum = 0;
    for (; entity; entity = entity.NextEntity()) {
        for (vantorel::DxfGroup chain : {entity.FirstGroup(), entity.FirstExtDataGroup()}) {
            std::int32_t position = 0;
            for (vantorel::DxfGroup g = chain; g; g = g.NextGroup()) {
                sum += Touch(g.Value()) + static_cast<std::uint16_t>(g.Code());
                sum += Touch(vantorel::FindGroup(chain, g.Code(), position + 1, position));
            }
        }
    }
    return sum;
}

std::size_t Translate(vantorel::TranslateContext& context, vantorel::DxfEntity entity) {
    std::string out;
    for (; entity; entity = entity.NextEntity()) {
        std::int32_t last = 0;
        vantorel::AppendEntity(out, context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                               last, 0, 0, entity);
    }
    return out.size();
}

// The drawing as a conversion translates it, with or without all 3D
// geometry (polyface meshes, MESH, thick walls, colours, hidden layers).
std::size_t TranslateDrawing(const vantorel::DxfDocument& document, bool megaPov,
                             bool allGeometry) {
    vantorel::ConversionWarnings warnings;
    vantorel::ProgramState state;
    vantorel::EntityTally tally;
    vantorel::Extent extent;
    const vantorel::NameTable table = vantorel::NameTable::Build(document, "scene", warnings);
    const vantorel::LayerStates layers(document);
    vantorel::TranslateContext context;
    context.MegaPov = megaPov;
    context.AllGeometry = allGeometry;
    context.Layers = &layers;
    context.Tally = &tally;
    context.Written = &extent;
    context.CustomHeader = "#declare WALLS = texture { pigment { rgb 1 } }";
    context.State = &state;
    context.Names = &table;
    context.Warnings = &warnings;
    std::size_t sum = 0;
    std::ptrdiff_t at = 0;
    for (vantorel::DxfBlock block = document.FirstBlock(); block; block = block.NextBlock(), ++at) {
        context.CurrentBlock = at;
        sum += Translate(context, block.FirstEntity());
    }
    context.CurrentBlock = -1;
    return sum + Translate(context, document.FirstEntity());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vantorel::DxfDocument document;
    int lastPercent = -1;
    document.MadeProgress = [&lastPercent](std::int16_t percent) {
        if (percent <= lastPercent || percent > 100) __builtin_trap();
        lastPercent = percent;
    };
    std::int16_t code =
        document.ReadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (code < 0 || code > 4) __builtin_trap();
    if ((code == 0) != document.ReadMessage().empty()) __builtin_trap();
    volatile std::size_t sum = Touch(document.Version());
    for (vantorel::DxfLayer layer = document.FirstLayer(); layer; layer = layer.NextLayer())
        sum = sum + Touch(layer.Name()) + static_cast<std::uint16_t>(layer.Color());
    for (vantorel::DxfBlock block = document.FirstBlock(); block; block = block.NextBlock())
        sum = sum + Touch(block.Name()) + WalkEntities(block.FirstEntity());
    sum = sum + WalkEntities(document.FirstEntity());
    sum = sum + TranslateDrawing(document, (size & 1) != 0, false);
    sum = sum + TranslateDrawing(document, (size & 2) != 0, true);
    return 0;
}
