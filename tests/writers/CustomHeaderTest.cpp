/*
 * Tests how a custom POV-Ray header is assembled from a scene folder and the library folders named
 * in a settings file. LoadCustomHeader reads pov.h in the scene folder. For each well-formed
 * include line it appends the named file with its line ends taken out, looking in the scene folder
 * first and then in each library folder in order. LibraryFolders reads the Library_Path lines, and
 * FindPovraySettings picks the settings file from a list of candidate paths. The HeaderFolders
 * fixture builds a new folder tree in the temp folder before each test and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "writers/CustomHeader.h"
#include "writers/PovraySettings.h"

namespace vantorel {
namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first. Writing in binary keeps CR and LF bytes exactly as
// given, which the line-end tests depend on.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder per test: the scene's folder, two library folders and a
// settings file that lists them.
class HeaderFolders : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus a random number keeps runs in the same temp folder apart.
        root_ = fs::temp_directory_path() / ("vantorel-header-" + std::string(test->name()) + "-" +
                                             std::to_string(std::random_device()()));
        // Clears any tree left at that path before the folders are made.
        fs::remove_all(root_);
        fs::create_directories(scene_ = root_ / "scene");
        fs::create_directories(lib1_ = root_ / "lib1");
        fs::create_directories(lib2_ = root_ / "lib2");
        settings_ = (root_ / "povray.ini").string();
    }
    void TearDown() override { fs::remove_all(root_); }

    void WriteSettings(const std::string& text) { Write(settings_, text); }
    // Lists lib1 unquoted with a semicolon comment after it and lib2 in quotes, both with CRLF
    // line ends, so lib1 is searched first.
    void WriteStandardSettings() {
        WriteSettings("; POV-Ray settings\r\nLibrary_Path=" + lib1_.string() +
                      ";first library\r\nLibrary_Path=\"" + lib2_.string() + "\"\r\n");
    }
    // Starts from an empty header, so the result holds only what one load appends.
    std::string Load(bool checked = true) {
        std::string header;
        LoadCustomHeader(checked, scene_.string(), settings_, header);
        return header;
    }

    fs::path root_, scene_, lib1_, lib2_;
    // Only a path: the file exists only after WriteSettings or Write creates it.
    std::string settings_;
};

TEST_F(HeaderFolders, LibraryPathLinesGiveFoldersInTheirOrder) {
    WriteSettings(
        "; Library_Path=/commented\r\n"
        "Library_Path=C:\\POV\\INCLUDE;my includes\r\n"
        "Library_Path=C:\\POV\\INCLUDE\r\n"
        "Library_Path=/with blank ; comment\n"
        "Library_Path=\"/usr/share/povray-3.7/include\"\n"
        "Library_Path=\"/quoted;semicolon\" ; comment\r"
        "library_path=/lower/case\n"
        "Library_Path = /blanks/around\n"
        " Library_Path=/leading/blank\n"
        "Library_Path=\n"
        "Library_Path=/last/line/without/end");
    // The commented line, the lower-case key, the blanks around = and the leading blank give no
    // folder. A semicolon ends a value only outside quotes, and the blank before it stays. An
    // empty value still gives an entry, and the final line is read without a line end.
    const std::vector<std::string> expected = {
        "C:\\POV\\INCLUDE",       "C:\\POV\\INCLUDE",
        "/with blank ",           "/usr/share/povray-3.7/include",
        "/quoted;semicolon",      "",
        "/last/line/without/end",
    };
    EXPECT_EQ(LibraryFolders(settings_), expected);
}

TEST_F(HeaderFolders, AMissingSettingsFileGivesNoFolders) {
    EXPECT_TRUE(LibraryFolders((root_ / "missing.ini").string()).empty());
    EXPECT_TRUE(LibraryFolders("").empty());
    // A path that names a folder reads like a missing file.
    EXPECT_TRUE(LibraryFolders(root_.string()).empty());  // a folder, not a file
}

TEST_F(HeaderFolders, TheScenesFolderComesBeforeTheLibraries) {
    WriteStandardSettings();
    // mytex.inc exists in lib1 and in the scene folder, and the scene copy wins. The results
    // follow the include order and are joined with no separator.
    Write(scene_ / "pov.h",
          "// my header\r\n#include \"colors.inc\"\r\n#include \"mytex.inc\"\r\n");
    Write(lib1_ / "mytex.inc", "library mytex");
    Write(scene_ / "mytex.inc", "scene mytex");
    Write(lib2_ / "colors.inc", "library colors");
    EXPECT_EQ(Load(), "library colorsscene mytex");
}

TEST_F(HeaderFolders, LibrariesAreSearchedInTheirOrder) {
    WriteStandardSettings();
    Write(scene_ / "pov.h", "#include \"both.inc\"\n");
    Write(lib2_ / "both.inc", "second");
    Write(lib1_ / "both.inc", "first");
    EXPECT_EQ(Load(), "first");
}

TEST_F(HeaderFolders, AnIncludedFilesLinesAreJoinedWithoutLineEnds) {
    Write(scene_ / "pov.h", "#include \"a.inc\"\n#include \"b.inc\"\n#include \"c.inc\"");
    Write(scene_ / "a.inc", "abc\r\ndef\r\n");
    Write(scene_ / "b.inc", "gh\ni\n\nj");
    Write(scene_ / "c.inc", "k\rl\r");
    // CRLF, LF, blank lines and a lone CR all vanish, giving "abcdefghijkl".
    EXPECT_EQ(Load(), "abcdefghijkl");
}

TEST_F(HeaderFolders, BytesAreKeptAsTheyAre) {
    Write(scene_ / "pov.h", "#include \"\xE9t\xE9.inc\"\n");
    Write(scene_ / "\xE9t\xE9.inc", "#declare \xE9t\xE9 = texture {}\n");
    EXPECT_EQ(Load(), "#declare \xE9t\xE9 = texture {}");
}

TEST_F(HeaderFolders, TwoLoadsAppendTwice) {
    Write(scene_ / "pov.h", "#include \"mytex.inc\"\n");
    Write(scene_ / "mytex.inc", "#declare WALLS = texture { pigment { rgb 1 } }\n");
    // The earlier text stays in front: loads append and never clear.
    std::string header = "earlier;";
    LoadCustomHeader(true, scene_.string(), settings_, header);
    LoadCustomHeader(true, scene_.string(), settings_, header);
    EXPECT_EQ(header,
              "earlier;#declare WALLS = texture { pigment { rgb 1 } }"
              "#declare WALLS = texture { pigment { rgb 1 } }");
}

TEST_F(HeaderFolders, UncheckedChangesNothing) {
    Write(scene_ / "pov.h", "#include \"mytex.inc\"\n");
    Write(scene_ / "mytex.inc", "text");
    std::string header = "kept";
    // With checked false nothing is read and the header is left as it was.
    LoadCustomHeader(false, scene_.string(), settings_, header);
    EXPECT_EQ(header, "kept");
}

TEST_F(HeaderFolders, IncludeLinesThatNameNoFileAreSkipped) {
    WriteStandardSettings();
    Write(scene_ / "pov.h",
          "#include \"missing.inc\"\n"
          "#include \"b.inc\" // trailing text\n"  // the name runs to the second-to-last byte
          "#include \"\n"                          // shorter than 11 characters
          "#include \"\"\n"                        // names the folder itself
          "#include\"b.inc\"\n"                    // no blank after the word
          "#Include \"b.inc\"\n"                   // case counts
          "#include \"b.inc\"\n");
    Write(lib2_ / "b.inc", "B");
    // Of the seven include lines only the last one adds its file.
    EXPECT_EQ(Load(), "B");
}

TEST_F(HeaderFolders, TheHeadersOwnTextIsNotAdded) {
    Write(scene_ / "pov.h", "#declare Mine = 1;\n#include \"a.inc\"\n");
    Write(scene_ / "a.inc", "A");
    // Lines of pov.h other than includes are not copied.
    EXPECT_EQ(Load(), "A");
}

TEST_F(HeaderFolders, NoHeaderFileAddsNothing) {
    WriteStandardSettings();
    Write(lib1_ / "pov.h", "#include \"a.inc\"\n");  // pov.h is only looked for in the scene
    Write(lib1_ / "a.inc", "A");
    EXPECT_EQ(Load(), "");
}

TEST(PovraySettings, AnExplicitFileWins) {
    // An explicit path is returned even though no such file exists.
    EXPECT_EQ(FindPovraySettings("/nowhere/povray.ini"), "/nowhere/povray.ini");
}

TEST(PovraySettings, CandidatesFollowPovRaysOwnOrder) {
    const std::vector<std::string> all = {"/custom/povray.ini", "/home/user/.povray/3.7/povray.ini",
                                          "/etc/povray/3.7/povray.ini",
                                          "/usr/local/etc/povray/3.7/povray.ini"};
    // The candidates are the explicit file, the per-user file under home and then the two system
    // files. A trailing slash on the home folder gives the same path.
    EXPECT_EQ(PovraySettingsCandidates("/custom/povray.ini", "/home/user"), all);
    EXPECT_EQ(PovraySettingsCandidates("/custom/povray.ini", "/home/user/"), all);
    const std::vector<std::string> system = {"/etc/povray/3.7/povray.ini",
                                             "/usr/local/etc/povray/3.7/povray.ini"};
    // With no explicit file and no home folder, only the system paths remain.
    EXPECT_EQ(PovraySettingsCandidates("", ""), system);
}

#ifndef _WIN32
// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // Keeps the earlier value, if any. name_ holds the pointer, so the name must outlive this
    // object; string literals do.
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// POVINI names the settings file when that file exists. When it names a missing file, the per-user
// file under HOME is chosen.
TEST_F(HeaderFolders, TheFirstExistingCandidateIsTheSettingsFile) {
    const fs::path home = root_ / "home";
    const std::string user = (home / ".povray/3.7/povray.ini").string();
    Write(user, "Library_Path=/user\n");
    Write(settings_, "Library_Path=/povini\n");
    {
        ScopedEnvironment povini("POVINI", settings_);
        ScopedEnvironment homeVariable("HOME", home.string());
        EXPECT_EQ(FindPovraySettings(""), settings_);
    }
    {
        ScopedEnvironment povini("POVINI", (root_ / "missing.ini").string());
        ScopedEnvironment homeVariable("HOME", home.string());
        EXPECT_EQ(FindPovraySettings(""), user);
    }
}

// Debian's POV-Ray lists its include folder as Library_Path="...".
TEST_F(HeaderFolders, LoadsColorsIncThroughTheInstalledSettings) {
    const std::string system = "/etc/povray/3.7/povray.ini";
    const fs::path colors = "/usr/share/povray-3.7/include/colors.inc";
    // Runs only where the system settings file and colors.inc are both installed.
    if (!fs::is_regular_file(system) || !fs::is_regular_file(colors))
        GTEST_SKIP() << "POV-Ray 3.7 is not installed the Debian way";
    ScopedEnvironment povini("POVINI", system);
    const std::string found = FindPovraySettings("");
    ASSERT_EQ(found, system);

    Write(scene_ / "pov.h", "#include \"colors.inc\"\n");
    std::string header;
    LoadCustomHeader(true, scene_.string(), found, header);

    std::ifstream in(colors, std::ios::binary);
    std::string expected;
    // The expected text is colors.inc with every CR and LF byte removed, matching the way a load
    // joins lines.
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>(); ++it)
        if (*it != '\r' && *it != '\n') expected.push_back(*it);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(header, expected);
    // A known declaration guards against both sides being wrong in the same way.
    EXPECT_NE(header.find("#declare Red"), std::string::npos);
}
#endif

}  // namespace
}  // namespace vantorel
