// Numbers in the texts the toolkit reads and shows, always with a decimal point. The editor
// runs in the host's process, and a host may switch the C locale to one with a decimal comma,
// which strtod and printf follow; these two never do.
#pragma once

#include <string>

namespace VSTGUI {

/** strtod in the "C" locale: the number at the start of text (blanks skipped, an optional sign,
    decimal or hexadecimal, "inf", "nan"). *end, when end is given, is set past the number, or to
    text when there is none; errno is set to ERANGE for a value beyond double's range. */
double stringToNumber (const char* text, char** end = nullptr);

/** printf's "%.*f" in the "C" locale: value with decimals (0 .. 60) digits after the point. */
std::string numberToString (double value, int decimals);

} // namespace VSTGUI
