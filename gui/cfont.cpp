/*
 * Turns the built-in "~ " font names into descriptions in the platform's built-in family, each
 * with a fixed pixel size and normal face.
 */
#include "cfont.h"

namespace VSTGUI {

namespace {

struct BuiltInFont
{
	const char* name;
	double size; // pixels
	int style;
};

const BuiltInFont kBuiltInFonts[] = {
    {"~ SystemFont", 12, kNormalFace},         {"~ NormalFontVeryBig", 18, kNormalFace},
    {"~ NormalFontBig", 14, kNormalFace},      {"~ NormalFont", 12, kNormalFace},
    {"~ NormalFontSmall", 11, kNormalFace},    {"~ NormalFontSmaller", 10, kNormalFace},
    {"~ NormalFontVerySmall", 9, kNormalFace}, {"~ SymbolFont", 12, kNormalFace},
};

} // namespace

bool CFontDesc::fromBuiltInName (const std::string& builtInName, CFontDesc& font)
{
	// An exact, case-sensitive match is needed; on no match, font is left unchanged.
	for (const auto& entry : kBuiltInFonts)
	{
		if (builtInName == entry.name)
		{
			font = CFontDesc (kBuiltInFontFamily, entry.size, entry.style);
			return true;
		}
	}
	return false;
}

} // namespace VSTGUI
