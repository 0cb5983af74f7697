// Resources of the module (named by the upper-case file name, type RCDATA), or files of the
// resource folder when the module has none of that name.
#include "../iplatformresources.h"

#include "../../cbitmap.h"

#include <windows.h>

#include <cctype>

namespace VSTGUI {

namespace {
// Looks the name up as an RCDATA resource of the module under its upper-cased form, so "knob.png"
// and "Knob.PNG" find the same resource. It returns false, leaving bytes untouched, when the
// resource is absent or cannot be loaded or locked.
bool readModuleResource (HMODULE module, const std::string& name, std::string& bytes)
{
	std::string upper = name;
	for (char& c : upper)
		c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
	HRSRC found = FindResourceA (module, upper.c_str (), MAKEINTRESOURCEA (10)); // RT_RCDATA
	if (!found)
		return false;
	HGLOBAL loaded = LoadResource (module, found);
	DWORD size = SizeofResource (module, found);
	const void* data = loaded ? LockResource (loaded) : nullptr;
	if (!data)
		return false;
	// The locked data belongs to the module, so the bytes are copied out.
	bytes.assign (static_cast<const char*> (data), size);
	return true;
}

// A drive letter such as "C:..." or a leading slash or backslash counts as absolute. name[0] is
// read without a size check, so callers pass a non-empty name.
bool isAbsolutePath (const std::string& name)
{
	return (name.size () > 2 && name[1] == ':') || name[0] == '\\' || name[0] == '/';
}
} // namespace

bool readPlatformResource (const std::string& name, std::string& bytes)
{
	if (name.empty ())
		return false;
	// Relative names try the module's resources first, and the resource folder is searched only
	// when that fails.
	if (!isAbsolutePath (name))
	{
		auto module = static_cast<HMODULE> (CBitmap::getResourceModule ());
		if (module && readModuleResource (module, name, bytes))
			return true;
	}
	std::string path = isAbsolutePath (name) ? name : CBitmap::getResourceFolder () + name;
	// The first call measures the UTF-16 length for CreateFileW. Because the length is given as
	// -1, n includes the terminating null.
	int n = MultiByteToWideChar (CP_UTF8, 0, path.c_str (), -1, nullptr, 0);
	std::wstring wide (static_cast<size_t> (n), L'\0');
	MultiByteToWideChar (CP_UTF8, 0, path.c_str (), -1, &wide[0], n);
	HANDLE file = CreateFileW (wide.c_str (), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
	                           FILE_ATTRIBUTE_NORMAL, nullptr);
	if (file == INVALID_HANDLE_VALUE)
		return false;
	std::string out;
	char buffer[65536];
	DWORD got = 0;
	bool ok = true;
	// Reads in 64 KiB chunks until ReadFile reports zero bytes at end of file. A failed read drops
	// the partial data and leaves bytes as they were.
	while ((ok = ReadFile (file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
		out.append (buffer, got);
	CloseHandle (file);
	if (!ok)
		return false;
	bytes = std::move (out);
	return true;
}

} // namespace VSTGUI
