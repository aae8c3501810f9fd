// One scene, one namespace: layers, blocks and the scene each declare an
// identifier of their own, names from other scripts stay apart, and a
// scene that POV-Ray would stop on is reported instead of written.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "convert/Convert.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"
#include "translate/names/PovNames.h"
#include "translate/names/SceneIdentifiers.h"

namespace vantorel {
namespace {

using test::Pairs;

// CameraDialog stub whose ChooseCamera always returns an engaged optional holding a
// default-constructed CameraChoice, so every conversion in these tests gets past the camera step
// with no user input.
class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice{};
    }
};

// Parts are appended in argument order, and the group-code stream is read in sequence, so a block
// body or entity list built here keeps the order it was written in.
Pairs Concat(std::initializer_list<Pairs> parts) {
    Pairs all;
    for (const Pairs& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One 3DFACE on the given layer. Codes 10-13, 20-23 and 30-33 give the corners (0,0,0), (1,0,0),
// (1,0,1) and (0,0,1), which is enough geometry for the layer to be written out.
Pairs Face(const std::string& layer) {
    return {{0, "3DFACE"}, {8, layer}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "0"},
            {31, "0"},     {12, "1"},  {22, "0"}, {32, "1"}, {13, "0"}, {23, "0"}, {33, "1"}};
}

// The layer defaults to "0", so a block can be placed without adding another layer to the table.
Pairs Insert(const std::string& block, const std::string& layer = "0") {
    return {{0, "INSERT"}, {8, layer}, {2, block}, {10, "0"}, {20, "0"}, {30, "0"}};
}

// The BLOCK header itself sits on layer 0 with flags 70 = 0, and the block's name is carried in
// code 2.
Pairs Block(const std::string& name, const Pairs& entities) {
    return Concat({{{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}}, entities, {{0, "ENDBLK"}}});
}

// A whole drawing whose layer table holds layer 0 and `layers`.
std::string DrawingText(const std::vector<std::string>& layers, const Pairs& blocks,
                        const Pairs& entities) {
    // Layer 0 always comes first with color 7. The given layers follow with colors 1, 2, 3 and so
    // on, so {"A-B", "A.B", "A B"} get 1, 2 and 3.
    Pairs pairs = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"},
                   {0, "LAYER"},   {2, "0"},      {62, "7"}};
    int color = 1;
    for (const std::string& layer : layers)
        pairs.insert(pairs.end(), {{0, "LAYER"}, {2, layer}, {62, std::to_string(color++)}});
    // Sections come as TABLES, BLOCKS, ENTITIES and then EOF. Empty blocks or entities leave their
    // section empty, but the section is still written.
    pairs.insert(pairs.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    pairs.insert(pairs.end(), blocks.begin(), blocks.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return test::AsciiDxf(pairs);
}

// "NAME = kind" for every declaration of the files the scene includes,
// in the order POV-Ray reads them.
std::vector<std::string> Declarations(const test::TempFolder& folder, const std::string& scene) {
    // The static regexes are compiled once across calls. The declare pattern wants exactly one
    // blank on each side of "=" and keeps the first word after it, so "#declare DOOR = texture {"
    // becomes "DOOR = texture". Declarations in the scene file itself are not collected, only
    // those in the files it includes, and only one level deep.
    static const std::regex include("#include \"([^\"]+)\"");
    static const std::regex declare("#declare (\\S+) = (\\w+)");
    std::vector<std::string> found;
    const std::string text = folder.Read(scene);
    for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
        const std::string file = (*it)[1];
        // The custom header and the path macro are skipped, so expected lists hold only what the
        // conversion declared. lib.inc is reached only through pov.h, so header declarations never
        // show up in them.
        if (file == "pov.h" || file == "ReadPathMacro.inc") continue;
        const std::string included = folder.Read(file);
        // This loop reuses the outer default-constructed end iterator. A default sregex_iterator
        // is the end of any range, so the comparison holds for this second text too.
        for (std::sregex_iterator d(included.begin(), included.end(), declare); d != end; ++d)
            found.push_back((*d)[1].str() + " = " + (*d)[2].str());
    }
    return found;
}

// POV-Ray's complaints about the scene; empty when it parsed and rendered.
// The scene is read under an ASCII name: POV-Ray's command line takes no
// other, and the files it includes have ASCII names of their own.
std::string PovRayErrors(const test::TempFolder& folder, const std::string& scene) {
    // A missing scene becomes a nonempty message, so EXPECT_EQ against "" fails with a reason
    // instead of copy_file throwing.
    if (!folder.Has(scene)) return "no scene was written";
    std::filesystem::copy_file(folder.File(scene), folder.File("render.pov"),
                               std::filesystem::copy_options::overwrite_existing);
    // POV-Ray runs inside the folder so relative #include names resolve. It renders a 16x12 image
    // with antialiasing (-A) and display (-D) off, and stderr is merged into the pipe so error
    // text is captured.
    const std::string command = "cd '" + folder.Path() +
                                "' && /usr/bin/povray +Irender.pov +Orender.png +W16 +H12 -A -D "
                                "2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return "povray did not start";
    std::string output;
    char buffer[4096];
    // Reading continues until fread returns 0, and exactly `got` bytes are appended each time, so
    // the output is never cut at a NUL.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    // pclose returns the wait status. The scene counts as clean only when the process exited
    // normally with code 0 and no "Parse Error" appears; either failing makes it an error.
    const int status = ::pclose(pipe);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
        output.find("Parse Error") == std::string::npos)
        return "";
    std::string errors;  // the lines that say what went wrong, not the banner
    // When no newline remains, find returns npos and min clamps it to the size. After that last
    // line, at becomes size + 1 and the loop stops.
    for (std::size_t at = 0, end; at < output.size(); at = end + 1) {
        end = std::min(output.find('\n', at), output.size());
        const std::string line = output.substr(at, end - at);
        // "rror" matches both "Error" and "error". If no line matches, the whole output is
        // returned, so a failure never reads as an empty string.
        if (line.find("rror") != std::string::npos) errors += line + "\n";
    }
    return errors.empty() ? output : errors;
}

// The group is found by its exact reason text. When no renaming happened the result is empty, as
// the MegaPOV glass case expects.
std::vector<std::string> Renamed(const ConversionResult& result) {
    for (const WarningGroup& group : result.warnings.Groups())
        if (group.reason == "identifiers renamed so that each is declared once")
            return group.examples;
    return {};
}

// One conversion scenario. declared is the expected Declarations() output, in order, and renamed
// is the expected examples of the rename warning group.
struct Case {
    const char* what;
    std::vector<std::string> layers;
    Pairs blocks, entities;
    std::string scene;
    std::string header;  // declarations of a file the custom header includes
    bool megaPov;        // POV-Ray 3.7 cannot render these scenes
    std::vector<std::string> declared;
    std::vector<std::string> renamed;
};

// Each case runs in its own folder. The test checks that the conversion succeeded, the
// declarations, the rename messages and, when /usr/bin/povray exists, that POV-Ray reads and
// renders the scene.
TEST(DistinctIdentifiers, EveryNameDeclaresItsOwnAndTheSceneRenders) {
    const bool povray = std::filesystem::exists("/usr/bin/povray");
    const std::string gold = "\xE9\xBB\x84\xE9\x87\x91\xE5\x8F\xB6";     // 黄金叶
    const std::string outline = "\xE5\xA4\x96\xE8\xBD\xAE\xE5\xBB\x93";  // 外轮廓
    // The first name to claim an identifier keeps it and later ones get _2, _3. For example,
    // "A-B", "A.B" and "A B" all map to A_B, so the layers become A_B, A_B_2 and A_B_3, and the
    // two blocks become A_B_block and A_B_block_2.
    const Case cases[] = {
        {"a layer and a block of one name",
         {"DOOR"},
         Block("DOOR", Face("DOOR")),
         Concat({Face("DOOR"), Insert("DOOR", "DOOR")}),
         "house.pov",
         "",
         false,
         {"DOOR = texture", "DOOR_block = union", "house = union"},
         {"block DOOR as DOOR_block since layer DOOR has DOOR"}},
        {"names that differ only in a hyphen, a dot or a blank",
         {"A-B", "A.B", "A B"},
         Concat({Block("A-B", Face("A.B")), Block("A.B", Face("A B"))}),
         Concat({Face("A-B"), Insert("A-B"), Insert("A.B")}),
         "house.pov",
         "",
         false,
         {"A_B = texture", "A_B_2 = texture", "A_B_3 = texture", "A_B_block = union",
          "A_B_block_2 = union", "house = union"},
         {"layer A.B as A_B_2 since layer A-B has A_B",
          "layer A B as A_B_3 since layer A-B has A_B",
          "block A-B as A_B_block since layer A-B has A_B",
          "block A.B as A_B_block_2 since layer A-B has A_B"}},
        {"two names in another script",
         {outline, gold},
         Block(gold, Face(gold)),
         Concat({Face(outline), Insert(gold)}),
         "house.pov",
         "",
         false,
         {"_E5A496E8BDAEE5BB93_ = texture", "_E9BB84E98791E58FB6_ = texture",
          "_E9BB84E98791E58FB6__block = union", "house = union"},
         {"block " + gold + " as _E9BB84E98791E58FB6__block since layer " + gold +
          " has _E9BB84E98791E58FB6_"}},
        {"a keyword beside its underscore form",
         {"box", "box_"},
         {},
         Concat({Face("box"), Face("box_")}),
         "house.pov",
         "",
         false,
         {"box_ = texture", "box__2 = texture", "house = union"},
         {"layer box_ as box__2 since layer box has box_"}},
        {"a block named like the scene",
         {},
         Block("my_house", Face("0")),
         Insert("my_house"),
         "my house.pov",
         "",
         false,
         {"my_house_block = union", "my_house = union"},
         {"block my_house as my_house_block since the scene my house has my_house"}},
        {"a layer named like the scene",
         {"house"},
         {},
         Face("house"),
         "house.pov",
         "",
         false,
         {"house = texture", "house_scene = union"},
         {"the scene house as house_scene since layer house has house"}},
        {"a layer named like the path macro",
         {"ReadPath"},
         {},
         Face("ReadPath"),
         "house.pov",
         "",
         false,
         {"ReadPath_2 = texture", "house = union"},
         {"layer ReadPath as ReadPath_2 since the path macro has ReadPath"}},
        {"a union the custom header declares under a layer's name",
         {"DOOR", "WALL"},
         {},
         Concat({Face("DOOR"), Face("WALL")}),
         "house.pov",
         "#declare DOOR = union { sphere { 0, 1 } sphere { 1, 1 } }\n"
         "#declare WALL = texture { pigment { color rgb 1 } }\n",
         false,
         {"DOOR_2 = texture", "house = union"},
         {"layer DOOR as DOOR_2 since the custom header has DOOR"}},
        // The header's material serves a glass layer's material clause.
        {"a glass layer whose material the header declares, under MegaPOV",
         {"Glass_Blue"},
         {},
         Face("Glass_Blue"),
         "house.pov",
         "#declare Glass_Blue = material { texture { pigment { color rgbf 1 } } }\n",
         true,
         {"house = union"},
         {}},
    };
    // A fresh folder, request and ProgramState per case keep any header or rename from leaking
    // into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder folder;
        DxfDocument document;
        // ReadBytes returns 0 on success here. An ASSERT failure returns from the whole test, so
        // the remaining cases are skipped.
        ASSERT_EQ(document.ReadBytes(DrawingText(c.layers, c.blocks, c.entities)), 0);
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = c.scene;
        // This points at a file the test never writes.
        request.povrayIni = folder.File("no-povray.ini");
        // pov.h includes lib.inc, so the header's declarations reach POV-Ray through that chain.
        // chkHeader makes the conversion take them into account.
        if (!c.header.empty()) {
            folder.Write("pov.h", "#include \"lib.inc\"\n");
            folder.Write("lib.inc", c.header);
            request.options.chkHeader = true;
        }
        request.options.chkMegaPOV = c.megaPov;
        ProgramState state;
        NoDialog dialog;
        const ConversionResult result = RunConversion(document, request, state, dialog);
        EXPECT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.failures);
        EXPECT_EQ(Declarations(folder, c.scene), c.declared);
        EXPECT_EQ(Renamed(result), c.renamed);
        // The render step is skipped where the POV-Ray binary is absent or the case is
        // MegaPOV-only.
        if (povray && !c.megaPov) {
            const std::string errors = PovRayErrors(folder, c.scene);
            EXPECT_EQ(errors, "");
        }
    }
}

// The identifier a name gets depends on the name alone, so it is the same
// in every conversion; names from other scripts stay apart.
TEST(DistinctIdentifiers, IdentifiersOfNamesBeyondAscii) {
    // Both names are 200 bytes long and differ only in their last byte.
    const std::string longA(200, '\xE5'), longB = std::string(199, '\xE5') + "\xE6";
    // identifier is the POV-Ray name and fileStem the ASCII file stem. In the stem each non-ASCII
    // byte becomes one underscore, so a two-byte letter gives "__" and a nine-byte name gives nine
    // underscores. In the identifier those bytes appear as hex between underscores. A leading
    // digit gets a leading underscore, and the keyword box gets a trailing one.
    struct Row {
        std::string name, identifier, fileStem;
    } rows[] = {
        {"K\xC3\xBC"
         "che 2",
         "K_C3BC_che_2", "K__che_2"},
        {"\xE5\xA4\x96\xE8\xBD\xAE\xE5\xBB\x93", "_E5A496E8BDAEE5BB93_", "_________"},
        {"\xE9\xBB\x84\xE9\x87\x91\xE5\x8F\xB6", "_E9BB84E98791E58FB6_", "_________"},
        {"1\xC3\xA4", "_1_C3A4_", "_1__"},
        {"A-WALL", "A_WALL", "A_WALL"},
        {"box", "box_", "box_"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(PovIdentifier(row.name), row.identifier);
        EXPECT_EQ(AsciiFileStem(row.name), row.fileStem);
    }
    // Longer than POV-Ray reads: cut, and kept apart by a hash of the name.
    const std::string a = PovIdentifier(longA), b = PovIdentifier(longB);
    EXPECT_EQ(a.size(), kMaxPovIdentifier);
    EXPECT_EQ(b.size(), kMaxPovIdentifier);
    EXPECT_TRUE(IsValidPovIdentifier(a)) << a;
    EXPECT_NE(a, b);
    // A second call on the same name gives the same identifier, which is what keeps names stable
    // across conversions.
    EXPECT_EQ(a, PovIdentifier(longA));
}

// Declare records the conversion's own declarations, Provide records names some outside text
// declares, and Use records where a name is needed and of what kind. Problems lists the conflicts
// as messages.
TEST(DistinctIdentifiers, SceneIdentifierProblems) {
    using Kind = SceneIdentifiers::Kind;
    SceneIdentifiers ids;
    ids.Declare("WALL", Kind::Texture, "layer WALL");
    ids.Declare("WALL", Kind::Object, "block WALL");  // twice
    ids.Declare("ROOF", Kind::Texture, "layer ROOF");
    ids.Provide("ROOF", "the custom header");  // ours and the header's
    // A glass layer's material left to the header is no problem, but a
    // material whose name another thing declares is.
    ids.Declare("Glass", Kind::Texture, "layer Glass");
    // Glass is used as a material by the same layer that declares it as a texture, so it is left
    // to the header (see MaterialsLeftToHeader below) rather than reported. Lens, used by another
    // layer's label, is reported instead.
    ids.Use("Glass", Kind::Material, "layer ", "Glass");
    ids.Declare("Pane", Kind::Object, "block Pane");
    ids.Use("Pane", Kind::Material, "layer ", "Pane_glass");  // named as another kind
    ids.Declare("Lens", Kind::Texture, "layer Lens");
    ids.Use("Lens", Kind::Material, "layer ", "Lens_glass");  // another layer's texture
    // Nothing declares or provides MISSING, so its use is reported.
    ids.Use("MISSING", Kind::Texture, "layer ", "MISSING");
    ids.Provide("Wood", "the custom header");
    // A provided name satisfies a use of any kind. "WOOD" is only the user's label and plays no
    // part in the match.
    ids.Use("Wood", Kind::Texture, "layer ", "WOOD");  // fine: the header's
    // A name starting with a digit is reported as unreadable by POV-Ray.
    ids.Declare("1st", Kind::Texture, "layer 1st");
    EXPECT_EQ(ids.Problems(),
              (std::vector<std::string>{
                  "WALL is declared more than once (layer WALL, block WALL)",
                  "ROOF is declared more than once (layer ROOF, the custom header)",
                  "material Pane is named (layer Pane_glass) but declared as an object (block "
                  "Pane)",
                  "material Lens is named (layer Lens_glass) but declared as a texture (layer "
                  "Lens)",
                  "texture MISSING is named (layer MISSING) but nothing declares it",
                  "1st is no identifier POV-Ray reads (layer 1st)"}));
    EXPECT_EQ(ids.MaterialsLeftToHeader(), std::vector<std::string>{"layer Glass"});

    // #declare and #macro count, even with blanks after "#" or a tab before the name. #local does
    // not, and neither does "#declared". A repeated name keeps its last kind, so A maps to union.
    EXPECT_EQ(DeclaredInPovText("#declare A = 1;# declare B=texture{}#macro C(X) #local D = 1;"
                                "#declared E #declare\tF = material {} #declare A = union {}"),
              (std::unordered_map<std::string, std::string>{
                  {"A", "union"}, {"B", "texture"}, {"C", "macro"}, {"F", "material"}}));
}

// Before the scene is written the conversion knows whether POV-Ray will
// find every name; when not, it says why and writes no scene.
TEST(DistinctIdentifiers, SceneThatWouldNotParseIsReportedNotWritten) {
    struct Row {
        const char* what;
        bool header, megaPov;
        std::string layer, problem;
    } rows[] = {
        // The header text stays loaded for the run, but this folder has no
        // pov.h for the scene to include.
        {"a texture only a header of an earlier conversion declared", true, false, "WALLS",
         "texture WALLS is named (layer WALLS) but nothing declares it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::TempFolder folder;
        DxfDocument document;
        ASSERT_EQ(document.ReadBytes(DrawingText({row.layer}, {}, Face(row.layer))), 0);
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = "house.pov";
        request.povrayIni = folder.File("no-povray.ini");
        request.options.chkHeader = row.header;
        request.options.chkMegaPOV = row.megaPov;
        ProgramState state;
        // The header text is set on the shared state, but request.folder gets no pov.h.
        if (row.header) state.strCustomHeader = "#declare WALLS = texture { pigment { rgb 1 } }";
        NoDialog dialog;
        const ConversionResult result = RunConversion(document, request, state, dialog);
        // The expected failure text is this prefix followed by the identifier problem. The same
        // text must also be the last status message.
        const std::string failure =
            "Final POV file: not written, POV-Ray could not parse it: " + row.problem;
        EXPECT_EQ(result.failures, std::vector<std::string>{failure});
        EXPECT_EQ(result.statusTexts.back(), failure);
        // house.inc exists while house.pov does not: the check runs after the include file is
        // written and before the scene.
        EXPECT_FALSE(folder.Has("house.pov"));
        EXPECT_TRUE(folder.Has("house.inc"));
    }
}

// Under MegaPOV a layer with glass in another case than GLASS gets a
// material clause while the textures file declares a texture: the scene is
// written, leaving the material to the custom header, and the user is told
// which layers need it.
TEST(DistinctIdentifiers, GlassInAnotherCaseIsLeftToTheHeaderWithAWarning) {
    test::TempFolder folder;
    DxfDocument document;
    // Two layers, Glass_Blue and GLASS, whose names differ only in case.
    ASSERT_EQ(document.ReadBytes(DrawingText({"Glass_Blue", "GLASS"}, {},
                                             Concat({Face("Glass_Blue"), Face("GLASS")}))),
              0);
    ConversionRequest request;
    request.folder = folder.Path();
    request.fileName = "house.pov";
    request.povrayIni = folder.File("no-povray.ini");
    request.options.chkMegaPOV = true;
    ProgramState state;
    NoDialog dialog;
    const ConversionResult result = RunConversion(document, request, state, dialog);
    EXPECT_TRUE(result.Succeeded()) << ::testing::PrintToString(result.failures);
    EXPECT_TRUE(folder.Has("house.pov"));
    // house.inc asks for a material named Glass_Blue, while houseT.inc declares that name as a
    // texture.
    EXPECT_NE(folder.Read("house.inc").find("material { Glass_Blue }"), std::string::npos);
    EXPECT_NE(folder.Read("houseT.inc").find("#declare Glass_Blue = texture {"), std::string::npos);
    std::vector<std::string> warned;
    for (const WarningGroup& group : result.warnings.Groups())
        if (group.reason.find("custom header must declare") != std::string::npos)
            warned = group.examples;
    // GLASS gets its material from the textures file.
    EXPECT_EQ(warned, std::vector<std::string>{"layer Glass_Blue"});
}

}  // namespace
}  // namespace vantorel
