// Times the translation of polyface meshes into mesh2 text and measures its
// memory. Not a test: `vantorel_polyfacebench` prints a table.
//
// usage: vantorel_polyfacebench              one child process per size:
//                                            10,000, 100,000 and 1,000,000 faces
//        vantorel_polyfacebench FACES [RUNS] one mesh of about FACES faces
//        vantorel_polyfacebench --dxf FACES  writes that drawing to stdout
//
// Each size runs in a fresh process so that its peak memory is its own. The
// process makes the drawing as DXF text in memory (a POLYLINE with flag 64,
// the vertex records of a wavy square grid, two triangular face records a
// cell, the SEQEND), reads it with DxfDocument::ReadBytes and frees the
// text. Then the entity is translated as the objects writer does, with all
// 3D geometry converted, the text handed on a megabyte at a time:
//
// - time: RUNS translations; "median" and "best" in seconds, per face in
//   nanoseconds, and as MB/s of mesh2 text produced, all in the process's
//   CPU time, which other work on a shared machine disturbs less than the
//   wall clock ("wall" is the median on the wall clock);
// - memory: the kernel's peak resident size (VmHWM) is reset through
//   /proc/self/clear_refs just before the first translation; afterwards
//   VmHWM - VmRSS(before) is the most the translation added on top of what
//   the process held, the document included. "peak B/vtx" is that over the
//   vertex count; "reader B/vtx" is what the document holds.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "translate/Translator.h"

namespace {

long StatusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string prefix = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    return -1;
}

double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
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

// The side of the vertex grid whose cells make about `faces` triangles.
int SideFor(long faces) {
    return std::max(2, static_cast<int>(std::lround(std::sqrt(faces / 2.0))) + 1);
}

std::string PolyfaceDrawing(int side, long& faces) {
    const long vertices = static_cast<long>(side) * side;
    faces = 2L * (side - 1) * (side - 1);
    std::string text;
    text.reserve(static_cast<std::size_t>(vertices * 80 + faces * 60 + 1000));
    Pair(text, "  0", "SECTION");
    Pair(text, "  2", "ENTITIES");
    Pair(text, "  0", "POLYLINE");
    Pair(text, "  5", "2A");
    Pair(text, "  8", "0");
    Pair(text, " 66", "1");
    Pair(text, " 70", "64");
    Pair(text, " 71", std::to_string(vertices).c_str());
    Pair(text, " 72", std::to_string(faces).c_str());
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
            Pair(text, " 70", "192");
        }
    auto face = [&](long a, long b, long c) {
        Pair(text, "  0", "VERTEX");
        Pair(text, "  8", "0");
        Pair(text, " 10", "0");
        Pair(text, " 20", "0");
        Pair(text, " 30", "0");
        Pair(text, " 70", "128");
        Pair(text, " 71", std::to_string(a).c_str());
        Pair(text, " 72", std::to_string(b).c_str());
        Pair(text, " 73", std::to_string(c).c_str());
    };
    for (long i = 0; i + 1 < side; ++i)
        for (long j = 0; j + 1 < side; ++j) {
            const long corner = i * side + j + 1;  // counting from 1
            face(corner, corner + 1, corner + side);
            face(corner + 1, corner + side + 1, corner + side);
        }
    Pair(text, "  0", "SEQEND");
    Pair(text, "  0", "ENDSEC");
    Pair(text, "  0", "EOF");
    return text;
}

// Translates the polyline with all 3D geometry; the text goes on a megabyte
// at a time as the file writer takes it. Returns the bytes of text made.
std::size_t Translate(const vantorel::DxfEntity& polyline) {
    vantorel::TranslateContext context;
    context.AllGeometry = true;
    std::size_t bytes = 0;
    context.Spill = [&bytes](std::string& text) {
        if (text.size() < (1u << 20)) return;
        bytes += text.size();
        text.clear();
    };
    std::string out;
    std::int32_t last = 0;
    if (!vantorel::AppendEntity(out, context, polyline.FirstGroup(), polyline.FirstExtDataGroup(),
                                2, last, 0, 0, polyline)) {
        std::fprintf(stderr, "the polyface mesh was left out\n");
        std::exit(1);
    }
    return bytes + out.size();
}

int RunOne(long wanted, int runs) {
    const int side = SideFor(wanted);
    const double vertices = double(side) * side;
    long faces = 0;
    const long before = StatusKilobytes("VmRSS");

    vantorel::DxfDocument document;
    {
        const std::string dxf = PolyfaceDrawing(side, faces);
        if (document.ReadBytes(dxf) != 0) {
            std::fprintf(stderr, "the drawing did not read: %s\n", document.ReadMessage().c_str());
            return 1;
        }
    }
    const long afterRead = StatusKilobytes("VmRSS");
    const vantorel::DxfEntity polyline = document.FirstEntity();

    const bool reset = ResetPeak();
    const long rssBefore = StatusKilobytes("VmRSS");
    const std::size_t textBytes = Translate(polyline);
    const long peak = StatusKilobytes("VmHWM");

    std::vector<double> seconds, wall;
    for (int run = 0; run < runs; ++run) {
        const double cpu = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        Translate(polyline);
        wall.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        seconds.push_back(CpuSeconds() - cpu);
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(wall.begin(), wall.end());
    const double median = seconds[seconds.size() / 2], best = seconds.front();
    std::printf("%9ld %9.0f %7.1f %7.3f %7.3f %7.3f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f%s\n", faces,
                vertices, textBytes / 1e6, median, best, wall[wall.size() / 2],
                median / faces * 1e9, best / faces * 1e9, textBytes / 1e6 / median,
                textBytes / 1e6 / best, (afterRead - before) * 1024.0 / vertices,
                (peak - rssBefore) * 1024.0 / vertices, reset ? "" : "  (peak not reset)");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--dxf") == 0) {
        long faces = 0;
        const std::string dxf = PolyfaceDrawing(SideFor(std::atol(argv[2])), faces);
        std::fwrite(dxf.data(), 1, dxf.size(), stdout);
        return 0;
    }
    if (argc >= 2) {
        const long faces = std::atol(argv[1]);
        if (faces < 2) {
            std::fprintf(stderr, "usage: vantorel_polyfacebench [FACES [RUNS]]\n");
            return 2;
        }
        int runs = argc >= 3 ? std::atoi(argv[2]) : 0;
        if (runs <= 0) runs = std::clamp(static_cast<int>(1e7 / double(faces)), 5, 101);
        return RunOne(faces, runs);
    }
    std::printf("%9s %9s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "faces", "vertices", "text",
                "median", "best", "wall", "median", "best", "median", "best", "reader", "peak");
    std::printf("%9s %9s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "", "", "MB", "cpu s", "cpu s",
                "s", "ns/face", "ns/face", "MB/s", "MB/s", "B/vtx", "B/vtx");
    std::fflush(stdout);
    for (const char* faces : {"10000", "100000", "1000000"}) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], faces, static_cast<char*>(nullptr));
            std::perror("exec");
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
