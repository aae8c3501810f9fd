#pragma once
// Faces at the edge of what POV-Ray draws, each with the text we write for
// it and the text the plain polygon rule wrote before (what POV-Ray then
// drew of it, or did not). Shared by the exact-text test and the render
// test. Every entity is on layer 0 (no texture clause) with handle F.

#include <string>
#include <vector>

#include "support/DrawingText.h"

namespace vantorel::test {

enum class Before {
    kSame,      // the text is unchanged, and POV-Ray draws it
    kVanished,  // POV-Ray drew nothing of the old text
    kPartly,    // POV-Ray drew part of it
    kDrawn,     // POV-Ray drew the old text, which we now write otherwise
};

struct FaceCase {
    const char* name;
    Pairs entity;
    std::string expected;  // entity text at indentation 2
    const char* skipped;   // the reason, when the entity is left out
    Before before = Before::kSame;
    std::string old = {};  // the text written before, when it differs
};

inline Pairs Face(const char* a, const char* b, const char* c, const char* d) {
    // Each corner "x y z".
    Pairs pairs = {{0, "3DFACE"}, {5, "F"}, {8, "0"}};
    const char* corners[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) {
        std::string text = corners[k];
        const std::size_t first = text.find(' '), second = text.rfind(' ');
        pairs.push_back({10 + k, text.substr(0, first)});
        pairs.push_back({20 + k, text.substr(first + 1, second - first - 1)});
        pairs.push_back({30 + k, text.substr(second + 1)});
    }
    return pairs;
}

inline std::string Polygon(const std::string& points) {
    return "  polygon {\r   4 " + points + "\r  }";
}

inline std::vector<FaceCase> FaceCases() {
    const std::string mesh = "  mesh {\r   triangle { ";
    return {
        // Planar faces POV-Ray draws keep their bytes.
        {"floor", Face("0 0 0", "10 0 0", "10 5 0", "0 5 0"),
         Polygon("<0, 0, 0>, <10, 0, 0>, <10, 0, 5>, <0, 0, 5>"), nullptr},
        {"upright wall far from the origin",
         Face("5000.25 1200 0", "5000.25 1300.5 0", "5000.25 1300.5 300", "5000.25 1200 300"),
         Polygon("<5000.25, 0, 1200>, <5000.25, 0, 1300.5>, <5000.25, 300, 1300.5>, "
                 "<5000.25, 300, 1200>"),
         nullptr},
        {"oblique plane", Face("0 0 0", "4 0 4", "4 2 8", "0 2 4"),
         Polygon("<0, 0, 0>, <4, 4, 0>, <4, 8, 2>, <0, 4, 2>"), nullptr},
        {"small face", Face("0 0 0", "0.05 0 0", "0.05 0.05 0", "0 0.05 0"),
         Polygon("<0, 0, 0>, <0.05, 0, 0>, <0.05, 0, 0.05>, <0, 0, 0.05>"), nullptr},
        {"off its plane by 4e-11", Face("0 0 0", "1 0 0", "1 1 0", "0 1 4E-11"),
         Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 4E-11, 1>"), nullptr},
        // Faces off their plane become two triangles.
        {"off its plane by 7e-11, which POV-Ray draws but too near its limit",
         Face("0 0 0", "1 0 0", "1 1 0", "0 1 7E-11"),
         mesh + "<0, 0, 0>, <1, 0, 0>, <1, 0, 1> }\r   triangle { <0, 0, 0>, <1, 0, 1>, "
                "<0, 7E-11, 1> }\r  }",
         nullptr, Before::kDrawn, Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 7E-11, 1>")},
        {"off its plane by 2e-10", Face("0 0 0", "1 0 0", "1 1 0", "0 1 2E-10"),
         mesh + "<0, 0, 0>, <1, 0, 0>, <1, 0, 1> }\r   triangle { <0, 0, 0>, <1, 0, 1>, "
                "<0, 2E-10, 1> }\r  }",
         nullptr, Before::kVanished, Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <0, 2E-10, 1>")},
        {"tilted plane written with six decimals",
         Face("0 0 0", "2 0 0.666667", "1.5 1 0.642857", "0 1 0.142857"),
         mesh + "<0, 0, 0>, <2, 0.666667, 0>, <1.5, 0.642857, 1> }\r   triangle { <0, 0, 0>, "
                "<1.5, 0.642857, 1>, <0, 0.142857, 1> }\r  }",
         nullptr, Before::kVanished,
         Polygon("<0, 0, 0>, <2, 0.666667, 0>, <1.5, 0.642857, 1>, <0, 0.142857, 1>")},
        // Repeated corners.
        {"first two corners equal", Face("0 0 0", "0 0 0", "1 0 0", "1 1 0"),
         "  triangle {\r   <0, 0, 0>, <1, 0, 0>, <1, 0, 1>\r  }", nullptr, Before::kVanished,
         Polygon("<0, 0, 0>, <0, 0, 0>, <1, 0, 0>, <1, 0, 1>")},
        {"middle corners equal", Face("0 0 0", "1 0 0", "1 0 0", "1 1 0"),
         Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 0>, <1, 0, 1>"), nullptr},
        {"last two corners equal", Face("0 0 0", "1 0 0", "1 1 0", "1 1 0"),
         Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <1, 0, 1>"), nullptr},
        {"second corner again last", Face("0 0 0", "1 0 0", "1 1 0", "1 0 0"),
         "  triangle {\r   <0, 0, 0>, <1, 0, 0>, <1, 0, 1>\r  }", nullptr, Before::kVanished,
         Polygon("<0, 0, 0>, <1, 0, 0>, <1, 0, 1>, <1, 0, 0>")},
        // Faces without area.
        {"one point", Face("1 2 3", "1 2 3", "1 2 3", "1 2 3"), "", "3DFACE has no area"},
        {"corners on a line", Face("0 0 0", "1 1 1", "2 2 2", "3 3 3"), "", "3DFACE has no area"},
        // A thick line's corners are computed; rounded, they leave the plane.
        {"thick line at an oblique angle",
         {{0, "LINE"},
          {5, "F"},
          {8, "0"},
          {39, "13.7"},
          {10, "99990.123"},
          {20, "5401234.567"},
          {30, "123.4"},
          {11, "100110.987"},
          {21, "5401190.77"},
          {31, "161.3"},
          {210, "0.267261241912424"},
          {220, "0.534522483824849"},
          {230, "0.801783725737273"}},
         mesh + "<99993.7844790142, 134.384437042601, 5401241.88995803>, <99990.123, 123.4, "
                "5401234.567>, <100110.987, 161.3, 5401190.77> }\r   triangle { "
                "<99993.7844790142, 134.384437042601, 5401241.88995803>, <100110.987, 161.3, "
                "5401190.77>, <100114.648479014, 172.284437042601, 5401198.09295803> }\r  }",
         nullptr,
         Before::kVanished,
         Polygon("<99993.7844790142, 134.384437042601, 5401241.88995803>, <99990.123, 123.4, "
                 "5401234.567>, <100110.987, 161.3, 5401190.77>, <100114.648479014, "
                 "172.284437042601, 5401198.09295803>")},
        {"thick line of no length",
         {{0, "LINE"}, {5, "F"}, {8, "0"}, {39, "2"}, {10, "1"}, {20, "2"}, {11, "1"}, {21, "2"}},
         "",
         "LINE with a thickness but no area"},
        // POV-Ray closes a ring wherever a point comes back to the first.
        {"lwpolyline with its first vertex twice",
         {{0, "LWPOLYLINE"},
          {5, "F"},
          {8, "0"},
          {90, "5"},
          {10, "0"},
          {20, "0"},
          {10, "0"},
          {20, "0"},
          {10, "2"},
          {20, "0"},
          {10, "2"},
          {20, "1"},
          {10, "0"},
          {20, "2"}},
         "  polygon {\r   4 <0, 0, 0>, <2, 0, 0>, <2, 0, 1>, <0, 0, 2>\r  }",
         nullptr,
         Before::kPartly,
         "  polygon {\r   5 <0, 0, 0>, <0, 0, 0>, <2, 0, 0>, <2, 0, 1>, <0, 0, 2>\r  }"},
        {"lwpolyline of two distinct vertices",
         {{0, "LWPOLYLINE"},
          {5, "F"},
          {8, "0"},
          {90, "3"},
          {10, "0"},
          {20, "0"},
          {10, "0"},
          {20, "0"},
          {10, "2"},
          {20, "0"}},
         "",
         "LWPOLYLINE of fewer than three distinct vertices"},
    };
}

}  // namespace vantorel::test
