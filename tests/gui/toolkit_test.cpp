// The view toolkit on its own: the description loader, clipping, value texts and the stock
// controls' mouse, wheel and key handling.
#include "gui/canimknob.h"
#include "gui/cbitmap.h"
#include "gui/cframe.h"
#include "gui/ctextedit.h"
#include "gui/uidescription.h"
#include "renderedimage.h"

#include <gtest/gtest.h>

#include <memory>

using namespace VSTGUI;

namespace {

// Counts what a control reports.
struct CListener : IController
{
	// Stores the normalized value at each report, so a test can count commits by the vector's size
	// as well as read what was sent.
	void valueChanged (CControl* c) override { values.push_back (c->getValueNormalized ()); }
	// Counts edit gestures: a single press and release, or one whole drag, is expected to give
	// exactly one begin and one end.
	void controlBeginEdit (CControl*) override { ++begins; }
	void controlEndEdit (CControl*) override { ++ends; }
	std::vector<float> values;
	int begins = 0;
	int ends = 0;
};

// One description that exercises the loader: a named colour, a tag whose value is not a number, a
// template that holds other templates and lets the node's attributes override them, an unknown
// view class, a template that contains itself, a child placed at a negative origin for the
// clipping test, and a label bound to a tag by name.
const char* const kDescription = R"(<?xml version="1.0"?>
<vstgui-ui-description version="1">
  <colors><color name="OD" rgba="#B2C929ff"/></colors>
  <control-tags><control-tag name="Gain" tag="7"/><control-tag name="Bad" tag="x"/></control-tags>
  <template name="Main" class="CViewContainer" origin="0, 0" size="100 ,80" background-color="OD" transparent="false">
    <view class="CViewContainer" template="Group" origin="10, 20" size="40, 30" designer-note="kept"/>
    <view class="NoSuchClass" origin="0, 0" size="5, 5"/>
    <view class="CViewContainer" template="Loop" origin="0, 0" size="5, 5"/>
  </template>
  <template name="Group" class="CViewContainer" size="99, 99" background-color="~ RedCColor" transparent="false">
    <view class="CViewContainer" template="Inner" origin="0, -5" size="20, 10"/>
    <view class="CTextLabel" origin="0, 15" size="40, 15" title="Hi" control-tag="Gain" text-alignment=""/>
  </template>
  <template name="Inner" class="CViewContainer" size="1, 1" background-color="~ BlueCColor" transparent="false"/>
  <template name="Loop" class="CViewContainer" size="5, 5">
    <view class="CViewContainer" template="Loop" origin="0, 0" size="5, 5"/>
  </template>
</vstgui-ui-description>)";

// Reads one premultiplied pixel through CRenderedImage::at, which indexes row by row (y * width +
// x); a point outside the pixel vector makes vector::at throw std::out_of_range.
uint32_t pixelAt (const guitest::CRenderedImage& image, int x, int y)
{
	return image.at (x, y);
}

} // namespace

TEST (Description, TemplatesInsideTemplatesWithTheNodesAttributesOnTop)
{
	UIDescription description ("inline");
	ASSERT_TRUE (description.parseText (kDescription));
	CPoint size;
	// The size text "100 ,80", with a space before the comma, must still parse to 100 by 80.
	ASSERT_TRUE (description.getTemplateSize ("Main", size));
	EXPECT_EQ (size, CPoint (100, 80));
	EXPECT_EQ (description.getTagForName ("Gain"), 7);
	// The tag "x" is not a number, so asking for its name answers -1.
	EXPECT_EQ (description.getTagForName ("Bad"), -1);
	CColor c;
	EXPECT_TRUE (description.getColor ("OD", c));
	EXPECT_EQ (c, CColor (0xB2, 0xC9, 0x29, 0xff));
	// "~ BlueCColor" has no entry under colors and still resolves to the stock blue.
	EXPECT_TRUE (description.getColor ("~ BlueCColor", c));
	EXPECT_EQ (c, kBlueCColor);
	EXPECT_FALSE (description.getColor ("nope", c));

	CListener controller;
	CView* main = description.createView ("Main", &controller);
	ASSERT_NE (main, nullptr);
	auto* root = dynamic_cast<CViewContainer*> (main);
	ASSERT_NE (root, nullptr);
	// The unknown class is skipped; the self-instantiating template ends.
	ASSERT_EQ (root->getNbViews (), 2);
	CView* group = root->getView (0);
	EXPECT_EQ (group->getViewSize (), CRect (10, 20, 50, 50)); // the node's origin and size win
	std::string note;
	// An attribute the loader has no use for stays on the view and can be read back.
	EXPECT_TRUE (group->getAttribute ("designer-note", note));
	EXPECT_EQ (note, "kept");
	auto* groupContainer = dynamic_cast<CViewContainer*> (group);
	ASSERT_EQ (groupContainer->getNbViews (), 2);
	// The inner template's own 1 by 1 size yields to the node's 20 by 10, and the origin y of -5
	// is kept, not clamped: rect (0, -5, 20, 5).
	EXPECT_EQ (groupContainer->getView (0)->getViewSize (), CRect (0, -5, 20, 5));
	auto* label = dynamic_cast<CTextLabel*> (groupContainer->getView (1));
	ASSERT_NE (label, nullptr);
	EXPECT_EQ (label->getText (), "Hi");
	// The label's control-tag names "Gain", which resolves to tag 7 through control-tags.
	EXPECT_EQ (label->getTag (), 7);
	// Controls receive the controller passed to createView as their listener.
	EXPECT_EQ (label->getListener (), &controller);
	// An empty text-alignment value leaves the label centred.
	EXPECT_EQ (label->getHoriAlign (), kCenterText);
	// Drops the reference the test holds on the view tree that createView returned.
	main->forget ();

	EXPECT_EQ (description.createView ("Missing", &controller), nullptr);
	UIDescription broken ("inline");
	// Both malformed XML and a well-formed document with the wrong root element are refused.
	EXPECT_FALSE (broken.parseText ("<vstgui-ui-description"));
	EXPECT_FALSE (broken.parseText ("<other/>"));
	UIDescription missing ("/no/such/file.uidesc");
	EXPECT_FALSE (missing.parse ());
}

TEST (Description, PointTexts)
{
	struct Case
	{
		const char* text;
		bool ok;
		CPoint p;
	};
	// Spaces around the comma and fractional values are accepted; a single number, words and empty
	// text are refused.
	for (const Case& c :
	     {Case{"155 ,100", true, {155, 100}}, Case{"0 ,0", true, {0, 0}}, Case{"1.5, 2", true, {1.5, 2}},
	      Case{" 12,7", true, {12, 7}}, Case{"100", false, {}}, Case{"a, b", false, {}}, Case{"", false, {}}})
	{
		CPoint p;
		EXPECT_EQ (UIAttributes::parsePoint (c.text, p), c.ok) << c.text;
		// On failure only the return value is checked, not what was left in p.
		if (c.ok)
		{
			EXPECT_EQ (p, c.p) << c.text;
		}
	}
}

TEST (Drawing, ContainersClipTheirChildren)
{
	UIDescription description ("inline");
	ASSERT_TRUE (description.parseText (kDescription));
	CListener controller;
	// The frame is the size of "Main", so the rendered image is 100 by 80 at scale 1.
	auto frame = owned (new CFrame (CRect (0, 0, 100, 80)));
	frame->addView (description.createView ("Main", &controller));
	guitest::CRenderedImage image (*frame, 1.0);
	// Opaque colours look the same premultiplied or not; kOD is the OD entry, B2C929 at full
	// alpha.
	const uint32_t kBlue = 0xff0000ff, kRed = 0xffff0000, kOD = 0xffb2c929;
	// The inner view reaches 5 pixels above its group (y 15..19): the group clips that part.
	EXPECT_EQ (pixelAt (image, 15, 17), kOD);
	// Worked through: the group covers (10, 20)-(50, 50); the inner child at group-local (0,
	// -5)-(20, 5) lands on (10, 15)-(30, 25). Pixel (15, 22) is inside both and shows blue, and
	// (35, 22) is inside the group only and shows its red.
	EXPECT_EQ (pixelAt (image, 15, 22), kBlue);
	EXPECT_EQ (pixelAt (image, 35, 22), kRed);
	// Twice the pixels at scale 2, the same picture.
	image = guitest::CRenderedImage (*frame, 2.0);
	// 100 points at scale 2 gives 200 pixels.
	EXPECT_EQ (image.nWidth, 200);
	// (30, 34) and (30, 44) at scale 2 are the points (15, 17) and (15, 22) at scale 1, so they
	// expect the same colours as before.
	EXPECT_EQ (pixelAt (image, 30, 34), kOD);
	EXPECT_EQ (pixelAt (image, 30, 44), kBlue);
}

namespace {
// Answers getKnobMode with whatever mode the fixture sets; installed on the frame with setEditor,
// it selects how the knob follows the mouse.
struct CKnobEditor : VSTGUIEditorInterface
{
	int32_t mode = kCircularMode;
	int32_t getKnobMode () const override { return mode; }
};

struct CKnobFixture
{
	// The knob is 100 by 100 at the frame's origin, so its centre is (50, 50); a zoom factor of 10
	// is what the Shift drags below are checked against.
	CKnobFixture (int32_t mode)
	{
		editor.mode = mode;
		frame->setEditor (&editor);
		knob = new CAnimKnob (CRect (0, 0, 100, 100), &listener, 1, nullptr);
		knob->setZoomFactor (10);
		frame->addView (knob);
	}
	// Declared before the other members, so the frame exists when the constructor body hands it
	// the editor and the knob.
	SharedPointer<CFrame> frame = owned (new CFrame (CRect (0, 0, 200, 200)));
	CKnobEditor editor;
	CListener listener;
	// A plain pointer: after addView the frame holds the knob.
	CAnimKnob* knob;
};
} // namespace

TEST (Knob, CircularModeTakesTheValueFromTheAngle)
{
	struct Case
	{
		CPoint click;
		float value;
	};
	// 135 degrees (7:30) is 0, straight up 0.5, 45 degrees (4:30) 1; the gap below snaps.
	const Case cases[] = {{{50, 0}, 0.5f}, {{0, 50}, 1.f / 6}, {{99, 50}, 5.f / 6}, {{15, 85}, 0.f},
	                      {{85, 85}, 1.f}, {{45, 99}, 0.f},    {{55, 99}, 1.f}};
	// Worked through: the sweep runs 270 degrees. (0, 50) points to 9 o'clock, 45 degrees past the
	// start, so 45/270 = 1/6. (99, 50) points to 3 o'clock, 225/270 = 5/6. (15, 85) sits at the
	// start, so 0. The clicks at y 99 fall in the dead gap: left of centre snaps to 0, right of
	// centre to 1.
	for (const Case& c : cases)
	{
		CKnobFixture f (kCircularMode);
		// A fresh fixture for each case, so the begin and end counts start from zero every time.
		f.frame->platformMouseDown (c.click, kLButton);
		f.frame->platformMouseUp (c.click, kLButton);
		EXPECT_NEAR (f.knob->getValueNormalized (), c.value, 1e-3) << c.click.x << "," << c.click.y;
		EXPECT_EQ (f.listener.begins, 1);
		EXPECT_EQ (f.listener.ends, 1);
	}
}

TEST (Knob, RelativeCircularLinearWheelAndDefault)
{
	{
		CKnobFixture f (kRelativCircularMode);
		// The value is set to 0.5, which matches the top of the knob, so the press can show that
		// relative mode does not jump to the click.
		f.knob->setValueNormalized (0.5f);
		f.frame->platformMouseDown (CPoint (50, 0), kLButton); // no jump on the press
		EXPECT_FLOAT_EQ (f.knob->getValueNormalized (), 0.5f);
		// Worked through: from the top to the right edge is 90 degrees, which adds 90/270 of the
		// range, about 0.833.
		f.frame->platformMouseMoved (CPoint (100, 50), kLButton); // a quarter turn clockwise
		EXPECT_NEAR (f.knob->getValueNormalized (), 0.5f + 90.f / 270.f, 1e-4);
		f.frame->platformMouseUp (CPoint (100, 50), kLButton);
	}
	{
		CKnobFixture f (kLinearMode);
		f.knob->setValueNormalized (0.5f);
		// In linear mode, 40 pixels up from the centre raises 0.5 to 0.7, so each pixel is worth
		// 0.005.
		f.frame->platformMouseDown (CPoint (50, 50), kLButton);
		f.frame->platformMouseMoved (CPoint (50, 10), kLButton);
		EXPECT_NEAR (f.knob->getValueNormalized (), 0.7f, 1e-5);
		// Shift held from here on: ten times finer, without a jump.
		f.frame->platformMouseMoved (CPoint (50, 10), kLButton | kShift);
		f.frame->platformMouseMoved (CPoint (50, -30), kLButton | kShift);
		EXPECT_NEAR (f.knob->getValueNormalized (), 0.72f, 1e-5);
		// A drag far past the top clamps at 1.
		f.frame->platformMouseMoved (CPoint (50, -3000), kLButton | kShift);
		EXPECT_FLOAT_EQ (f.knob->getValueNormalized (), 1.f);
		f.frame->platformMouseUp (CPoint (50, -3000), kLButton);
		// Changing the modifier mid-drag still yields a single begin and end.
		EXPECT_EQ (f.listener.begins, 1);
		EXPECT_EQ (f.listener.ends, 1);

		f.knob->setValueNormalized (0.5f);
		// A wheel step of +1 adds 0.1; with Shift, -1 takes away only 0.01.
		f.frame->platformWheel (CPoint (50, 50), kMouseWheelAxisY, 1, 0);
		EXPECT_NEAR (f.knob->getValueNormalized (), 0.6f, 1e-6);
		f.frame->platformWheel (CPoint (50, 50), kMouseWheelAxisY, -1, kShift);
		EXPECT_NEAR (f.knob->getValueNormalized (), 0.59f, 1e-6);
		f.knob->setDefaultValue (0.25f);
		// A Control-click resets the knob to its default value instead of starting a drag.
		f.frame->platformMouseDown (CPoint (50, 50), kLButton | kControl);
		EXPECT_FLOAT_EQ (f.knob->getValue (), 0.25f);
	}
}

TEST (Knob, FilmstripFrameRoundsTheValue)
{
	CAnimKnob knob (CRect (0, 0, 42, 42), nullptr, 0, nullptr);
	knob.setNumSubPixmaps (80);
	for (auto [value, frame] :
	     {std::pair<float, int>{0.f, 0}, {1.f, 79}, {40.f / 79, 40}, {0.5f, 40}, {0.49f, 39}})
	{
		knob.setValueNormalized (value);
		EXPECT_EQ (knob.getFrameIndex (), frame) << value;
	}
}

TEST (TextEdit, ReturnCommitsEscapeDrops)
{
	auto frame = owned (new CFrame (CRect (0, 0, 100, 20)));
	CListener listener;
	auto* edit = new CTextEdit (CRect (0, 0, 100, 20), &listener, 3, "1.0");
	frame->addView (edit);
	// A click on the field opens text editing.
	frame->platformMouseDown (CPoint (5, 5), kLButton);
	ASSERT_TRUE (edit->isEditingText ());
	// Keys append at the end: "1.0" becomes "1.0x2", and the backspace below removes the "2".
	for (const char* key : {"x", "2"})
	{
		VstKeyCode code;
		code.character = key;
		frame->platformKeyDown (code);
	}
	VstKeyCode back;
	back.virt = VKEY_BACK;
	frame->platformKeyDown (back);
	VstKeyCode enter;
	enter.virt = VKEY_RETURN;
	// Return ends editing, keeps the text and reports the value once.
	frame->platformKeyDown (enter);
	EXPECT_FALSE (edit->isEditingText ());
	EXPECT_EQ (edit->getText (), "1.0x");
	EXPECT_EQ (listener.values.size (), 1u);

	// A second click edits again; the "z" typed here is thrown away by Escape, so the text and the
	// report count stay as they were.
	frame->platformMouseDown (CPoint (5, 5), kLButton);
	VstKeyCode z;
	z.character = "z";
	frame->platformKeyDown (z);
	VstKeyCode escape;
	escape.virt = VKEY_ESCAPE;
	frame->platformKeyDown (escape);
	EXPECT_EQ (edit->getText (), "1.0x");
	EXPECT_EQ (listener.values.size (), 1u);
}

TEST (Bitmap, HighResolutionVariantForScaledDrawing)
{
	// Bitmaps are looked up by name in the built bundle's Resources folder.
	CBitmap::setResourceFolder (std::string (KORVESSA_BUNDLE_DIR) + "/Contents/Resources");
	auto knob = owned (new CBitmap ("sslblue"));
	ASSERT_TRUE (knob->isLoaded ());
	EXPECT_EQ (knob->getSize (), CPoint (42, 3360));
	double scale = 0;
	// imageFor picks the image variant for the requested drawing scale and writes that variant's
	// scale to its out-parameter.
	const IPlatformBitmap* image = knob->imageFor (2.0, scale);
	ASSERT_NE (image, nullptr);
	EXPECT_EQ (scale, 2.0);
	// The scale 2 variant has twice the pixel height of the 3360-point bitmap.
	EXPECT_EQ (image->getHeight (), 2 * 3360);
	knob->imageFor (1.0, scale);
	EXPECT_EQ (scale, 1.0);
	// An unknown name gives a bitmap that reports itself not loaded; the temporary is released at
	// the end of the statement.
	EXPECT_FALSE (owned (new CBitmap ("no-such-bitmap"))->isLoaded ());
}
