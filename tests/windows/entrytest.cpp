// korvessa-entrytest.dll: the plug-in's Windows module entry in a DLL of its own, so the Wine
// tests can load it from any folder and ask what DllMain kept.
#include "korvessaplatform.h"
#include "moduleentry.h"

#include <cstring>

// The kept instance handle into *ppHandle and the kept directory (UTF-8) into szDirectory;
// answers the directory's length, or -1 when it does not fit.
KORVESSA_EXPORT int EntryTestKept (void** ppHandle, char* szDirectory, int nSize)
{
	*ppHandle = Steinberg::getModuleHandle ();
	const std::string directory = Steinberg::getModuleDirectory ();
	if (directory.size () + 1 > static_cast<std::size_t> (nSize))
		return -1;
	std::memcpy (szDirectory, directory.c_str (), directory.size () + 1);
	return static_cast<int> (directory.size ());
}
