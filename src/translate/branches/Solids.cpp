// 3DSOLID entities whose extended data describe a POV-Ray primitive or a CSG
// operation over such objects. One call reads one object from its chain;
// a CSG operation reads each member with a call of its own, one level deeper.

#include <algorithm>
#include <array>
#include <cmath>

#include "reader/ValueText.h"
#include "translate/branches/Branches.h"
#include "translate/text/TextOut.h"

namespace vantorel::detail {
namespace {

constexpr int kMaxDepth = 100;  // each level is a call; deeper data would exhaust the stack

constexpr const char* kUnknownObject = "3DSOLID without a known object";
constexpr const char* kBrokenCsg = "3DSOLID whose CSG members do not end";
constexpr const char* kUnknownMember = "3DSOLID whose CSG member is not a known object";
constexpr const char* kOverlappingCsg = "3DSOLID whose CSG members do not fit its data";
constexpr const char* kBadValue = "3DSOLID whose value is not a number";

enum class Kind { kNone, kBox, kSphere, kPlane, kCylinder, kTorus, kCone, kLathe, kPrism, kCsg };

Kind KindOf(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Kind>, 12> kNames = {{
        {"box", Kind::kBox},
        {"sphere", Kind::kSphere},
        {"plane", Kind::kPlane},
        {"cylinder", Kind::kCylinder},
        {"torus", Kind::kTorus},
        {"cone", Kind::kCone},
        {"lathe", Kind::kLathe},
        {"prism", Kind::kPrism},
        {"intersection", Kind::kCsg},
        {"union", Kind::kCsg},
        {"merge", Kind::kCsg},
        {"difference", Kind::kCsg},
    }};
    for (const auto& [word, kind] : kNames)
        if (word == name) return kind;
    return Kind::kNone;
}

// Reads one object; `consumed` is the running position of the last pair read.
class SolidReader {
public:
    SolidReader(std::string& out, TranslateContext& context, const DxfGroup& chain, int indent)
        : out_(out), context_(context), chain_(chain), indent_(indent) {}

    std::int32_t consumed = 0;
    // When the context gathers an extent: what the object draws before its
    // own matrix (in the drawing's axes), and that matrix.
    bool gather = false;
    Extent shape;
    Placement matrix;

    std::string_view Find(std::int16_t code, std::int32_t skip) {
        return Value(chain_, code, skip);
    }
    std::string_view FindMoving(std::int16_t code, std::int32_t skip) {
        return FindGroup(chain_, code, skip, consumed);
    }
    // Values written where POV-Ray reads a number: "0" when missing; one
    // that is not a number fails the object with `reason`.
    std::string_view Number(std::int16_t code, std::int32_t skip, const char* reason) {
        std::int32_t at = 0;
        return Checked(FindPresent(chain_, code, skip, at), reason);
    }
    std::string_view NumberMoving(std::int16_t code, std::int32_t skip, const char* reason) {
        return Checked(FindPresent(chain_, code, skip, consumed), reason);
    }
    const char* Failure() const { return failure_; }

    // x from `skip` (moving to it), then z and y from there; written x, z, y.
    struct Point {
        std::string_view x, y, z;
    };
    Point ReadPoint(std::int32_t skip) {
        Point p;
        p.x = NumberMoving(1010, skip, kNotACoordinate);
        p.z = Number(1030, consumed, kNotACoordinate);
        p.y = Number(1020, consumed, kNotACoordinate);
        return p;
    }
    void AppendPoint(const Point& p) { AppendXzy(out_, p.x, p.y, p.z); }
    static Vec3 At(const Point& p) {
        return {LeadingNumberValue(p.x), LeadingNumberValue(p.y), LeadingNumberValue(p.z)};
    }
    // A ball of `radius` around `centre`, as a box.
    void Around(Vec3 centre, std::string_view radius) {
        const double r = std::abs(LeadingNumberValue(radius));
        shape.Add(centre - Vec3{r, r, r});
        shape.Add(centre + Vec3{r, r, r});
    }
    void Line(int extra, std::string_view text) {
        Blanks(out_, indent_ + extra);
        out_ += text;
    }
    void Break() { out_ += kLineBreak; }

    // The position of the first group 1000 at or after `from` (0 when none).
    // An outline asks this for every point with a rising `from`, so the
    // answer is kept until `from` passes it: the outline stays linear.
    std::int32_t NextName(std::int32_t from) {
        if (!nameKnown_ || (nameAt_ != 0 && from > nameAt_) || from < nameFrom_) {
            FindGroup(chain_, 1000, from, nameAt_);
            nameFrom_ = from;
            nameKnown_ = true;
        }
        return nameAt_;
    }

    void Primitive(Kind kind);
    const char* Outline(bool prism);
    void Transform();
    const char* Photons();

private:
    std::string_view Checked(std::optional<std::string_view> found, const char* reason) {
        const std::optional<std::string_view> text = NumberToCopy(found);
        if (text) return *text;
        if (!failure_) failure_ = reason;
        return {};
    }

    std::string& out_;
    TranslateContext& context_;
    const char* failure_ = nullptr;
    const DxfGroup& chain_;
    int indent_;
    bool nameKnown_ = false;
    std::int32_t nameFrom_ = 0, nameAt_ = 0;
};

void SolidReader::Primitive(Kind kind) {
    switch (kind) {
        case Kind::kBox: {
            const double height = LeadingNumberValue(Find(1040, consumed));
            const Point low = ReadPoint(consumed);
            const Point high = ReadPoint(consumed + 1);
            const double top = LeadingNumberValue(high.z) + height;
            if (!std::isfinite(top) && !failure_) failure_ = kBadValue;
            if (gather) {
                shape.Add(At(low));
                shape.Add(At(high) + Vec3{0, 0, height});
            }
            Line(0, "box {");
            Break();
            Line(1, "<");
            AppendPoint(low);
            out_ += ">, <";
            out_ += high.x;
            out_ += ", ";
            AppendNumberText(out_, top);
            out_ += ", ";
            out_ += high.y;
            out_ += '>';
            break;
        }
        case Kind::kSphere:
        case Kind::kPlane: {
            const Point centre = ReadPoint(consumed);
            const std::string_view value = Number(1040, consumed, kBadValue);
            // A plane has no size to frame.
            if (gather && kind == Kind::kSphere) Around(At(centre), value);
            Line(0, kind == Kind::kSphere ? "sphere {" : "plane {");
            Break();
            Line(1, "<");
            AppendPoint(centre);
            out_ += ">, ";
            out_ += value;
            break;
        }
        case Kind::kCylinder: {
            const Point one = ReadPoint(consumed);
            const Point two = ReadPoint(consumed + 1);
            const std::string_view radius = Number(1040, consumed, kBadValue);
            if (gather) {
                Around(At(one), radius);
                Around(At(two), radius);
            }
            Line(0, "cylinder {");
            Break();
            Line(1, "<");
            AppendPoint(one);
            out_ += ">, <";
            AppendPoint(two);
            out_ += ">, ";
            out_ += radius;
            break;
        }
        case Kind::kTorus: {
            const std::string_view major = NumberMoving(1040, consumed, kBadValue);
            const std::string_view minor = NumberMoving(1040, consumed + 1, kBadValue);
            if (gather) {
                // Around POV-Ray's y axis, the drawing's z.
                const double r = std::abs(LeadingNumberValue(minor));
                const double outside = std::abs(LeadingNumberValue(major)) + r;
                shape.Add(Vec3{-outside, -outside, -r});
                shape.Add(Vec3{outside, outside, r});
            }
            Line(0, "torus {");
            Break();
            Line(1, major);
            out_ += ", ";
            out_ += minor;
            break;
        }
        case Kind::kCone: {
            const Point base = ReadPoint(consumed);
            const std::string_view radius = Number(1040, consumed, kBadValue);
            const Point cap = ReadPoint(consumed + 1);
            if (gather) {
                Around(At(base), radius);
                shape.Add(At(cap));
            }
            Line(0, "cone {");
            Break();
            Line(1, "<");
            AppendPoint(base);
            out_ += ">, ";
            out_ += radius;
            out_ += ", <";
            AppendPoint(cap);
            out_ += ">, 0.0";
            break;
        }
        default: return;
    }
    Break();
}

// The spline type and outline points of a lathe or prism.
const char* SolidReader::Outline(bool prism) {
    const std::optional<std::int16_t> spline = IntegerValue16(FindMoving(1070, consumed));
    if (!spline) return "lathe or prism whose spline type is not a number";
    Line(0, prism ? "prism {" : "lathe {");
    Break();
    if (*spline == 0) {
        Line(1, "linear_spline");
    } else if (*spline == 5 || *spline == 6 || *spline == 8) {
        Line(1, "quadratic_spline");
    }
    if (prism) {
        const std::string_view height = Find(1040, 0);
        if (height.empty()) return "prism without a height";
        if (!IsNumberText(height)) return kBadValue;
        Break();
        // POV-Ray reads "0.0" and "-2.5" on separate lines as 0.0-2.5.
        Line(1, height.front() == '-' || height.front() == '+' ? "0.0," : "0.0");
        Break();
        Line(1, height);
    }
    std::int32_t last = consumed, next = last + 4, count = 0;
    std::string first, second, points;
    Extent outline;  // the points as x, y, 0
    while (next - last > 3) {
        const std::string_view x = FindMoving(1010, last + 1);
        // Not found sends the position back to the chain's start, from which
        // the loop could go round for ever.
        if (consumed == 0) return "lathe or prism outline without points";
        if (!IsNumberText(x)) return kNotACoordinate;
        const std::string_view y = Number(1020, consumed, kNotACoordinate);
        if (failure_) return failure_;
        if (gather) outline.Add(Vec3{LeadingNumberValue(x), LeadingNumberValue(y), 0});
        std::string point = "<";
        point.append(x).append(", ").append(y).append(">, ");
        if (count == 0) first = point;
        if (count == 1) second = point;
        ++count;
        next = NextName(consumed + 1);
        points += point;
        last = consumed;
    }
    if (gather && !outline.Empty()) {
        if (prism) {
            // The outline lies in the drawing's plane; the prism rises
            // from 0 to its height.
            const double height = LeadingNumberValue(Find(1040, 0));
            shape.Add(Vec3{outline.min.x, outline.min.y, 0});
            shape.Add(Vec3{outline.max.x, outline.max.y, height});
        } else {
            // The outline's x is a radius about the drawing's z axis, its y
            // a height.
            const double r = std::max(std::abs(outline.min.x), std::abs(outline.max.x));
            shape.Add(Vec3{-r, -r, outline.min.y});
            shape.Add(Vec3{r, r, outline.max.y});
        }
    }
    if (*spline == 0) {
        count += 1;
        points += first;
    } else {
        count += 2;
        points += first;
        points += second;
    }
    Break();
    Blanks(out_, indent_ + 1);
    out_ += std::to_string(count);
    Break();
    Blanks(out_, indent_ + 1);
    out_.append(points, 0, points.size() - 2);
    Break();
    return nullptr;
}

void SolidReader::Transform() {
    // POV-Ray's matrix maps its x, y and z axes to the first three rows and
    // moves by the fourth; in the drawing's axes, y and z trade places.
    Vec3 rows[4];
    for (int row = 0; row < 4; ++row) {
        const std::string_view x = NumberMoving(1010, consumed + 1, kBadValue);
        const std::int32_t at = consumed;
        const std::string_view y = Number(1020, at, kBadValue);
        const std::string_view z = Number(1030, at, kBadValue);
        if (gather)
            rows[row] = {LeadingNumberValue(x), LeadingNumberValue(y), LeadingNumberValue(z)};
        if (row == 0) {
            Line(1, "matrix <");
        } else {
            Blanks(out_, indent_ + 2);
        }
        out_ += x;
        out_ += ", ";
        if (row < 3) {
            out_ += y;
            out_ += ", ";
            out_ += z;
            out_ += ", ";
        } else {
            out_ += z;
            out_ += ", ";
            out_ += y;
            out_ += '>';
        }
        Break();
    }
    if (gather) {
        const auto swapped = [](Vec3 v) { return Vec3{v.x, v.z, v.y}; };
        matrix = {swapped(rows[0]), swapped(rows[2]), swapped(rows[1]), rows[3]};
    }
}

const char* SolidReader::Photons() {
    if (Find(1000, consumed) != "photons" || !context_.MegaPov) return nullptr;
    const std::string_view refraction = NumberMoving(1070, consumed, kBadValue);
    const std::string_view reflection = NumberMoving(1070, consumed + 1, kBadValue);
    const std::optional<double> ignore = StrictNumberValue(Find(1070, consumed + 1));
    if (!ignore) return "photons block whose flag is not a number";
    Line(1, "photons {");
    Break();
    Line(2, "target");
    Break();
    Line(2, "refraction ");
    out_ += refraction;
    Break();
    Line(2, "reflection ");
    out_ += reflection;
    Break();
    if (*ignore == 1) {
        Line(2, "ignore_photons");
        Break();
    }
    Line(1, "}");
    Break();
    return nullptr;
}

// Moves `cursor` `count` pairs on; false when the chain ends first.
bool Advance(DxfGroup& cursor, std::int32_t count) {
    for (; count > 0; --count) {
        cursor = cursor.NextGroup();
        if (!cursor) return false;
    }
    return true;
}

// The members of a CSG operation. The first member's body is passed over by
// counting braces; every later member is reached through the last position
// the one before it read. The loop ends at the operation's transform word.
const char* AppendMembers(std::string& out, TranslateContext& context, const DxfGroup& groups,
                          const DxfGroup& chain, int indent, std::int32_t& consumed, int depth) {
    DxfGroup cursor = chain;
    if (!Advance(cursor, 2)) return kBrokenCsg;
    std::int32_t ignored = 0;
    if (const char* failure =
            AppendSolid(out, context, groups, cursor, static_cast<std::int16_t>(indent + 1),
                        ignored, 0, depth + 1))
        return failure;
    out += kLineBreak;
    if (!Advance(cursor, 2)) return kBrokenCsg;
    int braces = 1;
    std::string_view marker;
    while (marker != "photon" && marker != "transform") {
        while (braces != 0) {
            if (!Advance(cursor, 1)) return kBrokenCsg;
            if (cursor.Value() == "}") {
                --braces;
            } else if (cursor.Value() == "{") {
                ++braces;
            }
            ++consumed;
        }
        std::int32_t read = 0;
        if (const char* failure =
                AppendSolid(out, context, groups, cursor, static_cast<std::int16_t>(indent + 1),
                            read, 0, depth + 1))
            return failure;
        out += kLineBreak;
        // A member that reads nothing would leave the cursor where it is.
        if (read <= 0 || !Advance(cursor, read)) return kBrokenCsg;
        consumed += read;
        std::int32_t position = 0;
        marker = FindGroup(cursor, 1000, 0, position);
    }
    consumed += 4;
    return nullptr;
}

}  // namespace

const char* AppendSolid(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfGroup& chain, std::int16_t indent, std::int32_t& lastIndex,
                        std::int32_t startIndex, int depth) {
    if (depth > kMaxDepth) return "3DSOLID whose CSG operations nest too deep";
    // Data in the expected arrangement holds each object once, so a solid
    // reads at most one object per pair of its extended data.
    if (depth == 0) {
        context.solidBudget = 1;
        for (DxfGroup pair = chain; pair; pair = pair.NextGroup()) ++context.solidBudget;
    }
    if (context.solidBudget == 0) return kOverlappingCsg;
    --context.solidBudget;
    SolidReader reader(out, context, chain, indent);
    // What the object draws reaches the extent of what holds it only once
    // its matrix is known and it was written whole; a CSG operation's
    // members add to its own shape meanwhile.
    Extent* const outer = context.Written;
    struct Restore {
        TranslateContext& context;
        Extent* written;
        ~Restore() { context.Written = written; }
    } restore{context, outer};
    reader.gather = outer != nullptr;
    if (outer) context.Written = &reader.shape;
    const std::string_view name = reader.FindMoving(1000, startIndex);
    const Kind kind = KindOf(name);
    // Without a known name only a transform and an unmatched brace would be
    // written, which breaks the whole file.
    if (kind == Kind::kNone) return depth == 0 ? kUnknownObject : kUnknownMember;
    if (kind == Kind::kCsg) {
        reader.Line(0, name);
        out += " {";
        reader.Break();
        if (const char* failure =
                AppendMembers(out, context, groups, chain, indent, reader.consumed, depth))
            return failure;
    } else if (kind == Kind::kLathe || kind == Kind::kPrism) {
        if (const char* failure = reader.Outline(kind == Kind::kPrism)) return failure;
    } else {
        reader.Primitive(kind);
    }
    if (kind != Kind::kPlane) reader.Transform();
    if (const char* failure = reader.Photons()) return failure;
    if (const char* failure = reader.Failure()) return failure;
    lastIndex = reader.consumed;
    if (outer) outer->Add(reader.shape, reader.matrix);
    if (depth == 0 && context.Shifting()) {
        // A primitive is exact in POV-Ray wherever it stands, so moving the
        // whole object suffices here.
        reader.Line(1, "");
        AppendUnshift(out, context.Shift());
        reader.Break();
    }
    AppendClosing(out, context, groups, indent, name);
    return nullptr;
}

}  // namespace vantorel::detail
