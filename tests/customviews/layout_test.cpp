// A description that places each of the framework's views, built by the real loader through
// the Processor's factory, driven through its parameters and rendered offscreen.
#include "customviewsfixture.h"

#include "editor/kickbuttonqv.h"
#include "editor/padcontrollerqv.h"
#include "editor/texteditqv.h"
#include "editor/textlabelqv.h"
#include "editor/vst3editorqv.h"
#include "editor/vumeterqv.h"
#include "editor/xypadqv.h"

#include "gui/cframe.h"

#include "../gui/renderedimage.h"
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

using namespace VSTGUI;
using namespace customviewstest;

namespace {

// Walks the tree depth first and returns the first view that passes the test. A container is
// tested itself before its children are searched.
CView* findView (CViewContainer* pRoot, const std::function<bool (CView*)>& test)
{
	for (int32_t i = 0; i < pRoot->getNbViews (); ++i)
	{
		CView* v = pRoot->getView (i);
		if (test (v))
			return v;
		if (auto* c = dynamic_cast<CViewContainer*> (v))
			if (CView* found = findView (c, test))
				return found;
	}
	return nullptr;
}

// The predicate always returns false, so the whole tree is walked. Matches are exact types,
// collected in traversal order.
template <class T>
std::vector<T*> viewsOf (CViewContainer* pRoot)
{
	std::vector<T*> found;
	findView (pRoot, [&] (CView* v) {
		if (typeid (*v) == typeid (T))
			found.push_back (static_cast<T*> (v));
		return false;
	});
	return found;
}

// Records what the edit gestures send to the host. addRef and release return 1 and delete nothing,
// since the recorder is a fixture member.
class CEditRecorder : public Steinberg::Vst::IComponentHandler
{
public:
	Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID uId) override
	{
		return log ('b', uId, 0);
	}
	Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID uId,
	                                           Steinberg::Vst::ParamValue d) override
	{
		return log ('p', uId, d);
	}
	Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID uId) override { return log ('e', uId, 0); }
	Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
	{
		return Steinberg::kResultOk;
	}
	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
	{
		*obj = nullptr;
		return Steinberg::kNoInterface;
	}
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

	std::string m_Log; // kind and ID of every call: "b4 b5 p4 ..."
	// Each performEdit's parameter and value, in call order.
	std::vector<std::pair<Steinberg::Vst::ParamID, double>> m_Performed;

private:
	// Every call is logged as its kind letter and ID followed by a space. Only 'p' calls also
	// store the value.
	Steinberg::tresult log (char c, Steinberg::Vst::ParamID uId, double d)
	{
		m_Log += c + std::to_string (uId) + " ";
		if (c == 'p')
			m_Performed.emplace_back (uId, d);
		return Steinberg::kResultOk;
	}
};

class CustomViewLayout : public ::testing::Test
{
protected:
	// The component handler is set before the editor opens, so edits from the views reach m_Edits.
	// openOffscreen builds the views from the description file through the processor's factory.
	void SetUp () override
	{
		m_pPlugIn = new CViewPlugIn ();
		m_Processor = makeProcessor (m_pPlugIn);
		m_Processor->setComponentHandler (&m_Edits);
		m_pEditor = new VST3EditorQV (m_Processor.get (), "Editor", KORVESSA_CUSTOMVIEWS_DESCRIPTION);
		m_pEditor->setPlugIn (m_pPlugIn);
		ASSERT_TRUE (m_pEditor->openOffscreen ());
		m_pFrame = m_pEditor->getFrame ();
	}
	// The editor is closed before it is released.
	void TearDown () override
	{
		m_pEditor->close ();
		m_pEditor->release ();
	}

	CEditRecorder m_Edits;
	CViewPlugIn* m_pPlugIn = nullptr;
	ProcessorPtr m_Processor;
	VST3EditorQV* m_pEditor = nullptr;
	CFrame* m_pFrame = nullptr;
};

} // namespace

TEST_F (CustomViewLayout, EveryCustomViewIsBuiltAndBound)
{
	// The description places exactly one kick button.
	ASSERT_EQ (viewsOf<CKickButtonQV> (m_pFrame).size (), 1u);
	auto meters = viewsOf<CVuMeterQV> (m_pFrame);
	ASSERT_EQ (meters.size (), 3u);
	for (CVuMeterQV* pMeter : meters)
		EXPECT_EQ (pMeter->getTag (), kLevel); // given by the meter's class
	// meters[2] is the third meter in traversal order, the only one checked as analog.
	EXPECT_TRUE (meters[2]->m_bAnalog);
	auto pads = viewsOf<CXYPadQV> (m_pFrame);
	ASSERT_EQ (pads.size (), 2u);
	// In traversal order, the joystick comes first and the track pad second. The drag test relies
	// on pads[1].
	EXPECT_TRUE (pads[0]->m_bJoystick);
	EXPECT_FALSE (pads[1]->m_bJoystick);
	for (CXYPadQV* pPad : pads)
	{
		// Each pad's listener is its own CPadControllerQV, bound back to that pad and to kPadX for
		// X.
		auto* pController = dynamic_cast<CPadControllerQV*> (pPad->getListener ());
		ASSERT_TRUE (pController);
		EXPECT_EQ (pController->getPad (), pPad);
		EXPECT_EQ (pController->getXParameterId (), static_cast<Steinberg::Vst::ParamID> (kPadX));
	}
	ASSERT_EQ (viewsOf<CTextLabelQV> (m_pFrame).size (), 1u);
	ASSERT_EQ (viewsOf<CTextEditQV> (m_pFrame).size (), 1u);
	// The units label with an empty tag is a plain label with its title.
	auto* pPlain = dynamic_cast<CTextLabel*> (findView (m_pFrame, [] (CView* v) {
		auto* l = dynamic_cast<CTextLabel*> (v);
		return l && l->getText () == "Plain title";
	}));
	ASSERT_TRUE (pPlain);
	// The exact class is checked, so this is not one of the custom label views.
	EXPECT_EQ (typeid (*pPlain), typeid (CTextLabel));

	// The one unknown name went to the plug-in, with the editor as the listener of its tag.
	ASSERT_EQ (m_pPlugIn->m_Requests.size (), 1u);
	EXPECT_EQ (m_pPlugIn->m_Requests[0].m_sViewName, "PlugInView");
	EXPECT_EQ (m_pPlugIn->m_Requests[0].m_Record.m_nTag, kGain);
	// In the editor, the request carries the editor as listener.
	EXPECT_EQ (m_pPlugIn->m_Requests[0].m_Record.m_pListener, static_cast<IControlListener*> (m_pEditor));
}

TEST_F (CustomViewLayout, ViewsFollowTheirParameters)
{
	m_Processor->setParamNormalized (kDelay, 0.25);
	m_Processor->setParamNormalized (kPan, 0.5);
	m_Processor->setParamNormalized (kPadX, 0.4);
	m_Processor->setParamNormalized (kPadY, 0.7);
	// The parameters are pushed to the views in one update, after all four values are set.
	m_pEditor->updateControlsFromParameters ();

	Steinberg::Vst::String128 szText = {};
	m_Processor->getParamStringByValue (kDelay, 0.25, szText);
	std::string sDelay;
	// Narrows each UTF-16 unit to a char, which matches only while the value text is plain ASCII.
	for (int i = 0; szText[i]; ++i)
		sDelay += static_cast<char> (szText[i]);
	// The label shows the value text, a space and its "msec".
	EXPECT_EQ (viewsOf<CTextLabelQV> (m_pFrame)[0]->getText (), sDelay + " msec");
	const std::string sPan = viewsOf<CTextEditQV> (m_pFrame)[0]->getText ();
	// The edit's " dB" follows a space, so the text ends in two spaces before "dB".
	EXPECT_EQ (sPan.substr (sPan.size () - 4), "  dB");

	// Both pads show (0.4, 0.7) with y growing upwards: 0.3 from the top on screen.
	for (CXYPadQV* pPad : viewsOf<CXYPadQV> (m_pFrame))
	{
		float x, y;
		// calculateXY unpacks both coordinates from the pad's single value.
		CXYPad::calculateXY (pPad->getValue (), x, y);
		EXPECT_FLOAT_EQ (x, 0.4f);
		// The tolerance allows for the packing of two values into one.
		EXPECT_NEAR (y, 0.3f, 0.0015f);
	}
}

TEST_F (CustomViewLayout, ATrackPadDragEditsBothParametersInOneGesture)
{
	CXYPadQV* pPad = viewsOf<CXYPadQV> (m_pFrame)[1];
	// Its container is at (140, 110); with a handle of 14 pixels the handle's centre moves over
	// 106 pixels from 7 pixels in.
	CPoint press (140 + 7 + 53, 110 + 7 + 53), to (140 + 7 + 26.5, 110 + 7 + 79.5);
	// The press is at 53 pixels, half of 106, from the start in both directions. The move goes to
	// a quarter across and three quarters down.
	m_pFrame->platformMouseDown (press, kLButton);
	m_pFrame->platformMouseMoved (to, kLButton);
	m_pFrame->platformMouseUp (to, kLButton);
	EXPECT_FALSE (pPad->isEditing ());
	ASSERT_GE (m_Edits.m_Log.size (), 6u);
	// The first two calls begin edits for 4 and 5, and the last two end them, so one gesture
	// covers both parameters.
	EXPECT_EQ (m_Edits.m_Log.substr (0, 6), "b4 b5 ");
	EXPECT_EQ (m_Edits.m_Log.substr (m_Edits.m_Log.size () - 6), "e4 e5 ");
	EXPECT_NEAR (m_Processor->getParamNormalized (kPadX), 0.25, 0.002);
	// Three quarters down on screen is 0.25, because y grows upwards.
	EXPECT_NEAR (m_Processor->getParamNormalized (kPadY), 0.25, 0.002); // 3/4 down on screen
}

TEST_F (CustomViewLayout, RendersEveryView)
{
	// The level is set both in the plug-in's meter array and as a parameter before the views
	// update.
	m_pPlugIn->m_afMeter[kLevel] = 0.7f;
	m_Processor->setParamNormalized (kLevel, 0.7);
	m_Processor->setParamNormalized (kPadX, 0.3);
	m_Processor->setParamNormalized (kPadY, 0.6);
	m_pEditor->updateControlsFromParameters ();
	std::string sPath = std::string (KORVESSA_CUSTOMVIEWS_OUTPUT) + "/customviews.png";
	// The PNG is written at a scale of 2.0 for inspection. The pixel check below renders again at
	// scale 1.0.
	EXPECT_EQ (m_pEditor->writePng (sPath.c_str (), 2.0), Steinberg::kResultOk);
	// The LED meter lit 7 of 10 LEDs from the bottom: its top is dark, its bottom lit, and the
	// two differ.
	guitest::CRenderedImage image (*m_pFrame, 1.0);
	// At x 68, y 20 is the meter's top and y 85 its bottom.
	EXPECT_NE (image.at (68, 20), image.at (68, 85));
}
