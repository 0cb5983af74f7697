// An element of an editor description as read from its XML: name, attributes in document
// order, child elements. The platform's XML reader fills it (gui/platform/).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace VSTGUI {

class UIXmlNode
{
public:
	std::string name;
	std::vector<std::pair<std::string, std::string>> attributes;
	std::vector<UIXmlNode> children;

	/** False for the empty node that stands for a missing one. */
	explicit operator bool () const { return !name.empty (); }
	/** The first child of that name, or an empty node. */
	const UIXmlNode& child (const char* childName) const;
	/** Every child of that name, in document order. */
	std::vector<const UIXmlNode*> childrenNamed (const char* childName) const;
	/** The first attribute of that name, or null. */
	const std::string* attribute (const char* attributeName) const;
	/** The attribute's text, empty when there is none. */
	const std::string& value (const char* attributeName) const;
};

/** Reads an XML document into its root element; false when it is not well-formed. */
bool readXmlDocument (const std::string& text, UIXmlNode& root);

} // namespace VSTGUI
