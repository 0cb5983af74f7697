/*
 * Implements an editor driven by a UI description. The constructor parses the description and
 * sizes the editor from the template, and open or openOffscreen builds the frame. verifyView binds
 * each control whose tag names a controller parameter and whose listener is this editor. Edits
 * flow from valueChanged and the begin/end callbacks to the controller's beginEdit, performEdit
 * and endEdit, counted per parameter in editCount so that nested gestures reach the controller
 * once. Each timer tick in notify pulls current parameter values back into controls and followers
 * and carries out a pending template rebuild. unbindAll runs before views go, ending open gestures
 * and dropping the references the bindings hold.
 */
#include "vst3editor.h"

#include "../ccontrol.h"
#include "../ctextedit.h"
#include "../ctextlabel.h"
#include "../platform/iplatformbitmap.h"
#include "sdk/utf16.h"

#include "public.sdk/source/vst/vstparameters.h"

#include <algorithm>
#include <cmath>

namespace VSTGUI {

using namespace Steinberg;

VST3Editor::VST3Editor (Vst::EditController* controller, UTF8StringPtr templateName, UTF8StringPtr xmlFile)
    : VSTGUIEditor (controller)
    , m_pDelegate (dynamic_cast<VST3EditorDelegate*> (controller))
    , m_pDescription (std::make_unique<UIDescription> (xmlFile ? xmlFile : ""))
    , m_TemplateName (templateName ? templateName : "")
{
	CPoint size;
	// Loading succeeds only when parsing works and the template exists. Otherwise buildFrame
	// refuses and the base size stays as the base class set it.
	m_bDescriptionLoaded = m_pDescription->parse () && m_pDescription->getTemplateSize (m_TemplateName, size);
	if (m_bDescriptionLoaded)
		setBaseSize (ViewRect (0, 0, static_cast<int32> (size.x), static_cast<int32> (size.y)));
}

VST3Editor::~VST3Editor ()
{
	// Bindings go first, so open gestures are ended and the controls' extra references are dropped
	// before the frame closes.
	unbindAll ();
	if (frame)
	{
		frame->close ();
		frame = nullptr;
	}
}

size_t VST3Editor::getBoundControlCount () const
{
	size_t n = 0;
	for (const auto& entry : m_Bindings)
		n += entry.second.controls.size ();
	return n;
}

bool VST3Editor::buildFrame ()
{
	// Building fails without a loaded description, and also when a frame already exists.
	if (!m_bDescriptionLoaded || frame)
		return false;
	ViewRect base = getBaseSize ();
	frame = new CFrame (CRect (0, 0, base.getWidth (), base.getHeight ()));
	frame->setEditor (this);
	frame->setScaleFactor (getContentScaleFactor ());
	if (CView* view = m_pDescription->createView (m_TemplateName, this))
		frame->addView (view);
	// The newly built and bound views start at the parameters' current values.
	updateControlsFromParameters ();
	return true;
}

bool VST3Editor::open (void* parent, const PlatformType& type)
{
	if (!buildFrame ())
		return false;
	IPlatformFrameConfig config = getPlatformConfig ();
	// If the native window cannot be opened, the bindings made while building are undone and the
	// frame is closed, returning the editor to its unopened state.
	if (!frame->open (parent, type, &config))
	{
		unbindAll ();
		VSTGUIEditor::close ();
		return false;
	}
	if (m_pDelegate)
		m_pDelegate->didOpen (this);
	return true;
}

bool VST3Editor::openOffscreen ()
{
	if (!buildFrame ())
		return false;
	if (m_pDelegate)
		m_pDelegate->didOpen (this);
	return true;
}

void VST3Editor::close ()
{
	if (!frame)
		return;
	// The delegate is told while the bindings and views still exist.
	if (m_pDelegate)
		m_pDelegate->willClose (this);
	unbindAll ();
	VSTGUIEditor::close ();
}

// Only a template the description knows is accepted. The views are rebuilt later by notify, not
// here.
bool VST3Editor::exchangeView (UTF8StringPtr templateName)
{
	CPoint size;
	if (!templateName || !m_pDescription->getTemplateSize (templateName, size))
		return false;
	m_TemplateName = templateName;
	requestRecreateView ();
	return true;
}

CMessageResult VST3Editor::notify (CBaseObject* sender, IdStringPtr message)
{
	if (message != CVSTGUITimer::kMsgTimer)
		return kMessageUnknown;
	// A pending rebuild unbinds and removes the old views. The new views bind again as the
	// description creates them.
	if (m_bRecreatePending && frame)
	{
		m_bRecreatePending = false;
		unbindAll ();
		frame->removeAll ();
		CPoint size;
		// If the size lookup fails, the base size and the frame keep the old template's size.
		if (m_pDescription->getTemplateSize (m_TemplateName, size))
		{
			setBaseSize (ViewRect (0, 0, static_cast<int32> (size.x), static_cast<int32> (size.y)));
			frame->setSize (size.x, size.y);
		}
		if (CView* view = m_pDescription->createView (m_TemplateName, this))
			frame->addView (view);
	}
	// This runs on every tick, with or without a rebuild, so host-side parameter changes reach the
	// controls within one timer period.
	updateControlsFromParameters ();
	return kMessageNotified;
}

bool VST3Editor::beforeSizeChange (const CRect& newSize, const CRect&)
{
	// The template's size limits decide.
	UIAttributes a;
	CPoint minSize, maxSize;
	// Without template attributes, every resize is refused. If minSize or maxSize is missing,
	// every size is allowed. Otherwise both bounds are inclusive: with min 400,300 and max
	// 800,600, a size of 800x600 passes and 801x600 fails.
	if (!m_pDescription->getTemplateAttributes (m_TemplateName, a))
		return false;
	if (!a.getPointAttribute ("minSize", minSize) || !a.getPointAttribute ("maxSize", maxSize))
		return true;
	return newSize.getWidth () >= minSize.x && newSize.getWidth () <= maxSize.x &&
	       newSize.getHeight () >= minSize.y && newSize.getHeight () <= maxSize.y;
}

void VST3Editor::showParameterValue (ParameterBinding& binding, CControl* control)
{
	Vst::ParamID id = binding.parameter->getInfo ().id;
	Vst::ParamValue value = controller->getParamNormalized (id);
	// A text bound to a parameter shows the parameter's value text.
	if (auto* label = dynamic_cast<CTextLabel*> (control))
	{
		// A text edit the user is typing into is left alone, so the parameter's text does not
		// overwrite the input.
		auto* edit = dynamic_cast<CTextEdit*> (control);
		if (edit && edit->isEditingText ())
			return;
		Vst::String128 text = {};
		controller->getParamStringByValue (id, value, text);
		label->setText (Utf16::toUtf8String (text, 128));
		label->setValueNormalized (static_cast<float> (value));
		return;
	}
	// A control in the middle of an edit keeps its own value.
	if (control->isEditing ())
		return;
	control->setValueNormalized (static_cast<float> (value));
}

void VST3Editor::updateControlsFromParameters ()
{
	for (auto& entry : m_Bindings)
		for (CControl* c : entry.second.controls)
			showParameterValue (entry.second, c);
	// The loop runs over a copy, so a follower may add or remove followers during its update.
	for (IParameterFollower* f : std::vector<IParameterFollower*> (m_Followers))
		f->updateFromParameters ();
}

void VST3Editor::addParameterFollower (IParameterFollower* follower)
{
	if (follower && std::find (m_Followers.begin (), m_Followers.end (), follower) == m_Followers.end ())
		m_Followers.push_back (follower);
}

void VST3Editor::removeParameterFollower (IParameterFollower* follower)
{
	// Removing a follower that is not registered does nothing.
	m_Followers.erase (std::remove (m_Followers.begin (), m_Followers.end (), follower), m_Followers.end ());
}

void VST3Editor::unbindAll ()
{
	for (auto& entry : m_Bindings)
	{
		// A gesture still open when the views go ends for the host too.
		if (entry.second.editCount > 0)
			controller->endEdit (entry.first);
		for (CControl* c : entry.second.controls)
			c->forget ();
	}
	m_Bindings.clear ();
}

void VST3Editor::valueChanged (CControl* control)
{
	// The flag is reset on every call, so only a refused text leaves it false.
	m_bLastEditAccepted = true;
	auto it = m_Bindings.find (static_cast<Vst::ParamID> (control->getTag ()));
	// verifyView never binds negative tags, so they are rejected here even if their unsigned cast
	// matches a bound id.
	if (control->getTag () < 0 || it == m_Bindings.end ())
		return;
	ParameterBinding& binding = it->second;
	Vst::ParamID id = it->first;
	Vst::ParamValue value = control->getValueNormalized ();
	if (auto* edit = dynamic_cast<CTextEdit*> (control))
	{
		std::u16string text = Utf16::fromUtf8String (edit->getText ());
		Vst::String128 buffer = {};
		// At most 127 units are copied, so the zero-filled buffer keeps a terminating null.
		std::copy_n (text.begin (), std::min<size_t> (text.size (), 127), buffer);
		// Text the controller cannot parse, or text that gives NaN or infinity, is refused, and
		// the control goes back to showing the parameter's current value.
		if (controller->getParamValueByString (id, buffer, value) != kResultOk || !std::isfinite (value))
		{
			m_bLastEditAccepted = false;
			showParameterValue (binding, control);
			return;
		}
	}
	// The value is clamped to 0..1, so for example 1.3 becomes 1.0.
	value = std::min (1.0, std::max (0.0, value));
	// With no gesture open, as for a text entry, one is opened and closed around this single edit.
	// Inside a drag, the drag's gesture is used instead.
	bool gesture = binding.editCount == 0;
	if (gesture)
		controller->beginEdit (id);
	controller->setParamNormalized (id, value);
	controller->performEdit (id, value);
	if (gesture)
		controller->endEdit (id);
	// Other views of the same parameter follow.
	for (CControl* other : binding.controls)
		if (other != control)
			showParameterValue (binding, other);
	// A text edit that was accepted is redrawn with the controller's own text for the value it
	// took.
	if (dynamic_cast<CTextEdit*> (control))
		showParameterValue (binding, control);
}

void VST3Editor::controlBeginEdit (CControl* control)
{
	auto it = m_Bindings.find (static_cast<Vst::ParamID> (control->getTag ()));
	if (control->getTag () < 0 || it == m_Bindings.end ())
		return;
	// Only the outermost begin reaches the controller: the count goes from 0 to 1 with beginEdit
	// and from 1 to 2 without it.
	if (it->second.editCount++ == 0)
		controller->beginEdit (it->first);
}

void VST3Editor::controlEndEdit (CControl* control)
{
	auto it = m_Bindings.find (static_cast<Vst::ParamID> (control->getTag ()));
	// An end without a matching begin is ignored, so the count never goes below zero.
	if (control->getTag () < 0 || it == m_Bindings.end () || it->second.editCount == 0)
		return;
	if (--it->second.editCount == 0)
		controller->endEdit (it->first);
}

CView* VST3Editor::createView (const UIAttributes& attributes, const IUIDescription* description)
{
	const std::string* name = attributes.getAttributeValue ("custom-view-name");
	// Views without a non-empty custom-view-name, or an editor without a delegate, get nullptr.
	if (!m_pDelegate || !name || name->empty ())
		return nullptr;
	return m_pDelegate->createCustomView (name->c_str (), attributes, description, this);
}

CView* VST3Editor::verifyView (CView* view, const UIAttributes& attributes, const IUIDescription* description)
{
	auto* control = dynamic_cast<CControl*> (view);
	// Several controls with the same tag share one binding, and each control is remembered once
	// per bind.
	if (control && control->getTag () >= 0 && control->getListener () == this)
	{
		Vst::ParamID id = static_cast<Vst::ParamID> (control->getTag ());
		if (Vst::Parameter* parameter = controller->getParameterObject (id))
		{
			ParameterBinding& binding = m_Bindings[id];
			binding.parameter = parameter;
			control->remember ();
			binding.controls.push_back (control);
		}
	}
	// The delegate may replace the view, and its result is what the description receives.
	return m_pDelegate ? m_pDelegate->verifyView (view, attributes, description, this) : view;
}

IController* VST3Editor::createSubController (const char* name, const IUIDescription* description)
{
	return m_pDelegate ? m_pDelegate->createSubController (name, description, this) : nullptr;
}

} // namespace VSTGUI

namespace VSTGUI {

tresult PLUGIN_API VST3Editor::writePng (const char* path, double scale)
{
	// The scale must be greater than 0 and at most 8. The negated test also rejects NaN.
	if (!path || !(scale > 0) || scale > 8)
		return kInvalidArgument;
	// When no window is open, the views are built offscreen for the picture and closed afterwards,
	// so the editor returns to its prior state.
	bool wasOpen = frame != nullptr;
	if (!wasOpen && !openOffscreen ())
		return kResultFalse;
	updateControlsFromParameters ();
	std::unique_ptr<IPlatformBitmap> image = frame->renderOffscreen (scale);
	bool written = image && image->writePng (path);
	if (!wasOpen)
		close ();
	return written ? kResultOk : kResultFalse;
}

tresult PLUGIN_API VST3Editor::queryInterface (const TUID iid, void** obj)
{
	QUERY_INTERFACE (iid, obj, Korvessa::IViewSnapshot::iid, Korvessa::IViewSnapshot)
	return VSTGUIEditor::queryInterface (iid, obj);
}

} // namespace VSTGUI
