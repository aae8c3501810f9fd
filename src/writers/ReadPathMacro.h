#pragma once
// The macro every scene includes to read a camera path file. Users keep
// their own; when POV-Ray would find none, the conversion writes this one,
// which is examples/ReadPathMacro.inc word for word.

#include <string_view>

namespace vantorel {

inline constexpr std::string_view kReadPathMacroFile = "ReadPathMacro.inc";

inline constexpr std::string_view kReadPathMacro =
    R"macro(// ReadPathMacro.inc: the macro that camera statements use to take a point
// from a camera path file.
//
// ReadPath(Kind, File) reads the first vector of the text file File, written
// in the form POV-Ray's #read expects (a vector followed by a comma, such as
// <0, 2, -5>,), and expands to
//   location <that vector>   when Kind is "c" (the camera's place),
//   look_at <that vector>    when Kind is "t" (the point looked at).
//
// Example: camera { ReadPath("c", "cam.path") ReadPath("t", "target.path") }
//
// This file is yours to change: a scene file written by Vantorel includes it
// and calls ReadPath for every camera path file chosen as camera or target.

#ifndef (ReadPathMacro_Inc)
#declare ReadPathMacro_Inc = 1;

#macro ReadPath(Kind, File)
  #local ReadPathPoint = <0, 0, 0>;
  #fopen ReadPathFile File read
  #read (ReadPathFile, ReadPathPoint)
  #fclose ReadPathFile
  #if (strcmp(Kind, "c") = 0)
    location ReadPathPoint
  #else
    #if (strcmp(Kind, "t") = 0)
      look_at ReadPathPoint
    #else
      #error concat("ReadPath: Kind must be \"c\" or \"t\", not \"", Kind, "\"\n")
    #end
  #end
#end
#end
)macro";

}  // namespace vantorel
