#pragma once
// Running POV-Ray 3.7 on a scene we wrote, for the render command and the
// window's preview: finding it, the folder it works in, its arguments, what
// its output says, and the process itself.
//
// The scene may read only POV-Ray's own include folders and the render's
// private folder, and write only in that folder. POV-Ray's own povray.conf
// restrictions cannot promise that: POV-Ray 3.7 on Linux never takes its
// [File I/O Security] setting from the file (its parser compares the wrong
// way), so every read and write is allowed whatever the file says. The
// kernel confines the process instead; our povray.conf still goes with
// every run, in a home folder of its own, so that no user or system
// settings file is more generous than ours should POV-Ray honour it.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantorel {

// How to install POV-Ray, for the user who has none.
inline constexpr std::string_view kInstallPovray =
    "POV-Ray 3.7 is not installed; install it with: sudo apt install povray";

// The POV-Ray executable: $VANTOREL_POVRAY when set (a stand-in, for
// tests), else "povray" on the PATH. Empty when there is none.
std::string FindPovray();

// A folder only this user can enter, made fresh under $TMPDIR (or /tmp), and
// removed with everything in it when the object goes unless kept.
class PrivateFolder {
public:
    PrivateFolder();
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool Made() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }  // ends without a separator
    const std::string& Error() const { return error_; }
    void Keep() { keep_ = true; }

private:
    std::string path_, error_;
    bool keep_ = false;
};

struct RenderJob {
    std::string povray;  // the executable
    std::string folder;  // the scene's folder: the only one the render may write in
    std::string scene;   // file names in `folder`
    std::string image;   // PNG
    int width = 800;
    int height = 600;
    bool antialias = true;
};

// POV-Ray's arguments, the executable's name first.
std::vector<std::string> PovrayArguments(const RenderJob& Job);

// The settings file (for POV-Ray's library folders) that a render reads:
// the system's, since the render runs with a home folder of its own.
std::string RenderSettingsFile();

// The text of our povray.conf for a render in `Folder`: reading only below
// the library folders, reading and writing only below `Folder`, shell-outs
// forbidden.
std::string RestrictionsText(const std::string& Folder,
                             const std::vector<std::string>& LibraryFolders);

// Reads POV-Ray's output as it comes: the progress of the render, and the
// line that says why it failed.
class PovrayOutput {
public:
    // `Progress` receives the percent of pixels rendered whenever it changes.
    explicit PovrayOutput(std::function<void(int)> Progress = {})
        : progress_(std::move(Progress)) {}
    void Feed(std::string_view Chunk);
    // POV-Ray's own line for the first error it reported, with the lines it
    // wrapped joined; else the last line it wrote.
    std::string ErrorLine() const;
    int Percent() const { return percent_; }

private:
    void Line(std::string_view Line);
    std::function<void(int)> progress_;
    std::string pending_, error_, last_;
    bool errorOpen_ = false;  // the error's wrapped lines may follow
    int percent_ = -1;
};

struct RenderOutcome {
    enum State { kRendered, kFailed, kCancelled } state = kFailed;
    std::string error;  // why it failed, in one line
    bool confined = false;
};

// Runs POV-Ray on `Job`, confined to its folder, and waits for it, reading
// its output; `Cancel` may be set from another thread to stop it. With
// `Output`, every chunk POV-Ray writes is passed on as well. A POV-Ray that
// gives up before it starts (its worker thread was slow to come up) is
// started again, up to three more times.
RenderOutcome RunPovray(const RenderJob& Job, const std::atomic<bool>& Cancel,
                        const std::function<void(int)>& Progress,
                        const std::function<void(std::string_view)>& Output = {});

}  // namespace vantorel
