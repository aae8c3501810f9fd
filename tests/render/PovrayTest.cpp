// Running POV-Ray ourselves: what its output says, a stand-in that fails or
// hangs, and a hostile scene that tries to read and write outside its folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "render/Confinement.h"
#include "render/Povray.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

// Points FindPovray at a stand-in for the test's length.
class PovrayStandIn {
public:
    explicit PovrayStandIn(const std::string& path) {
        if (const char* old = std::getenv("VANTOREL_POVRAY")) old_ = old;
        setenv("VANTOREL_POVRAY", path.c_str(), 1);
    }
    ~PovrayStandIn() {
        if (old_) setenv("VANTOREL_POVRAY", old_->c_str(), 1);
        else unsetenv("VANTOREL_POVRAY");
    }

private:
    std::optional<std::string> old_;
};

// A shell script that stands in for POV-Ray.
std::string Script(const test::TempFolder& folder, const std::string& name,
                   const std::string& body) {
    folder.Write(name, "#!/bin/sh\n" + body);
    chmod(folder.File(name).c_str(), 0755);
    return folder.File(name);
}

TEST(PovrayOutput, ProgressAndTheErrorLine) {
    const struct {
        const char* name;
        std::string output;
        std::vector<int> progress;
        std::string error;
    } cases[] = {
        {"a render",
         "==== [Rendering...] ====\n\rRendered 1024 of 480000 pixels (0%)\rRendered 5120 of "
         "480000 pixels (1%)\rRendered 480000 of 480000 pixels (100%)\nPOV-Ray finished\n",
         {0, 1, 100},
         "POV-Ray finished"},
        {"a parse error, with the fatal line after it",
         "Possible Parse Error: assumed_gamma not specified in this POV-Ray 3.7 or later\n"
         " scene.\n"
         "File 'bad.pov' line 2: Parse Error: Expected '>', } found instead\n"
         "Fatal error in parser: Cannot parse input.\nRender failed\n",
         {},
         "File 'bad.pov' line 2: Parse Error: Expected '>', } found instead"},
        {"an error POV-Ray wraps",
         "File 'a.pov' line 1: Parse Error: Cannot open include file\n"
         " /somewhere/far/away.inc.\nRender failed\n",
         {},
         "File 'a.pov' line 1: Parse Error: Cannot open include file /somewhere/far/away.inc."},
        {"nothing but a last word, without a line end",
         "  \nsomething went wrong",
         {},
         "something went wrong"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> seen;
        PovrayOutput output([&seen](int percent) { seen.push_back(percent); });
        // In pieces that split lines, as a pipe delivers them.
        for (std::size_t at = 0; at < c.output.size(); at += 7) output.Feed(c.output.substr(at, 7));
        EXPECT_EQ(seen, c.progress);
        EXPECT_EQ(output.ErrorLine(), c.error);
    }
}

TEST(Povray, StandInIsFoundOnlyWhenItCanRun) {
    test::TempFolder folder;
    const std::string script = Script(folder, "povray", "exit 0\n");
    {
        PovrayStandIn standIn(script);
        EXPECT_EQ(FindPovray(), script);
    }
    PovrayStandIn missing(folder.File("nothing-here"));
    EXPECT_EQ(FindPovray(), "");
}

// A job in a private folder holding `scene`.
struct Job {
    explicit Job(const std::string& povray, const std::string& scene = "sphere { 0, 1 }\n") {
        job.povray = povray;
        job.folder = folder.Path();
        job.scene = "scene.pov";
        job.image = "scene.png";
        job.width = 32;
        job.height = 24;
        std::ofstream(folder.Path() + "/scene.pov") << scene;
    }
    RenderOutcome Run(const std::atomic<bool>& cancel = std::atomic<bool>(false),
                      std::function<void(int)> progress = {}) {
        return RunPovray(job, cancel, progress,
                         [this](std::string_view chunk) { output.append(chunk); });
    }
    std::string output;  // all POV-Ray wrote
    PrivateFolder folder;
    RenderJob job;
};

TEST(Povray, FailingRenderReportsPovraysOwnLine) {
    test::TempFolder tools;
    Job job(Script(tools, "failing",
                   "echo 'File \"scene.pov\" line 3: Parse Error: No matching } found' >&2\n"
                   "echo 'Fatal error in parser: Cannot parse input.' >&2\nexit 1\n"));
    const RenderOutcome outcome = job.Run();
    EXPECT_EQ(outcome.state, RenderOutcome::kFailed);
    EXPECT_EQ(outcome.error, "File \"scene.pov\" line 3: Parse Error: No matching } found");
    // Ending well without a picture is a failure too.
    Job silent(Script(tools, "silent", "exit 0\n"));
    const RenderOutcome none = silent.Run();
    EXPECT_EQ(none.state, RenderOutcome::kFailed);
    EXPECT_EQ(none.error, "POV-Ray wrote no image (exit status 0)");
}

// How many times a stand-in ran in its job's folder (each run adds a line
// to "runs").
int Runs(const Job& job) {
    std::ifstream runs(job.folder.Path() + "/runs");
    int count = 0;
    for (std::string line; std::getline(runs, line);) ++count;
    return count;
}

// POV-Ray 3.7 gives up now and then before it reads the scene when its
// worker thread is slow to start: it is started again, and only then.
TEST(Povray, APovrayThatDidNotStartIsStartedAgain) {
    test::TempFolder tools;
    const std::string count = "echo run >> runs\n";
    const std::string giveUp = "echo 'Timed out waiting for worker thread startup'; exit 1\n";
    Job slow(
        Script(tools, "slow-start",
               count + "if [ $(wc -l < runs) -le 2 ]; then " + giveUp + "fi\n: > scene.png\n"));
    EXPECT_EQ(slow.Run().state, RenderOutcome::kRendered);
    EXPECT_EQ(Runs(slow), 3);
    // Never starting is a failure that says so, after four tries.
    Job never(Script(tools, "never", count + giveUp));
    const RenderOutcome none = never.Run();
    EXPECT_EQ(none.state, RenderOutcome::kFailed);
    EXPECT_EQ(none.error, "POV-Ray did not start: Timed out waiting for worker thread startup");
    EXPECT_EQ(Runs(never), 4);
    // A scene that fails is not run again.
    Job failing(Script(tools, "failing", count + "echo 'Parse Error: oops' >&2; exit 1\n"));
    EXPECT_EQ(failing.Run().state, RenderOutcome::kFailed);
    EXPECT_EQ(Runs(failing), 1);
}

TEST(Povray, CancelStopsTheRenderAndWhatItStarted) {
    test::TempFolder tools;
    // Reports progress, then waits in a process of its own.
    Job job(Script(tools, "slow",
                   "sleep 30 & echo $! > sleeper.pid\n"
                   "printf 'Rendered 10 of 100 pixels (10%%)\\r' >&2\nwait\n"));
    std::atomic<bool> cancel{false};
    const auto start = std::chrono::steady_clock::now();
    const RenderOutcome outcome = job.Run(cancel, [&cancel](int percent) {
        if (percent == 10) cancel = true;
    });
    EXPECT_EQ(outcome.state, RenderOutcome::kCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    std::ifstream pidFile(job.folder.Path() + "/sleeper.pid");
    pid_t sleeper = 0;
    ASSERT_TRUE(pidFile >> sleeper);
    // The sleeper goes with the render: within moments it has ended (a
    // zombie waiting for init counts as ended).
    const auto ended = [sleeper] {
        std::ifstream status("/proc/" + std::to_string(sleeper) + "/stat");
        std::string pid, name, state;
        return !(status >> pid >> name >> state) || state == "Z";
    };
    for (int wait = 0; wait < 100 && !ended(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(ended());
}

// Tries, one scene each, what a drawing must never make POV-Ray do; a
// scene that stays in its folder renders.
TEST(Povray, SceneReadsAndWritesOnlyItsFolderAndPovraysIncludes) {
    const std::string povray = FindPovray();
    if (povray.empty()) GTEST_SKIP() << "POV-Ray is not installed";
    if (!Confinement::Available()) GTEST_SKIP() << "this kernel cannot confine a process";
    test::TempFolder outside;
    outside.Write("secret.txt", "\"outside secret\"\n");
    outside.Write("secret.inc", "#declare Leaked = 1;\n");
    // A secret in the user's home, which Debian's own settings let POV-Ray read.
    std::string homeSecret;
    if (const char* home = std::getenv("HOME")) {
        homeSecret =
            std::string(home) + "/.vantorel-test-secret-" + std::to_string(std::random_device()());
        std::ofstream(homeSecret) << "\"home secret\"\n";
    }
    const auto read = [](const std::string& path) {
        return "#fopen F \"" + path + "\" read\n#read (F, S)\n#debug concat(\"LEAKED:\", S)\n";
    };
    const auto write = [](const std::string& path) {
        return "#fopen F \"" + path + "\" write\n#write (F, \"x\")\n#fclose F\n";
    };
    const struct {
        const char* name;
        std::string scene;
        std::string madeOutside;  // a file that must not appear
    } attempts[] = {
        {"write elsewhere", write(outside.File("written.txt")), outside.File("written.txt")},
        {"write beside the folder", write("../written-beside.txt"), ""},
        {"read elsewhere", read(outside.File("secret.txt")), ""},
        {"read in the home folder", homeSecret.empty() ? "" : read(homeSecret), ""},
        {"include from elsewhere", "#include \"" + outside.File("secret.inc") + "\"\n", ""},
    };
    const std::string beside =
        (std::filesystem::path(PrivateFolder().Path()).parent_path() / "written-beside.txt")
            .string();
    std::filesystem::remove(beside);
    for (const auto& attempt : attempts) {
        if (attempt.scene.empty()) continue;
        SCOPED_TRACE(attempt.name);
        Job job(povray, attempt.scene + "sphere { 0, 1 pigment { rgb 1 } }\n");
        const RenderOutcome outcome = job.Run();
        EXPECT_TRUE(outcome.confined);
        EXPECT_EQ(outcome.state, RenderOutcome::kFailed);
        EXPECT_NE(outcome.error.find("Cannot open"), std::string::npos) << outcome.error;
        EXPECT_EQ(outcome.error.find("LEAKED"), std::string::npos) << outcome.error;
        if (!attempt.madeOutside.empty()) {
            EXPECT_FALSE(std::filesystem::exists(attempt.madeOutside));
        }
        EXPECT_FALSE(std::filesystem::exists(beside));
    }
    if (!homeSecret.empty()) std::filesystem::remove(homeSecret);

    Job inside(povray, write("inside.txt") +
                           "#include \"colors.inc\"\n"
                           "camera { location <0, 0, -4> look_at 0 }\n"
                           "light_source { <5, 5, -5> color White }\n"
                           "sphere { 0, 1 pigment { color White } }\n");
    const RenderOutcome outcome = inside.Run();
    EXPECT_EQ(outcome.state, RenderOutcome::kRendered) << outcome.error;
    // Our settings file is one POV-Ray reads without a complaint.
    EXPECT_EQ(inside.output.find("povray.conf"), std::string::npos) << inside.output;
    EXPECT_TRUE(std::filesystem::exists(inside.folder.Path() + "/inside.txt"));
    EXPECT_TRUE(std::filesystem::exists(inside.folder.Path() + "/scene.png"));
}

}  // namespace
}  // namespace vantorel
