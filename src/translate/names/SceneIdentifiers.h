#pragma once
// What one scene declares and what it names, so that a conversion can tell
// before it writes the scene whether POV-Ray will find every identifier it
// needs, declared once and as the thing the scene uses it for. POV-Ray has
// one namespace: a block's union declared under its layer's name replaces
// the texture, and the next clause that names the texture stops the parse.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vantorel {

// The identifiers `#declare` and `#macro` give in a text of POV-Ray
// language, such as the custom header, each with what it was last declared
// as: the word after "=" (texture, material, union, ... or empty for a
// number or vector) or "macro". `#local` names stay in their file.
std::unordered_map<std::string, std::string> DeclaredInPovText(std::string_view Text);

// The identifiers the path macro every scene includes declares.
const std::vector<std::string_view>& PathMacroIdentifiers();

class SceneIdentifiers {
public:
    enum class Kind { Texture, Material, Object, Any };

    // A declaration of our files; `by` says whose ("layer A-WALL").
    void Declare(std::string_view Id, Kind What, std::string_view By);
    // Declared by files that are not ours (the custom header, the path
    // macro): they may declare a name several times, and of any kind.
    void Provide(std::string_view Id, std::string_view By);
    // Named by a clause or an object statement: `By` and `Name` say where
    // ("layer ", "A-WALL"); they are joined only the first time.
    void Use(std::string_view Id, Kind What, std::string_view By, std::string_view Name = {});

    // One line for each identifier declared more than once, named but not
    // declared, or named as one kind and declared as another; empty when
    // the scene's names are sound.
    std::vector<std::string> Problems() const;
    // Where a material is named that our files declare only as a texture
    // of the same layer, and nothing else declares: a glass layer under
    // MegaPOV spelled in another case than GLASS. The scene is written so,
    // its material left to the custom header, which is included after the
    // textures; these are not among the problems. Each is "layer Glass_Blue".
    std::vector<std::string> MaterialsLeftToHeader() const;

private:
    struct Entry {
        std::vector<std::pair<Kind, std::string>> declared;  // ours
        std::string providedBy;                              // not ours
        Kind used = Kind::Any;
        std::string usedBy;
        bool isUsed = false;
        bool invalid = false;
    };
    std::unordered_map<std::string, Entry> entries_;
    std::vector<std::string> order_;  // first mention, so the problems read in file order
    Entry& At(std::string_view id);
    static bool LeftToHeader(const Entry& entry);
};

}  // namespace vantorel
