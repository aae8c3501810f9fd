#pragma once
// Keeps a process we start to the folders it needs: what it may read, what
// it may also write, and nothing else of the file system. On Linux the
// kernel enforces it (Landlock), for the process and everything it starts;
// the rules are made before the process is forked and put in force in the
// child, where only system calls are safe.

#include <cstdint>
#include <string>
#include <vector>

namespace vantorel {

class Confinement {
public:
    // Whether this system can confine a process at all.
    static bool Available();

    // Folders (and everything below them) or single files that may be read,
    // and executed; a path that does not exist is left out.
    void AllowReading(const std::string& Path);
    // A folder below which everything may be read, written, made and removed.
    void AllowWriting(const std::string& Folder);
    // Devices such as /dev/null that may be read and written.
    void AllowDevice(const std::string& Path);

    // In the child, after fork and before exec: puts the rules in force for
    // this process and what it executes. Returns 0, or the errno of the step
    // that failed; `Step` then names it. Allocates nothing.
    int ApplyInChild(const char*& Step) const;

private:
    struct Rule {
        std::string path;
        std::uint64_t access = 0;
    };
    void Add(const std::string& Path, std::uint64_t DirectoryAccess, std::uint64_t FileAccess);
    std::vector<Rule> rules_;
};

}  // namespace vantorel
