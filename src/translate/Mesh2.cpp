/*
 * Builds triangle meshes and writes them as POV-Ray mesh2 text. AddPolygon checks a face's corner
 * indices and fans the face into triangles. AppendMesh2 drops zero-area triangles, then writes
 * vertex_vectors and face_indices, handing the text to the context's Spill through SpillingText as
 * it grows.
 */
#include "translate/Mesh2.h"

#include <algorithm>
#include <charconv>

#include "reader/ValueText.h"
#include "translate/TextOut.h"

namespace vantorel {
namespace {

// Text is handed on to the file in pieces of about this size.
constexpr std::size_t kSpillEvery = std::size_t{1} << 18;

// base_ marks where out_ ended at construction or at the last spill; it is declared after out_, so
// its initialiser reads a reference that is already bound.
class SpillingText {
public:
    SpillingText(std::string& out, TranslateContext& context) : out_(out), context_(context) {}

    std::string& Out() { return out_; }
    // Called after each item; hands the text on once enough has gathered.
    void Check() {
        if (!context_.Spill || out_.size() - base_ < kSpillEvery) return;
        context_.Spill(out_);
        // Counting spills lets callers see that text was written even when out_ is back to its
        // earlier size.
        ++context_.spills;
        base_ = out_.size();
    }

private:
    std::string& out_;
    TranslateContext& context_;
    std::size_t base_ = out_.size();
};

void AppendIndex(std::string& out, std::uint32_t index) {
    // Sixteen chars hold the at most ten digits of a 32-bit index.
    char buffer[16];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, index).ptr;
    out.append(buffer, end);
}

bool IsDegenerate(const TriangleMesh& mesh, const TriangleMesh::Triangle& t) {
    const Vec3 a = mesh.vertices[t[0]];
    const Vec3 n = Cross(mesh.vertices[t[1]] - a, mesh.vertices[t[2]] - a);
    // The cross product is exactly zero when the corners are collinear or two of them coincide.
    return n.x == 0 && n.y == 0 && n.z == 0;
}

}  // namespace

bool TriangleMesh::AddPolygon(std::vector<std::int64_t>& Corners) {
    const auto size = static_cast<std::int64_t>(vertices.size());
    // A single index out of range drops the whole polygon.
    for (const std::int64_t corner : Corners)
        if (corner < 0 || corner >= size) return false;
    // Adjacent repeats and a closing repeat go, e.g. {3, 3, 5, 7, 3} becomes {3, 5, 7}.
    Corners.erase(std::unique(Corners.begin(), Corners.end()), Corners.end());
    while (Corners.size() > 1 && Corners.back() == Corners.front()) Corners.pop_back();
    if (Corners.size() < 3) return false;
    if (Corners.size() <= 4) {
        // Only the two diagonals are left to compare.
        if (Corners[0] == Corners[2] || (Corners.size() == 4 && Corners[1] == Corners[3]))
            return false;
    } else {
        // Larger polygons are checked for any repeat on a sorted copy, leaving Corners in their
        // order.
        std::vector<std::int64_t> sorted(Corners);
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) return false;
    }
    const auto first = static_cast<std::uint32_t>(Corners[0]);
    // The fan starts from the first corner, so n corners give n - 2 triangles, e.g. {0, 1, 2, 3}
    // gives (0, 1, 2) and (0, 2, 3).
    for (std::size_t k = 1; k + 1 < Corners.size(); ++k)
        Add(first, static_cast<std::uint32_t>(Corners[k]),
            static_cast<std::uint32_t>(Corners[k + 1]));
    return true;
}

bool AppendMesh2(std::string& Out, TranslateContext& Context, int Indent, TriangleMesh& Mesh) {
    using detail::Blanks;
    using detail::kLineBreak;
    Mesh.triangles.erase(
        std::remove_if(Mesh.triangles.begin(), Mesh.triangles.end(),
                       [&Mesh](const TriangleMesh::Triangle& t) { return IsDegenerate(Mesh, t); }),
        Mesh.triangles.end());
    // With no triangle left nothing is written, and the caller reports the mesh.
    if (Mesh.triangles.empty()) return false;

    SpillingText text(Out, Context);
    std::string& out = text.Out();
    Blanks(out, Indent);
    out += "mesh2 {";
    out += kLineBreak;
    Blanks(out, Indent + 1);
    out += "vertex_vectors { ";
    AppendIndex(out, static_cast<std::uint32_t>(Mesh.vertices.size()));
    for (const Vec3& p : Mesh.vertices) {
        // Each vertex goes on its own line, written x, z, y; every vertex also goes to the extent,
        // including ones no triangle uses.
        out += ",\n<";
        AppendNumberText(out, p.x);
        out += ',';
        AppendNumberText(out, p.z);
        out += ',';
        AppendNumberText(out, p.y);
        out += '>';
        Context.AddToExtent(p);
        text.Check();
    }
    out += '\n';
    Blanks(out, Indent + 1);
    out += '}';
    out += kLineBreak;
    Blanks(out, Indent + 1);
    out += "face_indices { ";
    AppendIndex(out, static_cast<std::uint32_t>(Mesh.triangles.size()));
    for (const TriangleMesh::Triangle& t : Mesh.triangles) {
        out += ",\n<";
        AppendIndex(out, t[0]);
        out += ',';
        AppendIndex(out, t[1]);
        out += ',';
        AppendIndex(out, t[2]);
        out += '>';
        text.Check();
    }
    out += '\n';
    Blanks(out, Indent + 1);
    out += '}';
    out += kLineBreak;
    return true;
}

}  // namespace vantorel
