/*
 * Confines a child process with the kernel's Landlock file-system rules, where the kernel offers
 * them. The parent calls the Allow methods, which stat each path and record it with either folder
 * rights or file rights. After fork, ApplyInChild builds a ruleset from exactly the rights this
 * kernel handles, adds one path-beneath rule per recorded path, forbids new privileges and
 * restricts the calling process. Off Linux, or on a kernel without Landlock, Available is false
 * and ApplyInChild fails with ENOSYS.
 */
#include "render/Confinement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#ifdef __linux__
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

namespace vantorel {
namespace {

#ifdef __linux__
// The kernel's interface, spelt out here because older kernel headers lack
// the later rights; the values are fixed by the kernel's ABI.
#ifndef SYS_landlock_create_ruleset
constexpr long SYS_landlock_create_ruleset = 444;
constexpr long SYS_landlock_add_rule = 445;
constexpr long SYS_landlock_restrict_self = 446;
#endif
constexpr unsigned kVersionQuery = 1;  // LANDLOCK_CREATE_RULESET_VERSION
constexpr int kRulePathBeneath = 1;    // LANDLOCK_RULE_PATH_BENEATH

constexpr std::uint64_t kExecute = 1ull << 0;
constexpr std::uint64_t kWriteFile = 1ull << 1;
constexpr std::uint64_t kReadFile = 1ull << 2;
constexpr std::uint64_t kReadDir = 1ull << 3;
// Bits 0 to 12: the thirteen rights of the first version.
constexpr std::uint64_t kAllOfVersion1 = (1ull << 13) - 1;  // through making symlinks
constexpr std::uint64_t kRefer = 1ull << 13;                // version 2
constexpr std::uint64_t kTruncate = 1ull << 14;             // version 3
constexpr std::uint64_t kIoctlDevice = 1ull << 15;          // version 5

struct RulesetAttributes {
    std::uint64_t handledAccessFs;
};

struct PathBeneathAttributes {
    std::uint64_t allowedAccess;
    std::int32_t parentFd;
} __attribute__((packed));

// Asks create_ruleset for the version instead of a ruleset; a kernel without Landlock answers with
// an error, which is read here as version 0.
int Version() {
    const long version = syscall(SYS_landlock_create_ruleset, nullptr, 0, kVersionQuery);
    return version < 0 ? 0 : static_cast<int>(version);
}

// Every right this kernel knows: what it does not handle, it allows.
std::uint64_t Handled() {
    // For version 3 the result is bits 0 to 14: version 1's thirteen rights, then kRefer and
    // kTruncate.
    const int version = Version();
    if (version < 1) return 0;
    std::uint64_t handled = kAllOfVersion1;
    if (version >= 2) handled |= kRefer;
    if (version >= 3) handled |= kTruncate;
    if (version >= 5) handled |= kIoctlDevice;
    return handled;
}
#else
constexpr std::uint64_t kExecute = 1, kWriteFile = 2, kReadFile = 4, kReadDir = 8;
std::uint64_t Handled() { return 0; }
#endif

}  // namespace

bool Confinement::Available() { return Handled() != 0; }

void Confinement::Add(const std::string& Path, std::uint64_t DirectoryAccess,
                      std::uint64_t FileAccess) {
    struct stat status;
    // A path that is empty or cannot be stat'ed adds no rule, so nothing below it becomes
    // reachable.
    if (Path.empty() || stat(Path.c_str(), &status) != 0) return;
    // Rights that only make sense for folders are refused on a file.
    rules_.push_back({Path, S_ISDIR(status.st_mode) ? DirectoryAccess : FileAccess});
}

void Confinement::AllowReading(const std::string& Path) {
    Add(Path, kExecute | kReadFile | kReadDir, kExecute | kReadFile);
}

void Confinement::AllowWriting(const std::string& Folder) {
    const std::uint64_t all = Handled();
    // A folder gets every right this kernel handles; a single file gets only execute, write and
    // read, masked the same way.
    Add(Folder, all, all & (kExecute | kWriteFile | kReadFile));
}

void Confinement::AllowDevice(const std::string& Path) { Add(Path, 0, kReadFile | kWriteFile); }

int Confinement::ApplyInChild(const char*& Step) const {
#ifdef __linux__
    const std::uint64_t handled = Handled();
    Step = "the kernel offers no confinement";
    if (handled == 0) return ENOSYS;
    const RulesetAttributes attributes{handled};
    Step = "making the rules";
    const int ruleset =
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0));
    if (ruleset < 0) return errno;
    for (const Rule& rule : rules_) {
        const int fd = open(rule.path.c_str(), O_PATH | O_CLOEXEC);
        Step = "opening an allowed path";
        if (fd < 0) return errno;
        // Masking with `handled` keeps each rule within the ruleset's own rights, which the kernel
        // requires.
        const PathBeneathAttributes beneath{rule.access & handled, fd};
        Step = "adding a rule";
        const long added = syscall(SYS_landlock_add_rule, ruleset, kRulePathBeneath, &beneath, 0);
        // errno is taken before close, which could change it.
        const int error = errno;
        close(fd);
        if (added != 0) return error;
    }
    Step = "forbidding new privileges";
    // The kernel lets a process without privileges restrict itself only once no-new-privileges is
    // set.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return errno;
    Step = "putting the rules in force";
    if (syscall(SYS_landlock_restrict_self, ruleset, 0) != 0) return errno;
    close(ruleset);
    return 0;
#else
    Step = "this system offers no confinement";
    return ENOSYS;
#endif
}

}  // namespace vantorel
