// libFuzzer target: any bytes go through the reader, and everything it kept
// is walked and searched, so that a record pointing past its data shows.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reader/DxfDocument.h"
#include "reader/FindGroup.h"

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
    return 0;
}
