/*
 * Reads typed values out of attribute text: each getter looks up the name, then parses the text
 * with the locale-independent stringToNumber or an exact word match. Every getter returns false
 * for a missing or unparsable value and leaves its output untouched then. Text after a parsed
 * number is never checked.
 */
#include "uiattributes.h"

#include "numbertext.h"

#include <cerrno>

namespace VSTGUI {

const std::string* UIAttributes::getAttributeValue (const std::string& name) const
{
	auto it = m_Values.find (name);
	return it == m_Values.end () ? nullptr : &it->second;
}

namespace {
bool parseNumber (const char*& s, double& d)
{
	char* end = nullptr;
	// errno is cleared first so an error left by an earlier call cannot fail this one; a parse
	// fails when nothing was consumed or ERANGE is reported.
	errno = 0;
	d = stringToNumber (s, &end);
	if (end == s || errno == ERANGE)
		return false;
	s = end;
	return true;
}
void skipBlanks (const char*& s)
{
	while (*s == ' ' || *s == '\t')
		++s;
}
} // namespace

bool UIAttributes::parsePoint (const std::string& text, CPoint& p)
{
	const char* s = text.c_str ();
	double x, y;
	skipBlanks (s);
	if (!parseNumber (s, x))
		return false;
	skipBlanks (s);
	// Blanks are allowed on both sides of the comma, so "10, 20" and "10,20" both give (10, 20);
	// any other separator fails.
	if (*s++ != ',')
		return false;
	skipBlanks (s);
	if (!parseNumber (s, y))
		return false;
	p = CPoint (x, y);
	return true;
}

bool UIAttributes::getPointAttribute (const std::string& name, CPoint& p) const
{
	const std::string* v = getAttributeValue (name);
	return v && parsePoint (*v, p);
}

bool UIAttributes::getDoubleAttribute (const std::string& name, double& d) const
{
	const std::string* v = getAttributeValue (name);
	if (!v)
		return false;
	const char* s = v->c_str ();
	skipBlanks (s);
	return parseNumber (s, d);
}

bool UIAttributes::getIntegerAttribute (const std::string& name, int32_t& n) const
{
	double d;
	// The range is checked on the double before the cast, so the conversion is defined; it
	// truncates toward zero, e.g. 2.9 gives 2 and -2.9 gives -2.
	if (!getDoubleAttribute (name, d) || d < -2147483648.0 || d > 2147483647.0)
		return false;
	n = static_cast<int32_t> (d);
	return true;
}

bool UIAttributes::getBooleanAttribute (const std::string& name, bool& b) const
{
	const std::string* v = getAttributeValue (name);
	if (!v)
		return false;
	// Case-sensitive and without blank skipping: " true" or "True" fail.
	if (*v == "true")
		b = true;
	else if (*v == "false")
		b = false;
	else
		return false;
	return true;
}

} // namespace VSTGUI
