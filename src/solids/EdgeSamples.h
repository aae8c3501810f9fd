#pragma once
// The points along the edges of an ACIS body, made once per edge: both
// faces that meet at an edge take the same points, so the triangles on
// either side meet without a gap.

#include <vector>

#include "solids/AcisBody.h"

namespace vantorel::solids {

class EdgeSamples {
public:
    EdgeSamples(const Body& Body, double Chord);
    // The points of the edge from its start vertex to its end vertex, the
    // vertices themselves first and last (one point for an edge that
    // collapses to a pole or apex); nullptr, with `Failure` set, when the
    // edge cannot be followed.
    const std::vector<Vec3>* Of(int Edge, const char*& Failure);

private:
    const char* Sample(const Edge& Edge, std::vector<Vec3>& Points) const;

    const Body& body_;
    double chord_;
    struct Entry {
        bool done = false;
        const char* failure = nullptr;
        std::vector<Vec3> points;
    };
    std::vector<Entry> entries_;
};

}  // namespace vantorel::solids
