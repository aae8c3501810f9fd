// The textures, block and objects include files.

#include <unordered_set>

#include "files/OutputFile.h"
#include "reader/ValueText.h"
#include "translate/meshes/Gathering.h"
#include "translate/names/PovNames.h"
#include "translate/text/Colors.h"
#include "writers/Writers.h"

namespace vantorel {
namespace {

// Written as the first line of each block file and of the objects file when Context.MegaPov is
// set.
constexpr std::string_view kMegaPovVersion = "#version unofficial MegaPOV 0.4;";

void DeclareLayer(OutputFile& file, const LayerDeclaration& layer) {
    const std::string& identifier = layer.identifier;
    // A material layer gets the same glass-like material whatever its colour; every other layer
    // gets a plain pigment from its colour.
    if (layer.material) {
        file.Line("#declare " + identifier + " = material {");
        file.Line("  texture {");
        file.Line("   pigment { color rgbf <0.8, 0.8, 1.0, 0.8> }");
        file.Line("   finish { specular 1.0 roughness 0.0005 reflection 0.2 }");
        file.Line("  }");
        file.Line("  interior { ior 1.5 dispersion 1.2 }");
        file.Line("}");
        return;
    }
    file.Line("#declare " + identifier + " = texture {");
    file.Line("  pigment { color rgb <" + RgbComponentsText(layer.color) + "> }");
    file.Line("}");
}

// The closing line of a union: "}" and a carriage return, then the line end.
// The meshes gathered from its entities come first, each as one line.
void CloseUnion(OutputFile& file, TranslateContext& context) {
    if (context.Gathering) {
        // The gathered meshes go into the file's text at indent 2 with CRLF line ends, and are
        // spilled before the closing brace is added.
        context.Gathering->Write(file.Text(), context, 2, "\r\n");
        file.Spill();
    }
    file.Line("}\r");
}

// Lets large meshes go to `file` while they are written, for one file.
class SpillInto {
public:
    SpillInto(TranslateContext& context, OutputFile& file) : context_(context), file_(file) {
        // Each spill request made during translation flushes this file's text. The lambda holds
        // the file by reference, so this object must be destroyed before the file is; callers
        // declare it after the file.
        context_.Spill = [&file](std::string&) { file.Spill(); };
        // Cleared so that a break left over from an earlier file does not abandon this one.
        context_.outputBroken = false;
    }
    // Without this, a later spill would reach a file that no longer exists.
    ~SpillInto() { context_.Spill = nullptr; }
    // Called before the file is committed.
    void Check() {
        // Must be called before Commit; once Abandon has been called, the file is not written as
        // if it were whole.
        if (context_.outputBroken)
            file_.Abandon("a mesh ran out of memory after part of it was written");
    }

private:
    TranslateContext& context_;
    OutputFile& file_;
};

}  // namespace

std::vector<LayerDeclaration> TextureDeclarations(DxfLayer FirstLayer, bool MegaPov,
                                                  const NameTable& Table) {
    std::vector<LayerDeclaration> declarations;
    std::unordered_set<std::string_view> seen;  // a broken table may hold a name twice
    auto declare = [&](std::string_view name, std::int16_t color) {
        // Layer "0" is never declared, and a name repeated in the table is declared only once.
        if (name == "0" || !seen.insert(name).second) return;
        if (Table.LayerLeftToHeader(name)) return;
        LayerDeclaration layer{std::string(name), Table.LayerIdentifier(name), color, false};
        // Only under MegaPov, and only for names that contain "GLASS" in capitals.
        layer.material = MegaPov && name.find("GLASS") != std::string_view::npos;
        declarations.push_back(std::move(layer));
    };
    for (DxfLayer layer = FirstLayer; layer; layer = layer.NextLayer())
        declare(layer.Name(), layer.Color());
    // DXF's default colour for layers the entities use but the table lacks.
    for (const std::string& layer : Table.MissingLayers()) declare(layer, 7);
    return declarations;
}

std::int16_t WriteTextures(const OutputNames& Names, DxfLayer FirstLayer, bool MegaPov,
                           const NameTable& Table, std::string& Failure) {
    OutputFile file(Names.TexturesPath());
    for (const LayerDeclaration& layer : TextureDeclarations(FirstLayer, MegaPov, Table))
        DeclareLayer(file, layer);
    // A commit failure is reported through Failure; the return value is 1 either way.
    if (!file.Commit(true)) Failure = file.Error();
    return 1;
}

std::int16_t WriteBlocks(const OutputNames& Names, DxfBlock FirstBlock, TranslateContext& Context,
                         EntityProgress& Progress, std::vector<std::string>& Failures) {
    const std::vector<BlockName>& blocks = Context.Names->Blocks();
    std::ptrdiff_t at = 0;
    for (DxfBlock block = FirstBlock; block; block = block.NextBlock(), ++at) {
        // Blocks() is indexed in step with the block chain, so both must list the blocks in the
        // same order.
        const BlockName& name = blocks[static_cast<std::size_t>(at)];
        // A block with no file name gets no file; GatherBlocks skips it too.
        if (name.fileName.empty()) continue;
        OutputFile file(Names.folder + name.fileName);
        SpillInto spill(Context, file);
        if (Context.MegaPov) file.Line(kMegaPovVersion);
        file.Line("#declare " + name.identifier + " = union {");
        // Entered before the block's entities and left (-1) after them, so that later entities are
        // not counted as part of this block.
        Context.EnterBlock(at);
        std::string& text = file.Text();
        for (DxfEntity entity = block.FirstEntity(); entity; entity = entity.NextEntity()) {
            std::int32_t lastIndex = 0;
            AppendEntity(text, Context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                         lastIndex, 0, 0, entity);
            // Each block entity gets a line end even when nothing was appended; the objects file
            // adds one only when AppendEntity returns true.
            text += "\r\n";
            // Spilled after every entity, so the text held in memory stays small.
            file.Spill();
            Progress.Step();
        }
        CloseUnion(file, Context);
        Context.EnterBlock(-1);
        spill.Check();
        // A failed block does not stop the others; every error is collected.
        if (!file.Commit(true)) Failures.push_back(file.Error());
    }
    return 0;
}

std::int16_t WriteObjects(const OutputNames& Names, DxfEntity FirstEntity, bool /*UseLayers*/,
                          TranslateContext& Context, EntityProgress& Progress,
                          std::string& Failure) {
    OutputFile file(Names.ObjectsPath());
    SpillInto spill(Context, file);
    if (Context.MegaPov) file.Line(kMegaPovVersion);
    file.Line(
        "#declare " +
        (Context.Names ? Context.Names->SceneIdentifier() : PovIdentifier(Names.sceneName, true)) +
        " = union {");
    // -1 means outside any block.
    Context.EnterBlock(-1);
    std::string& text = file.Text();
    for (DxfEntity entity = FirstEntity; entity; entity = entity.NextEntity()) {
        std::int32_t lastIndex = 0;
        if (AppendEntity(text, Context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                         lastIndex, 0, 0, entity)) {
            text += "\r\n";
            file.Spill();
        }
        Progress.Step();
    }
    CloseUnion(file, Context);
    spill.Check();
    if (!file.Commit(true)) Failure = file.Error();
    return 0;
}

void GatherBlocks(DxfBlock FirstBlock, TranslateContext& Context) {
    // Saved here and restored at the end, so the caller's warnings and state are untouched.
    ConversionWarnings* const warnings = Context.Warnings;
    ProgramState* const state = Context.State;
    // Said already when the block files were written; the entity records
    // still learn from these why an entity is left out.
    ConversionWarnings unsaid;
    // Warnings raised here go to this local list and are dropped on return.
    Context.Warnings = &unsaid;
    Context.State = nullptr;
    // A large mesh need not be held whole: its text is thrown away as it comes.
    Context.Spill = [](std::string& text) { text.clear(); };
    const std::vector<BlockName>& blocks = Context.Names->Blocks();
    std::ptrdiff_t at = 0;
    std::string text;
    for (DxfBlock block = FirstBlock; block; block = block.NextBlock(), ++at) {
        if (blocks[static_cast<std::size_t>(at)].fileName.empty()) continue;
        Context.EnterBlock(at);
        for (DxfEntity entity = block.FirstEntity(); entity; entity = entity.NextEntity()) {
            std::int32_t lastIndex = 0;
            AppendEntity(text, Context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                         lastIndex, 0, 0, entity);
            // Nothing is kept: only the records the context builds while translating matter.
            text.clear();
        }
        // Each block's gathered meshes are discarded rather than written.
        if (Context.Gathering) Context.Gathering->Discard(Context);
    }
    Context.EnterBlock(-1);
    Context.Spill = nullptr;
    // A break while discarding text concerns no file, so it is reset before the next file is
    // written.
    Context.outputBroken = false;
    Context.Warnings = warnings;
    Context.State = state;
}

}  // namespace vantorel
