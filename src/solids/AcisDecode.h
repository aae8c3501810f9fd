#pragma once
// ACIS data of a drawing's solids, regions, bodies and surfaces, decoded
// into bodies: SAT text (kept in the entity's own groups up to R2010) or SAB
// bytes (kept apart, in the drawing's ACDSDATA section, from R2013).

#include <string>
#include <string_view>
#include <vector>

#include "reader/DxfDocument.h"
#include "solids/AcisBody.h"

namespace vantorel::solids {

struct AcisBodies {
    std::vector<Body> bodies;
    int version = 0;      // the data's ACIS version; 0 when it has none
    std::string failure;  // why nothing could be decoded; empty when it was
    explicit operator bool() const { return failure.empty(); }
};

// SAT text or SAB bytes, told apart by how they begin. Never throws: damaged
// data gives no bodies and a failure saying what is wrong where.
AcisBodies DecodeAcis(std::string_view Data);

// The SAT text an entity keeps in its groups 1 and 3, as SAT writes it: a
// group 1 begins a line, a group 3 continues the one before it. DXF stores
// every character but the blank as 159 minus its code, and a "^" as "^ ";
// both are undone. Empty when the entity has no such groups.
std::string GatherSatText(const DxfGroup& First);

// The entity's ACIS data, wherever the drawing keeps it: its own SAT text,
// or else the SAB bytes the document holds for its handle (group 5).
AcisBodies DecodeEntityAcis(const DxfDocument& Document, const DxfGroup& First);

}  // namespace vantorel::solids
