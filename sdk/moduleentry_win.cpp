// The Windows module entry: on process attach the DLL keeps its instance handle and the
// directory of its file (the path GetModuleFileNameW gives, cut after the last backslash, the
// backslash kept). Detach does nothing; the entry always reports success.
#include "moduleentry.h"

#include "utf16.h"

#include <windows.h>

namespace {

// The path is read in full, up to the longest path Windows has: a module in a folder deeper
// than MAX_PATH (260) would otherwise get a cut path, and from it a wrong directory.
constexpr DWORD kLongestPath = 32768;        // characters, terminator included
HINSTANCE g_hModuleInstance = nullptr;       // as given to DllMain on process attach
wchar_t g_szModuleDirectory[kLongestPath]{}; // with its trailing backslash; empty if unknown

void keepModuleDirectory (HINSTANCE hInstance)
{
	const DWORD nLength = GetModuleFileNameW (hInstance, g_szModuleDirectory, kLongestPath);
	// No path, or one cut to fit: no directory rather than a wrong one.
	if (nLength == 0 || nLength >= kLongestPath)
	{
		g_szModuleDirectory[0] = 0;
		return;
	}
	DWORD nEnd = 0; // one past the last backslash
	for (DWORD i = 0; i < nLength; ++i)
		if (g_szModuleDirectory[i] == L'\\')
			nEnd = i + 1;
	g_szModuleDirectory[nEnd] = 0;
}

} // namespace

extern "C" BOOL WINAPI DllMain (HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		g_hModuleInstance = hInstance;
		keepModuleDirectory (hInstance);
	}
	return TRUE;
}

namespace Steinberg {

void* getModuleHandle ()
{
	return g_hModuleInstance;
}

std::string getModuleDirectory ()
{
	static_assert (sizeof (wchar_t) == sizeof (char16), "UTF-16 wide characters");
	return Utf16::toUtf8String (reinterpret_cast<const char16*> (g_szModuleDirectory), kLongestPath);
}

} // namespace Steinberg
