#include "translate/Translator.h"

#include <algorithm>
#include <cmath>

#include "geometry/PolygonCheck.h"
#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/branches/Faces.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Gathering.h"
#include "translate/meshes/Mesh2.h"
#include "translate/meshes/MeshWriter.h"
#include "translate/names/PovNames.h"
#include "translate/text/TextOut.h"

namespace vantorel {
namespace {

using detail::Blanks;
using detail::kLineBreak;
using detail::Value;

bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A computed point, written x, z, y as number texts, and read back as
// POV-Ray will read it.
struct WrittenPoint {
    std::string text[3];
    Vec3 point;
    explicit WrittenPoint(Vec3 p) {
        const double written[3] = {p.x, p.z, p.y};
        double read[3];
        for (int i = 0; i < 3; ++i) {
            text[i] = NumberText(written[i]);
            read[i] = NumberTextValue(text[i]).value_or(0);
        }
        point = {read[0], read[1], read[2]};
    }
};

// A LINE with a thickness becomes the four-sided wall that its extrusion
// sweeps.
const char* AppendLine(std::string& out, TranslateContext& context, const DxfGroup& groups,
                       int indent) {
    const double t = LeadingNumberValue(Value(groups, 39));
    if (!(t > 0)) return nullptr;
    Vec3 e{0, 0, 1};
    if (!Value(groups, 210).empty())
        e = {LeadingNumberValue(Value(groups, 210)), LeadingNumberValue(Value(groups, 220)),
             LeadingNumberValue(Value(groups, 230))};
    const Vec3 s{LeadingNumberValue(Value(groups, 10)), LeadingNumberValue(Value(groups, 20)),
                 LeadingNumberValue(Value(groups, 30))};
    const Vec3 f{LeadingNumberValue(Value(groups, 11)), LeadingNumberValue(Value(groups, 21)),
                 LeadingNumberValue(Value(groups, 31))};
    const Vec3 a = s + t * e, d = f + t * e;
    // Huge texts read as the largest double, and the sweep can overflow it:
    // POV-Ray would read "Inf" as an identifier it does not know.
    if (!Finite(a) || !Finite(d)) return "LINE whose corners are beyond any number";
    const WrittenPoint written[4] = {
        WrittenPoint(context.WrittenAt(a)), WrittenPoint(context.WrittenAt(s)),
        WrittenPoint(context.WrittenAt(f)), WrittenPoint(context.WrittenAt(d))};
    detail::FaceCorners corners;
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i < 3; ++i) corners.text[k][i] = written[k].text[i];
        corners.point[k] = written[k].point;
    }
    const char* failure =
        detail::AppendFace(out, indent, corners, "LINE with a thickness but no area");
    if (!failure)
        for (const Vec3& corner : {a, s, f, d}) context.AddToExtent(corner);
    return failure;
}

const char* AppendLwPolyline(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             int indent) {
    const std::string_view countText = Value(groups, 90);
    const std::optional<std::int32_t> count = IntegerValue32(countText);
    if (!count || !IsNumberText(countText)) return "LWPOLYLINE whose vertex count is not a number";
    // POV-Ray refuses a polygon of fewer than three points.
    if (*count < 3) return "LWPOLYLINE of fewer than three vertices";
    const double elevationValue = LeadingNumberValue(Value(groups, 38));
    const Vec3 shift = context.Shift();
    const std::string elevation = NumberText(elevationValue - shift.z);
    std::string shiftedX, shiftedY;

    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    const std::size_t countAt = out.size();
    out += countText;
    out += ' ';
    std::int32_t x = 0, y = 0;
    // POV-Ray starts a new ring where a point comes back to the first, so a
    // polyline whose first vertex is repeated would draw nothing of its
    // first triangle: it is written from its first vertex that differs.
    Vec3 first;
    std::int32_t repeats = 0;
    Extent written;  // for the context's, once the polyline is sure to be written
    for (std::int32_t i = 0; i < *count; ++i) {
        // Each vertex's group 10 is searched from one pair after the last;
        // a count beyond the pairs there are would write empty coordinates.
        const std::string_view xText = FindGroup(groups, 10, x + 1, x);
        if (x == 0) return "LWPOLYLINE with fewer vertices than its count";
        const std::string_view yText = detail::FindPresent(groups, 20, x, y).value_or("0");
        const std::optional<double> xValue = NumberTextValue(xText),
                                    yValue = NumberTextValue(yText);
        if (!xValue || !yValue) return detail::kNotACoordinate;
        // The elevation is the same for every vertex, so x and y decide.
        const Vec3 point{*xValue, 0, *yValue};
        if (i == 0) {
            first = point;
        } else if (i == repeats + 1 && SamePolygonPoint(point, first)) {
            ++repeats;
            continue;
        }
        if (context.Written) written.Add(Vec3{*xValue, *yValue, elevationValue});
        out += '<';
        out += detail::ShiftedText(xText, shift.x, shiftedX);
        out += ", ";
        out += elevation;
        out += ", ";
        out += detail::ShiftedText(yText, shift.y, shiftedY);
        out += ">, ";
    }
    out.resize(out.size() - 2);
    out += kLineBreak;
    if (repeats > 0) {
        if (*count - repeats < 3) return "LWPOLYLINE of fewer than three distinct vertices";
        out.replace(countAt, countText.size(), std::to_string(*count - repeats));
    }
    if (context.Written) context.Written->Add(written);
    return nullptr;
}

// A 3DFACE: its corner texts as the drawing spells them, a missing one as 0.
const char* AppendThreeDFace(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             int indent) {
    // The first value of each corner code, found in one walk over the pairs
    // rather than twelve lookups from the start: the same texts, since each
    // lookup would stop at the first pair of its code. A face that is
    // gathered needs its invisible edges (70) too.
    std::string_view corner[3][4] = {
        {"0", "0", "0", "0"}, {"0", "0", "0", "0"}, {"0", "0", "0", "0"}};
    double value[3][4] = {};
    bool seen[3][4] = {};
    int missing = 12;
    const bool gathered = context.Gathering != nullptr;
    std::int8_t places[4][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // "0" has none
    std::string_view edges;
    bool edgesSeen = !gathered;
    for (DxfGroup pair = groups; pair && (missing > 0 || !edgesSeen); pair = pair.NextGroup()) {
        const int code = pair.Code();
        if (code == 70 && !edgesSeen) {
            edges = pair.Value();
            edgesSeen = true;
            continue;
        }
        const int axis = code / 10 - 1, k = code % 10;
        if (code < 10 || code > 33 || k > 3 || seen[axis][k]) continue;
        seen[axis][k] = true;
        corner[axis][k] = pair.Value();
        --missing;
        // A gathered face keeps the decimals of plain numbers, read where
        // they stand.
        int decimals = -1;
        if (gathered && pair.PlainDecimal(value[axis][k], decimals) && decimals <= 100) {
            places[k][axis] = static_cast<std::int8_t>(decimals);
            continue;
        }
        places[k][axis] = -1;
        const std::optional<double> number = NumberTextValue(corner[axis][k]);
        if (!number) return detail::kNotACoordinate;
        value[axis][k] = *number;
    }
    detail::FaceCorners corners;
    std::optional<WrittenPoint> shifted[4];
    for (int k = 0; k < 4; ++k) {
        // A gathered face is shifted with the rest of its mesh when written.
        if (!gathered && context.Shifting()) {
            // Far from the origin the texts give way to their differences.
            shifted[k].emplace(context.WrittenAt({value[0][k], value[1][k], value[2][k]}));
            for (int i = 0; i < 3; ++i) corners.text[k][i] = shifted[k]->text[i];
            corners.point[k] = shifted[k]->point;
            continue;
        }
        // Written x, z, y.
        corners.text[k][0] = corner[0][k];
        corners.text[k][1] = corner[2][k];
        corners.text[k][2] = corner[1][k];
        corners.point[k] = {value[0][k], value[2][k], value[1][k]};
    }
    const char* failure = nullptr;
    if (gathered) {
        // Flags that are no number hide no edge.
        const auto invisible = static_cast<unsigned>(IntegerValue16(edges).value_or(0));
        failure = detail::GatherFace(context, corners, places, invisible, "3DFACE has no area");
    } else {
        failure = detail::AppendFace(out, indent, corners, "3DFACE has no area");
    }
    if (!failure)
        for (int k = 0; k < 4; ++k) context.AddToExtent({value[0][k], value[1][k], value[2][k]});
    return failure;
}

const char* AppendInsert(std::string& out, TranslateContext& context, const DxfGroup& groups,
                         int indent) {
    const std::string_view block = Value(groups, 2);
    if (const char* failure = detail::AppendInsertHead(out, context, block, indent)) return failure;
    if (context.Shifting()) {
        // The block is drawn where its own coordinates say, in the drawing's.
        Blanks(out, indent + 1);
        detail::AppendUnshift(out, context.Shift());
        out += kLineBreak;
    }
    if (context.InsertPlaced) context.InsertPlaced(block, Placement{});
    return nullptr;
}

// The top-level mode: dispatch on the entity type, then the closing step.
const char* AppendTopLevel(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfGroup& extData, std::int16_t indent, std::int32_t startIndex,
                           const DxfEntity& entity) {
    const std::string_view type = Value(groups, 0, startIndex);
    std::string_view kind = type;
    const std::size_t mark = out.size(), spills = context.spills;
    const char* failure = nullptr;
    bool handled = false;
    if (context.AllGeometry)
        failure =
            detail::AppendAllGeometry(out, context, groups, extData, indent, entity, type, handled);
    if (handled) {
        // Handled there, closed here.
    } else if (type == "LINE") {
        failure = AppendLine(out, context, groups, indent);
    } else if (type == "LWPOLYLINE") {
        if (context.PlaceInserts && detail::HasObjectAxes(groups))
            failure = detail::AppendLwPolylineInObjectAxes(out, context, groups, indent);
        else failure = AppendLwPolyline(out, context, groups, indent);
    } else if (type == "POLYLINE") {
        const std::optional<std::int32_t> flags = detail::PolylineFlags(groups);
        if (!flags) return "POLYLINE whose flags are not a number";
        if (*flags & 16) {
            failure = AppendMesh(out, groups, extData, entity, detail::SpillFor(context),
                                 context.Written, MeshSmoothing::kFromSwitch,
                                 SmoothedSurface::kControlFrame, context.Shift());
        }
    } else if (type == "3DFACE") {
        failure = AppendThreeDFace(out, context, groups, indent);
    } else if (type == "INSERT") {
        if (context.PlaceInserts) return detail::AppendPlacedInsert(out, context, groups, indent);
        failure = AppendInsert(out, context, groups, indent);
    } else if (type == "POINT") {
        failure = detail::AppendPoint(out, context, groups, extData, indent, kind);
        if (!failure && out.size() != mark && context.LightWritten) context.LightWritten();
    } else if (type == "3DSOLID") {
        std::int32_t lastIndex = 0;
        return detail::AppendSolid(out, context, groups, extData, indent, lastIndex, startIndex, 0);
    } else {
        context.typeWithoutBranch = true;
    }
    if (context.Gathering && context.Gathering->HasPending()) {
        if (failure) {
            context.Gathering->DropPending();
        } else {
            // The triangles join the mesh of the clause the entity would
            // have closed with.
            std::string& clause = context.Gathering->ClauseText();
            detail::AppendTexture(clause, context, groups, indent);
            context.Gathering->Commit(clause);
        }
    }
    if (failure || (out.size() == mark && context.spills == spills)) return failure;
    detail::AppendClosing(out, context, groups, indent, kind);
    return nullptr;
}

const char* Translate(std::string& out, TranslateContext& context, const DxfGroup& groups,
                      const DxfGroup& extData, std::int16_t indent, std::int32_t& lastIndex,
                      std::int16_t nested, std::int32_t startIndex, const DxfEntity& entity) {
    if (nested != 0)
        return detail::AppendSolid(out, context, groups, extData, indent, lastIndex, startIndex, 0);
    return AppendTopLevel(out, context, groups, extData, indent, startIndex, entity);
}

// Why an entity that wrote nothing and told the warnings nothing was left
// out.
constexpr const char* kTypeNotConverted = "type not converted";
constexpr const char* kNothingToDraw =
    "nothing to draw (no thickness, mesh flag or marker that would make it a surface or a light)";

// What became of one entity, for the records: `failure` is the reason it
// was skipped, if any; the warnings' last entity note tells an entity left
// out on purpose.
void RecordEntity(TranslateContext& context, const DxfGroup& groups, std::int32_t startIndex,
                  const std::string& out, std::size_t mark, const char* failure, bool converted,
                  std::size_t notes, std::string_view marker) {
    std::string_view what;
    if (converted) {
        what =
            !marker.empty() ? marker
            : !context.entityWord.empty()
                ? std::string_view(context.entityWord)
                : detail::StatementWord(std::string_view(out).substr(std::min(mark, out.size())));
    } else if (failure) {
        what = failure;
    } else if (context.Warnings && context.Warnings->EntityNotes() != notes) {
        what = context.Warnings->LastEntityReason();
    } else {
        what = context.typeWithoutBranch ? kTypeNotConverted : kNothingToDraw;
    }
    const bool inBlock = context.CurrentBlock >= 0;
    std::string_view block;
    std::string number;
    if (inBlock) {
        const auto at = static_cast<std::size_t>(context.CurrentBlock);
        if (context.Names && at < context.Names->Blocks().size()) {
            block = context.Names->Blocks()[at].name;
        } else {
            number = std::to_string(at);
            block = number;
        }
    }
    context.Records->Add(Value(groups, 5), Value(groups, 0, startIndex), Value(groups, 8), block,
                         inBlock, converted, what);
}

}  // namespace

namespace detail {

const char* AppendInsertHead(std::string& out, TranslateContext& context, std::string_view block,
                             int indent) {
    TranslateContext::InsertHead& last = context.lastInsertHead;
    if (!last.text.empty() && block == last.block && indent == last.indent &&
        context.CurrentBlock == last.inside && context.Names == last.names &&
        context.Identifiers == last.identifiers) {
        out += last.text;  // the identifier's use is noted already
        return nullptr;
    }
    const std::size_t start = out.size();
    Blanks(out, indent);
    out += "object {";
    out += kLineBreak;
    if (context.Names) {
        if (const char* failure = context.Names->InsertFailure(block, context.CurrentBlock))
            return failure;
        const std::string identifier = context.Names->InsertIdentifier(block);
        if (context.Identifiers)
            context.Identifiers->Use(identifier, SceneIdentifiers::Kind::Object,
                                     "an INSERT of block ", block);
        out += identifier;
    } else {
        out += PovIdentifier(block);
    }
    out += kLineBreak;
    last.block.assign(block);
    last.text.assign(out, start);
    last.indent = indent;
    last.inside = context.CurrentBlock;
    last.names = context.Names;
    last.identifiers = context.Identifiers;
    return nullptr;
}

void AppendClosing(std::string& out, TranslateContext& context, const DxfGroup& groups,
                   std::int16_t indent, std::string_view kind) {
    if (kind.find("light_source") == std::string_view::npos)
        AppendTexture(out, context, groups, indent);
    Blanks(out, indent);
    out += '}';
}

}  // namespace detail

bool AppendEntity(std::string& Out, TranslateContext& Context, const DxfGroup& Groups,
                  const DxfGroup& ExtData, std::int16_t Indent, std::int32_t& LastIndex,
                  std::int16_t Nested, std::int32_t StartIndex, const DxfEntity& Entity) {
    const std::size_t mark = Out.size(), spills = Context.spills;
    const std::size_t gathered = Context.Gathering ? Context.Gathering->Commits() : 0;
    const std::size_t cameras = Context.State ? Context.State->colCameras.size() : 0;
    const std::size_t markers = Context.State ? cameras + Context.State->colTargets.size() : 0;
    const std::size_t notes = Context.Warnings ? Context.Warnings->EntityNotes() : 0;
    if (Context.Records) {
        Context.entityStart = mark;
        Context.entityWord.clear();
        Context.typeWithoutBranch = false;
    }
    const char* failure =
        Translate(Out, Context, Groups, ExtData, Indent, LastIndex, Nested, StartIndex, Entity);
    const bool wrote = !failure && (Out.size() != mark || Context.spills != spills);
    // A surface gathered into its texture's mesh is converted, though its
    // text comes at the end of the union.
    const bool joined = Context.Gathering && Context.Gathering->Commits() != gathered;
    if ((Context.Tally || Context.Records) && Nested == 0) {
        // A camera or target point is converted though it writes no text.
        const bool marked =
            Context.State &&
            Context.State->colCameras.size() + Context.State->colTargets.size() != markers;
        if (Context.Tally)
            Context.Tally->Count(Value(Groups, 0, StartIndex), wrote || marked || joined);
        if (Context.Records) {
            const std::string_view marker = wrote                          ? std::string_view()
                                            : joined                       ? "mesh2"
                                            : !marked                      ? std::string_view()
                                            : Context.State->colCameras.size() != cameras
                                                ? "camera point"
                                                : "target point";
            RecordEntity(Context, Groups, StartIndex, Out, mark, failure,
                         wrote || marked || joined, notes, marker);
        }
    }
    if (failure) {
        if (Context.spills == spills) {
            Out.resize(mark);
        } else {
            Context.outputBroken = true;
        }
        if (Context.Warnings) Context.Warnings->Skip(failure, Value(Groups, 5));
        return false;
    }
    return wrote;
}

std::string WriteEntity(TranslateContext& Context, const DxfGroup& Groups, const DxfGroup& ExtData,
                        std::int16_t Indent, std::int32_t& LastIndex, std::int16_t Nested,
                        std::int32_t StartIndex, const DxfEntity& Entity) {
    std::string text;
    AppendEntity(text, Context, Groups, ExtData, Indent, LastIndex, Nested, StartIndex, Entity);
    return text;
}

}  // namespace vantorel
