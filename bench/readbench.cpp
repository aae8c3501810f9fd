// Reads one drawing and reports how long the read took and the process's
// peak resident memory, for bench/run_bench.py.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "reader/DrawingFile.h"
#include "reader/DxfDocument.h"

// A line of /proc/self/status in KB, -1 where there is none.
long StatusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// Peak resident memory of this process image in KB. VmHWM starts afresh at
// exec, where getrusage's maximum carries over the parent's.
long PeakKilobytes() {
    const long peak = StatusKilobytes("VmHWM:");
    if (peak >= 0) return peak;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int main(int argc, char** argv) {
    // --read takes the path of a file that cannot be mapped, for comparison.
    const bool read = argc == 3 && std::string(argv[1]) == "--read";
    if (argc != 2 && !read) {
        std::fprintf(stderr, "usage: vantorel_readbench [--read] DRAWING\n");
        return 2;
    }
    const char* path = argv[argc - 1];
    vantorel::detail::AllowMapping(!read);
    vantorel::DxfDocument document;
    auto start = std::chrono::steady_clock::now();
    std::int16_t code = document.ReadFile(path);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The peak counts the pages of a mapped file, which the page cache holds
    // whoever reads the file; the memory of our own is the anonymous part.
    // Nothing is freed during a read, so what is resident now is the peak.
    std::printf("code=%d entities=%d seconds=%.6f peak_kb=%ld anon_kb=%ld bytes=%ju\n", code,
                document.EntityCount(), seconds, PeakKilobytes(), StatusKilobytes("RssAnon:"),
                static_cast<std::uintmax_t>(std::filesystem::file_size(path)));
    return code == 0 ? 0 : 1;
}
