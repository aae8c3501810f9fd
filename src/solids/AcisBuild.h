#pragma once
// From records to bodies: every "body" record of the data with what it
// holds, down to the points. Throws AcisError for data that cannot make a
// body; a surface or curve of a kind not drawn is kept, as Unsupported with
// its name.

#include <vector>

#include "solids/AcisBody.h"
#include "solids/AcisRecords.h"

namespace vantorel::solids {

std::vector<Body> BuildBodies(const AcisFile& File);

// The spline data of a spline-surface's or intcurve-curve's subtype, the
// opening brace read. False, the subtype passed over, for a subtype that
// holds no control points of its own (procedural ones, references);
// `Name` then says what it was.
class Fields;
bool ReadSplineSurface(Fields& Data, SplineSurface& Spline, std::string& Name);
bool ReadSplineCurve(Fields& Data, SplineCurve& Spline, std::string& Name);

}  // namespace vantorel::solids
