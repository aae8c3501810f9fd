// The ACIS data of the real drawings beside the project, decoded and held
// against what ezdxf's ACIS module reads of it: the records its tokenizer
// counts, the bodies and faces its loader builds, and the corners of the
// faces it can mesh (flat, with straight edges), after the transform.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "reader/DxfDocument.h"
#include "reader/FindGroup.h"
#include "solids/AcisDecode.h"
#include "support/Corpus.h"
#include "support/TempFolder.h"

namespace vantorel::solids {
namespace {

// Entity types whose data is ACIS. The suffix test accepts any type name ending in SURFACE, so
// every surface entity is decoded too.
bool IsAcisType(std::string_view type) {
    return type == "3DSOLID" || type == "REGION" || type == "BODY" || type.ends_with("SURFACE");
}

// One decoded entity, kept with its handle (group 5) so it can be matched to the reference tool's
// object for that handle.
struct Decoded {
    std::string handle;
    AcisBodies acis;
};

// Walks an entity chain to its end and skips entities whose type, the value of their first group,
// is not ACIS. The position starts at 0 so that FindGroup searches from the entity's first group.
void DecodeChain(const DxfDocument& document, DxfEntity entity, std::vector<Decoded>& out) {
    for (; entity; entity = entity.NextEntity()) {
        const DxfGroup first = entity.FirstGroup();
        if (!IsAcisType(first.Value())) continue;
        std::int32_t position = 0;
        out.push_back({std::string(FindGroup(first, 5, 0, position)),
                       DecodeEntityAcis(document, first)});
    }
}

// Model-space entities come first, then each block's entities in block order. The corpus table's
// entity counts therefore cover both.
std::vector<Decoded> DecodeDrawing(const DxfDocument& document) {
    std::vector<Decoded> decoded;
    DecodeChain(document, document.FirstEntity(), decoded);
    for (DxfBlock block = document.FirstBlock(); block; block = block.NextBlock())
        DecodeChain(document, block.FirstEntity(), decoded);
    return decoded;
}

// Names surfaces as ACIS record types so that our counts can be looked up under the reference's
// record names. Any kind outside the five, such as Unsupported, becomes "other", which Compare
// requires to be absent.
const char* RecordName(SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Plane: return "plane-surface";
        case SurfaceKind::Cone: return "cone-surface";
        case SurfaceKind::Sphere: return "sphere-surface";
        case SurfaceKind::Torus: return "torus-surface";
        case SurfaceKind::Spline: return "spline-surface";
        default: return "other";
    }
}

// A face's corners as a set, rounded so that the two readings' last bits
// do not matter.
using Corners = std::set<std::array<long long, 3>>;
// Scales by a million and rounds, so coordinates that differ only far below 1e-6 land on the same
// integers. For example, 0.10000000001 and 0.09999999999 both become 100000.
std::array<long long, 3> Rounded(Vec3 p) {
    return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

// The corners of every flat face bounded by straight edges alone.
std::multiset<Corners> FlatFaces(const Body& body) {
    std::multiset<Corners> faces;
    for (const Face& face : body.faces) {
        // Only plane faces with at least one loop are candidates; a loopless face has no corners
        // to compare.
        if (body.surfaces[face.surface].kind != SurfaceKind::Plane || face.loops.empty()) continue;
        Corners corners;
        bool straight = true;
        for (const Loop& loop : face.loops) {
            for (const Coedge& coedge : loop.coedges) {
                const Edge& edge = body.edges[coedge.edge];
                // One edge that is curved, or that has no curve (index below 0), marks the whole
                // face as not straight. Its corners are still gathered until the loops end.
                straight = straight && edge.curve >= 0 &&
                           body.curves[edge.curve].kind == CurveKind::Line;
                // Corners go through the body's transform first, so they compare with the
                // reference's placed mesh. Each vertex arrives once per adjoining edge, and the
                // set keeps one copy.
                corners.insert(Rounded(body.transform.Apply(body.vertices[edge.start])));
                corners.insert(Rounded(body.transform.Apply(body.vertices[edge.end])));
            }
        }
        // A multiset, because two faces may have identical corner sets and both must be counted.
        if (straight) faces.insert(corners);
    }
    return faces;
}

std::multiset<Corners> MeshedFaces(const nlohmann::json& meshed) {
    std::multiset<Corners> faces;
    for (const auto& face : meshed) {
        Corners corners;
        // Each meshed face is an array of [x, y, z] arrays, rounded like ours so the two sides
        // compare exactly.
        for (const auto& p : face) corners.insert(Rounded({p[0], p[1], p[2]}));
        faces.insert(corners);
    }
    return faces;
}

nlohmann::json Reference(const std::string& arguments) {
    std::string output;
    // Stderr is discarded. A failing command yields a default-constructed json, which is null, and
    // callers assert against that.
    const std::string command = "/usr/bin/python3 " +
                                test::ShellQuote(test::ToolPath("acis_reference.py")) + " " +
                                arguments + " 2>/dev/null";
    if (!test::RunCommand(command, output)) return {};
    // Output that is not JSON makes parse throw, and gtest reports the exception as a failure of
    // the running test.
    return nlohmann::json::parse(output);
}

// What ezdxf reads of one entity against what we decoded.
void Compare(const Decoded& ours, const nlohmann::json& theirs) {
    SCOPED_TRACE("entity " + ours.handle);
    ASSERT_TRUE(ours.acis) << ours.acis.failure;
    const nlohmann::json& records = theirs["records"];
    // A record type the tokenizer never met is absent from its counts and counts as 0.
    auto count = [&records](const char* name) { return records.value(name, 0); };
    std::size_t faces = 0, loops = 0, edges = 0, vertices = 0;
    // Surfaces by kind (faces may share one), and faces by their surface's.
    std::map<std::string, int> kinds, faceKinds;
    for (const Body& body : ours.acis.bodies) {
        faces += body.faces.size();
        edges += body.edges.size();
        vertices += body.vertices.size();
        // kinds counts surface records, so a surface shared by several faces counts once.
        // faceKinds counts faces by their surface's kind and is matched against plane_faces below.
        for (const Surface& surface : body.surfaces) ++kinds[RecordName(surface.kind)];
        for (const Face& face : body.faces) {
            loops += face.loops.size();
            ++faceKinds[RecordName(body.surfaces[face.surface].kind)];
        }
    }
    EXPECT_EQ(ours.acis.bodies.size(), count("body"));
    EXPECT_EQ(faces, count("face"));
    EXPECT_EQ(loops, count("loop"));
    EXPECT_EQ(edges, count("edge"));
    EXPECT_EQ(vertices, count("vertex"));
    for (const char* kind :
         {"plane-surface", "cone-surface", "sphere-surface", "torus-surface", "spline-surface"})
        EXPECT_EQ(kinds[kind], count(kind)) << kind;
    // A surface decoded as anything outside the five names went uncounted in the loop above; this
    // catches it.
    EXPECT_EQ(kinds["other"], 0);
    // With an error, only the tokenizer counts above are held. Bodies, faces and meshes need the
    // loader.
    if (theirs.contains("error")) return;  // ezdxf's loader does not read this version
    EXPECT_EQ(ours.acis.bodies.size(), theirs["bodies"].get<std::size_t>());
    EXPECT_EQ(faces, theirs["faces"].get<std::size_t>());
    EXPECT_EQ(faceKinds["plane-surface"], theirs["plane_faces"].get<int>());
    std::multiset<Corners> flat;
    // merge moves each body's faces into one multiset, since the reference gives a single meshed
    // list per entity, not per body.
    for (const Body& body : ours.acis.bodies) flat.merge(FlatFaces(body));
    EXPECT_EQ(flat, MeshedFaces(theirs["meshed"]));
}

TEST(AcisCorpus, EveryBodyDecodesAsEzdxfReadsIt) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus beside the project";
    // Without ezdxf, each drawing is still decoded and checked against the table, but the
    // reference comparisons are skipped.
    const bool reference = test::HaveEzdxf();
    const struct {
        const char* drawing;
        std::size_t entities;
        int version;  // ACIS version of every entity
        bool sab;
    } drawings[] = {
        {"ezdxf__3dsolids.dxf", 5, 700, false},
        {"ezdxf__sphere.dxf", 1, 22300, true},
        {"ezdxf__torus_r2000.dxf", 1, 400, false},
        {"ezdxf__torus_r2007.dxf", 1, 700, false},
        {"generated__ezdxf-torus_r2000_as_binary_R2000.dxf", 1, 400, false},
        {"ezdxf__uncommon.dxf", 2, 22300, true},
        {"dxf-parser__api-cw750-details.dxf", 3, 21800, true},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.drawing);
        const std::filesystem::path path = test::CorpusDir() / d.drawing;
        DxfDocument document;
        ASSERT_EQ(document.ReadFile(path.string()), kReadOk);
        const std::vector<Decoded> decoded = DecodeDrawing(document);
        ASSERT_EQ(decoded.size(), d.entities);
        for (const Decoded& entity : decoded) {
            ASSERT_TRUE(entity.acis) << entity.handle << ": " << entity.acis.failure;
            EXPECT_EQ(entity.acis.version, d.version);
            // In SAB drawings the ACIS bytes live in the ACDSDATA section and are reached through
            // AcisData by handle. SAT drawings keep none there, so the call gives an empty string.
            EXPECT_EQ(!document.AcisData(entity.handle).empty(), d.sab) << entity.handle;
        }
        if (!reference) continue;
        // The reference reads the whole drawing once and answers with one object per entity
        // handle.
        const nlohmann::json theirs = Reference(test::ShellQuote(path.string()));
        ASSERT_FALSE(theirs.is_null()) << "the reference tool failed";
        for (const Decoded& entity : decoded) {
            ASSERT_TRUE(theirs.contains(entity.handle)) << entity.handle;
            Compare(entity, theirs[entity.handle]);
        }
    }
}

// The corners of the flat faces with a turning, moving transform added to
// a corpus body: the transform's rows are where the axes go.
TEST(AcisCorpus, TransformedBodyMeetsEzdxfCorners) {
    if (test::CorpusDir().empty()) GTEST_SKIP() << "no corpus beside the project";
    if (!test::HaveEzdxf()) GTEST_SKIP() << "no ezdxf";
    DxfDocument document;
    ASSERT_EQ(document.ReadFile((test::CorpusDir() / "ezdxf__3dsolids.dxf").string()), kReadOk);
    // The text of the first solid in this drawing. Records are counted by their '#' ends up to the
    // end marker, so a record appended just before the marker gets that count as its index.
    std::string text = GatherSatText(document.FirstEntity().FirstGroup());
    std::size_t records = 0;
    const std::size_t end = text.find("End-of-ACIS-data");
    ASSERT_NE(end, std::string::npos);
    for (std::size_t at = text.find('#'); at < end; at = text.find('#', at + 1)) ++records;
    // The body record with its last pointer at -1, meaning no transform. The literal is exactly 27
    // characters, the length replaced below.
    const std::size_t body = text.find("body $1 -1 $-1 $2 $-1 $-1 #");
    ASSERT_NE(body, std::string::npos);
    // With N records before the marker (indexes 0 to N-1), the body's last pointer becomes $N, the
    // transform inserted next.
    text.replace(body, 27, "body $1 -1 $-1 $2 $-1 $" + std::to_string(records) + " #");
    text.insert(text.find("End-of-ACIS-data"),
                "transform $-1 -1 0 0.6 0.8 0 0.8 -0.6 -1 0 0 100 -20 3 1 rotate no_reflect "
                "no_shear #\n");
    const test::TempFolder folder;
    folder.Write("moved.sat", text);
    // The same edited text goes to the reference as a SAT file, so both sides read identical data.
    const nlohmann::json theirs = Reference("--sat " + test::ShellQuote(folder.File("moved.sat")));
    ASSERT_FALSE(theirs.is_null()) << "the reference tool failed";
    ASSERT_FALSE(theirs["sat"].contains("error")) << theirs["sat"]["error"];
    const AcisBodies ours = DecodeAcis(text);
    ASSERT_TRUE(ours) << ours.failure;
    // Confirms that the pointer edit took effect before the corners are compared.
    EXPECT_FALSE(ours.bodies[0].transform.IsIdentity());
    EXPECT_EQ(FlatFaces(ours.bodies[0]), MeshedFaces(theirs["sat"]["meshed"]));
}

}  // namespace
}  // namespace vantorel::solids
