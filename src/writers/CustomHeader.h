#pragma once
// The custom header loader: the text of every file that the
// scene's "pov.h" includes, so that the texture writers can tell which layer
// names the user's own files already declare.

#include <string>

namespace vantorel {

// When chkHeader is set, reads SceneFolder's "pov.h" and appends to
// strCustomHeader, for each of its lines that contains "#include ", the
// named file's text with its line ends dropped. The file is looked for in
// SceneFolder (the current directory when empty), then in the library folders
// of SettingsFile (see LibraryFolders); an include line whose file is in none
// of them adds nothing. A missing "pov.h" adds nothing.
void LoadCustomHeader(bool chkHeader, const std::string& SceneFolder,
                      const std::string& SettingsFile, std::string& strCustomHeader);

}  // namespace vantorel
