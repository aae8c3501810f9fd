// Times the polygon-mesh writer on square smooth meshes and measures its
// memory. Not a test: `vantorel_meshbench` prints a table.
//
// usage: vantorel_meshbench             one child process per size: 100, 300, 1000
//        vantorel_meshbench SIDE [RUNS] one mesh of SIDE x SIDE vertices
//
// Each size runs in a fresh process so that its peak memory is its own. The
// process makes the drawing as DXF text in memory (a POLYLINE with a 1070
// smoothing switch of 1, SIDE x SIDE VERTEX entities on a wavy surface, the
// SEQEND), reads it with DxfDocument::ReadBytes and frees the text. Then:
//
// - time: AppendMesh into a new string, RUNS times; the string is new each
//   time, so every run pays for its own output memory as a conversion
//   would. "median" and "best" are the median and the fastest run, in
//   seconds, per cell ((SIDE-1)^2 cells) and as MB/s of mesh text produced.
//   "warm MB/s" is the median of RUNS more runs into one string kept from
//   run to run, whose memory is already in use: the writer's own work
//   without the kernel's cost of handing out fresh pages.
// - memory: the kernel's peak resident size (VmHWM) is reset through
//   /proc/self/clear_refs just before the first AppendMesh, which hands
//   its text on a megabyte at a time as the file writer takes it; afterwards
//   VmHWM - VmRSS(before) is the most the writer added on top of what the
//   process held, the document included. "peak B/vtx" is that over the
//   vertex count; "text B/vtx" is the size of the mesh text, which never
//   has to be held whole. "reader B/vtx" is what the document holds (VmRSS
//   after reading, the DXF text freed, minus VmRSS before making it).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "translate/meshes/MeshWriter.h"

namespace {

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

// Resets VmHWM to the current VmRSS (Linux 4.0 and later).
bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

void Pair(std::string& text, const char* code, const char* value) {
    text += code;
    text += '\n';
    text += value;
    text += '\n';
}

std::string MeshDrawing(int side) {
    std::string text;
    text.reserve(static_cast<std::size_t>(side) * side * 90 + 1000);
    Pair(text, "  0", "SECTION");
    Pair(text, "  2", "HEADER");
    Pair(text, "  9", "$ACADVER");
    Pair(text, "  1", "AC1009");
    Pair(text, "  0", "ENDSEC");
    Pair(text, "  0", "SECTION");
    Pair(text, "  2", "ENTITIES");
    Pair(text, "  0", "POLYLINE");
    Pair(text, "  5", "2A");
    Pair(text, "  8", "0");
    Pair(text, " 66", "1");
    Pair(text, " 70", "16");
    const std::string count = std::to_string(side);
    Pair(text, " 71", count.c_str());
    Pair(text, " 72", count.c_str());
    Pair(text, "1001", "VANTOREL");
    Pair(text, "1070", "1");
    char number[32];
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            const double x = j * 0.05, y = i * 0.05, z = std::sin(3 * x) * std::cos(2 * y);
            Pair(text, "  0", "VERTEX");
            Pair(text, "  8", "0");
            std::snprintf(number, sizeof number, "%.4f", x);
            Pair(text, " 10", number);
            std::snprintf(number, sizeof number, "%.4f", y);
            Pair(text, " 20", number);
            std::snprintf(number, sizeof number, "%.6f", z);
            Pair(text, " 30", number);
            Pair(text, " 70", "64");
        }
    Pair(text, "  0", "SEQEND");
    Pair(text, "  8", "0");
    Pair(text, "  0", "ENDSEC");
    Pair(text, "  0", "EOF");
    return text;
}

int RunOne(int side, int runs) {
    const double vertices = double(side) * side;
    const double cells = double(side - 1) * (side - 1);
    const long before = StatusKilobytes("VmRSS");

    vantorel::DxfDocument document;
    {
        const std::string dxf = MeshDrawing(side);
        if (document.ReadBytes(dxf) != 0) {
            std::fprintf(stderr, "the drawing did not read: %s\n", document.ReadMessage().c_str());
            return 1;
        }
    }
    const long afterRead = StatusKilobytes("VmRSS");
    const vantorel::DxfEntity polyline = document.FirstEntity();

    // Memory: the first run, from a reset peak.
    const bool reset = ResetPeak();
    const long rssBefore = StatusKilobytes("VmRSS");
    std::size_t textBytes = 0;
    {
        // As the file writer takes it: the text goes on a megabyte at a time.
        std::string out;
        const vantorel::MeshSpill spill = [&textBytes](std::string& text) {
            if (text.size() < (1u << 20)) return;
            textBytes += text.size();
            text.clear();
        };
        const char* reason = vantorel::AppendMesh(out, polyline.FirstGroup(),
                                                  polyline.FirstExtDataGroup(), polyline, spill);
        if (reason) {
            std::fprintf(stderr, "the mesh was left out: %s\n", reason);
            return 1;
        }
        textBytes += out.size();
    }
    const long peak = StatusKilobytes("VmHWM");

    // Time: a new string each run.
    std::vector<double> seconds;
    for (int run = 0; run < runs; ++run) {
        std::string out;
        const auto start = std::chrono::steady_clock::now();
        vantorel::AppendMesh(out, polyline.FirstGroup(), polyline.FirstExtDataGroup(), polyline);
        seconds.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds[seconds.size() / 2];

    // The same with one output string kept from run to run, its memory
    // already in use: what is left is the writer's own work.
    std::vector<double> warmSeconds;
    {
        // Its memory comes from a first run, as the writer allocates it.
        std::string out;
        vantorel::AppendMesh(out, polyline.FirstGroup(), polyline.FirstExtDataGroup(), polyline);
        for (int run = 0; run < runs; ++run) {
            out.clear();
            const auto start = std::chrono::steady_clock::now();
            vantorel::AppendMesh(out, polyline.FirstGroup(), polyline.FirstExtDataGroup(),
                                 polyline);
            warmSeconds.push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(warmSeconds.begin(), warmSeconds.end());
    const double warm = warmSeconds[warmSeconds.size() / 2];

    const double peakBytes = (peak - rssBefore) * 1024.0;
    const double best = seconds.front();
    std::printf(
        "%5d x %-5d %8.0f %7.1f %7.3f %7.3f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f%s\n",
        side, side, cells, textBytes / 1e6, median, best, median / cells * 1e9, best / cells * 1e9,
        textBytes / 1e6 / median, textBytes / 1e6 / best, textBytes / 1e6 / warm,
        (afterRead - before) * 1024.0 / vertices, peakBytes / vertices, textBytes / vertices,
        reset ? "" : "  (peak not reset)");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2) {
        const int side = std::atoi(argv[1]);
        if (side < 2) {
            std::fprintf(stderr, "usage: vantorel_meshbench [SIDE [RUNS]]\n");
            return 2;
        }
        int runs = argc >= 3 ? std::atoi(argv[2]) : 0;
        if (runs <= 0) runs = std::clamp(static_cast<int>(2e7 / (double(side) * side)), 5, 201);
        return RunOne(side, runs);
    }
    std::printf("%-13s %8s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "mesh", "cells", "text",
                "median", "best", "median", "best", "median", "best", "warm", "reader", "peak",
                "text");
    std::printf("%-13s %8s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "", "", "MB", "s", "s",
                "ns/cell", "ns/cell", "MB/s", "MB/s", "MB/s", "B/vtx", "B/vtx", "B/vtx");
    std::fflush(stdout);
    for (const char* side : {"100", "300", "1000"}) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], side, static_cast<char*>(nullptr));
            std::perror("exec");
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
