/*
 * Exercises the path string helpers on cases spelled with backslashes and turned into the
 * platform's separator, and the backup helper on real files. Each backup test gets a fresh folder
 * under the system temp directory, named by process id and removed after the test. The tests lay
 * out the file and its ".bak" sibling, call BackupFile, and then check which files remain and what
 * they hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "files/ShellPaths.h"

namespace vantorel {
namespace {

// The cases are written with "\" and turned into the platform's separator.
std::string P(std::string text) {
    // Rewrites in place each backslash as kPathSeparator, so the same case table runs on every
    // platform.
    for (char& c : text)
        if (c == '\\') c = kPathSeparator;
    return text;
}

// AddBackslash changes its argument in place and returns a reference to it, as the address check
// shows. It adds a separator only when one is missing, so "C:\" stays as it is and an empty string
// becomes a lone separator.
TEST(ShellPaths, AddBackslashEndsAFolderInOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "\\"}, {"C:\\", "C:\\"}, {"C:\\scenes", "C:\\scenes\\"}};
    for (const auto& [folder, expected] : cases) {
        std::string text = P(folder);
        std::string& result = AddBackslash(text);
        EXPECT_EQ(&result, &text);
        EXPECT_EQ(text, P(expected)) << folder;
    }
}

TEST(ShellPaths, FileFromPathAndStripExtension) {
    const std::pair<const char*, const char*> files[] = {
        {"C:\\scenes\\house.inc", "house.inc"}, {"house.inc", "house.inc"}, {"C:\\scenes\\", ""}};
    // FileFromPath keeps what follows the last separator, so a path ending in a separator gives
    // "".
    for (const auto& [path, file] : files) EXPECT_EQ(FileFromPath(P(path)), file) << path;
#ifdef _WIN32
    // On Windows a forward slash also counts as a separator.
    EXPECT_EQ(FileFromPath("C:/scenes/house.inc"), "house.inc");
#endif
    // StripExtension drops from the last dot on: "a.b.c" loses only ".c", a trailing dot is
    // removed, and ".pov" leaves nothing.
    const std::pair<const char*, const char*> names[] = {{"house.pov", "house"},
                                                         {"a.b.c", "a.b"},
                                                         {"house", "house"},
                                                         {"house.", "house"},
                                                         {".pov", ""}};
    for (const auto& [name, stripped] : names) EXPECT_EQ(StripExtension(name), stripped) << name;
}

class BackupFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test runs apart. remove_all first clears anything a
        // crashed run left behind.
        dir_ = std::filesystem::temp_directory_path() /
               ("vantorel-backup-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "houseT.inc").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    std::filesystem::path dir_;
    std::string path_;
};

TEST_F(BackupFileTest, NothingToKeepChangesNothing) {
    // With no file to keep, BackupFile still reports success and creates no ".bak".
    EXPECT_TRUE(BackupFile(path_));
    EXPECT_FALSE(Exists(path_));
    EXPECT_FALSE(Exists(path_ + ".bak"));
}

TEST_F(BackupFileTest, ReplacesTheOldBackup) {
    Write(path_, "new");
    Write(path_ + ".bak", "old");
    std::string error;
    // The current file is moved onto the ".bak" name, replacing the older backup, and the error
    // text stays empty.
    EXPECT_TRUE(BackupFile(path_, &error));
    EXPECT_EQ(error, "");
    EXPECT_FALSE(Exists(path_));
    EXPECT_EQ(Read(path_ + ".bak"), "new");
}

TEST_F(BackupFileTest, LeavesALoneBackupAlone) {
    Write(path_ + ".bak", "old");
    EXPECT_TRUE(BackupFile(path_));
    EXPECT_EQ(Read(path_ + ".bak"), "old");
}

TEST_F(BackupFileTest, SaysWhyWhenTheFileCannotBeKept) {
    Write(path_, "current");
    // A non-empty directory at the ".bak" name blocks the rename. BackupFile still returns true,
    // but it explains why in error and leaves the original file in place.
    std::filesystem::create_directories(path_ + ".bak/inside");
    std::string error;
    EXPECT_TRUE(BackupFile(path_, &error));
    EXPECT_NE(error.find("cannot rename"), std::string::npos) << error;
    EXPECT_EQ(Read(path_), "current");
}

}  // namespace
}  // namespace vantorel
