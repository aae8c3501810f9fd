#pragma once
// How a drawing's names become names POV-Ray reads as identifiers. Layer and
// block names of real drawings hold hyphens, blanks, dots and non-ASCII
// letters, begin with digits or are POV-Ray keywords (x, box, rgb); every
// name the output uses as an identifier goes through PovIdentifier so that
// the textures, block, objects and scene files always agree.

#include <cstddef>
#include <string>
#include <string_view>

namespace vantorel {

bool IsPovKeyword(std::string_view word);
bool IsPovIdentifierChar(char c);
// An ASCII letter or "_" first, then letters, digits and "_", and no keyword.
bool IsValidPovIdentifier(std::string_view name);

// ASCII letters in lower case, every other byte as it is: DXF names match
// without regard to letter case.
char FoldCase(char c);
std::string FoldedCase(std::string_view name);
// Where `word` first stands in `text`, letter case ignored; npos when not.
std::size_t FindFoldedCase(std::string_view text, std::string_view word);

// POV-Ray reads identifiers of at most this many characters.
inline constexpr std::size_t kMaxPovIdentifier = 255;

// A valid identifier comes back byte for byte. Otherwise every ASCII byte
// that is not a letter, digit or "_" becomes "_", every run of bytes beyond
// ASCII becomes its bytes in hex between "_" (Küche: K_C3BC_che), a leading
// digit gets "_" in front and a keyword gets "_" appended; a result longer
// than POV-Ray reads is cut and ends in a hash of the name. The empty name
// stays empty where a clause names it and becomes "_" where it is declared.
std::string PovIdentifier(std::string_view name, bool declared = false);

// The ASCII stem of a file POV-Ray can include, for names that are not
// printable ASCII: every byte that cannot stand in an identifier becomes
// "_" (Küche: K__che), a leading digit gets "_" in front and a keyword "_"
// after. Files keep this form so that scenes converted before find them.
std::string AsciiFileStem(std::string_view name);

}  // namespace vantorel
