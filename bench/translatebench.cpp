// Measures the translator alone: entities already in memory become entity
// text, reading excluded. With a drawing it translates every entity of its
// blocks and ENTITIES section; with "lwpoly" it translates polylines of
// 1,000, 10,000 and 100,000 vertices and reports the time per vertex.

#include <chrono>
#include <cstdio>
#include <string>

#include "reader/DxfDocument.h"
#include "translate/Translator.h"
#include "translate/names/NameTable.h"

namespace {

using Clock = std::chrono::steady_clock;
using vantorel::DxfEntity;

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Translates the chain into `out`, emptying it now and then so the text of
// a large drawing need not fit in memory (as the file writer does); returns
// the bytes produced.
std::size_t Translate(vantorel::TranslateContext& context, DxfEntity entity, std::string& out) {
    std::size_t bytes = 0;
    for (; entity; entity = entity.NextEntity()) {
        std::int32_t last = 0;
        vantorel::AppendEntity(out, context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                               last, 0, 0, entity);
        if (out.size() > (1u << 20)) {
            bytes += out.size();
            out.clear();
        }
    }
    return bytes;
}

int TranslateDrawing(const char* path) {
    vantorel::DxfDocument document;
    if (document.ReadFile(path) != 0) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    vantorel::ConversionWarnings warnings;
    vantorel::ProgramState state;
    const auto table = vantorel::NameTable::Build(document, "bench", warnings);
    double best = 1e9;
    std::size_t bytes = 0;
    for (int run = 0; run < 3; ++run) {
        vantorel::TranslateContext context;
        context.State = &state;
        context.Names = &table;
        context.Warnings = &warnings;
        std::string out;
        out.reserve(2u << 20);
        const auto start = Clock::now();
        bytes = 0;
        for (vantorel::DxfBlock block = document.FirstBlock(); block; block = block.NextBlock())
            bytes += Translate(context, block.FirstEntity(), out);
        bytes += Translate(context, document.FirstEntity(), out);
        bytes += out.size();
        best = std::min(best, Seconds(start));
    }
    std::printf("text_bytes=%zu seconds=%.6f\n", bytes, best);
    return 0;
}

// A drawing of one LWPOLYLINE with `count` vertices.
std::string Polyline(int count) {
    std::string text = "  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  5\n1F\n  8\nWALLS\n 90\n" +
                       std::to_string(count) + "\n 70\n1\n";
    for (int i = 0; i < count; ++i)
        text += " 10\n" + std::to_string(i) + ".125\n 20\n" + std::to_string(i % 97) + ".5\n";
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

int PolylineScaling() {
    for (int count : {1000, 10000, 100000}) {
        vantorel::DxfDocument document;
        document.ReadBytes(Polyline(count));
        vantorel::TranslateContext context;
        std::string out;
        const int repeats = 2000000 / count;
        std::size_t bytes = 0;
        const auto start = Clock::now();
        for (int i = 0; i < repeats; ++i) {
            out.clear();
            bytes = Translate(context, document.FirstEntity(), out) + out.size();
        }
        const double perVertex = Seconds(start) / repeats / count;
        std::printf("vertices=%d ns_per_vertex=%.2f text_bytes=%zu\n", count, perVertex * 1e9,
                    bytes);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "lwpoly") return PolylineScaling();
    if (argc == 2) return TranslateDrawing(argv[1]);
    std::fprintf(stderr, "usage: vantorel_translatebench DRAWING | lwpoly\n");
    return 2;
}
