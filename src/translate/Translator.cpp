#include "translate/Translator.h"

#include "reader/ValueText.h"
#include "translate/Branches.h"
#include "translate/MeshWriter.h"
#include "translate/PovNames.h"
#include "translate/TextOut.h"

namespace vantorel {
namespace {

using detail::Blanks;
using detail::kLineBreak;
using detail::Value;

struct Vector3 {
    double x, y, z;
};

void AppendCorner(std::string& out, const Vector3& p) {
    AppendNumberText(out, p.x);
    out += ", ";
    AppendNumberText(out, p.z);
    out += ", ";
    AppendNumberText(out, p.y);
}

// A LINE with a thickness becomes the four-corner polygon that its
// extrusion sweeps.
const char* AppendLine(std::string& out, TranslateContext& context, const DxfGroup& groups,
                       int indent) {
    const double t = LeadingNumberValue(Value(groups, 39));
    if (!(t > 0)) return nullptr;
    Vector3 e{0, 0, 1};
    if (!Value(groups, 210).empty())
        e = {LeadingNumberValue(Value(groups, 210)), LeadingNumberValue(Value(groups, 220)),
             LeadingNumberValue(Value(groups, 230))};
    const Vector3 s{LeadingNumberValue(Value(groups, 10)), LeadingNumberValue(Value(groups, 20)),
                    LeadingNumberValue(Value(groups, 30))};
    const Vector3 f{LeadingNumberValue(Value(groups, 11)), LeadingNumberValue(Value(groups, 21)),
                    LeadingNumberValue(Value(groups, 31))};
    const Vector3 a{s.x + t * e.x, s.y + t * e.y, s.z + t * e.z};
    const Vector3 d{f.x + t * e.x, f.y + t * e.y, f.z + t * e.z};
    for (const Vector3& p : {a, s, f, d}) context.AddToExtent({p.x, p.y, p.z});
    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += "4 <";
    AppendCorner(out, a);
    out += ">, <";
    AppendCorner(out, s);
    out += ">, <";
    AppendCorner(out, f);
    out += ">, <";
    AppendCorner(out, d);
    out += '>';
    out += kLineBreak;
    return nullptr;
}

const char* AppendLwPolyline(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             int indent) {
    const std::string_view countText = Value(groups, 90);
    const std::optional<std::int32_t> count = IntegerValue32(countText);
    if (!count) return "LWPOLYLINE whose vertex count is not a number";
    // POV-Ray refuses a polygon of fewer than three points.
    if (*count < 3) return "LWPOLYLINE of fewer than three vertices";
    const double height = LeadingNumberValue(Value(groups, 38));
    const std::string elevation = NumberText(height);
    Extent drawn;

    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += countText;
    out += ' ';
    std::int32_t x = 0, y = 0;
    for (std::int32_t i = 0; i < *count; ++i) {
        // Each vertex's group 10 is searched from one pair after the last;
        // a count beyond the pairs there are would write empty coordinates.
        const std::string_view xText = FindGroup(groups, 10, x + 1, x);
        if (x == 0) return "LWPOLYLINE with fewer vertices than its count";
        const std::string_view yText = FindGroup(groups, 20, x, y);
        if (context.Written)
            drawn.Add(Vec3{LeadingNumberValue(xText), LeadingNumberValue(yText), height});
        out += '<';
        out += xText;
        out += ", ";
        out += elevation;
        out += ", ";
        out += yText;
        out += ">, ";
    }
    out.resize(out.size() - 2);
    out += kLineBreak;
    if (context.Written) context.Written->Add(drawn);
    return nullptr;
}

void AppendFace(std::string& out, TranslateContext& context, const DxfGroup& groups, int indent) {
    // The first value of each corner code, found in one walk over the pairs
    // rather than twelve lookups from the start: the same texts, since each
    // lookup would stop at the first pair of its code.
    std::string_view corner[3][4];
    bool seen[3][4] = {};
    int missing = 12;
    for (DxfGroup pair = groups; pair && missing > 0; pair = pair.NextGroup()) {
        const int code = pair.Code();
        const int axis = code / 10 - 1, k = code % 10;
        if (code < 10 || code > 33 || k > 3 || seen[axis][k]) continue;
        seen[axis][k] = true;
        corner[axis][k] = pair.Value();
        --missing;
    }
    Blanks(out, indent);
    out += "polygon {";
    out += kLineBreak;
    Blanks(out, indent + 1);
    out += "4 <";
    for (int k = 0; k < 4; ++k) {
        if (k) out += ">, <";
        detail::AppendXzy(out, corner[0][k], corner[1][k], corner[2][k]);
        if (context.Written)
            context.AddToExtent({LeadingNumberValue(corner[0][k]), LeadingNumberValue(corner[1][k]),
                                 LeadingNumberValue(corner[2][k])});
    }
    out += '>';
    out += kLineBreak;
}

const char* AppendInsert(std::string& out, TranslateContext& context, const DxfGroup& groups,
                         int indent) {
    const std::string_view block = Value(groups, 2);
    if (const char* failure = detail::AppendInsertHead(out, context, block, indent)) return failure;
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
        const std::optional<std::int32_t> flags = IntegerValue32(Value(groups, 70));
        if (!flags) return "POLYLINE whose flags are not a number";
        if (*flags & 16) {
            failure = AppendMesh(out, groups, extData, entity, detail::SpillFor(context),
                                 context.Written);
        }
    } else if (type == "3DFACE") {
        AppendFace(out, context, groups, indent);
    } else if (type == "INSERT") {
        if (context.PlaceInserts) return detail::AppendPlacedInsert(out, context, groups, indent);
        failure = AppendInsert(out, context, groups, indent);
    } else if (type == "POINT") {
        failure = detail::AppendPoint(out, context, groups, extData, indent, kind);
        if (!failure && out.size() != mark && context.LightWritten) context.LightWritten();
    } else if (type == "3DSOLID") {
        std::int32_t lastIndex = 0;
        return detail::AppendSolid(out, context, groups, extData, indent, lastIndex, startIndex, 0);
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

}  // namespace

namespace detail {

const char* AppendInsertHead(std::string& out, TranslateContext& context, std::string_view block,
                             int indent) {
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
    const std::size_t markers =
        Context.State ? Context.State->colCameras.size() + Context.State->colTargets.size() : 0;
    const char* failure =
        Translate(Out, Context, Groups, ExtData, Indent, LastIndex, Nested, StartIndex, Entity);
    const bool wrote = !failure && (Out.size() != mark || Context.spills != spills);
    if (Context.Tally && Nested == 0) {
        // A camera or target point is converted though it writes no text.
        const bool marked =
            Context.State &&
            Context.State->colCameras.size() + Context.State->colTargets.size() != markers;
        Context.Tally->Count(Value(Groups, 0, StartIndex), wrote || marked);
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
