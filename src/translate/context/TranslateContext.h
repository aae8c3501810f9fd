#pragma once
// What the translator reads besides the entity: the options of the running
// conversion, the program-wide state it appends markers to, the drawing's
// name table, and where it reports entities it had to leave out. Every room
// above this one takes its state from here.

#include <cstddef>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <unordered_map>

#include "geometry/Geometry.h"
#include "translate/context/CameraStore.h"
#include "translate/context/EntityRecords.h"
#include "translate/context/EntityTally.h"
#include "translate/context/LayerStates.h"
#include "translate/names/NameTable.h"
#include "translate/names/SceneIdentifiers.h"
#include "translate/names/Warnings.h"

namespace vantorel {

class BlockBases;
class DxfDocument;
class MeshGathering;

struct TranslateContext {
    bool MegaPov = false;
    bool PlaceInserts = false;  // inserts get their placement, polylines their object axes
    bool AllGeometry = false;   // polyface meshes, MESH, thick entities, entity colours
    // The blocks' base points, for placed inserts; none: every block is
    // based at 0,0,0.
    const BlockBases* Bases = nullptr;
    // When set, every point written is added here, in the drawing's axes
    // and in the coordinates of the block being written.
    Extent* Written = nullptr;
    void AddToExtent(Vec3 Point) {
        if (Written) Written->Add(Point);
    }
    // The survey offset, in the drawing's axes: subtracted from every point
    // of the drawing's own entities that is written, so that a model far
    // from the origin is written near it. Block files keep their own
    // coordinates. Every writer of a coordinate writes WrittenAt(p) and adds
    // p itself to the extent.
    mutable Vec3 Offset;
    // Set while the offset is still being found, on a thread of its own
    // beside the block files and the faces gathered for the drawing, which
    // need it only once written: the first point of the drawing's own that
    // needs it waits for it.
    mutable std::future<Vec3> OffsetFound;
    const Vec3& SettledOffset() const {
        if (OffsetFound.valid()) Offset = OffsetFound.get();
        return Offset;
    }
    Vec3 Shift() const { return CurrentBlock < 0 ? SettledOffset() : Vec3{}; }
    bool Shifting() const {
        if (CurrentBlock >= 0) return false;
        const Vec3& offset = SettledOffset();
        return offset.x != 0 || offset.y != 0 || offset.z != 0;
    }
    Vec3 WrittenAt(Vec3 Point) const { return Point - Shift(); }
    // Called for every object that places a block, with the placement it
    // writes (the identity when inserts are not placed), so the extent can
    // take in the block's contents.
    std::function<void(std::string_view Block, const Placement& Where)> InsertPlaced;
    // Called as the writers begin the entities of the block at a position
    // (-1: the drawing's own), and for every light source written, so what
    // a scene draws can be told apart per block.
    std::function<void(std::ptrdiff_t Block)> BlockEntered;
    std::function<void()> LightWritten;
    void EnterBlock(std::ptrdiff_t Block) {
        CurrentBlock = Block;
        if (BlockEntered) BlockEntered(Block);
    }
    // The custom header the layer lookups search; empty when this
    // conversion does not include the header.
    std::string_view CustomHeader;
    ProgramState* State = nullptr;           // markers are appended here; none: dropped
    const NameTable* Names = nullptr;        // none: names are used as they are
    ConversionWarnings* Warnings = nullptr;  // none: skips are not reported
    // When set, receives every identifier a clause or an object statement
    // names, so the conversion can check that the scene declares it.
    SceneIdentifiers* Identifiers = nullptr;
    EntityTally* Tally = nullptr;  // none: entities are not counted
    // None: what became of each entity is not recorded.
    EntityRecords* Records = nullptr;
    // For the records, while an entity is translated: where its text began
    // in the text being written, and its first word, taken when a spill
    // hands the text on before the entity ends; and whether the type has
    // no branch at all.
    std::size_t entityStart = 0;
    std::string entityWord;
    bool typeWithoutBranch = false;
    // The drawing being converted, for data kept apart from its entities
    // (the ACIS bytes of solids from R2013 on); none: only what the
    // entities hold is read.
    const DxfDocument* Document = nullptr;
    // Which layers are off or frozen and their colours, read by AllGeometry;
    // none: every layer is shown, in colour 7.
    const LayerStates* Layers = nullptr;
    // When set, the triangles of surfaces go here, to be written as one
    // mesh per texture at the end of the union (see MeshGathering).
    MeshGathering* Gathering = nullptr;
    // Position of the block being written, -1 for the drawing's entities.
    std::ptrdiff_t CurrentBlock = -1;
    // Given by a writer: called while a large mesh is written, so the text
    // can go to the file before the mesh ends. It may empty the text.
    std::function<void(std::string&)> Spill;
    std::size_t spills = 0;
    // An entity failed after part of its text had gone to the file; the
    // file must not be put in place.
    bool outputBroken = false;
    // Objects a 3DSOLID may still read: members that overlap in its data
    // would otherwise read the same pairs again and again.
    std::size_t solidBudget = 0;

    // Per layer, the identifier its clauses name; the header lookup's answer
    // depends only on the layer name, so it is searched once per layer.
    struct LayerClause {
        std::string identifier;
        bool material = false;  // a glass layer under MegaPOV
        bool none = false;      // layer 0
        bool declared = false;  // by the custom header
    };
    std::unordered_map<std::string, LayerClause> clauseCache;
    std::string lastLayer;
    const LayerClause* lastClause = nullptr;

    // The last INSERT head written and what it depended on: inserts of one
    // block come in runs, and the next of the run gets the same text.
    struct InsertHead {
        std::string block, text;
        int indent = 0;
        std::ptrdiff_t inside = 0;
        const NameTable* names = nullptr;
        SceneIdentifiers* identifiers = nullptr;
    };
    InsertHead lastInsertHead;
};

}  // namespace vantorel
