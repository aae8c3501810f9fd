// The textures, block and objects include files.

#include "files/OutputFile.h"
#include "reader/ValueText.h"
#include "translate/Colors.h"
#include "translate/PovNames.h"
#include "writers/Writers.h"

namespace vantorel {
namespace {

constexpr std::string_view kMegaPovVersion = "#version unofficial MegaPOV 0.4;";

void DeclareLayer(OutputFile& file, std::string_view name, std::int16_t color, bool megaPov,
                  std::string_view header) {
    if (name == "0") return;
    std::string identifier = PovIdentifier(name, true);
    std::string headerSpelling = identifier;
    if (FindHeaderTexture(header, headerSpelling)) return;
    if (megaPov && name.find("GLASS") != std::string_view::npos) {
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
    file.Line("  pigment { color rgb <" + RgbComponentsText(color) + "> }");
    file.Line("}");
}

// The closing line of a union: "}" and a carriage return, then the line end.
void CloseUnion(OutputFile& file) { file.Line("}\r"); }

// Lets large meshes go to `file` while they are written, for one file.
class SpillInto {
public:
    SpillInto(TranslateContext& context, OutputFile& file) : context_(context), file_(file) {
        context_.Spill = [&file](std::string&) { file.Spill(); };
        context_.outputBroken = false;
    }
    ~SpillInto() { context_.Spill = nullptr; }
    // Called before the file is committed.
    void Check() {
        if (context_.outputBroken)
            file_.Abandon("a mesh ran out of memory after part of it was written");
    }

private:
    TranslateContext& context_;
    OutputFile& file_;
};

}  // namespace

std::int16_t WriteTextures(const OutputNames& Names, DxfLayer FirstLayer, bool MegaPov,
                           std::string_view CustomHeader, const NameTable& Table,
                           std::string& Failure) {
    OutputFile file(Names.TexturesPath());
    for (DxfLayer layer = FirstLayer; layer; layer = layer.NextLayer())
        DeclareLayer(file, layer.Name(), layer.Color(), MegaPov, CustomHeader);
    // DXF's default colour for layers the entities use but the table lacks.
    for (const std::string& layer : Table.MissingLayers())
        DeclareLayer(file, layer, 7, MegaPov, CustomHeader);
    if (!file.Commit(true)) Failure = file.Error();
    return 1;
}

std::int16_t WriteBlocks(const OutputNames& Names, DxfBlock FirstBlock, TranslateContext& Context,
                         EntityProgress& Progress, std::vector<std::string>& Failures) {
    const std::vector<BlockName>& blocks = Context.Names->Blocks();
    std::ptrdiff_t at = 0;
    for (DxfBlock block = FirstBlock; block; block = block.NextBlock(), ++at) {
        const BlockName& name = blocks[static_cast<std::size_t>(at)];
        if (name.fileName.empty()) continue;
        OutputFile file(Names.folder + name.fileName);
        SpillInto spill(Context, file);
        if (Context.MegaPov) file.Line(kMegaPovVersion);
        file.Line("#declare " + name.identifier + " = union {");
        Context.CurrentBlock = at;
        std::string& text = file.Text();
        for (DxfEntity entity = block.FirstEntity(); entity; entity = entity.NextEntity()) {
            std::int32_t lastIndex = 0;
            AppendEntity(text, Context, entity.FirstGroup(), entity.FirstExtDataGroup(), 2,
                         lastIndex, 0, 0, entity);
            text += "\r\n";
            file.Spill();
            Progress.Step();
        }
        Context.CurrentBlock = -1;
        CloseUnion(file);
        spill.Check();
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
    file.Line("#declare " + PovIdentifier(Names.sceneName, true) + " = union {");
    Context.CurrentBlock = -1;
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
    CloseUnion(file);
    spill.Check();
    if (!file.Commit(true)) Failure = file.Error();
    return 0;
}

}  // namespace vantorel
