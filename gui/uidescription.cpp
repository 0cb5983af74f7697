/*
 * Loads an editor description and builds views from its templates. parse or parseText reads the
 * XML into m_pDocument, then readDocument checks the root and refills the name tables from the
 * document's sections. The lookup methods query those tables, falling back to built-in names, and
 * the current controller can override tags and supply listeners. createView puts the caller's
 * controller on m_ControllerStack and buildView recurses through the template, merging referenced
 * templates, pushing sub-controllers while their subtree is built and adding each child view to
 * its container. Bitmaps load on first request and stay cached.
 */
#include "uidescription.h"

#include "cview.h"
#include "cviewcontainer.h"
#include "numbertext.h"
#include "platform/iplatformresources.h"
#include "uiviewfactory.h"

#include <cstdlib>

namespace VSTGUI {

namespace {
// Bounds the recursion when a template refers to itself directly or through others; past this
// depth buildView returns null and that branch is left out of its container.
constexpr int kMaxNesting = 32; // templates inside templates, guarded against cycles

UIAttributes attributesOf (const UIXmlNode& node)
{
	UIAttributes a;
	for (const auto& attr : node.attributes)
		a.setAttribute (attr.first, attr.second);
	return a;
}

// The number at the start of an attribute's text (0 without one), with a decimal point
// whatever the process's locale; fallback when the node has no such attribute.
double numberOf (const UIXmlNode& node, const char* name, double fallback)
{
	const std::string* text = node.attribute (name);
	return text ? stringToNumber (text->c_str ()) : fallback;
}
} // namespace

UIDescription::UIDescription (const std::string& fileName)
    : m_FileName (fileName)
{}

UIDescription::~UIDescription () = default;

bool UIDescription::parse ()
{
	std::string text;
	// When the resource cannot be read, the current document and tables stay as they were.
	return readPlatformResource (m_FileName, text) && parseText (text);
}

bool UIDescription::parseText (const std::string& xml)
{
	auto doc = std::make_unique<UIXmlNode> ();
	// Parsing into a temporary keeps the previous document when the new text is not well-formed
	// XML.
	if (!readXmlDocument (xml, *doc))
		return false;
	m_pDocument = std::move (doc);
	return readDocument ();
}

bool UIDescription::readDocument ()
{
	const UIXmlNode& root = *m_pDocument;
	if (root.name != "vstgui-ui-description")
	{
		m_pDocument.reset ();
		return false;
	}
	// Clearing first means a re-read drops names that the new document no longer has; the bitmap
	// cache goes too because a name's path may have changed.
	m_BitmapPaths.clear ();
	m_Bitmaps.clear ();
	m_Colors.clear ();
	m_Fonts.clear ();
	m_Tags.clear ();
	m_Gradients.clear ();
	m_Custom.clear ();

	// child() returns an empty node for a missing section, so each loop then runs zero times; a
	// repeated name keeps the later entry.
	for (const UIXmlNode* n : root.child ("bitmaps").childrenNamed ("bitmap"))
		m_BitmapPaths[n->value ("name")] = n->value ("path");
	for (const UIXmlNode* n : root.child ("colors").childrenNamed ("color"))
	{
		CColor c;
		if (CColor::fromString (n->value ("rgba"), c))
			m_Colors[n->value ("name")] = c;
	}
	for (const UIXmlNode* n : root.child ("fonts").childrenNamed ("font"))
	{
		// A missing size gives 12.
		CFontDesc f (n->value ("font-name"), numberOf (*n, "size", 12));
		if (n->value ("bold") == "true")
			f.style |= kBoldFace;
		if (n->value ("italic") == "true")
			f.style |= kItalicFace;
		m_Fonts[n->value ("name")] = f;
	}
	for (const UIXmlNode* n : root.child ("control-tags").childrenNamed ("control-tag"))
	{
		// Base 10; an entry with no leading digits (end == text) or outside the int32 range is
		// skipped, e.g. "42" is stored as 42 and "abc" not at all.
		const char* text = n->value ("tag").c_str ();
		char* end = nullptr;
		long tag = std::strtol (text, &end, 10);
		if (end != text && tag >= INT32_MIN && tag <= INT32_MAX)
			m_Tags[n->value ("name")] = static_cast<int32_t> (tag);
	}
	for (const UIXmlNode* n : root.child ("gradients").childrenNamed ("gradient"))
	{
		std::vector<UIGradientStop> stops;
		for (const UIXmlNode* s : n->childrenNamed ("color-stop"))
		{
			CColor c;
			// Stop colours go through getColor, so they may name entries of the colors table; this
			// relies on that table being filled by the loop above. Stops whose colour does not
			// resolve are dropped, and a gradient with none is stored empty.
			if (!getColor (s->value ("rgba"), c))
				continue;
			stops.push_back ({numberOf (*s, "start", 0), c});
		}
		m_Gradients[n->value ("name")] = stops;
	}
	for (const UIXmlNode* n : root.child ("custom").childrenNamed ("attributes"))
		m_Custom[n->value ("name")] = attributesOf (*n);
	return true;
}

const UIXmlNode* UIDescription::findTemplate (const std::string& name) const
{
	if (!m_pDocument)
		return nullptr;
	// Linear search; with duplicate names the first template in document order wins.
	for (const UIXmlNode* t : m_pDocument->childrenNamed ("template"))
		if (name == t->value ("name"))
			return t;
	return nullptr;
}

std::vector<std::string> UIDescription::getTemplateNames () const
{
	std::vector<std::string> names;
	if (m_pDocument)
		for (const UIXmlNode* t : m_pDocument->childrenNamed ("template"))
			names.push_back (t->value ("name"));
	return names;
}

std::vector<std::string> UIDescription::getBitmapNames () const
{
	std::vector<std::string> names;
	for (const auto& entry : m_BitmapPaths)
		names.push_back (entry.first);
	return names;
}

std::vector<std::string> UIDescription::getTagNames () const
{
	std::vector<std::string> names;
	for (const auto& entry : m_Tags)
		names.push_back (entry.first);
	return names;
}

bool UIDescription::getTemplateAttributes (const std::string& templateName, UIAttributes& attributes) const
{
	const UIXmlNode* t = findTemplate (templateName);
	if (!t)
		return false;
	attributes = attributesOf (*t);
	return true;
}

bool UIDescription::getTemplateSize (const std::string& templateName, CPoint& size) const
{
	UIAttributes a;
	// The size attribute is read as a point "width, height".
	return getTemplateAttributes (templateName, a) && a.getPointAttribute ("size", size);
}

bool UIDescription::getCustomAttributes (const std::string& name, UIAttributes& attributes) const
{
	auto it = m_Custom.find (name);
	if (it == m_Custom.end ())
		return false;
	attributes = it->second;
	return true;
}

bool UIDescription::getGradient (const std::string& name, std::vector<UIGradientStop>& stops) const
{
	auto it = m_Gradients.find (name);
	if (it == m_Gradients.end ())
		return false;
	stops = it->second;
	return true;
}

CBitmap* UIDescription::getBitmap (const std::string& name) const
{
	auto cached = m_Bitmaps.find (name);
	if (cached != m_Bitmaps.end ())
		return cached->second;
	auto path = m_BitmapPaths.find (name);
	if (path == m_BitmapPaths.end ())
		return nullptr;
	// owned takes over the reference that new returns, so the cache holds the only one.
	auto bitmap = owned (new CBitmap (path->second));
	if (!bitmap->isLoaded ())
		bitmap = nullptr;
	// A failed load is cached as null too, so later requests do not retry it. The returned pointer
	// lives as long as the cache entry, which readDocument clears.
	m_Bitmaps[name] = bitmap;
	return bitmap;
}

bool UIDescription::getColor (const std::string& name, CColor& color) const
{
	auto it = m_Colors.find (name);
	if (it != m_Colors.end ())
	{
		color = it->second;
		return true;
	}
	// Order: the document's table, then built-in names, then the name parsed as colour text; a
	// table entry shadows a built-in of the same name.
	return CColor::fromBuiltInName (name, color) || CColor::fromString (name, color);
}

bool UIDescription::getFont (const std::string& name, CFontDesc& font) const
{
	auto it = m_Fonts.find (name);
	if (it != m_Fonts.end ())
	{
		font = it->second;
		return true;
	}
	return CFontDesc::fromBuiltInName (name, font);
}

int32_t UIDescription::getTagForName (const std::string& name) const
{
	auto it = m_Tags.find (name);
	// The controller receives the table's value (or -1) as its default and may return another tag.
	int32_t tag = it == m_Tags.end () ? -1 : it->second;
	if (IController* c = getCurrentController ())
		tag = c->getTagForName (name.c_str (), tag);
	return tag;
}

IControlListener* UIDescription::getControlListener (const std::string& name) const
{
	IController* c = getCurrentController ();
	return c ? c->getControlListener (name.c_str ()) : nullptr;
}

IController* UIDescription::getCurrentController () const
{
	// The back entry is the innermost sub-controller while a subtree is built.
	return m_ControllerStack.empty () ? nullptr : m_ControllerStack.back ();
}

CView* UIDescription::createView (const std::string& templateName, IController* controller)
{
	const UIXmlNode* t = findTemplate (templateName);
	if (!t)
		return nullptr;
	// A null controller still takes one slot, so getCurrentController returns null and no
	// controller calls are made.
	m_ControllerStack.assign (1, controller);
	CView* view = buildView (*t, 0);
	// Emptied afterwards so getCurrentController is null outside createView.
	m_ControllerStack.clear ();
	return view;
}

CView* UIDescription::buildView (const UIXmlNode& node, int depth)
{
	if (depth > kMaxNesting)
		return nullptr;

	// A node that names a template is that template's view with the node's own attributes
	// on top; the template's children come first, then the node's.
	UIAttributes attributes = attributesOf (node);
	std::vector<const UIXmlNode*> children;
	const std::string* templateName = attributes.getAttributeValue ("template");
	// The node named "template" is the one createView starts from; its own template attribute is
	// not followed. E.g. template "knob" with class="CKnob" size="20,20" and a node with
	// template="knob" size="30,30" give class CKnob and size 30,30.
	if (node.name != "template" && templateName && !templateName->empty ())
	{
		if (const UIXmlNode* t = findTemplate (*templateName))
		{
			UIAttributes merged = attributesOf (*t);
			for (const auto& entry : attributes.values ())
				merged.setAttribute (entry.first, entry.second);
			// The template's name is removed so it is not carried onto the view; an unknown
			// template name leaves the node with its own attributes only.
			merged.removeAttribute ("name");
			attributes = merged;
			for (const UIXmlNode* c : t->childrenNamed ("view"))
				children.push_back (c);
		}
	}
	for (const UIXmlNode* c : node.childrenNamed ("view"))
		children.push_back (c);

	std::string className;
	if (const std::string* c = attributes.getAttributeValue ("class"))
		className = *c;

	IController* parentController = getCurrentController ();
	IController* subController = nullptr;
	const std::string* subName = attributes.getAttributeValue ("sub-controller");
	// A sub-controller is only asked for when a parent controller exists; while pushed, the
	// custom-view request and all child views below go through it.
	if (subName && !subName->empty () && parentController)
		subController = parentController->createSubController (subName->c_str (), this);
	if (subController)
		m_ControllerStack.push_back (subController);

	CView* view = nullptr;
	const std::string* customName = attributes.getAttributeValue ("custom-view-name");
	// When the controller returns no view, the node falls back to its class like any other.
	if (customName && !customName->empty () && getCurrentController ())
	{
		view = getCurrentController ()->createView (attributes, this);
		if (view)
			applyViewAttributes (view, className, attributes, this);
	}
	if (!view)
		view = createViewOfClass (className, attributes, this);

	if (view)
	{
		// Attributes no class reads stay on the view.
		for (const auto& entry : attributes.values ())
		{
			std::string unused;
			// Only attributes the view does not already report through getAttribute are stored on
			// it.
			if (!view->getAttribute (entry.first, unused))
				view->setAttribute (entry.first, entry.second);
		}
		if (auto* container = dynamic_cast<CViewContainer*> (view))
		{
			// Children that fail to build are skipped; a view that is not a container ignores its
			// children.
			for (const UIXmlNode* c : children)
				if (CView* child = buildView (*c, depth + 1))
					container->addView (child);
		}
		if (IController* c = getCurrentController ())
			view = c->verifyView (view, attributes, this);
	}

	if (subController)
	{
		// Popped before the view is handled so the stack stays balanced; the view takes the
		// sub-controller, or it is deleted when no view was made.
		m_ControllerStack.pop_back ();
		if (view)
			view->setSubController (subController);
		else
			delete subController;
	}
	return view;
}

} // namespace VSTGUI
