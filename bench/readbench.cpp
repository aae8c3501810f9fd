// Reads one drawing and reports how long the read took and the process's
// peak resident memory, for bench/run_bench.py.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "reader/DxfDocument.h"

// Peak resident memory of this process image in KB. VmHWM starts afresh at
// exec, where getrusage's maximum carries over the parent's.
long PeakKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantorel_readbench DRAWING\n");
        return 2;
    }
    vantorel::DxfDocument document;
    auto start = std::chrono::steady_clock::now();
    std::int16_t code = document.ReadFile(argv[1]);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("code=%d entities=%d seconds=%.6f peak_kb=%ld bytes=%ju\n", code,
                document.EntityCount(), seconds, PeakKilobytes(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(argv[1])));
    return code == 0 ? 0 : 1;
}
