// Descriptions read with pugixml.
#include "../../uixmlnode.h"

#include <pugixml.hpp>

namespace VSTGUI {

namespace {
void copyElement (const pugi::xml_node& from, UIXmlNode& to)
{
	to.name = from.name ();
	for (const pugi::xml_attribute& a : from.attributes ())
		to.attributes.emplace_back (a.name (), a.value ());
	for (const pugi::xml_node& c : from.children ())
	{
		// Only element children are copied, so text, comments and other node types are dropped.
		if (c.type () != pugi::node_element)
			continue;
		to.children.emplace_back ();
		copyElement (c, to.children.back ());
	}
}
} // namespace

bool readXmlDocument (const std::string& text, UIXmlNode& root)
{
	pugi::xml_document doc;
	if (!doc.load_buffer (text.data (), text.size ()))
		return false;
	pugi::xml_node element = doc.document_element ();
	if (!element)
		return false;
	// The root is cleared first so that nothing from an earlier use of it remains.
	root = UIXmlNode ();
	copyElement (element, root);
	return true;
}

} // namespace VSTGUI
