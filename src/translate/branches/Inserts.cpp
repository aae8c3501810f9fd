#include "translate/branches/Inserts.h"

#include <cmath>
#include <cstring>

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/branches/ObjectAxes.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

using detail::Blanks;
using detail::kLineBreak;

// A group's number, `fallback` when the entity lacks the group; false when
// its text is not a number.
bool ReadNumber(std::string_view text, double fallback, double& value) {
    if (text.empty()) {
        value = fallback;
        return true;
    }
    const std::optional<double> number = StrictNumberValue(text);
    if (!number) return false;
    value = *number;
    return true;
}

// Cosine and sine of an angle in degrees, exact at the quarter turns so that
// a block turned by 90 degrees gets a matrix of 0s and 1s.
void CosSinDegrees(double degrees, double& c, double& s) {
    double turn = degrees >= 0 && degrees < 360 ? degrees : std::fmod(degrees, 360.0);
    if (turn < 0) turn += 360.0;
    if (turn == 0 || turn == 360) {
        c = 1, s = 0;
    } else if (turn == 90) {
        c = 0, s = 1;
    } else if (turn == 180) {
        c = -1, s = 0;
    } else if (turn == 270) {
        c = 0, s = -1;
    } else {
        const double radians = turn * (3.14159265358979323846 / 180.0);
        c = std::cos(radians), s = std::sin(radians);
    }
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

BlockBases BlockBases::Read(const DxfDocument& Document) {
    BlockBases bases;
    for (DxfBlock block = Document.FirstBlock(); block; block = block.NextBlock()) {
        Vec3 base;
        const bool numbers = ReadNumber(block.BasePoint(0), 0, base.x) &&
                             ReadNumber(block.BasePoint(1), 0, base.y) &&
                             ReadNumber(block.BasePoint(2), 0, base.z);
        if (numbers && base.x == 0 && base.y == 0 && base.z == 0) continue;
        // The first block of a name is the one inserts refer to.
        bases.bases_.emplace(std::string(block.Name()),
                             numbers ? std::optional<Vec3>(base) : std::nullopt);
    }
    return bases;
}

std::optional<Vec3> BlockBases::Find(std::string_view Block) const {
    if (bases_.empty()) return Vec3{};
    const auto found = bases_.find(std::string(Block));
    return found == bases_.end() ? std::optional<Vec3>(Vec3{}) : found->second;
}

const char* ReadInsertValues(const DxfGroup& Groups, InsertValues& Values) {
    // The first text of each code, in one walk over the pairs: the texts the
    // lookups from the first pair would find.
    enum {
        kX,
        kY,
        kZ,
        kScaleX,
        kScaleY,
        kScaleZ,
        kRotation,
        kExtrusionX,
        kExtrusionY,
        kExtrusionZ,
        kColumns,
        kRows,
        kColumnSpacing,
        kRowSpacing,
        kCount
    };
    std::string_view text[kCount];
    bool seen[kCount] = {};
    for (DxfGroup pair = Groups; pair; pair = pair.NextGroup()) {
        int i;
        switch (pair.Code()) {
            case 10: i = kX; break;
            case 20: i = kY; break;
            case 30: i = kZ; break;
            case 41: i = kScaleX; break;
            case 42: i = kScaleY; break;
            case 43: i = kScaleZ; break;
            case 50: i = kRotation; break;
            case 210: i = kExtrusionX; break;
            case 220: i = kExtrusionY; break;
            case 230: i = kExtrusionZ; break;
            case 70: i = kColumns; break;
            case 71: i = kRows; break;
            case 44: i = kColumnSpacing; break;
            case 45: i = kRowSpacing; break;
            default: continue;
        }
        if (!seen[i]) {
            seen[i] = true;
            text[i] = pair.Value();
        }
    }
    InsertValues v;
    if (!ReadNumber(text[kX], 0, v.point.x) || !ReadNumber(text[kY], 0, v.point.y) ||
        !ReadNumber(text[kZ], 0, v.point.z))
        return "INSERT whose insertion point is not a number";
    if (!ReadNumber(text[kScaleX], 1, v.scale.x) || !ReadNumber(text[kScaleY], 1, v.scale.y) ||
        !ReadNumber(text[kScaleZ], 1, v.scale.z))
        return "INSERT whose scale is not a number";
    if (v.scale.x == 0 || v.scale.y == 0 || v.scale.z == 0) return "INSERT scaled by 0";
    if (!ReadNumber(text[kRotation], 0, v.rotation)) return "INSERT whose rotation is not a number";
    if (!detail::ReadExtrusion(text[kExtrusionX], text[kExtrusionY], text[kExtrusionZ],
                               v.extrusion))
        return "INSERT whose extrusion direction is not a number";
    if (v.extrusion.x == 0 && v.extrusion.y == 0 && v.extrusion.z == 0)
        return "INSERT whose extrusion direction is zero";
    if (!text[kColumns].empty() || !text[kRows].empty()) {
        const std::optional<std::int32_t> columns = text[kColumns].empty()
                                                        ? std::optional<std::int32_t>(1)
                                                        : IntegerValue32(text[kColumns]);
        const std::optional<std::int32_t> rows =
            text[kRows].empty() ? std::optional<std::int32_t>(1) : IntegerValue32(text[kRows]);
        if (!columns || !rows) return "MINSERT whose row or column count is not a number";
        if (*columns < 1 || *rows < 1) return "MINSERT whose row or column count is below 1";
        if (static_cast<std::int64_t>(*columns) * *rows > kMaxInsertCells)
            return "MINSERT of more than 10,000 cells";
        v.columns = *columns;
        v.rows = *rows;
        if (!ReadNumber(text[kColumnSpacing], 0, v.columnSpacing) ||
            !ReadNumber(text[kRowSpacing], 0, v.rowSpacing))
            return "MINSERT whose spacing is not a number";
    }
    Values = v;
    return nullptr;
}

const char* InsertPlacements(const InsertValues& Values, Vec3 Base, std::vector<Placement>& Cells) {
    Cells.clear();
    const Placement axes = detail::ObjectAxesOf(Values.extrusion);
    double c, s;
    CosSinDegrees(Values.rotation, c, s);
    Placement linear;
    linear.x = Values.scale.x * axes.ApplyToDirection({c, s, 0});
    linear.y = Values.scale.y * axes.ApplyToDirection({-s, c, 0});
    linear.z = Values.scale.z * axes.z;
    const Vec3 based = linear.ApplyToDirection(Base);
    // The grid lies in the insert's turned frame, unscaled. Cells that fall
    // on one another are given once.
    const std::int32_t columns = Values.columnSpacing == 0 ? 1 : Values.columns;
    const std::int32_t rows = Values.rowSpacing == 0 ? 1 : Values.rows;
    Cells.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (std::int32_t row = 0; row < rows; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            const double u = column * Values.columnSpacing, v = row * Values.rowSpacing;
            const Vec3 at = Values.point + Vec3{c * u - s * v, s * u + c * v, 0};
            Placement cell = linear;
            cell.origin = axes.Apply(at) - based;
            if (!PovRayAccepts(cell)) {
                Cells.clear();
                return "INSERT whose placement POV-Ray cannot use (flattened or out of range)";
            }
            Cells.push_back(cell);
        }
    }
    return nullptr;
}

bool PovRayAccepts(const Placement& Where) {
    if (!Finite(Where.x) || !Finite(Where.y) || !Finite(Where.z) || !Finite(Where.origin))
        return false;
    // POV-Ray takes a column of its matrix whose three entries are all below
    // 1e-10 for a scale by 0 and puts a 1 in its place; its columns are the
    // drawing's rows here, since the matrix is written transposed.
    constexpr double kTiny = 1e-9;
    const auto flat = [&](double a, double b, double c) {
        return std::abs(a) < kTiny && std::abs(b) < kTiny && std::abs(c) < kTiny;
    };
    if (flat(Where.x.x, Where.y.x, Where.z.x) || flat(Where.x.y, Where.y.y, Where.z.y) ||
        flat(Where.x.z, Where.y.z, Where.z.z))
        return false;
    // It cannot invert a matrix whose determinant is 0, nor one that overflows.
    const double det = Dot(Cross(Where.x, Where.y), Where.z);
    if (!std::isfinite(det) || det == 0) return false;
    // Axes that (nearly) share a direction flatten the block; the written
    // texts of such a matrix may well be singular.
    const double lx = Length(Where.x), ly = Length(Where.y), lz = Length(Where.z);
    if (!(lx > 0 && ly > 0 && lz > 0) || !std::isfinite(lx * ly * lz)) return false;
    const double unitDet = Dot(Cross((1 / lx) * Where.x, (1 / ly) * Where.y), (1 / lz) * Where.z);
    return std::abs(unitDet) >= 1e-12;
}

void AppendPovMatrix(std::string& Out, const Placement& Where) {
    // The twelve numbers are written into one buffer and appended at once.
    char text[sizeof "matrix <" + 12 * (kNumberTextRoom + 2)];
    char* at = text;
    std::memcpy(at, "matrix <", 8);
    at += 8;
    for (const Vec3* row : {&Where.x, &Where.z, &Where.y, &Where.origin}) {
        for (const double number : {row->x, row->z, row->y}) {
            at = WriteNumberText(at, number);
            std::memcpy(at, ", ", 2);
            at += 2;
        }
    }
    at[-2] = '>';
    Out.append(text, static_cast<std::size_t>(at - 1 - text));
}

namespace detail {

const char* AppendPlacedInsert(std::string& out, TranslateContext& context, const DxfGroup& groups,
                               std::int16_t indent) {
    const std::string_view block = Value(groups, 2);
    const std::size_t headStart = out.size();
    if (const char* failure = AppendInsertHead(out, context, block, indent)) return failure;
    const std::size_t headEnd = out.size();

    InsertValues values;
    if (const char* failure = ReadInsertValues(groups, values)) return failure;
    Vec3 base;
    if (context.Bases) {
        const std::optional<Vec3> found = context.Bases->Find(block);
        if (!found) return "INSERT of a block whose base point is not a number";
        base = *found;
    }
    thread_local std::vector<Placement> cells;
    if (const char* failure = InsertPlacements(values, base, cells)) return failure;

    std::string head;  // a multiple insert writes the same head for each cell
    if (cells.size() > 1) head.assign(out, headStart, headEnd - headStart);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out += kLineBreak;
            out += head;
        }
        AppendTexture(out, context, groups, indent);
        Placement written = cells[i];
        written.origin = context.WrittenAt(written.origin);
        if (!written.IsIdentity()) {
            // A glass layer's material clause ends without a line break.
            if (out.back() != kLineBreak) out += kLineBreak;
            Blanks(out, indent + 1);
            AppendPovMatrix(out, written);
            out += kLineBreak;
        }
        Blanks(out, indent);
        out += '}';
        if (context.InsertPlaced) context.InsertPlaced(block, cells[i]);
    }
    return nullptr;
}

}  // namespace detail
}  // namespace vantorel
