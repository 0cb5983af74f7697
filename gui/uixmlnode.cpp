/*
 * Lookups over a parsed node, all by linear search in document order; a missing child or attribute
 * gives a shared static empty node or string instead of null, so chains such as
 * root.child(...).childrenNamed(...) need no checks.
 */
#include "uixmlnode.h"

#include <cstring>

namespace VSTGUI {

const UIXmlNode& UIXmlNode::child (const char* childName) const
{
	static const UIXmlNode kNone;
	for (const UIXmlNode& c : children)
		if (c.name == childName)
			return c;
	return kNone;
}

std::vector<const UIXmlNode*> UIXmlNode::childrenNamed (const char* childName) const
{
	std::vector<const UIXmlNode*> out;
	for (const UIXmlNode& c : children)
		if (c.name == childName)
			out.push_back (&c);
	return out;
}

const std::string* UIXmlNode::attribute (const char* attributeName) const
{
	for (const auto& a : attributes)
		if (a.first == attributeName)
			return &a.second;
	return nullptr;
}

const std::string& UIXmlNode::value (const char* attributeName) const
{
	static const std::string kEmpty;
	const std::string* v = attribute (attributeName);
	return v ? *v : kEmpty;
}

} // namespace VSTGUI
