#pragma once
// Texture names the user's custom header already declares.

#include <string>
#include <string_view>

namespace vantorel {

// Whether `Header` declares `Name` as a texture or pigment ("#declare" in the
// 11 characters before it, "texture" or "pigment" in the 12 after). The
// first occurrence is found in any letter case, later ones only in Name's;
// a match counts only where it is not part of a longer identifier. On a
// match `Name` takes the header's spelling.
bool FindHeaderTexture(std::string_view Header, std::string& Name);

}  // namespace vantorel
