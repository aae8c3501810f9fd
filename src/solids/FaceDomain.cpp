#include "solids/FaceDomain.h"

#include <algorithm>
#include <cmath>

namespace vantorel::solids {
namespace {

// A loop in the parameter plane: its points followed without jumps across
// a periodic parameter, and how many turns it makes each way.
struct LaidLoop {
    DomainRing points;
    int turnsU = 0, turnsV = 0;
};

DomainRing Shifted(const DomainRing& ring, double du, double dv) {
    DomainRing out = ring;
    for (DomainPoint& p : out) {
        p.uv.u += du;
        p.uv.v += dv;
    }
    return out;
}

int Pieces(double along, double step) {
    if (!(step > 0)) return 1;
    return static_cast<int>(std::clamp(std::ceil(std::abs(along) / step - 1e-9), 1.0, 4096.0));
}

// The points strictly between `from` and `to`: in space where the map
// puts them, or all at `fixed` (a pole) when given.
void AppendBetween(const SurfaceMap& map, UV from, UV to, const Vec3* fixed, DomainRing& ring) {
    const int n = std::max(Pieces(to.u - from.u, map.stepU), Pieces(to.v - from.v, map.stepV));
    for (int k = 1; k < n; ++k) {
        const double t = static_cast<double>(k) / n;
        const UV at{from.u + t * (to.u - from.u), from.v + t * (to.v - from.v)};
        ring.push_back({at, fixed ? *fixed : map.Point(at)});
    }
}

double SignedArea(const DomainRing& ring) {
    double twice = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const UV a = ring[k].uv, b = ring[(k + 1) % ring.size()].uv;
        twice += a.u * b.v - b.u * a.v;
    }
    return twice / 2;
}

UV Centre(const DomainRing& ring) {
    UV sum;
    for (const DomainPoint& p : ring) {
        sum.u += p.uv.u;
        sum.v += p.uv.v;
    }
    return {sum.u / static_cast<double>(ring.size()), sum.v / static_cast<double>(ring.size())};
}

// Lays the loop out; false when every point of it is a pole.
bool LayOut(const SurfaceMap& map, const std::vector<Vec3>& loop, LaidLoop& laid) {
    const std::size_t n = loop.size();
    std::size_t first = 0;
    while (first < n && map.Singular(loop[first])) ++first;
    if (first == n) return false;
    // Poles are placed once their neighbours are: at the u of the point
    // before and again at the u of the point after.
    struct Raw {
        Vec3 point;
        bool pole;
        UV uv;
    };
    std::vector<Raw> raw;
    UV previous;
    bool have = false;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 p = loop[(first + k) % n];
        if (map.Singular(p)) {
            raw.push_back({p, true, map.Invert(p, nullptr)});
            continue;
        }
        previous = map.Invert(p, have ? &previous : nullptr);
        have = true;
        raw.push_back({p, false, previous});
    }
    const UV back = map.Invert(loop[first], &previous);
    const UV start = raw.front().uv;
    laid.turnsU = map.periodicU ? static_cast<int>(std::lround((back.u - start.u) / kTwoPi)) : 0;
    laid.turnsV = map.periodicV ? static_cast<int>(std::lround((back.v - start.v) / kTwoPi)) : 0;
    for (std::size_t k = 0; k < raw.size(); ++k) {
        if (!raw[k].pole) {
            laid.points.push_back({raw[k].uv, raw[k].point});
            continue;
        }
        std::size_t after = k + 1;
        while (after < raw.size() && raw[after].pole) ++after;
        const double before = laid.points.back().uv.u;
        const double next = after < raw.size() ? raw[after].uv.u : back.u;
        const UV a{before, raw[k].uv.v}, b{next, raw[k].uv.v};
        laid.points.push_back({a, raw[k].point});
        if (std::abs(next - before) > 1e-12) {
            AppendBetween(map, a, b, &raw[k].point, laid.points);
            laid.points.push_back({b, raw[k].point});
        }
    }
    return true;
}

// The middle of the widest stretch of a periodic parameter that no loop
// covers (each covering less than a turn); none when they cover it all.
std::optional<double> Gap(const std::vector<std::pair<double, double>>& spans) {
    if (spans.empty()) return 0.0;
    std::vector<std::pair<double, double>> sorted;
    for (const auto& [low, high] : spans) {
        const double start = low - kTwoPi * std::floor(low / kTwoPi);
        sorted.push_back({start, start + (high - low)});
    }
    std::sort(sorted.begin(), sorted.end());
    double reach = sorted.front().second, best = 0, middle = 0;
    for (std::size_t k = 1; k <= sorted.size(); ++k) {
        const double next = k < sorted.size() ? sorted[k].first : sorted.front().first + kTwoPi;
        if (next - reach > best) {
            best = next - reach;
            middle = 0.5 * (next + reach);
        }
        if (k < sorted.size()) reach = std::max(reach, sorted[k].second);
    }
    if (!(best > 0)) return std::nullopt;
    return middle;
}

std::pair<double, double> SpanOf(const DomainRing& ring, bool alongV) {
    double low = INFINITY, high = -INFINITY;
    for (const DomainPoint& p : ring) {
        const double w = alongV ? p.uv.v : p.uv.u;
        low = std::min(low, w);
        high = std::max(high, w);
    }
    return {low, high};
}

// The whole parameter range from (u0, v0) to (u1, v1) as a ring. Sides a
// period apart share their points; a side that is a pole is that one point.
DomainRing Rectangle(const SurfaceMap& map, double u0, double u1, double v0, double v1) {
    auto side = [&](UV from, UV to, const Vec3* fixed) {
        DomainRing between;
        AppendBetween(map, from, to, fixed, between);
        return between;
    };
    Vec3 p00 = map.Point({u0, v0});
    const bool poleLow = map.Singular(p00);
    Vec3 p10 = map.periodicU || poleLow ? p00 : map.Point({u1, v0});
    Vec3 p01 = map.periodicV ? p00 : map.Point({u0, v1});
    const bool poleHigh = map.Singular(p01);
    Vec3 p11 = map.periodicU || poleHigh ? p01 : (map.periodicV ? p10 : map.Point({u1, v1}));
    const DomainRing bottom = side({u0, v0}, {u1, v0}, poleLow ? &p00 : nullptr);
    DomainRing top = side({u0, v1}, {u1, v1}, poleHigh ? &p01 : nullptr);
    if (map.periodicV && !poleHigh) top = Shifted(bottom, 0, v1 - v0);
    const DomainRing left = side({u0, v0}, {u0, v1}, nullptr);
    DomainRing right =
        map.periodicU ? Shifted(left, u1 - u0, 0) : side({u1, v0}, {u1, v1}, nullptr);

    DomainRing ring;
    ring.push_back({{u0, v0}, p00});
    ring.insert(ring.end(), bottom.begin(), bottom.end());
    ring.push_back({{u1, v0}, p10});
    ring.insert(ring.end(), right.begin(), right.end());
    ring.push_back({{u1, v1}, p11});
    ring.insert(ring.end(), top.rbegin(), top.rend());
    ring.push_back({{u0, v1}, p01});
    ring.insert(ring.end(), left.rbegin(), left.rend());
    return ring;
}

// Shifts a loop by whole periods so its middle lies in [from, from + 2 pi)
// along each periodic parameter where `from` is given.
DomainRing IntoPeriod(const SurfaceMap& map, const DomainRing& ring, double fromU, double fromV) {
    const UV centre = Centre(ring);
    const double du = map.periodicU ? kTwoPi * std::floor((fromU + kTwoPi - centre.u) / kTwoPi) : 0;
    const double dv = map.periodicV ? kTwoPi * std::floor((fromV + kTwoPi - centre.v) / kTwoPi) : 0;
    return Shifted(ring, du, dv);
}

// Loops that turn nowhere: an outer loop with its holes, or holes alone on
// a surface that closes on itself.
const char* Contractible(const SurfaceMap& map, std::vector<LaidLoop>& loops, int sense,
                         std::vector<DomainRing>& rings) {
    std::size_t outer = loops.size();
    for (std::size_t k = 0; k < loops.size(); ++k)
        if (SignedArea(loops[k].points) * sense > 0) {
            outer = k;
            break;
        }
    if (outer < loops.size()) {
        const UV centre = Centre(loops[outer].points);
        for (std::size_t k = 0; k < loops.size(); ++k)
            rings.push_back(k == outer ? loops[k].points
                                       : IntoPeriod(map, loops[k].points, centre.u - kTwoPi / 2,
                                                    centre.v - kTwoPi / 2));
        return nullptr;
    }
    if (!map.bounded) return "a face of holes alone on an unbounded surface";
    std::vector<std::pair<double, double>> spansU, spansV;
    for (const LaidLoop& loop : loops) {
        spansU.push_back(SpanOf(loop.points, false));
        spansV.push_back(SpanOf(loop.points, true));
    }
    double u0 = map.low.u, v0 = map.low.v;
    if (map.periodicU) {
        const auto gap = Gap(spansU);
        if (!gap) return "holes all round a surface";
        u0 = *gap;
    }
    if (map.periodicV) {
        const auto gap = Gap(spansV);
        if (!gap) return "holes all round a surface";
        v0 = *gap;
    }
    rings.push_back(
        Rectangle(map, u0, u0 + (map.high.u - map.low.u), v0, v0 + (map.high.v - map.low.v)));
    for (const LaidLoop& loop : loops) rings.push_back(IntoPeriod(map, loop.points, u0, v0));
    return nullptr;
}

// Loops that run round the surface once, along `alongV` (v) or u: cut open
// at a seam where no other loop lies and closed along it (two of them) or
// along a pole (one).
const char* RoundTheSurface(const SurfaceMap& map, std::vector<LaidLoop>& loops, bool alongV,
                            int sense, std::vector<DomainRing>& rings) {
    auto w = [&](UV a) { return alongV ? a.v : a.u; };
    auto o = [&](UV a) { return alongV ? a.u : a.v; };
    auto make = [&](double W, double O) { return alongV ? UV{O, W} : UV{W, O}; };
    std::vector<LaidLoop*> round, holes;
    std::vector<std::pair<double, double>> spans;
    for (LaidLoop& loop : loops) {
        const int turns = alongV ? loop.turnsV : loop.turnsU;
        if (turns != 0) {
            if (std::abs(turns) != 1) return "a loop that runs round its surface more than once";
            round.push_back(&loop);
        } else {
            holes.push_back(&loop);
            spans.push_back(SpanOf(loop.points, alongV));
        }
    }
    const auto gap = Gap(spans);
    if (!gap) return "holes all round a surface";
    const double seam = *gap;

    // Each loop round the surface from its point nearest the seam, and that
    // point again a turn on.
    std::vector<DomainRing> cut;
    std::vector<int> turns;
    for (LaidLoop* loop : round) {
        const int turn = alongV ? loop->turnsV : loop->turnsU;
        const DomainRing& points = loop->points;
        std::size_t at = 0;
        double nearest = INFINITY;
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double off = std::remainder(w(points[k].uv) - seam, kTwoPi);
            if (std::abs(off) < nearest) {
                nearest = std::abs(off);
                at = k;
            }
        }
        DomainRing ring(points.begin() + static_cast<std::ptrdiff_t>(at), points.end());
        const DomainRing wrapped(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(at));
        const DomainRing later =
            Shifted(wrapped, alongV ? 0 : turn * kTwoPi, alongV ? turn * kTwoPi : 0);
        ring.insert(ring.end(), later.begin(), later.end());
        const double shift = kTwoPi * std::round((seam - w(ring.front().uv)) / kTwoPi);
        ring = Shifted(ring, alongV ? 0 : shift, alongV ? shift : 0);
        DomainPoint end = ring.front();
        end.uv = make(w(end.uv) + turn * kTwoPi, o(end.uv));
        ring.push_back(end);
        cut.push_back(std::move(ring));
        turns.push_back(turn);
    }

    // The seam from `from` to `to`, and the same seam a turn back.
    auto seamBetween = [&](UV from, UV to, const Vec3* fixed) {
        DomainRing between;
        AppendBetween(map, from, to, fixed, between);
        return between;
    };
    DomainRing polygon;
    if (cut.size() == 2) {
        if (turns[0] == turns[1]) return "two loops round a surface that run the same way";
        const DomainRing& a = turns[0] > 0 ? cut[0] : cut[1];
        DomainRing b = turns[0] > 0 ? cut[1] : cut[0];
        const double shift = kTwoPi * std::round((w(a.back().uv) - w(b.front().uv)) / kTwoPi);
        b = Shifted(b, alongV ? 0 : shift, alongV ? shift : 0);
        const DomainRing there = seamBetween(a.back().uv, b.front().uv, nullptr);
        DomainRing back(there.rbegin(), there.rend());
        back = Shifted(back, alongV ? 0 : -kTwoPi, alongV ? -kTwoPi : 0);
        polygon = a;
        polygon.insert(polygon.end(), there.begin(), there.end());
        polygon.insert(polygon.end(), b.begin(), b.end());
        polygon.insert(polygon.end(), back.begin(), back.end());
    } else if (cut.size() == 1) {
        if (alongV) return "a face bounded by one loop round its surface";
        const DomainRing& ring = cut[0];
        // The face lies to the left of its loop, seen from where it faces.
        const bool up = turns[0] * sense > 0;
        const std::optional<double> pole = map.PoleV(up);
        if (!pole) return "a face bounded by one loop round its surface";
        for (const DomainPoint& p : ring)
            if (up ? !(o(p.uv) < *pole) : !(o(p.uv) > *pole))
                return "a face round a cone that does not reach its apex";
        const UV start = ring.front().uv, end = ring.back().uv;
        const UV endPole = make(w(end), *pole), startPole = make(w(start), *pole);
        const Vec3 apex = map.Point(startPole);
        const DomainRing there = seamBetween(end, endPole, nullptr);
        DomainRing back(there.rbegin(), there.rend());
        back = Shifted(back, -turns[0] * kTwoPi, 0);
        polygon = ring;
        polygon.insert(polygon.end(), there.begin(), there.end());
        polygon.push_back({endPole, apex});
        const DomainRing poleLine = seamBetween(endPole, startPole, &apex);
        polygon.insert(polygon.end(), poleLine.begin(), poleLine.end());
        polygon.push_back({startPole, apex});
        polygon.insert(polygon.end(), back.begin(), back.end());
    } else {
        return "more than two loops round a surface";
    }
    rings.push_back(std::move(polygon));
    for (LaidLoop* hole : holes)
        rings.push_back(IntoPeriod(map, hole->points, alongV ? 0 : seam, alongV ? seam : 0));
    return nullptr;
}

}  // namespace

const char* BuildFaceDomain(const SurfaceMap& map, const std::vector<std::vector<Vec3>>& Loops,
                            bool Reversed, std::vector<DomainRing>& Rings) {
    Rings.clear();
    std::vector<LaidLoop> loops;
    for (const std::vector<Vec3>& loop : Loops) {
        if (loop.size() < 2) continue;  // a lone pole, a point: nothing bounded
        LaidLoop laid;
        if (LayOut(map, loop, laid) && laid.points.size() >= 2) loops.push_back(std::move(laid));
    }
    // Counterclockwise about where the face faces: positive.
    const int sense = map.Orientation() * (Reversed ? -1 : 1);
    if (loops.empty()) {
        if (!Loops.empty()) return "a face whose loops bound nothing";
        if (!map.bounded) return "an unbounded surface without a loop";
        Rings.push_back(Rectangle(map, map.low.u, map.high.u, map.low.v, map.high.v));
        return nullptr;
    }
    bool roundU = false, roundV = false;
    for (const LaidLoop& loop : loops) {
        roundU = roundU || loop.turnsU != 0;
        roundV = roundV || loop.turnsV != 0;
    }
    if (roundU && roundV) return "loops that run round their surface both ways";
    if (roundU) return RoundTheSurface(map, loops, false, sense, Rings);
    // Transposed, u and v change roles and the turn is reversed.
    if (roundV) return RoundTheSurface(map, loops, true, -sense, Rings);
    return Contractible(map, loops, sense, Rings);
}

}  // namespace vantorel::solids
