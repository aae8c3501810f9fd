#include "writers/Framing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "reader/ValueText.h"

namespace vantorel {
namespace {

constexpr double kPi = 3.14159265358979323846;
// The box fills this much of the picture across its tighter side.
constexpr double kFill = 0.92;

Vec3 Unit(Vec3 v) { return (1 / Length(v)) * v; }

// A direction from the box towards the viewer, by its turn to the right of
// straight in front and its height above the ground, in degrees.
Vec3 FromFront(double Right, double Above) {
    const double r = Right * kPi / 180, a = Above * kPi / 180;
    return {std::sin(r) * std::cos(a), std::sin(a), -std::cos(r) * std::cos(a)};
}

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// One factor of a product: a number, or an axis letter (`axis` counts them).
std::optional<double> Factor(std::string_view& text, int& axes) {
    if (text.empty()) return std::nullopt;
    if (text.front() == 'x' || text.front() == 'y' || text.front() == 'z') {
        text.remove_prefix(1);
        ++axes;
        return 1.0;
    }
    std::size_t end = 0;
    while (end < text.size() && IsNumberCharacter(text[end])) ++end;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t digits = end + 1;
        if (digits < text.size() && (text[digits] == '+' || text[digits] == '-')) ++digits;
        std::size_t last = digits;
        while (last < text.size() && text[last] >= '0' && text[last] <= '9') ++last;
        if (last > digits) end = last;
    }
    const std::optional<double> value = StrictNumberValue(text.substr(0, end));
    text.remove_prefix(end);
    return value;
}

}  // namespace

std::optional<double> VectorTextLength(std::string_view Text) {
    std::string compact;
    for (char c : Text)
        if (c != ' ' && c != '\t') compact += c;
    std::string_view text = compact;
    if (text.size() > 2 && text.front() == '<' && text.back() == '>') {
        text = text.substr(1, text.size() - 2);
        double sum = 0;
        int components = 0;
        while (true) {
            const std::size_t comma = text.find(',');
            const std::optional<double> value = StrictNumberValue(text.substr(0, comma));
            if (!value) return std::nullopt;
            sum += *value * *value;
            ++components;
            if (comma == std::string_view::npos) break;
            text.remove_prefix(comma + 1);
        }
        if (components != 3) return std::nullopt;
        return std::sqrt(sum);
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    int axes = 0;
    std::optional<double> value = Factor(text, axes);
    while (value && !text.empty()) {
        const char op = text.front();
        if (op != '*' && op != '/') return std::nullopt;
        text.remove_prefix(1);
        const int before = axes;
        const std::optional<double> next = Factor(text, axes);
        // Dividing by an axis is no vector.
        if (!next || (op == '/' && (axes != before || *next == 0))) return std::nullopt;
        value = op == '*' ? *value * *next : *value / *next;
    }
    if (!value || axes != 1 || !std::isfinite(*value)) return std::nullopt;
    return std::abs(*value);
}

ViewField FieldOf(const CameraChoice& Choice) {
    ViewField field;
    const std::optional<double> right = VectorTextLength(Choice.right);
    const std::optional<double> up = VectorTextLength(Choice.up);
    if (!right || !up || *right == 0 || *up == 0) return field;
    // Without an angle POV-Ray's direction is one unit long.
    field.across = *right / 2;
    field.up = *up / 2;
    if (!Choice.ignoreAngle) {
        const std::optional<double> angle = StrictNumberValue(Choice.angle);
        if (angle && *angle > 0 && *angle < 180) {
            field.across = std::tan(*angle * kPi / 360);
            field.up = field.across * *up / *right;
        }
    }
    return field;
}

FramedView FrameBox(const Extent& Box, const ViewField& Field) {
    // In POV-Ray's axes from here on.
    Vec3 low{Box.min.x, Box.min.z, Box.min.y}, high{Box.max.x, Box.max.z, Box.max.y};
    std::vector<Vec3> corners;
    for (Vec3 corner : Box.Corners()) corners.push_back({corner.x, corner.z, corner.y});
    const Vec3 centre = 0.5 * (low + high);
    // A box with no size (a point) still needs room around it to be seen.
    const double largest = std::max({std::abs(centre.x), std::abs(centre.y), std::abs(centre.z)});
    const double least = std::max(1e-9 * largest, 1e-6);
    if (Length(high - low) < least) {
        const double pad = std::max(1e-3 * largest, 0.5);
        low = low - Vec3{pad, pad, pad};
        high = high + Vec3{pad, pad, pad};
        corners = BoxCorners(low, high);
    }
    const double radius = 0.5 * Length(high - low);

    // A plan lying flat is seen from higher up than a building standing on
    // it, so that it does not shrink to a sliver.
    const double footprint = std::hypot(high.x - low.x, high.z - low.z);
    const double standing = std::min(1.0, 2 * (high.y - low.y) / std::max(footprint, least));
    const Vec3 w = -1 * FromFront(30, 55 - 25 * standing);  // the way the camera looks
    const Vec3 u = Unit(Cross({0, 1, 0}, w));
    const Vec3 v = Cross(w, u);

    // A corner q of what is drawn shows when, seen from the camera L, it
    // lies inside the four planes of the field: n . (q - L) >= 0 for each
    // plane's inward normal n. The camera fits the drawing when n . L <=
    // min over corners of n . q for all four. When both planes of a pair
    // touch the drawing, it is centred between them, and the pair says how
    // far back (along w) the camera stands and where it stands across.
    struct Pair {
        double back, across;
    };
    const auto touching = [&](Vec3 side, double tangent) {
        double near = std::numeric_limits<double>::infinity(), far = near;
        for (const Vec3& q : corners) {
            near = std::min(near, Dot(side + tangent * w, q));
            far = std::min(far, Dot(tangent * w - side, q));
        }
        return Pair{(near + far) / (2 * tangent), (near - far) / 2};
    };
    // The tighter pair sets the distance; the other pair is narrowed until
    // it touches the box from there too, which centres the box its way.
    const double across = Field.across * kFill, up = Field.up * kFill;
    Pair sideways = touching(u, across), upwards = touching(v, up);
    const bool wide = sideways.back > upwards.back;
    Pair& looser = wide ? sideways : upwards;
    const double back = std::min(sideways.back, upwards.back);
    double narrowest = 0, widest = wide ? across : up;
    for (int step = 0; step < 80; ++step) {
        const double tangent = (narrowest + widest) / 2;
        const Pair narrowed = touching(wide ? u : v, tangent);
        (narrowed.back > back ? widest : narrowest) = tangent;
        looser.across = narrowed.across;
    }

    FramedView view;
    view.location = sideways.across * u + upwards.across * v + back * w;
    view.lookAt = view.location + Dot(centre - view.location, w) * w;
    view.keyLight = centre + 4 * radius * FromFront(-20, 55);
    view.fillLight = centre + 4 * radius * FromFront(75, 15);
    return view;
}

}  // namespace vantorel
