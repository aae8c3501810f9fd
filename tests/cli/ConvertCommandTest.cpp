// `vantorel convert` as a user runs it: what it prints, its exit status, and
// that nothing is written or lost when it cannot do its work.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>

#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

// Quoted once and put at the front of every command line these tests build, so each case only adds
// the subcommand and its arguments.
const std::string kBinary = test::ShellQuote(VANTOREL_BINARY);
// The sample drawing shipped with the sources, also quoted, is the input of most cases below.
const std::string kHouse =
    test::ShellQuote(std::string(VANTOREL_SOURCE_DIR) + "/examples/house.dxf");

// Runs `convert` through the shell with "2>&1", so messages on stderr land in the returned text
// next to the status lines on stdout. status is 0 when RunCommand reports success and 1 otherwise,
// so a test can tell success from failure but cannot see the actual exit code.
std::string Convert(const std::string& arguments, int& status) {
    std::string output;
    status = test::RunCommand(kBinary + " convert " + arguments + " 2>&1", output) ? 0 : 1;
    return output;
}

TEST(ConvertCommand, PrintsEachStatusAsTheWindowWouldSetIt) {
    test::TempFolder folder;
    int status = -1;
    const std::string output = Convert(kHouse + " " + folder.File("house.pov"), status);
    EXPECT_EQ(status, 0);
    // If "Wrote" is missing, find gives npos and substr keeps the whole output, so any extra text
    // then fails the comparison. The five lines must come in this order: the textures line carries
    // return code 1 and the others carry 0.
    EXPECT_EQ(output.substr(0, output.find("Wrote")),
              "3 entities read (return code 0)\n"
              "Textures saved (return code 1)\n"
              "Blocks saved (return code 0)\n"
              "Objects saved (return code 0)\n"
              "Final POV file saved (return code 0)\n");
    EXPECT_TRUE(folder.Has("house.pov"));
}

// Every camera flag must appear in the written camera block, in this order and with CR LF line
// ends. Location and look_at are not among the flags but are still expected at the values given.
TEST(ConvertCommand, CameraFlagsReachTheScene) {
    test::TempFolder folder;
    int status = -1;
    // The focal point is wrapped in single quotes so the shell passes "<1, 2, 3>" as one argument
    // despite its spaces and angle brackets.
    Convert(kHouse + " " + folder.File("h.pov") +
                " --type cylinder --cylinder-type 2 --angle 45 --right 16/9*x --blur "
                "--aperture 0.3 --focal-point '<1, 2, 3>'",
            status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(
        folder.Read("h.pov").find("camera {\r\n  cylinder 2\r\n  location <2, 1.6, -10>\r\n"
                                  "  right 16/9*x\r\n  up y\r\n  look_at <2, 1.5, 0>\r\n"
                                  "  angle 45\r\n  aperture 0.3\r\n  focal_point <1, 2, 3>\r\n}"),
        std::string::npos)
        << folder.Read("h.pov");
}

TEST(ConvertCommand, NoFlagsTurnWritersOffAndHelpShowsThemPlain) {
    std::string help;
    ASSERT_TRUE(test::RunCommand(kBinary + " convert --help 2>&1", help));
    // Each literal is copied into a std::string so flag.size() is the flag's length and can be
    // used as an offset.
    for (const std::string flag : {"--no-textures", "--no-blocks", "--no-layers"}) {
        const std::size_t at = help.find(flag);
        ASSERT_NE(at, std::string::npos) << flag;
        // compare returns 0 only when the character right after the flag is a space, so the help
        // must show each flag bare, with nothing attached to it. The ASSERT_NE above keeps `at` a
        // real position.
        EXPECT_EQ(help.compare(at + flag.size(), 1, " "), 0) << help.substr(at, 30);
    }

    test::TempFolder folder;
    int status = -1;
    const std::string output = Convert(
        kHouse + " " + folder.File("h.pov") + " --no-textures --no-blocks --no-layers", status);
    EXPECT_EQ(output.find("Textures saved"), std::string::npos) << output;
    EXPECT_EQ(output.find("Blocks saved"), std::string::npos) << output;
    EXPECT_NE(output.find("Objects saved"), std::string::npos) << output;
    // hT.inc is the textures file a scene named h.pov includes. Its absence shows that
    // --no-textures stopped the writer itself, not only its status line.
    EXPECT_FALSE(folder.Has("hT.inc"));
}

// The report a user reads instead of the warnings: its totals are the lines
// the command prints, and every entity is in it once.
TEST(ConvertCommand, ReportAgreesWithWhatThePrintedCountsSay) {
    // Four faces with handles A1 to A4 are expected to convert. A CIRCLE and an LWPOLYLINE whose
    // vertex count (group 90) is "x" are expected to be left out, giving totals of 4 and 2.
    test::Pairs entities;
    const char* handles[] = {"A1", "A2", "A3", "A4"};
    for (const char* handle : handles)
        entities.insert(entities.end(), {{0, "3DFACE"},
                                         {5, handle},
                                         {8, "WALLS"},
                                         {10, "0"},
                                         {20, "0"},
                                         {30, "0"},
                                         {11, "1"},
                                         {21, "0"},
                                         {31, "0"},
                                         {12, "1"},
                                         {22, "1"},
                                         {32, "0"}});
    entities.insert(entities.end(), {{0, "CIRCLE"}, {5, "C1"}, {8, "WALLS"}, {40, "1"}});
    entities.insert(entities.end(), {{0, "LWPOLYLINE"}, {5, "P1"}, {8, "WALLS"}, {90, "x"}});
    test::TempFolder folder;
    folder.Write("plan.dxf", test::AsciiDxf(test::Drawing(entities)));
    int status = -1;
    const std::string output = Convert(folder.File("plan.dxf") + " " + folder.File("plan.pov") +
                                           " --report " + folder.File("plan.json"),
                                       status);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("Report saved in " + folder.File("plan.json")), std::string::npos)
        << output;
    // parse throws on text that is not JSON, and the exception fails the test.
    const nlohmann::json report = nlohmann::json::parse(folder.Read("plan.json"));
    const nlohmann::json& totals = report.at("totals");
    const auto converted = totals.at("convertedLine").get<std::string>();
    const auto leftOut = totals.at("leftOutLine").get<std::string>();
    EXPECT_EQ(converted, "Converted: 4 (3DFACE 4)");
    EXPECT_EQ(leftOut, "Left out: 2 (CIRCLE 1, LWPOLYLINE 1)");
    // The report's two lines must appear in the printed output as consecutive whole lines, so the
    // printed counts and the report's totals are the same text.
    EXPECT_NE(output.find("\n" + converted + "\n" + leftOut + "\n"), std::string::npos) << output;
    EXPECT_EQ(totals.at("converted"), 4);
    EXPECT_EQ(totals.at("leftOut"), 2);
    // A multiset, not a set, so a handle listed twice in the report makes the comparison fail.
    std::multiset<std::string> seen;
    for (const nlohmann::json& entity : report.at("entities"))
        seen.insert(entity.at("handle").get<std::string>());
    EXPECT_EQ(seen, (std::multiset<std::string>{"A1", "A2", "A3", "A4", "C1", "P1"}));
    // entitiesRead counts all six entities, the ones left out included.
    EXPECT_EQ(report.at("drawing").at("entitiesRead"), 6);
    EXPECT_EQ(report.at("scene"), folder.File("plan.pov"));
}

TEST(ConvertCommand, RefusesWithoutWritingAnything) {
    struct Case {
        const char* name;
        std::string arguments;  // the scene's path follows
        const char* message;
    };
    test::TempFolder folder;
    // An empty file is the input that is not a drawing. --camera 1 and --target 3 are indexes past
    // the lists the house drawing offers.
    folder.Write("empty.dxf", "");
    const Case cases[] = {
        {"missing drawing", "/nonexistent/x.dxf", "nothing was written"},
        {"not a drawing", test::ShellQuote(folder.File("empty.dxf")), "nothing was written"},
        {"camera beyond the list", kHouse + " --camera 1", "--camera 1 is beyond the list"},
        {"target beyond the list", kHouse + " --target 3", "--target 3 is beyond the list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int status = -1;
        // The scene path is appended after each case's arguments, and no case may leave s.pov
        // behind.
        const std::string output = Convert(c.arguments + " " + folder.File("s.pov"), status);
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        EXPECT_FALSE(folder.Has("s.pov"));
    }
    // A scene path inside a folder that does not exist must fail with "does not exist", and an
    // unknown flag must also make the command fail.
    int status = -1;
    EXPECT_NE(Convert(kHouse + " /nonexistent/folder/s.pov", status).find("does not exist"),
              std::string::npos);
    EXPECT_EQ(status, 1);
    std::string output;
    EXPECT_FALSE(test::RunCommand(kBinary + " convert " + kHouse + " --no-such-flag 2>&1", output));
}

// A disk that fills up while the objects file is written: the old file and
// its backup stay as they were, the status says why, and the exit status is 1.
TEST(ConvertCommand, AFullDiskLosesNoFile) {
    test::TempFolder folder;
    const std::string disk = folder.File("disk");
    std::filesystem::create_directory(disk);
    // Mounting a tmpfs needs root, so the test is skipped where the mount is refused.
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small disk here (needs root)";
    test::Pairs faces;
    // 4000 faces, each with its own many-digit x coordinate, are meant to make the objects file
    // larger than the 256k disk.
    for (int i = 0; i < 4000; ++i) {
        const std::string x = std::to_string(i) + ".000001";
        faces.insert(faces.end(), {{0, "3DFACE"},
                                   {8, "WALLS"},
                                   {10, x},
                                   {20, "0"},
                                   {30, "0"},
                                   {11, x},
                                   {21, "1"},
                                   {31, "0"},
                                   {12, x},
                                   {22, "1"},
                                   {32, "1"},
                                   {13, x},
                                   {23, "0"},
                                   {33, "1"}});
    }
    folder.Write("big.dxf", test::AsciiDxf(test::Drawing(faces)));
    {
        // The old objects file and its backup are written with known text first, so both can be
        // compared byte for byte after the failed write.
        std::ofstream(disk + "/big.inc") << "old objects";
        std::ofstream(disk + "/big.inc.bak") << "older objects";
    }
    int status = -1;
    const std::string output =
        Convert(test::ShellQuote(folder.File("big.dxf")) + " " + disk + "/big.pov", status);
    const auto read = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Both files are read before umount, because unmounting a tmpfs discards what it holds.
    const std::string objects = read(disk + "/big.inc"), backup = read(disk + "/big.inc.bak");
    umount(disk.c_str());
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("Objects: cannot write " + disk + "/big.inc: No space left on device"),
              std::string::npos)
        << output;
    // The scene is still reported as saved after the objects file failed, and the exit status is
    // still 1.
    EXPECT_NE(output.find("Final POV file saved (return code 0)"), std::string::npos) << output;
    EXPECT_EQ(objects, "old objects");
    EXPECT_EQ(backup, "older objects");
}

}  // namespace
}  // namespace vantorel
