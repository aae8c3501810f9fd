#pragma once
// Renders a scene with the installed POV-Ray, in the scene's own folder, and
// reads the image back: tests that must see what POV-Ray makes of our text
// (a face that vanishes, a file a scene must not create).

#include <sys/wait.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vantorel::test {

inline constexpr const char* kPovRay = "/usr/bin/povray";

inline bool HavePovRay() { return std::filesystem::exists(kPovRay); }

// Whether POV-Ray's output says it gave up before it started.
inline bool DidNotStart(const std::string& Output) {
    return Output.find("Timed out waiting for worker thread startup") != std::string::npos;
}

// Runs `Attempt` (true when POV-Ray succeeded, its output left in `Output`)
// again, up to three more times, while POV-Ray gave up before it started:
// POV-Ray 3.7 does now and then on a busy machine when its worker thread is
// slow to start.
template <class Run>
bool UntilStarted(Run&& Attempt, const std::string& Output) {
    bool ok = false;
    for (int attempt = 0; attempt < 4; ++attempt) {
        ok = Attempt();
        if (ok || !DidNotStart(Output)) break;
    }
    return ok;
}

struct Rendering {
    bool ok = false;     // exited 0 without a parse error
    std::string output;  // everything POV-Ray said
};

// Renders `Scene` (a file name in `Folder`) into `Image` (PPM, also in
// `Folder`), width x height, without anti-aliasing or a display window.
// `Options` are added to the command line: "+KFI1 +KFF9" renders frames 1
// to 9 of an animation into Image's name with the frame number appended.
inline Rendering RenderScene(const std::string& Folder, const std::string& Scene,
                             const std::string& Image, int Width, int Height,
                             const std::string& Options = "") {
    const std::string command = "cd '" + Folder + "' && " + kPovRay + " +I" + Scene + " +O" +
                                Image + " +FP +W" + std::to_string(Width) + " +H" +
                                std::to_string(Height) + " -A -D " + Options + " 2>&1";
    Rendering result;
    UntilStarted(
        [&] {
            result = Rendering();
            FILE* pipe = ::popen(command.c_str(), "r");
            if (!pipe) return false;
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                result.output.append(buffer, got);
            const int status = ::pclose(pipe);
            result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                        result.output.find("Parse Error") == std::string::npos;
            return result.ok;
        },
        result.output);
    return result;
}

// A binary PPM (P6, maxval 255) as rows of RGB bytes; empty when unreadable.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* At(int x, int y) const { return &rgb[3 * (std::size_t(y) * width + x)]; }
};

inline Image ReadPpm(const std::string& Path) {
    std::ifstream in(Path, std::ios::binary);
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The header: four fields between blanks, "#" comments to the line end.
    std::size_t at = 0;
    std::string field[4];
    for (std::string& f : field) {
        while (at < data.size() &&
               (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
            if (data[at] == '#') at = data.find('\n', at);
            if (at == std::string::npos) return {};
            ++at;
        }
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])))
            f += data[at++];
    }
    Image image;
    if (field[0] != "P6" || field[3] != "255") return {};
    image.width = std::stoi(field[1]);
    image.height = std::stoi(field[2]);
    const std::size_t size = std::size_t(3) * image.width * image.height;
    if (data.size() < at + 1 + size) return {};
    image.rgb.assign(data.begin() + std::ptrdiff_t(at + 1),
                     data.begin() + std::ptrdiff_t(at + 1 + size));
    return image;
}

}  // namespace vantorel::test
