// The control data of exact spline surfaces and curves. ACIS keeps the
// knots as distinct values with their multiplicities, and leaves out the
// outermost knot at either end: a spline of n points and degree p has
// n + p - 1 of them, where the usual form has n + p + 1.

#include <string>

#include "solids/AcisBuild.h"
#include "solids/AcisFields.h"

namespace vantorel::solids {
namespace {

constexpr std::int64_t kMaxDegree = 25;

// Finds the word that says how the control points are kept ("nubs",
// "nurbs", or "nullbs" for none) among the few fields before it.
std::string_view SplineForm(Fields& data) {
    for (int k = 0; k < 4 && !data.AtEnd(); ++k) {
        const Token& token = data.Peek();
        if (token.kind == TokenKind::Word &&
            (token.text == "nubs" || token.text == "nurbs" || token.text == "nullbs")) {
            data.Skip();
            return token.text;
        }
        if (token.kind == TokenKind::SubBegin || token.kind == TokenKind::SubEnd) break;
        data.Skip();
    }
    return {};
}

std::int64_t Degree(Fields& data) {
    const std::int64_t degree = data.Integer();
    if (degree < 1 || degree > kMaxDegree) data.Fail("a spline of no usable degree");
    return degree;
}

// Passes over the words between the degrees and the knot counts (closure,
// singularities), which a drawing does not need.
void SkipWords(Fields& data) {
    for (int k = 0; k < 8 && !data.NextIsNumber(); ++k) data.Skip();
}

// Reads `distinct` knots with their multiplicities into the usual form;
// gives the number of control points they imply.
std::int64_t Knots(Fields& data, std::int64_t distinct, std::int64_t degree,
                   std::vector<double>& knots) {
    if (distinct < 2 || static_cast<std::size_t>(distinct) * 2 > data.Left())
        data.Fail("a knot count past the data");
    knots.clear();
    for (std::int64_t k = 0; k < distinct; ++k) {
        const double value = data.Double();
        const std::int64_t multiplicity = data.Integer();
        if (multiplicity < 1 || multiplicity > degree + 1) data.Fail("a knot multiplicity");
        if (!knots.empty() && value <= knots.back()) data.Fail("knots that do not increase");
        knots.insert(knots.end(), static_cast<std::size_t>(multiplicity), value);
    }
    const std::int64_t points = static_cast<std::int64_t>(knots.size()) - degree + 1;
    if (points < degree + 1) data.Fail("too few knots for the degree");
    knots.insert(knots.begin(), knots.front());
    knots.push_back(knots.back());
    return points;
}

void ControlPoints(Fields& data, std::size_t count, bool rational, std::vector<Vec3>& points,
                   std::vector<double>& weights) {
    const std::size_t per = rational ? 4 : 3;
    if (count > data.Left() / per) data.Fail("more control points than the data holds");
    points.reserve(count);
    if (rational) weights.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        points.push_back(data.Position());
        if (!rational) continue;
        const double weight = data.Double();
        if (!(weight > 0)) data.Fail("a weight that is not positive");
        weights.push_back(weight);
    }
}

// Reads the subtype's name; false (the subtype passed over) when it holds
// no control points of its own.
bool ExactSubtype(Fields& data, std::string_view exact, std::string& name,
                  std::string_view& form) {
    const Token& first = data.Peek();
    name = first.kind == TokenKind::Word ? std::string(first.text) : "subtype";
    if (name == exact) {
        data.Skip();
        form = SplineForm(data);
        if (form == "nubs" || form == "nurbs") return true;
        if (!form.empty()) {
            name += ' ';
            name += form;
        }
    }
    data.SkipSubtype();
    return false;
}

}  // namespace

bool ReadSplineSurface(Fields& Data, SplineSurface& Spline, std::string& Name) {
    std::string_view form;
    if (!ExactSubtype(Data, "exactsur", Name, form)) return false;
    Spline.degreeU = static_cast<int>(Degree(Data));
    Spline.degreeV = static_cast<int>(Degree(Data));
    SkipWords(Data);
    const std::int64_t distinctU = Data.Integer();
    const std::int64_t distinctV = Data.Integer();
    const std::int64_t countU = Knots(Data, distinctU, Spline.degreeU, Spline.knotsU);
    const std::int64_t countV = Knots(Data, distinctV, Spline.degreeV, Spline.knotsV);
    Spline.countU = static_cast<int>(countU);
    Spline.countV = static_cast<int>(countV);
    if (countU > static_cast<std::int64_t>(Data.Left()) ||
        countV > static_cast<std::int64_t>(Data.Left()))
        Data.Fail("more control points than the data holds");
    ControlPoints(Data, static_cast<std::size_t>(countU * countV), form == "nurbs", Spline.points,
                  Spline.weights);
    Data.SkipSubtype();
    return true;
}

bool ReadSplineCurve(Fields& Data, SplineCurve& Spline, std::string& Name) {
    std::string_view form;
    if (!ExactSubtype(Data, "exactcur", Name, form)) return false;
    Spline.degree = static_cast<int>(Degree(Data));
    SkipWords(Data);
    const std::int64_t distinct = Data.Integer();
    const std::int64_t count = Knots(Data, distinct, Spline.degree, Spline.knots);
    ControlPoints(Data, static_cast<std::size_t>(count), form == "nurbs", Spline.points,
                  Spline.weights);
    Data.SkipSubtype();
    return true;
}

}  // namespace vantorel::solids
