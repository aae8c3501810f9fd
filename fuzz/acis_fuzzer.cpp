// libFuzzer target: any bytes go through the ACIS decoder as SAT text or SAB
// bytes (told apart as the decoder tells them), and every body it gives must
// keep the promise of AcisBody.h: each position it stores lies inside its
// array, and each spline's counts agree, so the tessellator may index
// without checking. A refusal must give a reason and no bodies.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "solids/AcisDecode.h"

namespace {

using namespace vantorel::solids;

template <class T>
bool Inside(int at, const std::vector<T>& array) {
    return at >= 0 && static_cast<std::size_t>(at) < array.size();
}

bool SoundCurve(const SplineCurve& s) {
    return s.knots.size() == s.points.size() + static_cast<std::size_t>(s.degree) + 1 &&
           (s.weights.empty() || s.weights.size() == s.points.size());
}

bool SoundSurface(const SplineSurface& s) {
    return s.points.size() == static_cast<std::size_t>(s.countU) * s.countV &&
           s.knotsU.size() == static_cast<std::size_t>(s.countU + s.degreeU + 1) &&
           s.knotsV.size() == static_cast<std::size_t>(s.countV + s.degreeV + 1) &&
           (s.weights.empty() || s.weights.size() == s.points.size());
}

bool Sound(const Body& body) {
    for (const Edge& edge : body.edges) {
        if (!Inside(edge.start, body.vertices) || !Inside(edge.end, body.vertices)) return false;
        if (edge.curve != -1 && !Inside(edge.curve, body.curves)) return false;
    }
    for (const Curve& curve : body.curves)
        if (curve.kind == CurveKind::Spline && !SoundCurve(curve.spline)) return false;
    for (const Surface& surface : body.surfaces)
        if (surface.kind == SurfaceKind::Spline && !SoundSurface(surface.spline)) return false;
    for (const Face& face : body.faces) {
        if (!Inside(face.surface, body.surfaces)) return false;
        for (const Loop& loop : face.loops) {
            if (loop.coedges.empty()) return false;
            for (const Coedge& coedge : loop.coedges)
                if (!Inside(coedge.edge, body.edges)) return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const AcisBodies decoded =
        DecodeAcis(std::string_view(reinterpret_cast<const char*>(data), size));
    if (decoded.failure.empty() == decoded.bodies.empty()) __builtin_trap();
    for (const Body& body : decoded.bodies)
        if (!Sound(body)) __builtin_trap();
    return 0;
}
