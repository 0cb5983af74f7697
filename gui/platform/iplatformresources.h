// The editor's resource files ("kest.uidesc", "knob.png", "knob#2x.png"). On Linux they are
// files of the resource folder (the bundle's Contents/Resources); on Windows resources of the
// module, named by the upper-case file name, with the folder as a fallback.
#pragma once

#include <string>

namespace VSTGUI {

/** The bytes of a resource; a name that is an absolute path is read as that file. False when
    there is no such resource. */
bool readPlatformResource (const std::string& name, std::string& bytes);

} // namespace VSTGUI
