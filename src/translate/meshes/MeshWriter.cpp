#include "translate/meshes/MeshWriter.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "reader/FindGroup.h"
#include "reader/ValueText.h"
#include "translate/meshes/HugePages.h"
#include "translate/meshes/MeshCells.h"
#include "translate/text/TextOut.h"

// How the text is made.
//
// A grid of cells would hold nothing but the vertices themselves and a face
// normal per cell, so the writer keeps the vertex list and the face normals
// and reads a cell's corners out of the vertex list. A corner's text depends
// only on its vertex: the position, and in a smooth mesh the corner normal,
// which is the same whichever cell asks (see VertexNormal). Each vertex's
// corner text is therefore formatted once into a cache; the triangles are
// then copies of cached pieces. Knowing every piece's length before writing,
// the writer enlarges `Out` once by the exact size of the mesh text (the
// string's own amortised growth decides its capacity) and fills it, so the
// bytes are those of piece-by-piece appends without their quadratic
// copying.

namespace vantorel {
namespace {

using detail::Value;

constexpr std::string_view kOpening = "mesh {\r";
constexpr std::string_view kSmoothKeyword = "smooth_triangle { ";
constexpr std::string_view kFlatKeyword = "triangle { ";

// A failure of the mesh: the reason the caller reports.
struct MeshFailure {
    const char* reason;
};

[[noreturn]] void Fail(const char* reason) { throw MeshFailure{reason}; }

// Flag value: the leading number rounded, a half to the even
// neighbour; only a value beyond 32 bits fails.
std::optional<std::int32_t> FlagValue(std::string_view text) {
    const double rounded = std::nearbyint(LeadingNumberValue(text));
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

// A coordinate of a vertex: a strict number, or 0 (DXF's default) when
// the vertex has no such group.
double Coordinate(const DxfGroup& groups, std::int16_t code) {
    std::int32_t at = 0;
    const std::optional<std::string_view> text = detail::FindPresent(groups, code, 0, at);
    if (!text) return 0;
    const std::optional<double> value = StrictNumberValue(*text);
    if (!value) Fail("mesh vertex without a number");
    return *value;
}

// The point a vertex entity stands for: groups 10, 20 and 30.
Point3D VertexPoint(const DxfGroup& groups) {
    return Point3D{Coordinate(groups, 10), Coordinate(groups, 20), Coordinate(groups, 30)};
}

// A number as POV-Ray reads it back from its number text.
double AsPovReadsIt(double value) {
    const std::string written = NumberText(value);
    double read = 0;
    std::from_chars(written.data(), written.data() + written.size(), read);
    return read;
}

// A vertex as POV-Ray holds it: the written x, z, y, each read back.
Point3D AsPovReadsIt(const Point3D& p) {
    return Point3D{AsPovReadsIt(p.x), AsPovReadsIt(p.z), AsPovReadsIt(p.y)};
}

// POV-Ray's test (Mesh::Degenerate): the cross product of P1 - P2 and
// P3 - P2 has the length 0. Such a triangle is dropped while the mesh is
// parsed, and a mesh that keeps none is a parse error.
bool IsDegenerate(const Point3D& p1, const Point3D& p2, const Point3D& p3) {
    const double ax = p1.x - p2.x, ay = p1.y - p2.y, az = p1.z - p2.z;
    const double bx = p3.x - p2.x, by = p3.y - p2.y, bz = p3.z - p2.z;
    const double cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
    return std::sqrt(cx * cx + cy * cy + cz * cz) == 0.0;
}

// Appends "<x,z,y>" (the written order of a point or a normal).
void AppendVector(std::string& out, const Point3D& p) {
    out.push_back('<');
    AppendNumberText(out, p.x);
    out.push_back(',');
    AppendNumberText(out, p.z);
    out.push_back(',');
    AppendNumberText(out, p.y);
    out.push_back('>');
}

class MeshText {
public:
    MeshText(const DxfGroup& groups, const DxfGroup& extendedGroups, const DxfEntity& entity,
             MeshSmoothing smoothing, SmoothedSurface surface, Vec3 shift = {})
        : shift_(shift) {
        ReadHeader(groups, extendedGroups, smoothing);
        if (take_ == Take::kControl && surface == SmoothedSurface::kFitted)
            fitted_ = FittedShape(groups);
        CountVertices(entity);
    }

    const MeshShape& Shape() const { return shape_; }
    bool Smooth() const { return smooth_; }

    // The first M x N vertices, held for the writers.
    void GatherVertices() {
        Prepare(vertices_, VertexCount());
        VisitVertices([this](const Point3D& point) { vertices_.push_back(point); });
    }

    // Hands the first M x N vertices to `visit` one by one, row by row,
    // and holds none; every vertex up to the SEQEND must have numbers.
    template <class Visit>
    void VisitVertices(Visit&& visit) const {
        const std::size_t needed = VertexCount();
        DxfEntity entity = polyline_.NextEntity();
        for (std::size_t read = 0; read < count_; entity = entity.NextEntity()) {
            const DxfGroup groups = entity.FirstGroup();
            if (!IsVertex(groups, Value(groups, 0))) continue;
            Point3D point = VertexPoint(groups);
            point.x -= shift_.x, point.y -= shift_.y, point.z -= shift_.z;
            if (read++ < needed) visit(point);
        }
    }

    // The box around the vertices the mesh is made of, while they are held.
    Extent Bounds(Vec3 shift = {}) const {
        Extent box;
        for (const Point3D& p : vertices_) box.Add(Vec3{p.x, p.y, p.z} + shift);
        return box;
    }

    void Append(std::string& out, const MeshSpill& spill) {
        if (smooth_) ComputeFaceNormals();
        if (!HasRealTriangle()) Fail("mesh without a real triangle");
        CacheCorners();
        WriteSeams();
        // The vertices and face normals are in the cache and the seam text
        // now; give their memory back before the mesh text is made.
        std::vector<Point3D>().swap(vertices_);
        std::vector<Point3D>().swap(faces_);
        WriteCells(out, spill);
    }

    void TakeGrid(MeshGrid& grid) {
        if (smooth_) ComputeFaceNormals();
        grid.shape = shape_;
        grid.smooth = smooth_;
        grid.vertices.swap(vertices_);
        grid.faces.swap(faces_);
    }

private:
    // The header: the smoothing switch, M and N, the flags.
    void ReadHeader(const DxfGroup& groups, const DxfGroup& extendedGroups,
                    MeshSmoothing smoothing) {
        const std::string_view switchText = Value(extendedGroups, 1070);
        const std::optional<bool> smooth =
            switchText.empty() && smoothing == MeshSmoothing::kFlatWithoutSwitch
                ? std::optional<bool>(false)
                : BooleanValue(switchText);
        if (!smooth) Fail("mesh without a smoothing switch");
        smooth_ = *smooth;
        const std::optional<std::int16_t> m = IntegerValue16(Value(groups, 71));
        const std::optional<std::int16_t> n = IntegerValue16(Value(groups, 72));
        if (!m || !n) Fail("mesh without a number for M or N");
        const std::optional<std::int32_t> flags = FlagValue(Value(groups, 70));
        if (!flags) Fail("mesh with flags beyond 32 bits");
        if (*m < 2 || *n < 2) Fail("mesh with M or N below 2");
        shape_ = MeshShape{*m, *n, (*flags & 1) != 0, (*flags & 32) != 0};
        if (*flags & 4) take_ = Take::kControl;
    }

    // The grid of a smoothed surface's fitted vertices: the surface
    // densities, closed as the mesh is; none when they are not numbers of
    // at least 2.
    std::optional<MeshShape> FittedShape(const DxfGroup& groups) const {
        const std::optional<std::int16_t> m = IntegerValue16(Value(groups, 73));
        const std::optional<std::int16_t> n = IntegerValue16(Value(groups, 74));
        if (!m || !n || *m < 2 || *n < 2) return std::nullopt;
        return MeshShape{*m, *n, shape_.closedM, shape_.closedN};
    }

    // Step 6: every entity up to the SEQEND is a vertex (in a smoothed
    // surface mesh only the control vertices are, or the fitted ones), each
    // must have numbers, and the first M x N are kept. They are counted
    // first, on the way to the SEQEND, so that nothing the size of M x N is
    // made for a mesh that does not have that many; VisitVertices reads them.
    void CountVertices(const DxfEntity& polyline) {
        polyline_ = polyline;
        std::size_t count = 0, fitted = 0;
        for (DxfEntity entity = polyline.NextEntity();; entity = entity.NextEntity()) {
            if (!entity) Fail("mesh without a SEQEND");
            const DxfGroup groups = entity.FirstGroup();
            const std::string_view type = Value(groups, 0);
            if (type == "SEQEND") break;
            if (take_ == Take::kEvery) {
                ++count;
                continue;
            }
            const std::int32_t flags = VertexFlags(groups, type);
            if (flags & 16) ++count;
            else if (flags & 8) ++fitted;
        }
        // The fitted surface is drawn only when it is whole: exactly the
        // grid its densities call for.
        if (fitted_ && fitted == static_cast<std::size_t>(fitted_->M) * fitted_->N) {
            shape_ = *fitted_;
            take_ = Take::kFitted;
            count = fitted;
        }
        if (count < VertexCount()) Fail("mesh with fewer vertices than M x N");
        count_ = count;
    }

    bool IsVertex(const DxfGroup& groups, std::string_view type) const {
        switch (take_) {
            case Take::kEvery: return true;
            case Take::kControl: return (VertexFlags(groups, type) & 16) != 0;
            case Take::kFitted: {
                const std::int32_t flags = VertexFlags(groups, type);
                return (flags & 16) == 0 && (flags & 8) != 0;
            }
        }
        return false;
    }

    // The flags of a VERTEX; other entities have none.
    static std::int32_t VertexFlags(const DxfGroup& groups, std::string_view type) {
        if (type != "VERTEX") return 0;
        const std::optional<std::int32_t> flags = FlagValue(Value(groups, 70));
        if (!flags) Fail("mesh vertex with flags beyond 32 bits");
        return *flags;
    }

    std::size_t VertexCount() const {
        return static_cast<std::size_t>(shape_.M) * static_cast<std::size_t>(shape_.N);
    }
    std::size_t CellColumns() const { return static_cast<std::size_t>(shape_.N - 1); }

    // Vertex (i, j), counted from 1.
    const Point3D& Vertex(std::int32_t i, std::int32_t j) const {
        return vertices_[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(shape_.N) +
                         static_cast<std::size_t>(j - 1)];
    }
    FaceNormals Faces() const { return FaceNormals{faces_.data(), shape_}; }

    // Step 7's face normals, row by row.
    void ComputeFaceNormals() {
        const std::size_t cells = static_cast<std::size_t>(shape_.M - 1) * CellColumns();
        Prepare(faces_, cells);
        faces_.resize(cells);
        Point3D* face = faces_.data();
        for (std::int32_t i = 1; i < shape_.M; ++i)
            for (std::int32_t j = 1; j < shape_.N; ++j, ++face)
                if (!ComputeFaceNormal(Vertex(i, j), Vertex(i, j + 1), Vertex(i + 1, j), *face))
                    Fail("mesh with a face normal beyond the number range");
    }

    // Whether POV-Ray keeps at least one of the triangles written: those of
    // the cells, of the seams and of the corner quad. The first one nearly
    // always settles it; only when it does not is every vertex read back.
    bool HasRealTriangle() const {
        if (!IsDegenerate(AsPovReadsIt(Vertex(1, 1)), AsPovReadsIt(Vertex(1, 2)),
                          AsPovReadsIt(Vertex(2, 1))))
            return true;
        std::vector<Point3D> read(vertices_.size());
        for (std::size_t k = 0; k < read.size(); ++k) read[k] = AsPovReadsIt(vertices_[k]);
        const std::int32_t M = shape_.M, N = shape_.N;
        auto at = [&](std::int32_t i, std::int32_t j) -> const Point3D& {
            return read[static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(N) +
                        static_cast<std::size_t>(j - 1)];
        };
        // A quad over the corners a, b, c, d gives the triangles abc and bcd.
        auto quad = [&](const Point3D& a, const Point3D& b, const Point3D& c, const Point3D& d) {
            return !IsDegenerate(a, b, c) || !IsDegenerate(b, c, d);
        };
        for (std::int32_t i = 1; i < M; ++i)
            for (std::int32_t j = 1; j < N; ++j)
                if (quad(at(i, j), at(i, j + 1), at(i + 1, j), at(i + 1, j + 1))) return true;
        if (shape_.closedM)
            for (std::int32_t j = 1; j < N; ++j)
                if (quad(at(M, j), at(M, j + 1), at(1, j), at(1, j + 1))) return true;
        if (shape_.closedN)
            for (std::int32_t i = 1; i < M; ++i)
                if (quad(at(i, N), at(i, 1), at(i + 1, N), at(i + 1, 1))) return true;
        if (shape_.closedM && shape_.closedN && quad(at(M, N), at(M, 1), at(1, N), at(1, 1)))
            return true;
        return false;
    }

    // The text of every vertex as a corner of a regular cell: "<x,z,y> ", or
    // "<x,z,y>, <nx,nz,ny> " with the vertex's corner normal. Row by row, so
    // row i starts at rowStart_[i - 1] and its lengths follow one another.
    void CacheCorners() {
        const FaceNormals faces = Faces();
        Prepare(lengths_, VertexCount());
        lengths_.resize(VertexCount());
        rowStart_.resize(static_cast<std::size_t>(shape_.M) + 1);
        std::uint8_t* length = lengths_.data();
        for (std::int32_t i = 1; i <= shape_.M; ++i) {
            rowStart_[static_cast<std::size_t>(i - 1)] = corners_.size();
            for (std::int32_t j = 1; j <= shape_.N; ++j) {
                const std::size_t before = corners_.size();
                AppendVector(corners_, Vertex(i, j));
                if (smooth_) {
                    corners_.append(", ");
                    AppendVector(corners_, VertexNormal(faces, i, j));
                }
                corners_.push_back(' ');
                // At most 1 + 3 * 22 + 2 + 4 + 3 * 22 + 2 + 2 characters.
                *length++ = static_cast<std::uint8_t>(corners_.size() - before);
            }
            if (i == 1) {
                // The first row tells the size of the others; a quarter more
                // (never more than the longest texts can need) nearly always
                // saves a copy of the whole cache, and the room that is not
                // used is never touched.
                const double estimate = 1.25 * static_cast<double>(corners_.size()) * shape_.M;
                const double longest =
                    (smooth_ ? 143.0 : 71.0) * static_cast<double>(VertexCount());
                Prepare(corners_, static_cast<std::size_t>(std::min(estimate, longest)) + 256);
            }
        }
        rowStart_[static_cast<std::size_t>(shape_.M)] = corners_.size();
    }

    // Steps 10 and 11 and the corner quad: built as SeamQuads, all before
    // any text, written like seam corners (no trailing blank).
    void WriteSeams() {
        const std::int32_t M = shape_.M, N = shape_.N;
        const FaceNormals faces = Faces();
        const Point3D zero;
        auto face = [&](std::int32_t i, std::int32_t j) -> const Point3D& {
            return smooth_ ? faces.At(i, j) : zero;
        };
        std::vector<SeamQuad> quads;
        if (shape_.closedM)
            for (std::int32_t j = 1; j < N; ++j)
                quads.push_back(SeamQuad{Vertex(M, j), Vertex(M, j + 1), Vertex(1, j),
                                         Vertex(1, j + 1), face(M - 1, j), face(M - 1, j),
                                         face(1, j), face(1, j)});
        if (shape_.closedN)
            for (std::int32_t i = 1; i < M; ++i)
                quads.push_back(SeamQuad{Vertex(i, N), Vertex(i, 1), Vertex(i + 1, N),
                                         Vertex(i + 1, 1), face(i, N - 1), face(i, 1),
                                         face(i, N - 1), face(i, 1)});
        if (shape_.closedM && shape_.closedN)
            quads.push_back(SeamQuad{Vertex(M, N), Vertex(M, 1), Vertex(1, N), Vertex(1, 1),
                                     face(M - 1, N - 1), face(M - 1, 1), face(1, N - 1),
                                     face(1, 1)});
        for (const SeamQuad& quad : quads) {
            SeamTriangle(quad.Corner1, quad.Normal1, quad.Corner2, quad.Normal2, quad.Corner3,
                         quad.Normal3);
            SeamTriangle(quad.Corner2, quad.Normal2, quad.Corner3, quad.Normal3, quad.Corner4,
                         quad.Normal4);
        }
    }

    void SeamTriangle(const Point3D& p1, const Point3D& n1, const Point3D& p2, const Point3D& n2,
                      const Point3D& p3, const Point3D& n3) {
        seams_.append(smooth_ ? kSmoothKeyword : kFlatKeyword);
        SeamCorner(p1, n1);
        seams_.append(", ");
        SeamCorner(p2, n2);
        seams_.append(", ");
        SeamCorner(p3, n3);
        seams_.append("}\n");
    }

    void SeamCorner(const Point3D& point, const Point3D& normal) {
        AppendVector(seams_, point);
        if (smooth_) {
            seams_.append(", ");
            AppendVector(seams_, normal);
        }
    }

    // The opening, the cells' triangles and the seam text. Each row of
    // cells is sized first and then filled in place; with `spill`, the text
    // is handed on row by row, so a large mesh never has to be held whole.
    void WriteCells(std::string& out, const MeshSpill& spill) {
        const std::string_view keyword = smooth_ ? kSmoothKeyword : kFlatKeyword;
        const std::size_t N = static_cast<std::size_t>(shape_.N);
        const std::size_t rows = static_cast<std::size_t>(shape_.M - 1);
        // Each cell writes the corners a b c and b c d, each triangle with
        // its keyword, two ", " and "}\n".
        auto rowSize = [&](std::size_t row) {
            const std::uint8_t* upper = lengths_.data() + row * N;
            const std::uint8_t* lower = upper + N;
            std::size_t size = (N - 1) * (2 * keyword.size() + 12);
            for (std::size_t column = 0; column + 1 < N; ++column)
                size +=
                    upper[column] + 2u * upper[column + 1] + 2u * lower[column] + lower[column + 1];
            return size;
        };
        if (!spill) {
            // Held whole: room for all of it at once.
            std::size_t size = kOpening.size() + seams_.size();
            for (std::size_t row = 0; row < rows; ++row) size += rowSize(row);
            const std::size_t start = out.size();
            out.reserve(start + size);
            AdviseHugePages(out.data() + start, size);
        }
        out.append(kOpening);
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t size = rowSize(row), start = out.size();
            out.resize(start + size);
            char* p = out.data() + start;
            auto put = [&p](const char* text, std::size_t length) {
                std::memcpy(p, text, length);
                p += length;
            };
            auto triangle = [&](const char* a, std::size_t la, const char* b, std::size_t lb,
                                const char* c, std::size_t lc) {
                put(keyword.data(), keyword.size());
                put(a, la);
                put(", ", 2);
                put(b, lb);
                put(", ", 2);
                put(c, lc);
                put("}\n", 2);
            };
            const std::uint8_t* upperLength = lengths_.data() + row * N;
            const std::uint8_t* lowerLength = upperLength + N;
            const char* a = corners_.data() + rowStart_[row];      // vertex (i, j)
            const char* c = corners_.data() + rowStart_[row + 1];  // vertex (i+1, j)
            for (std::size_t column = 0; column + 1 < N; ++column) {
                const std::size_t la = upperLength[column], lb = upperLength[column + 1];
                const std::size_t lc = lowerLength[column], ld = lowerLength[column + 1];
                const char* b = a + la;
                const char* d = c + lc;
                triangle(a, la, b, lb, c, lc);
                triangle(b, lb, c, lc, d, ld);
                a = b;
                c = d;
            }
            assert(p == out.data() + out.size());
            if (spill) spill(out);
        }
        out.append(seams_);
    }

    MeshShape shape_;
    bool smooth_ = false;
    // Which entities up to the SEQEND are the grid's vertices: all of them,
    // or in a smoothed surface mesh those flagged 16 (the control frame) or
    // 8 (the fitted surface, of the shape `fitted_`).
    enum class Take { kEvery, kControl, kFitted };
    Take take_ = Take::kEvery;
    std::optional<MeshShape> fitted_;
    DxfEntity polyline_;
    std::size_t count_ = 0;              // the grid's vertices up to the SEQEND
    std::vector<Point3D> vertices_;      // the first M x N, row by row
    std::vector<Point3D> faces_;         // cell (i, j) at (i-1)(N-1) + j-1; smooth meshes only
    std::string corners_;                // each vertex's corner text, row by row
    Vec3 shift_;                         // subtracted from every vertex
    std::vector<std::uint8_t> lengths_;  // and its length
    std::vector<std::size_t> rowStart_;
    std::string seams_;  // the M seam, the N seam and the corner quad
};

}  // namespace

const char* AppendMesh(std::string& Out, const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                       const DxfEntity& Entity, const MeshSpill& Spill, Extent* Drawn,
                       MeshSmoothing Smoothing, SmoothedSurface Surface, Vec3 Shift) {
    const std::size_t before = Out.size();
    // Once text has been handed on it cannot be taken back; the caller, who
    // gave the spill, knows that it happened.
    bool spilled = false;
    MeshSpill tracked;
    if (Spill)
        tracked = [&Spill, &spilled](std::string& text) {
            Spill(text);
            spilled = true;
        };
    auto undo = [&] {
        if (!spilled) Out.resize(before);
    };
    try {
        MeshText mesh(Groups, ExtendedGroups, Entity, Smoothing, Surface, Shift);
        mesh.GatherVertices();
        const Extent bounds = Drawn ? mesh.Bounds(Shift) : Extent();
        mesh.Append(Out, tracked);
        if (Drawn) Drawn->Add(bounds);
        return nullptr;
    } catch (const MeshFailure& failure) {
        undo();
        return failure.reason;
    } catch (const std::bad_alloc&) {
        undo();
        return "mesh too large for memory";
    } catch (const std::length_error&) {
        undo();
        return "mesh too large for memory";
    }
}

namespace {

// Runs `read` on a mesh: nullptr, or why the mesh is left out.
template <class Read>
const char* Reading(Read&& read) {
    try {
        read();
        return nullptr;
    } catch (const MeshFailure& failure) {
        return failure.reason;
    } catch (const std::bad_alloc&) {
        return "mesh too large for memory";
    } catch (const std::length_error&) {
        return "mesh too large for memory";
    }
}

}  // namespace

const char* ReadMeshGrid(MeshGrid& Out, const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                         const DxfEntity& Entity, MeshSmoothing Smoothing,
                         SmoothedSurface Surface) {
    return Reading([&] {
        MeshText mesh(Groups, ExtendedGroups, Entity, Smoothing, Surface);
        mesh.GatherVertices();
        mesh.TakeGrid(Out);
    });
}

const char* VisitMeshGrid(MeshGridVisitor& Visitor, const DxfGroup& Groups,
                          const DxfGroup& ExtendedGroups, const DxfEntity& Entity,
                          MeshSmoothing Smoothing, SmoothedSurface Surface) {
    return Reading([&] {
        const MeshText mesh(Groups, ExtendedGroups, Entity, Smoothing, Surface);
        if (Visitor.Begin(mesh.Shape(), mesh.Smooth()))
            mesh.VisitVertices([&Visitor](const Point3D& point) { Visitor.Vertex(point); });
    });
}

std::string WriteMesh(const DxfGroup& Groups, const DxfGroup& ExtendedGroups,
                      const DxfEntity& Entity) {
    std::string text;
    if (AppendMesh(text, Groups, ExtendedGroups, Entity) != nullptr) return {};
    return text;
}

}  // namespace vantorel
