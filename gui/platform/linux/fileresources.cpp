// Resources as files of the resource folder.
#include "../iplatformresources.h"

#include "../../cbitmap.h"

#include <fstream>
#include <sstream>

namespace VSTGUI {

bool readPlatformResource (const std::string& name, std::string& bytes)
{
	if (name.empty ())
		return false;
	// A name starting with '/' is read as that path; any other name is looked up in the resource
	// folder.
	std::string path = name[0] == '/' ? name : CBitmap::getResourceFolder () + name;
	std::ifstream in (path, std::ios::binary);
	if (!in)
		return false;
	std::ostringstream out;
	out << in.rdbuf ();
	// Any stream failure other than reaching end of file returns false and leaves bytes as it was.
	if (!in && !in.eof ())
		return false;
	bytes = out.str ();
	return true;
}

} // namespace VSTGUI
