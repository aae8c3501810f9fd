// What a conversion of all 3D geometry draws differently: what a CAD
// program would not show is left out, and the types that drawings from
// other programs carry their surfaces in get branches of their own.

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/cad/GeometryBranches.h"
#include "translate/meshes/Mesh2.h"
#include "translate/meshes/MeshWriter.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr const char* kHiddenLayer = "entities on layers that are off or frozen (not drawn)";
constexpr const char* kInvisible = "entities marked invisible (not drawn)";
constexpr const char* kPaperSpace = "entities in paper space (not drawn in the model)";
constexpr const char* kOutline =
    "polylines without a thickness (outlines in CAD, not surfaces; not drawn)";

// Why an entity is not drawn: it lies in paper space (a sheet's title
// block and notes, which the model does not show), its layer is off or
// frozen, or it is marked invisible. Inside a block an entity on layer 0 is drawn on the layer of
// the insert that places it, so layer 0 hides nothing there.
const char* Hidden(TranslateContext& context, const DxfGroup& groups, const char*& failure) {
    // A flag of 1 sets the state; a missing flag is 0.
    const auto set = [&](std::int16_t code, const char* notNumber) {
        const std::string_view text = Value(groups, code);
        if (text.empty()) return false;
        const std::optional<std::int16_t> flag = IntegerValue16(text);
        if (!flag) failure = notNumber;
        return flag == 1;
    };
    if (set(67, "entity whose space is not a number")) return kPaperSpace;
    if (failure) return nullptr;
    if (set(60, "entity whose visibility is not a number")) return kInvisible;
    if (failure) return nullptr;
    if (!context.Layers) return nullptr;
    std::string_view layer = Value(groups, 8);
    if (layer.empty()) layer = "0";
    if (context.CurrentBlock >= 0 && layer == "0") return nullptr;
    return context.Layers->Find(layer).hidden ? kHiddenLayer : nullptr;
}

void Omit(TranslateContext& context, const DxfGroup& groups, const char* reason) {
    if (context.Warnings) context.Warnings->Omit(reason, Value(groups, 5));
}

const char* AppendPolyline(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfGroup& extData, std::int16_t indent, const DxfEntity& entity) {
    const std::optional<std::int32_t> flags = PolylineFlags(groups);
    if (!flags) return "POLYLINE whose flags are not a number";
    if (*flags & 64) return AppendPolyface(out, context, groups, entity, indent);
    if (*flags & 16) {
        if (context.Gathering)
            return AppendGridMesh(out, context, groups, extData, entity, indent);
        return AppendMesh(out, groups, extData, entity, SpillFor(context), context.Written,
                          MeshSmoothing::kFlatWithoutSwitch, SmoothedSurface::kFitted,
                          context.Shift());
    }
    bool thick = false;
    // A 3D polyline has no thickness nor width; like a 2D one without, it
    // is a line.
    if (!(*flags & 8)) {
        bool wide = false;
        if (const char* failure =
                AppendBand(out, context, groups, entity, "POLYLINE", indent, wide))
            return failure;
        if (wide) return nullptr;
        if (const char* failure =
                AppendWalls(out, context, groups, entity, "POLYLINE", indent, thick))
            return failure;
    }
    if (!thick) Omit(context, groups, kOutline);
    return nullptr;
}

}  // namespace

const char* AppendAllGeometry(std::string& out, TranslateContext& context, const DxfGroup& groups,
                              const DxfGroup& extData, std::int16_t indent, const DxfEntity& entity,
                              std::string_view type, bool& handled) {
    handled = true;
    // A polyline's parts are drawn with it.
    if (type == "VERTEX" || type == "SEQEND") return nullptr;
    const char* failure = nullptr;
    if (const char* hidden = Hidden(context, groups, failure)) {
        Omit(context, groups, hidden);
        return nullptr;
    }
    if (failure) return failure;
    if (const char* colorFailure = CheckOwnColor(groups)) return colorFailure;

    if (type == "LINE" || type == "CIRCLE" || type == "ARC") {
        bool thick = false;
        return AppendWalls(out, context, groups, entity, type, indent, thick);
    }
    if (type == "LWPOLYLINE") {
        bool wide = false;
        if (const char* bandFailure = AppendBand(out, context, groups, entity, type, indent, wide))
            return bandFailure;
        if (wide) return nullptr;
        bool thick = false;
        if (const char* wallFailure =
                AppendWalls(out, context, groups, entity, type, indent, thick))
            return wallFailure;
        if (!thick) Omit(context, groups, kOutline);
        return nullptr;
    }
    if (type == "POLYLINE") return AppendPolyline(out, context, groups, extData, indent, entity);
    if (type == "SOLID" || type == "TRACE")
        return AppendFilledOutline(out, context, groups, indent);
    if (type == "MESH") return AppendMeshEntity(out, context, groups, indent);
    // A 3DSOLID of ours carries its object in extended data; any other
    // holds ACIS data.
    if ((type == "3DSOLID" && Value(extData, 1000).empty()) ||
        (type != "3DSOLID" && IsAcisType(type)))
        return AppendAcisEntity(out, context, groups, indent);
    handled = false;
    return nullptr;
}

}  // namespace vantorel::detail
