// The toolkit under a decimal-comma locale, as in a host that called setlocale(LC_ALL, "") with
// de_DE.UTF-8: the shipped description's "0.5" still reads 0.5 and value displays show "0.50".
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/ctextlabel.h"
#include "gui/cviewcontainer.h"
#include "gui/uidescription.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace VSTGUI;

namespace {

// Switches the whole process to de_DE.UTF-8 (the one the build makes, else the machine's) and
// back to "C" afterwards.
class GermanLocale : public ::testing::Test
{
protected:
	void SetUp () override
	{
		setenv ("LOCPATH", KORVESSA_TEST_LOCPATH, 1);
		if (!std::setlocale (LC_ALL, "de_DE.UTF-8"))
		{
			unsetenv ("LOCPATH");
			if (!std::setlocale (LC_ALL, "de_DE.UTF-8"))
				GTEST_SKIP () << "no de_DE.UTF-8 locale, neither in " KORVESSA_TEST_LOCPATH
				                 " nor on this machine";
		}
		char probe[16];
		std::snprintf (probe, sizeof probe, "%.2f", 0.5);
		ASSERT_EQ (std::string (probe), "0,50") << "the locale has no decimal comma";
	}
	void TearDown () override
	{
		std::setlocale (LC_ALL, "C");
		unsetenv ("LOCPATH");
	}
};

// A value display that tells the text it draws.
struct CShownValue : CParamDisplay
{
	CShownValue ()
	    : CParamDisplay (CRect ())
	{}
	std::string shown () const { return textToDraw (); }
};

// Makes a CShownValue for every "UnitsLabel" node; the description then applies the node's
// attributes to it (precision, default value, range).
struct CDisplayMaker : IController
{
	void valueChanged (CControl*) override {}
	CView* createView (const UIAttributes& attributes, const IUIDescription*) override
	{
		const std::string* name = attributes.getAttributeValue ("custom-view-name");
		if (!name || *name != "UnitsLabel")
			return nullptr;
		displays.push_back (new CShownValue ());
		return displays.back ();
	}
	std::vector<CShownValue*> displays;
};

CView* findView (CView* view, const std::function<bool (CView*)>& test)
{
	if (test (view))
		return view;
	if (auto* container = dynamic_cast<CViewContainer*> (view))
		for (int32_t i = 0; i < container->getNbViews (); ++i)
			if (CView* found = findView (container->getView (i), test))
				return found;
	return nullptr;
}

} // namespace

TEST_F (GermanLocale, TheShippedDescriptionReadsAndShowsPoints)
{
	CBitmap::setResourceFolder (std::string (KORVESSA_BUNDLE_DIR) + "/Contents/Resources");
	UIDescription description ("kest.uidesc");
	ASSERT_TRUE (description.parse ());
	CDisplayMaker controller;
	CView* editor = description.createView ("Editor", &controller);
	ASSERT_NE (editor, nullptr);

	// The Trim knob: default-value="0.5" wheel-inc-value="0.1".
	auto* knob = dynamic_cast<CAnimKnob*> (findView (editor, [] (CView* v) {
		auto* k = dynamic_cast<CAnimKnob*> (v);
		return k && k->getTag () == 5;
	}));
	ASSERT_NE (knob, nullptr);
	EXPECT_EQ (knob->getDefaultValue (), 0.5f);
	EXPECT_EQ (knob->getWheelInc (), 0.1f);

	// The units labels as value displays: value-precision="2" default-value="0.5".
	ASSERT_FALSE (controller.displays.empty ());
	for (CShownValue* display : controller.displays)
	{
		display->setValue (display->getDefaultValue ());
		EXPECT_EQ (display->shown (), "0.50");
		display->setValue (0.125f);
		EXPECT_EQ (display->shown (), "0.12"); // "%.2f" rounds the exact value half to even
	}
	editor->forget ();

	CPoint p;
	EXPECT_TRUE (UIAttributes::parsePoint ("1.5, 2", p));
	EXPECT_EQ (p, CPoint (1.5, 2));
}
