#pragma once
// The branches of the 3D geometry that CAD programs write, drawn when the
// conversion is asked for all of it. Each appends the entity's text
// without texture clause and closing brace and returns nullptr, or returns
// why the entity must produce nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "translate/context/TranslateContext.h"
#include "translate/meshes/Gathering.h"

namespace vantorel::detail {

// Under AllGeometry, the types drawn differently: sets `handled` and
// appends the entity's text without texture and closing brace (or nothing,
// for what a CAD program would not show, which is told to the warnings).
// Entities whose layer is off or frozen, or that are invisible, are left
// out here whatever their type.
const char* AppendAllGeometry(std::string& out, TranslateContext& context, const DxfGroup& groups,
                              const DxfGroup& extData, std::int16_t indent, const DxfEntity& entity,
                              std::string_view type, bool& handled);

// A polyface mesh (POLYLINE flag 64): its vertex and face records, up to
// the SEQEND, as one mesh2.
const char* AppendPolyface(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfEntity& entity, std::int16_t indent);

// A polygon mesh (POLYLINE flag 16) as a mesh2, for gathering.
const char* AppendGridMesh(std::string& out, TranslateContext& context, const DxfGroup& groups,
                           const DxfGroup& extData, const DxfEntity& entity, std::int16_t indent);

// The part that a polygon mesh hands `Gathering` in place of its triangles
// when the gathering defers one of its size and it is flat (see
// MeshGathering::Defers), read once to check it and held no longer. None
// otherwise: then `Failure` says why the mesh is left out, or is null when
// the mesh is to be gathered whole.
std::unique_ptr<DeferredMesh> DeferGridMesh(const MeshGathering& Gathering, const DxfGroup& Groups,
                                            const DxfGroup& ExtData, const DxfEntity& Entity,
                                            const char*& Failure);

// A MESH: the control cage as one mesh2, each polygon a fan of triangles.
const char* AppendMeshEntity(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             std::int16_t indent);

// Whether the type keeps its shape as ACIS data: 3DSOLID, REGION, BODY and
// the SURFACE kinds.
bool IsAcisType(std::string_view type);

// An entity of ACIS data: each body it holds as one mesh2 (several in a
// union), with the faces that cannot be drawn left out and told to the
// warnings by kind.
const char* AppendAcisEntity(std::string& out, TranslateContext& context, const DxfGroup& groups,
                             std::int16_t indent);

// A SOLID or TRACE: the filled outline as a polygon, or with a thickness a
// closed prism.
const char* AppendFilledOutline(std::string& out, TranslateContext& context, const DxfGroup& groups,
                                std::int16_t indent);

// A 2D polyline (LWPOLYLINE, or POLYLINE whose VERTEX entities follow
// `entity`) with a width: the band CAD fills, in its object plane at its
// elevation, raised into a slab by a thickness. `wide` is set when any
// segment has a width; without one nothing is appended and nothing is
// wrong with the widths.
const char* AppendBand(std::string& out, TranslateContext& context, const DxfGroup& groups,
                       const DxfEntity& entity, std::string_view type, std::int16_t indent,
                       bool& wide);

// The walls that a thickness raises over a LINE, CIRCLE, ARC, LWPOLYLINE or
// 2D POLYLINE (whose VERTEX entities follow `entity`). `thick` is set when
// the entity has a thickness; without one nothing is appended.
const char* AppendWalls(std::string& out, TranslateContext& context, const DxfGroup& groups,
                        const DxfEntity& entity, std::string_view type, std::int16_t indent,
                        bool& thick);

}  // namespace vantorel::detail
