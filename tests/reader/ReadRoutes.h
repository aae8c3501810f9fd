#pragma once
// The ways a drawing reaches the reader: handed over in memory, from a file
// mapped, from a file read as one that cannot be mapped, and from a pipe, so
// that a test can run the same bytes through each.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "reader/DrawingFile.h"
#include "reader/DxfDocument.h"
#include "support/TempFolder.h"

namespace vantorel::test {

enum class Route { kMemory, kMappedFile, kReadFile, kPipe };
inline constexpr Route kRoutes[] = {Route::kMemory, Route::kMappedFile, Route::kReadFile,
                                    Route::kPipe};

inline const char* RouteName(Route route) {
    switch (route) {
        case Route::kMemory: return "in memory";
        case Route::kMappedFile: return "from a mapped file";
        case Route::kReadFile: return "from a file read";
        case Route::kPipe: return "from a pipe";
    }
    return "";
}

// Writes `bytes` into the pipe at `path` from a thread of its own while the
// reader reads the other end; the destructor waits for the writer.
class PipeWriter {
public:
    PipeWriter(std::string path, std::string bytes)
        : thread_([path = std::move(path), bytes = std::move(bytes)] { Write(path, bytes); }) {}
    ~PipeWriter() { thread_.join(); }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;

private:
    static void Write(const std::string& path, const std::string& bytes) {
        // A reader that stops early makes the write fail, not the test end.
        sigset_t broken;
        sigemptyset(&broken);
        sigaddset(&broken, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &broken, nullptr);
        // Opening without blocking fails until the reader has the pipe open;
        // a reader that never opens it leaves the writer after ten seconds.
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 10000; ++tries) {
            fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (fd < 0) return;
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        for (std::size_t at = 0; at < bytes.size();) {
            const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        close(fd);
    }

    std::thread thread_;
};

// Reads `bytes` into `document` by `route`, through files in `folder`.
inline std::int16_t ReadThrough(Route route, DxfDocument& document, std::string_view bytes,
                                const TempFolder& folder) {
    switch (route) {
        case Route::kMemory: return document.ReadBytes(bytes);
        case Route::kMappedFile:
        case Route::kReadFile: {
            // A fresh file each time: a mapping of the last one may live on.
            const std::string path = folder.File("drawing.dxf");
            std::filesystem::remove(path);
            folder.Write("drawing.dxf", std::string(bytes));
            detail::AllowMapping(route == Route::kMappedFile);
            const std::int16_t code = document.ReadFile(path);
            detail::AllowMapping(true);
            return code;
        }
        case Route::kPipe: {
            const std::string path = folder.File("pipe.dxf");
            if (!std::filesystem::exists(path)) mkfifo(path.c_str(), 0600);
            PipeWriter writer(path, std::string(bytes));
            return document.ReadFile(path);
        }
    }
    return -1;
}

}  // namespace vantorel::test
