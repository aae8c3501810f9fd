#pragma once
// Where POV-Ray keeps the settings file whose Library_Path lines list the
// folders it searches for include files, and what those lines say.

#include <string>
#include <vector>

namespace vantorel {

// The settings file: Explicit (the command line's --povray-ini) when it is
// not empty. Otherwise, on Windows, "renderer\povray.ini" in the folder that
// the registry names as POV-Ray's home, and elsewhere the first of
// PovraySettingsCandidates that exists as a file. Empty when there is none.
std::string FindPovraySettings(const std::string& Explicit);

// The places POV-Ray itself reads its settings from outside Windows, in its
// order, for the given values of the POVINI and HOME environment variables
// (empty when unset; an unset one gives no candidate).
std::vector<std::string> PovraySettingsCandidates(const std::string& Povini,
                                                  const std::string& Home);

// The folders of the file's lines that begin exactly with "Library_Path=",
// in line order: the rest of the line up to a ";" or its end, untrimmed, or
// the text between the quotes when it begins with a double quote. A missing
// file gives none.
std::vector<std::string> LibraryFolders(const std::string& SettingsFile);

}  // namespace vantorel
