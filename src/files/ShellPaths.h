#pragma once
// Small path routines shared by the window and every writer. The separator
// is the platform's: a backslash on Windows, a slash elsewhere.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantorel {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Appends a separator to Folder unless it already ends in one (the empty
// text gets one too); changes the caller's text and returns it.
std::string& AddBackslash(std::string& Folder);

// The part after the last separator: the whole text when there is none, the
// empty text when it ends in one. On Windows "/" counts as a separator too.
std::string FileFromPath(std::string_view Path);

// The part before the last "."; the whole text when it has no dot. Meant for
// bare file names, not paths.
std::string StripExtension(std::string_view FileName);

// Keeps the file about to be replaced: when Path is an existing file, an old
// Path.bak is deleted and Path is renamed to Path.bak. Returns true, as its
// callers expect; when the old copy cannot be deleted or the file cannot be
// renamed, `Error` (if given) receives the reason and the file stays where
// it is.
// A file system path as UTF-8 text, and back.
std::string PathText(const std::filesystem::path& Path);

bool BackupFile(const std::string& Path, std::string* Error = nullptr);

}  // namespace vantorel
