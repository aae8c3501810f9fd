/*
 * Runs POV-Ray on one scene in a folder of its own and reads what it says. RunPovray repeats
 * RunPovrayOnce, which makes the paths absolute and writes a povray.conf into a home folder inside
 * the render folder. It gathers Landlock rules, arguments and environment before forking; in the
 * child, RunChild redirects output to a pipe, enters the folder, applies the rules and executes
 * POV-Ray. The parent polls the pipe and feeds PovrayOutput. It turns a cancel into signals for
 * the child's process group and judges the outcome by exit status and image file.
 */
#include "render/Povray.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "files/OutputFile.h"
#include "files/TextLines.h"
#include "render/Confinement.h"
#include "writers/PovraySettings.h"

extern char** environ;

namespace vantorel {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Only a regular file this process may execute counts, so a folder named povray on the PATH is
// passed over.
bool IsExecutable(const std::string& path) {
    struct stat status;
    return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

bool StartsWith(std::string_view text, std::string_view start) {
    return text.substr(0, start.size()) == start;
}

// The settings file of our own for one render, in the home folder POV-Ray
// is given; false with the reason when it cannot be written.
bool WriteRestrictions(const std::string& home, const std::string& folder,
                       const std::vector<std::string>& libraries, std::string& error) {
    std::error_code failed;
    const std::string settings = home + "/.povray/3.7";
    std::filesystem::create_directories(settings, failed);
    if (failed) {
        error = "cannot make " + settings + ": " + failed.message();
        return false;
    }
    OutputFile file(settings + "/povray.conf");
    const std::string whole = RestrictionsText(folder, libraries);
    std::string_view text = whole;
    while (!text.empty()) {
        // Each newline-ended piece becomes one Line, and a last piece without a newline is written
        // too: "a\n\nb" gives "a", "", "b".
        const std::size_t end = std::min(text.find('\n'), text.size());
        file.Line(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    if (file.Commit(false)) return true;
    error = file.Error();
    return false;
}

// What POV-Ray may read besides its own folders: the system it runs on,
// without the users' files.
void AllowSystem(Confinement& rules, const std::string& povray, const std::string& settings,
                 const std::vector<std::string>& libraries) {
    for (const char* system :
         {"/usr", "/lib", "/lib64", "/lib32", "/bin", "/sbin", "/etc/povray", "/etc/ld.so.cache",
          "/etc/ld.so.conf", "/etc/ld.so.conf.d", "/sys/devices/system/cpu"})
        rules.AllowReading(system);
    std::error_code failed;
    const std::filesystem::path executable = std::filesystem::canonical(povray, failed);
    // The kernel checks the resolved file, so a symlinked povray is allowed at its target; when
    // resolving fails, the name is kept as given.
    rules.AllowReading(failed ? povray : executable.string());
    rules.AllowReading(settings);
    for (const std::string& library : libraries) rules.AllowReading(library);
    rules.AllowDevice("/dev/null");
}

// The environment POV-Ray runs in: ours, with its own home and temporary
// folder and no display to reach.
std::vector<std::string> ChildEnvironment(const std::string& home, const std::string& folder) {
    std::vector<std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view variable = *entry;
        const std::string_view name = variable.substr(0, variable.find('='));
        if (name == "HOME" || name == "POVINI" || name == "POV_TEMP_DIR" || name == "DISPLAY" ||
            name == "WAYLAND_DISPLAY" || name == "XAUTHORITY")
            continue;
        variables.emplace_back(variable);
    }
    // POV-Ray finds its user settings below HOME, where WriteRestrictions put ours; POV_TEMP_DIR
    // keeps its temporary files inside the writable folder.
    variables.push_back("HOME=" + home);
    variables.push_back("POV_TEMP_DIR=" + folder + "/");
    return variables;
}

// The pointers point into `texts`, which must outlive them and stay unchanged; the final null ends
// the list as execve expects.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Writes a fixed text from the child, where nothing may allocate.
void Say(int fd, const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        // A short write goes on from where it stopped; an error or a write of nothing gives up
        // quietly.
        const ssize_t written = write(fd, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

[[noreturn]] void RunChild(int output, const std::string& folder, const Confinement* rules,
                           const char* povray, char** argv, char** envp) {
    // Putting the child in its own process group lets the parent's kill(-child) reach POV-Ray and
    // whatever it starts.
    setpgid(0, 0);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, 0);
    // dup2 leaves the copies without close-on-exec, so POV-Ray keeps the pipe as stdout and stderr
    // while the original descriptors close on exec.
    dup2(output, 1);
    dup2(output, 2);
    // Entering the folder first lets the relative scene and image names in argv resolve there.
    if (chdir(folder.c_str()) != 0) {
        Say(2, "vantorel: cannot enter the render folder\n");
        // Exit 126 marks a failure before exec and 127 a failed exec; both are reported through
        // the pipe.
        _exit(126);
    }
    if (rules) {
        const char* step = "";
        if (rules->ApplyInChild(step) != 0) {
            Say(2, "vantorel: cannot confine POV-Ray to its folder: ");
            Say(2, step);
            Say(2, "\n");
            _exit(126);
        }
    }
    execve(povray, argv, envp);
    Say(2, "vantorel: cannot start POV-Ray\n");
    _exit(127);
}

}  // namespace

std::string FindPovray() {
    const char* given = std::getenv("VANTOREL_POVRAY");
    // A set VANTOREL_POVRAY is final: if it names nothing executable, the result is empty and the
    // PATH is not searched.
    if (given) return IsExecutable(given) ? std::string(given) : std::string();
    std::string_view path = Environment("PATH");
    while (!path.empty()) {
        const std::size_t end = std::min(path.find(':'), path.size());
        const std::string folder(path.substr(0, end));
        path.remove_prefix(std::min(end + 1, path.size()));
        // An empty PATH entry means the current folder, so "/usr/bin::/bin" tries /usr/bin/povray,
        // ./povray and /bin/povray in that order.
        const std::string candidate = (folder.empty() ? std::string(".") : folder) + "/povray";
        if (IsExecutable(candidate)) return candidate;
    }
    return {};
}

PrivateFolder::PrivateFolder() {
    std::string base = Environment("TMPDIR");
    if (base.empty()) base = "/tmp";
    std::string pattern = base + "/vantorel-render-XXXXXX";
    // mkdtemp replaces the six X's and makes the folder accessible only to its owner; on failure,
    // Made() is false and Error() says why.
    if (mkdtemp(pattern.data())) {
        path_ = pattern;
    } else {
        error_ = "cannot make a private folder in " + base + ": " + std::strerror(errno);
    }
}

PrivateFolder::~PrivateFolder() {
    if (path_.empty() || keep_) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> PovrayArguments(const RenderJob& Job) {
    return {Job.povray,
            "+I" + Job.scene,
            "+O" + Job.image,
            "+FN",
            "+W" + std::to_string(Job.width),
            "+H" + std::to_string(Job.height),
            Job.antialias ? "+A0.3" : "-A",
            "-D",
            "-P"};
}

std::string RenderSettingsFile() {
    for (const std::string& candidate : PovraySettingsCandidates("", ""))
        if (IsFile(candidate)) return candidate;
    return {};
}

std::string RestrictionsText(const std::string& Folder,
                             const std::vector<std::string>& LibraryFolders) {
    std::string text =
        "; Written by Vantorel for one render: the scene may read POV-Ray's include\n"
        "; folders and this render's folder, and write only in this render's folder.\n"
        "[File I/O Security]\n"
        "restricted\n"
        "[Shellout Security]\n"
        "forbidden\n"
        "[Permitted Paths]\n";
    // For folder /tmp/r and one library /usr/share/povray/include, the section ends with read* =
    // "/usr/share/povray/include" and then read+write* = "/tmp/r".
    for (const std::string& library : LibraryFolders) text += "read* = \"" + library + "\"\n";
    text += "read+write* = \"" + Folder + "\"\n";
    return text;
}

void PovrayOutput::Feed(std::string_view Chunk) {
    for (char c : Chunk) {
        // POV-Ray rewrites its progress line with carriage returns, so '\r' ends a line just as
        // '\n' does; a piece with neither waits in pending_ for the next chunk.
        if (c == '\r' || c == '\n') {
            Line(pending_);
            pending_.clear();
        } else {
            pending_ += c;
        }
    }
}

void PovrayOutput::Line(std::string_view Line) {
    // POV-Ray wraps long messages, going on after a blank.
    if (errorOpen_ && Line.size() > 1 && Line[0] == ' ' && Line[1] != ' ') {
        // The continuation is appended with its leading blank, which keeps the words apart.
        error_ += Line;
        return;
    }
    // Any other line closes the error, so only lines directly after it are joined.
    errorOpen_ = false;
    if (Line.find_first_not_of(' ') == std::string_view::npos) return;
    last_ = Line;
    if (StartsWith(Line, "Rendered ")) {
        // A line such as "Rendered 1200 of 4800 pixels (25%)" yields the digits between the last
        // '(' and "%)", here 25; anything other than digits there leaves the percent unchanged.
        const std::size_t close = Line.rfind("%)");
        const std::size_t open = Line.rfind('(', close);
        if (close == std::string_view::npos || open == std::string_view::npos) return;
        int percent = 0;
        for (std::size_t at = open + 1; at < close; ++at) {
            if (Line[at] < '0' || Line[at] > '9') return;
            percent = percent * 10 + (Line[at] - '0');
        }
        // Progress is reported only on a change; since percent_ starts at -1, the first value,
        // even 0, is reported.
        if (percent != percent_ && percent <= 100) {
            percent_ = percent;
            if (progress_) progress_(percent);
        }
        return;
    }
    // "Possible Parse Error" lines do not count, and only the first error is kept.
    const bool error = (Line.find("Error") != std::string_view::npos &&
                        Line.find("Possible Parse Error") == std::string_view::npos) ||
                       StartsWith(Line, "Fatal error") || StartsWith(Line, "vantorel:");
    if (error && error_.empty()) {
        error_ = Line;
        errorOpen_ = true;
    }
}

std::string PovrayOutput::ErrorLine() const {
    if (!error_.empty()) return error_;
    // An unfinished last line that is not blank is preferred over the last complete one.
    return !pending_.empty() && pending_.find_first_not_of(' ') != std::string::npos ? pending_
                                                                                     : last_;
}

namespace {

// POV-Ray 3.7's front end gives its worker thread three seconds to say it
// has started and otherwise gives up with this line before it reads the
// scene: on a busy machine it happens now and then, and says nothing of the
// scene.
constexpr std::string_view kDidNotStart = "Timed out waiting for worker thread startup";
constexpr int kStartAttempts = 4;

// One run of POV-Ray; `didNotStart` tells whether it gave up as above.
RenderOutcome RunPovrayOnce(const RenderJob& Given, const std::atomic<bool>& Cancel,
                            const std::function<void(int)>& Progress,
                            const std::function<void(std::string_view)>& Output,
                            bool& didNotStart) {
    RenderOutcome outcome;
    didNotStart = false;
    // The start of what it says, where the line above would be.
    std::string opening;
    // The child changes its folder before the rules are made.
    RenderJob Job = Given;
    std::error_code failed;
    // The folder is made absolute because the child enters it before ApplyInChild opens the rule
    // paths, where a relative path would resolve from the wrong place; a trailing slash is
    // trimmed, except on "/".
    Job.folder = std::filesystem::absolute(Given.folder, failed).lexically_normal().string();
    if (!Job.folder.empty() && Job.folder.back() == '/' && Job.folder.size() > 1)
        Job.folder.pop_back();
    if (Job.povray.find('/') != std::string::npos)
        Job.povray = std::filesystem::absolute(Given.povray, failed).string();
    // The home folder lies inside the render folder, so the folder's write rule covers it.
    const std::string home = Job.folder + "/.home";
    const std::string settings = RenderSettingsFile();
    const std::vector<std::string> libraries = LibraryFolders(settings);
    if (!WriteRestrictions(home, Job.folder, libraries, outcome.error)) return outcome;

    Confinement rules;
    outcome.confined = Confinement::Available();
    if (outcome.confined) {
        AllowSystem(rules, Job.povray, settings, libraries);
        rules.AllowWriting(Job.folder);
    }
    std::vector<std::string> arguments = PovrayArguments(Job);
    std::vector<std::string> environment = ChildEnvironment(home, Job.folder);
    std::vector<char*> argv = Pointers(arguments), envp = Pointers(environment);

    int pipeEnds[2];
    // Close-on-exec keeps the read end out of POV-Ray; the write end reaches it only through the
    // child's dup2.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        outcome.error = std::string("cannot start POV-Ray: ") + std::strerror(errno);
        return outcome;
    }
    // Everything the child uses is built before fork, since after it the child makes only system
    // calls.
    const pid_t child = fork();
    if (child == 0)
        RunChild(pipeEnds[1], Job.folder, outcome.confined ? &rules : nullptr, Job.povray.c_str(),
                 argv.data(), envp.data());
    // The parent drops its write end so that read sees end of file once POV-Ray and everything it
    // started have closed theirs.
    close(pipeEnds[1]);
    // Its own process group, whichever of the two gets there first, so a
    // cancel reaches whatever it started too.
    if (child > 0) setpgid(child, child);
    if (child < 0) {
        close(pipeEnds[0]);
        outcome.error = std::string("cannot start POV-Ray: ") + std::strerror(errno);
        return outcome;
    }

    PovrayOutput output(Progress);
    using Clock = std::chrono::steady_clock;
    bool cancelled = false;
    Clock::time_point killAt{};
    char buffer[4096];
    for (bool open = true; open;) {
        pollfd ready{pipeEnds[0], POLLIN, 0};
        // The 100 ms timeout lets a cancel be noticed while POV-Ray is silent.
        if (poll(&ready, 1, 100) > 0) {
            const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
            if (got > 0) {
                const std::string_view chunk(buffer, static_cast<std::size_t>(got));
                // Only the first 4096 bytes are kept, for the kDidNotStart check.
                if (opening.size() < 4096) opening.append(chunk.substr(0, 4096 - opening.size()));
                output.Feed(chunk);
                if (Output) Output(chunk);
            } else if (got == 0 || errno != EINTR) {
                open = false;
            }
        }
        if (Cancel && !cancelled) {
            cancelled = true;
            // SIGTERM goes to the whole group first; two seconds later SIGKILL is sent once, after
            // which killAt at its maximum stops further kills.
            kill(-child, SIGTERM);
            killAt = Clock::now() + std::chrono::seconds(2);
        } else if (cancelled && Clock::now() > killAt) {
            kill(-child, SIGKILL);
            killAt = Clock::time_point::max();
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    // waitpid is retried while interrupted, reaping the child whatever the loop saw.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (cancelled) {
        outcome.state = RenderOutcome::kCancelled;
        return outcome;
    }
    // Success needs both exit status 0 and the image file in the folder.
    const bool exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (exited && IsFile(Job.folder + "/" + Job.image)) {
        outcome.state = RenderOutcome::kRendered;
        return outcome;
    }
    // A retry is asked for only when the run failed and the start-up message was among its first
    // 4096 bytes.
    didNotStart = !exited && opening.find(kDidNotStart) != std::string::npos;
    outcome.error =
        didNotStart ? "POV-Ray did not start: " + std::string(kDidNotStart) : output.ErrorLine();
    // With no line to show, the status speaks instead: the signal number, or the exit status when
    // no image was written.
    if (outcome.error.empty())
        outcome.error = WIFSIGNALED(status)
                            ? "POV-Ray stopped on signal " + std::to_string(WTERMSIG(status))
                            : "POV-Ray wrote no image (exit status " +
                                  std::to_string(WEXITSTATUS(status)) + ")";
    return outcome;
}

}  // namespace

RenderOutcome RunPovray(const RenderJob& Job, const std::atomic<bool>& Cancel,
                        const std::function<void(int)>& Progress,
                        const std::function<void(std::string_view)>& Output) {
    RenderOutcome outcome;
    bool didNotStart = false;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        outcome = RunPovrayOnce(Job, Cancel, Progress, Output, didNotStart);
        // Only a failed start is retried, and not once Cancel is set; the last attempt's outcome
        // is returned.
        if (!didNotStart || Cancel) break;
    }
    return outcome;
}

}  // namespace vantorel
