// Inserts placed where the drawing puts them. The written files are read
// back as POV-Ray would compose them (each object's matrix applied to the
// faces of its block, nested blocks in turn), and every face must land where
// ezdxf's own expansion of the same drawing puts it. Bad placing data leaves
// the insert out with a reason while the rest converts; inserts that stay
// where they are keep the bytes written without the option.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <locale>
#include <map>
#include <sstream>

#include "convert/Convert.h"
#include "support/Corpus.h"
#include "support/DrawingText.h"
#include "support/TempFolder.h"

namespace vantorel {
namespace {

using test::Pairs;
using Point = std::array<double, 3>;
using Face = std::vector<Point>;  // in the drawing's axes

class NoDialog : public CameraDialog {
public:
    std::optional<CameraChoice> ChooseCamera(const CameraLists&, std::string&) override {
        return CameraChoice{};
    }
};

// 12 numbers of a POV-Ray matrix: the images of x, y, z and the translation.
using Matrix = std::array<double, 12>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

Point Apply(const Matrix& m, const Point& p) {
    return {p[0] * m[0] + p[1] * m[3] + p[2] * m[6] + m[9],
            p[0] * m[1] + p[1] * m[4] + p[2] * m[7] + m[10],
            p[0] * m[2] + p[1] * m[5] + p[2] * m[8] + m[11]};
}

// `outer` after `inner`.
Matrix Compose(const Matrix& outer, const Matrix& inner) {
    Matrix m;
    for (int row = 0; row < 4; ++row) {
        const Point image =
            row < 3 ? Apply(outer, {inner[3 * row], inner[3 * row + 1], inner[3 * row + 2]})
                    : Apply(outer, {inner[9], inner[10], inner[11]});
        const Point origin = Apply(outer, {0, 0, 0});
        for (int k = 0; k < 3; ++k) m[3 * row + k] = row < 3 ? image[k] - origin[k] : image[k];
    }
    return m;
}

std::vector<double> Numbers(std::string_view text) {
    std::vector<double> numbers;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            double value = 0;
            const auto result = std::from_chars(p, end, value);
            if (result.ec != std::errc()) break;
            numbers.push_back(value);
            p = result.ptr;
        } else {
            ++p;
        }
    }
    return numbers;
}

// What the written include files declare: polygons and placed objects per
// union, read back from the text.
class WrittenScene {
public:
    struct Item {
        Face polygon;       // in POV-Ray's axes
        std::string block;  // an object placing this union
        Matrix matrix = kIdentity;
    };

    void ReadFile(const std::string& text) {
        std::vector<Item>* items = nullptr;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find("\r\n", start);
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            start = end + 2;
            if (line.rfind("#declare ", 0) == 0) {
                items = &unions[std::string(line.substr(9, line.find(' ', 9) - 9))];
                continue;
            }
            if (!items) continue;
            std::vector<std::string_view> parts;
            for (std::size_t from = 0; from <= line.size();) {
                const std::size_t to = std::min(line.find('\r', from), line.size());
                parts.push_back(line.substr(from, to - from));
                from = to + 1;
            }
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const std::string_view part = Trimmed(parts[i]);
                if (part == "polygon {" && i + 1 < parts.size()) {
                    const std::vector<double> n = Numbers(parts[++i]);
                    Item item;
                    for (std::size_t k = 1; k + 2 < n.size(); k += 3)
                        item.polygon.push_back({n[k], n[k + 1], n[k + 2]});
                    items->push_back(item);
                } else if (part == "object {" && i + 1 < parts.size()) {
                    Item item;
                    item.block = std::string(Trimmed(parts[++i]));
                    items->push_back(item);
                } else if (part.rfind("matrix <", 0) == 0 && !items->empty()) {
                    const std::vector<double> n = Numbers(part);
                    EXPECT_EQ(n.size(), 12u) << part;
                    if (n.size() == 12) std::copy(n.begin(), n.end(), items->back().matrix.begin());
                }
            }
        }
    }

    // Every face of the union `name`, placed by `where`, in the drawing's axes.
    void Faces(const std::string& name, const Matrix& where, std::vector<Face>& faces,
               int depth = 0) const {
        const auto found = unions.find(name);
        ASSERT_NE(found, unions.end()) << name << " is not declared";
        ASSERT_LT(depth, 8);
        for (const Item& item : found->second) {
            if (!item.block.empty()) {
                Faces(item.block, Compose(where, item.matrix), faces, depth + 1);
                continue;
            }
            Face face;
            for (const Point& p : item.polygon) {
                const Point q = Apply(where, p);
                face.push_back({q[0], q[2], q[1]});
            }
            faces.push_back(face);
        }
    }

    std::map<std::string, std::vector<Item>> unions;

private:
    static std::string_view Trimmed(std::string_view text) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        return text;
    }
};

// ezdxf's placement of every case drawing: the faces per case name.
std::map<std::string, std::vector<Face>> EzdxfCases(const std::string& folder) {
    std::map<std::string, std::vector<Face>> cases;
    std::string output;
    if (!test::RunCommand("/usr/bin/python3 " +
                              test::ShellQuote(test::ToolPath("insert_cases.py")) + " " +
                              test::ShellQuote(folder),
                          output))
        return cases;
    std::istringstream lines(output);
    std::string line, name;
    while (std::getline(lines, line)) {
        if (line.rfind("case ", 0) == 0) {
            name = line.substr(5);
            cases[name];
        } else if (!name.empty()) {
            const std::vector<double> n = Numbers(line.substr(line.find(' ')));
            Face face;
            for (std::size_t k = 0; k + 2 < n.size(); k += 3)
                face.push_back({n[k], n[k + 1], n[k + 2]});
            cases[name].push_back(face);
        }
    }
    return cases;
}

// What is wrong between the faces ezdxf expects and those written: each
// expected face must match one written face, corner by corner.
std::string Mismatch(const std::vector<Face>& expected, std::vector<Face> written) {
    const auto near = [](const Face& a, const Face& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int k = 0; k < 3; ++k)
                if (std::abs(a[i][k] - b[i][k]) > 1e-9 * (1 + std::abs(a[i][k]))) return false;
        return true;
    };
    const auto text = [](const Face& face) {
        std::string t;
        for (const Point& p : face) {
            t += '(';
            for (int k = 0; k < 3; ++k) t.append(k ? " " : "").append(std::to_string(p[k]));
            t += ')';
        }
        return t;
    };
    std::string problems;
    for (const Face& face : expected) {
        auto match = std::find_if(written.begin(), written.end(),
                                  [&](const Face& w) { return near(face, w); });
        if (match == written.end()) {
            problems += "expected " + text(face) + " is not written; ";
        } else {
            written.erase(match);
        }
    }
    for (const Face& face : written) problems += "written " + text(face) + " is not expected; ";
    return problems;
}

TEST(InsertPlacement, FacesLandWhereEzdxfPutsThem) {
    if (!test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    test::TempFolder drawings;
    const std::map<std::string, std::vector<Face>> cases = EzdxfCases(drawings.Path());
    ASSERT_GE(cases.size(), 20u);
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(expected.empty());
        DxfDocument document;
        ASSERT_EQ(document.ReadFile(drawings.File(name + ".dxf")), 0);
        test::TempFolder out;
        ConversionRequest request;
        request.folder = out.Path();
        request.fileName = "scene.pov";
        request.options.chkPlaceInserts = true;
        request.options.chkNoPOV = true;
        request.povrayIni = out.File("no-povray.ini");
        ProgramState state;
        NoDialog dialog;
        const ConversionResult result = RunConversion(document, request, state, dialog);
        ASSERT_TRUE(result.Succeeded());
        EXPECT_EQ(result.warnings.SkippedEntities(), 0u);

        WrittenScene scene;
        for (const auto& entry : std::filesystem::directory_iterator(out.Path()))
            if (entry.path().extension() == ".inc")
                scene.ReadFile(out.Read(entry.path().filename()));
        std::vector<Face> written;
        scene.Faces("scene", kIdentity, written);
        EXPECT_EQ(Mismatch(expected, written), "");
    }
}

// A plan view of the scene that POV-Ray composes: faces are white on black,
// whatever their layer.
struct TopView {
    double left, bottom, size;  // the square of the drawing seen
    int pixels = 240;
    std::vector<unsigned char> gray;

    // Whether the pixel over the drawing's point (x, y) shows something.
    bool Lit(double x, double y) const {
        const int column = static_cast<int>((x - left) / size * pixels);
        const int row = static_cast<int>((bottom + size - y) / size * pixels);
        if (column < 0 || row < 0 || column >= pixels || row >= pixels) return false;
        return gray[static_cast<std::size_t>(row * pixels + column)] > 128;
    }
};

// Renders the scene written into `folder` (its scene file names the include
// files in order) looking down on the square at (left, bottom) of `size`.
bool RenderTopView(const test::TempFolder& folder, TopView& view, std::string& log) {
    std::string pov =
        "#default { texture { pigment { rgb 1 } finish { ambient 1 diffuse 0 } } }\n"
        "background { rgb 0 }\n";
    std::istringstream scene(folder.Read("scene.pov"));
    for (std::string line; std::getline(scene, line);)
        if (line.rfind("#include", 0) == 0) pov += line.substr(0, line.find('\r')) + "\n";
    const auto number = [](double value) {
        std::ostringstream text;
        text.imbue(std::locale::classic());
        text.precision(17);
        text << value;
        return text.str();
    };
    const std::string cx = number(view.left + view.size / 2),
                      cy = number(view.bottom + view.size / 2);
    // Seen from below: POV-Ray's left-handed camera looking down shows the
    // drawing's x axis running from right to left.
    pov += "camera { orthographic location <" + cx + ", -1000, " + cy +
           "> sky <0, 0, 1> look_at <" + cx + ", 0, " + cy + "> right x*" + number(view.size) +
           " up z*" + number(view.size) + " }\nobject { scene }\n";
    folder.Write("top.pov", pov);
    const std::string size = std::to_string(view.pixels);
    if (!test::RunCommand("cd " + test::ShellQuote(folder.Path()) + " && povray -D -A +FP +W" +
                              size + " +H" + size + " +Itop.pov +Otop.ppm 2>&1",
                          log))
        return false;
    // A binary PPM: P6, width, height, largest value (with "#" comments
    // between them), one blank, then the pixels.
    const std::string image = folder.Read("top.ppm");
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (fields.size() < 4 && at < image.size()) {
        if (image[at] == '#') {
            at = image.find('\n', at);
        } else if (std::isspace(static_cast<unsigned char>(image[at]))) {
            ++at;
        } else {
            const std::size_t end = image.find_first_of(" \t\r\n", at);
            fields.push_back(image.substr(at, end - at));
            at = end;
        }
    }
    ++at;
    if (fields.size() != 4 || fields[0] != "P6" || fields[1] != std::to_string(view.pixels) ||
        fields[2] != std::to_string(view.pixels))
        return false;
    const int width = view.pixels, height = view.pixels, largest = std::stoi(fields[3]);
    const std::size_t bytes = largest > 255 ? 2 : 1;
    if (image.size() < at + 3 * bytes * width * height) return false;
    view.gray.resize(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < view.gray.size(); ++i)
        view.gray[i] = static_cast<unsigned char>(image[at + 3 * bytes * i]);
    return true;
}

// POV-Ray itself composes the written matrices: every face of a multiple
// insert, of blocks nested two deep and of anonymous blocks shows where
// ezdxf puts it, and
// nothing is left at the origin where unplaced blocks would pile up.
TEST(InsertPlacement, PovRayShowsEveryPlacedFace) {
    if (!test::HaveEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    std::string ignored;
    if (!test::RunCommand("command -v povray >/dev/null", ignored))
        GTEST_SKIP() << "povray is not installed";
    test::TempFolder drawings;
    const std::map<std::string, std::vector<Face>> cases = EzdxfCases(drawings.Path());
    // The view of the multiple insert takes in the origin too.
    // Anonymous blocks (*U, *X) hold much of what real drawings show.
    for (const auto& [name, origin] :
         {std::pair{"minsert", true}, std::pair{"nested", false}, std::pair{"anonymous", false}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(cases.count(name));
        DxfDocument document;
        ASSERT_EQ(document.ReadFile(drawings.File(std::string(name) + ".dxf")), 0);
        test::TempFolder out;
        ConversionRequest request;
        request.folder = out.Path();
        request.fileName = "scene.pov";
        request.options.chkPlaceInserts = true;
        request.povrayIni = out.File("no-povray.ini");
        ProgramState state;
        NoDialog dialog;
        ASSERT_TRUE(RunConversion(document, request, state, dialog).Succeeded());

        double minX = origin ? 0 : 1e300, minY = origin ? 0 : 1e300;
        double maxX = origin ? 5 : -1e300, maxY = origin ? 5 : -1e300;
        for (const Face& face : cases.at(name))
            for (const Point& p : face) {
                minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
                minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
            }
        TopView view;
        view.size = std::max(maxX - minX, maxY - minY) * 1.1;
        view.left = minX - view.size * 0.05;
        view.bottom = minY - view.size * 0.05;
        std::string log;
        ASSERT_TRUE(RenderTopView(out, view, log)) << log;
        EXPECT_EQ(log.find("Warning: Illegal matrix"), std::string::npos) << log;

        int checked = 0;
        const double pixel = view.size / view.pixels;
        for (const Face& face : cases.at(name)) {
            // Faces seen edge on from above show no area to look at.
            double area = 0, cx = 0, cy = 0;
            for (std::size_t i = 0; i < face.size(); ++i) {
                const Point& a = face[i];
                const Point& b = face[(i + 1) % face.size()];
                area += a[0] * b[1] - b[0] * a[1];
                cx += a[0] / face.size(), cy += a[1] / face.size();
            }
            if (std::abs(area) / 2 < 9 * pixel * pixel) continue;
            EXPECT_TRUE(view.Lit(cx, cy)) << "nothing shows at " << cx << ", " << cy;
            ++checked;
        }
        EXPECT_GE(checked, 4);
        // The middle of the block's flat face, had it not been placed.
        if (origin) {
            EXPECT_FALSE(view.Lit(2.5, 3));
        }
    }
}

Pairs Block(const char* name, const Pairs& base, const Pairs& entities) {
    Pairs pairs = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}};
    pairs.insert(pairs.end(), base.begin(), base.end());
    pairs.insert(pairs.end(), entities.begin(), entities.end());
    pairs.insert(pairs.end(), {{0, "ENDBLK"}, {8, "0"}});
    return pairs;
}

const Pairs kFace = {{0, "3DFACE"}, {8, "0"},  {10, "0"}, {20, "0"}, {30, "0"},
                     {11, "2"},     {21, "0"}, {31, "0"}, {12, "2"}, {22, "1"},
                     {32, "0"},     {13, "0"}, {23, "1"}, {33, "0"}};

Pairs Insert(const char* handle, const char* block, const Pairs& groups,
             const char* layer = "WALLS") {
    Pairs pairs = {{0, "INSERT"}, {5, handle}, {8, layer}, {2, block}};
    pairs.insert(pairs.end(), groups.begin(), groups.end());
    return pairs;
}

Pairs LwPolyline(const char* handle, const Pairs& groups) {
    Pairs pairs = {{0, "LWPOLYLINE"}, {5, handle}, {8, "WALLS"}, {90, "3"}};
    pairs.insert(pairs.end(), groups.begin(), groups.end());
    pairs.insert(pairs.end(),
                 {{10, "0"}, {20, "0"}, {10, "1.50"}, {20, "0"}, {10, "0"}, {20, "2"}});
    return pairs;
}

class PlacedConversion : public ::testing::Test {
protected:
    void Read(const std::vector<Pairs>& entities, const std::vector<Pairs>& blocks) {
        Pairs all, allBlocks;
        for (const Pairs& e : entities) all.insert(all.end(), e.begin(), e.end());
        for (const Pairs& b : blocks) allBlocks.insert(allBlocks.end(), b.begin(), b.end());
        ASSERT_EQ(document.ReadBytes(test::AsciiDxf(test::Drawing(all, allBlocks))), 0);
    }
    ConversionResult Convert(const test::TempFolder& folder) {
        ConversionRequest request;
        request.folder = folder.Path();
        request.fileName = "house.pov";
        request.options = options;
        request.povrayIni = folder.File("no-povray.ini");
        ProgramState state;
        NoDialog dialog;
        return RunConversion(document, request, state, dialog);
    }
    DxfDocument document;
    ConversionOptions options;
};

// Inserts and polylines that stay where they are, however their groups say
// so, are written byte for byte as without the option.
TEST_F(PlacedConversion, WhatStaysInPlaceKeepsItsBytes) {
    const Pairs identity = {{10, "0"},  {20, "0"}, {30, "0"},  {41, "1"},  {42, "1.0"},
                            {43, "1"},  {50, "0"}, {50, "90"}, {210, "0"}, {220, "0"},
                            {230, "1"}, {70, "1"}, {71, "1"},  {44, "5"},  {45, "5"}};
    Read({Insert("1A", "TABLE", {}), Insert("1B", "TABLE", identity),
          Insert("1C", "TABLE", {{50, "360"}, {230, "2"}}, "GLASS"),
          // Repeated cells on one spot are one object.
          Insert("1D", "TABLE", {{70, "3"}, {71, "2"}}), LwPolyline("1E", {}),
          LwPolyline("1F", {{38, "2"}, {210, "0"}, {220, "0"}, {230, "3"}})},
         {Block("TABLE", {{10, "0"}, {20, "0.0"}, {30, "0"}}, kFace),
          Block("CHAIR", {}, Insert("2A", "TABLE", identity))});
    options.chkMegaPOV = true;
    test::TempFolder off, on;
    ASSERT_TRUE(Convert(off).Succeeded());
    options.chkPlaceInserts = true;
    const ConversionResult placed = Convert(on);
    ASSERT_TRUE(placed.Succeeded());
    EXPECT_EQ(placed.warnings.SkippedEntities(), 0u);
    for (const char* file : {"house.inc", "TABLE.inc", "CHAIR.inc"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(on.Read(file), off.Read(file));
    }
    EXPECT_NE(on.Read("house.inc").find("object {\rTABLE\r"), std::string::npos);
}

// The matrix follows the texture clause (or a glass layer's material) on a
// line of its own, in POV-Ray's axes: the drawing's y and z swapped.
TEST_F(PlacedConversion, WritesOneMatrixAfterTheTextureClause) {
    Read({Insert("1A", "TABLE", {{10, "10"}, {20, "20"}, {30, "30"}, {41, "2"}, {50, "90"}}),
          Insert("1B", "TABLE", {{10, "1"}, {20, "2"}, {30, "3"}}, "GLASS"),
          Insert("1C", "TABLE", {{70, "2"}, {44, "5"}}, "0")},
         {Block("TABLE", {{10, "1"}}, kFace)});
    options.chkMegaPOV = true;
    options.chkPlaceInserts = true;
    test::TempFolder folder;
    ASSERT_TRUE(Convert(folder).Succeeded());
    // Turned a quarter: the block's x becomes the drawing's y, scaled by 2;
    // its base point 1,0,0 lands on the insertion point.
    EXPECT_EQ(folder.Read("house.inc"),
              "#version unofficial MegaPOV 0.4;\r\n#declare house = union {\r\n"
              "  object {\rTABLE\r   texture { WALLS }\r"
              "   matrix <0, 0, 2, 0, 1, 0, -1, 0, 0, 10, 30, 18>\r  }\r\n"
              "  object {\rTABLE\r   material { GLASS }\r"
              "   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 3, 2>\r  }\r\n"
              "  object {\rTABLE\r   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, -1, 0, 0>\r  }\r"
              "  object {\rTABLE\r   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 4, 0, 0>\r  }\r\n"
              "}\r\r\n");
}

// Placing data that cannot place the block leaves that insert out with its
// reason and handle; nothing of it is written, and the rest converts.
TEST_F(PlacedConversion, BadPlacingDataLeavesTheInsertOut) {
    const struct {
        const char* handle;
        Pairs entity;
        const char* reason;
    } cases[] = {
        {"B1", Insert("B1", "TABLE", {{41, "0"}}), "INSERT scaled by 0"},
        {"B2", Insert("B2", "TABLE", {{43, "-0.0"}}), "INSERT scaled by 0"},
        {"B3", Insert("B3", "TABLE", {{210, "0"}, {220, "0"}, {230, "0"}}),
         "INSERT whose extrusion direction is zero"},
        {"B4", Insert("B4", "TABLE", {{70, "101"}, {71, "100"}, {44, "1"}, {45, "1"}}),
         "MINSERT of more than 10,000 cells"},
        {"B5", Insert("B5", "TABLE", {{70, "three"}}),
         "MINSERT whose row or column count is not a number"},
        {"B6", Insert("B6", "TABLE", {{71, "0"}}), "MINSERT whose row or column count is below 1"},
        {"B7", Insert("B7", "TABLE", {{50, "1,5"}}), "INSERT whose rotation is not a number"},
        {"B8", Insert("B8", "TABLE", {{20, "2 m"}}),
         "INSERT whose insertion point is not a number"},
        {"B9", Insert("B9", "TABLE", {{42, "x"}}), "INSERT whose scale is not a number"},
        {"BA", Insert("BA", "TABLE", {{220, "up"}}),
         "INSERT whose extrusion direction is not a number"},
        {"BB", Insert("BB", "TABLE", {{70, "2"}, {45, "1e400"}}),
         "MINSERT whose spacing is not a number"},
        // Flattened below what POV-Ray tells from a scale by 0, or beyond
        // the numbers it can invert.
        {"BC", Insert("BC", "TABLE", {{41, "1e-12"}, {42, "1e-12"}, {43, "1e-12"}}),
         "INSERT whose placement POV-Ray cannot use (flattened or out of range)"},
        {"BD", Insert("BD", "TABLE", {{41, "1e200"}, {42, "1e200"}, {43, "1e200"}}),
         "INSERT whose placement POV-Ray cannot use (flattened or out of range)"},
        {"BE", Insert("BE", "ODD", {}), "INSERT of a block whose base point is not a number"},
        {"BF", LwPolyline("BF", {{210, "0"}, {220, "0"}, {230, "0"}}),
         "LWPOLYLINE whose extrusion direction is zero"},
        {"BG", LwPolyline("BG", {{230, "-1"}, {38, "1 2"}}),
         "LWPOLYLINE whose elevation is not a number"},
        {"BH", LwPolyline("BH", {{210, "x"}}),
         "LWPOLYLINE whose extrusion direction is not a number"},
    };
    std::vector<Pairs> entities = {Insert("A1", "TABLE", {{10, "5"}})};
    for (const auto& c : cases) entities.push_back(c.entity);
    entities.push_back(Insert("A2", "TABLE", {{10, "7"}}));
    Read(entities, {Block("TABLE", {}, kFace), Block("ODD", {{10, "1"}, {20, "north"}}, kFace)});
    options.chkPlaceInserts = true;
    test::TempFolder folder;
    const ConversionResult result = Convert(folder);
    ASSERT_TRUE(result.Succeeded());

    std::map<std::string, std::string> reasonOf;
    for (const WarningGroup& group : result.warnings.Groups())
        for (const std::string& handle : group.examples) reasonOf[handle] = group.reason;
    for (const auto& c : cases) EXPECT_EQ(reasonOf[c.handle], c.reason) << c.handle;
    EXPECT_EQ(result.warnings.SkippedEntities(), std::size(cases));
    EXPECT_EQ(folder.Read("house.inc"),
              "#declare house = union {\r\n"
              "  object {\rTABLE\r   texture { WALLS }\r"
              "   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 0, 0>\r  }\r\n"
              "  object {\rTABLE\r   texture { WALLS }\r"
              "   matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 7, 0, 0>\r  }\r\n"
              "}\r\r\n");
}

}  // namespace
}  // namespace vantorel
