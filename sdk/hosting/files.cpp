/*
 * Wraps four file operations behind UTF-8 paths: on Windows each path is converted to UTF-16 and
 * passed to the wide-character call; elsewhere it goes unchanged to the C or POSIX call.
 */
#include "files.h"

#include "utf16.h"

#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace korvessa {
namespace host {

namespace {

#if defined(_WIN32)
std::wstring widePath (const std::string& szPath)
{
	const std::u16string wide = Steinberg::Utf16::fromUtf8String (szPath);
	// The UTF-16 code units are copied one by one into the wide string, whose characters are 16
	// bits on Windows.
	return std::wstring (wide.begin (), wide.end ());
}
#endif

} // namespace

std::FILE* openFile (const std::string& szPath, const char* szMode)
{
#if defined(_WIN32)
	// Mode letters are widened byte by byte, one char to one wide character.
	const std::wstring mode (szMode, szMode + std::strlen (szMode));
	return _wfopen (widePath (szPath).c_str (), mode.c_str ());
#else
	return std::fopen (szPath.c_str (), szMode);
#endif
}

bool removeFile (const std::string& szPath)
{
#if defined(_WIN32)
	return DeleteFileW (widePath (szPath).c_str ()) != 0;
#else
	return ::unlink (szPath.c_str ()) == 0;
#endif
}

bool replaceFile (const std::string& szFrom, const std::string& szTo)
{
#if defined(_WIN32)
	return MoveFileExW (widePath (szFrom).c_str (), widePath (szTo).c_str (),
	                    MOVEFILE_REPLACE_EXISTING) != 0;
#else
	return std::rename (szFrom.c_str (), szTo.c_str ()) == 0;
#endif
}

bool isDirectory (const std::string& szPath)
{
#if defined(_WIN32)
	const DWORD attributes = GetFileAttributesW (widePath (szPath).c_str ());
	return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
#else
	// Opening "path/." succeeds for a directory and fails for a regular file or a missing path, so
	// the open itself is the test; the handle is closed at once.
	std::FILE* pProbe = std::fopen ((szPath + "/.").c_str (), "rb");
	if (pProbe)
		std::fclose (pProbe);
	return pProbe != nullptr;
#endif
}

} // namespace host
} // namespace korvessa
