#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <locale.h>

namespace VSTGUI {

namespace {
// The "C" locale as an object of its own, leaving the process's locale alone. glibc answers
// "C" with its built-in locale, so this neither allocates nor fails.
#if defined(_WIN32)
_locale_t cLocale ()
{
	static const _locale_t locale = _create_locale (LC_ALL, "C");
	return locale;
}
#else
locale_t cLocale ()
{
	static const locale_t locale = newlocale (LC_ALL_MASK, "C", static_cast<locale_t> (0));
	return locale;
}
#endif
} // namespace

double stringToNumber (const char* text, char** end)
{
#if defined(_WIN32)
	return _strtod_l (text, end, cLocale ());
#else
	return strtod_l (text, end, cLocale ());
#endif
}

std::string numberToString (double value, int decimals)
{
	// Room for double's largest value (309 digits), a sign, the point and 60 decimals.
	char buffer[400];
	auto result = std::to_chars (buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
	                             std::clamp (decimals, 0, 60));
	return std::string (buffer, result.ec == std::errc () ? result.ptr : buffer);
}

} // namespace VSTGUI
