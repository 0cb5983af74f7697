// The module's LV2 UI (ui:X11UI): the plug-in's own editor, made by its edit controller's
// createView as a VST 3 host makes it, embedded in the host's parent window. The UI reaches the
// plug-in instance through the instance-access feature; edits in the editor reach the host as
// port writes (so hosts record them), the host's port changes reach the editor's controls, and
// the host's idle calls drive the editor's run loop (its timers and its X connection).
// Every entry point runs on the host's UI thread.
#include "lv2plugin.h"

#include "hosting/hostrunloop.h"
#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace lv2 {

namespace {

// Host side of the embedded editor: its frame, its run loop and its controller's component
// handler, which turns edits into port writes.
class CLv2Ui final : public IPlugFrame, public Linux::HostRunLoop, public IComponentHandler
{
public:
	static CLv2Ui* create (LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* pWidget,
	                       const LV2_Feature* const* ppFeatures);
	~CLv2Ui ();

	void portEvent (uint32_t uPort, uint32_t uSize, uint32_t uFormat, const void* pBuffer);
	int idle ();

	// IPlugFrame
	tresult PLUGIN_API resizeView (IPlugView* pView, ViewRect* pNewSize) override;
	// Linux::IRunLoop is HostRunLoop's, served from idle ().
	// IComponentHandler
	tresult PLUGIN_API beginEdit (ParamID) override { return kResultOk; }
	tresult PLUGIN_API performEdit (ParamID uId, ParamValue dNormalized) override;
	tresult PLUGIN_API endEdit (ParamID) override { return kResultOk; }
	tresult PLUGIN_API restartComponent (int32 nFlags) override;
	// FUnknown: the object lives from instantiate to cleanup; counts are kept for the views.
	tresult PLUGIN_API queryInterface (const TUID iid, void** ppObject) override;
	uint32 PLUGIN_API addRef () override { return ++m_nRefs; }
	uint32 PLUGIN_API release () override { return --m_nRefs; }

private:
	CLv2Ui () = default;
	bool open (void* pParent, const LV2_Feature* const* ppFeatures, LV2UI_Widget* pWidget);
	void writePort (ParamID uId, double dNormalized);

	std::atomic<uint32> m_nRefs{1};
	LV2UI_Write_Function m_Write = nullptr;
	LV2UI_Controller m_pHostController = nullptr;
	const LV2UI_Resize* m_pResize = nullptr;
	CLv2Plugin* m_pPlugin = nullptr;
	IEditController* m_pController = nullptr;
	IPlugView* m_pView = nullptr;
	bool m_bAttached = false;
	bool m_bInWrite = false; // a port write of ours, echoed back by the host
};

float scaleFactorOption (const LV2_Feature* const* ppFeatures)
{
	LV2_URID_Map* pMap = nullptr;
	const LV2_Options_Option* pOptions = nullptr;
	for (int i = 0; ppFeatures && ppFeatures[i]; ++i)
	{
		if (!std::strcmp (ppFeatures[i]->URI, LV2_URID__map))
			pMap = static_cast<LV2_URID_Map*> (ppFeatures[i]->data);
		else if (!std::strcmp (ppFeatures[i]->URI, LV2_OPTIONS__options))
			pOptions = static_cast<const LV2_Options_Option*> (ppFeatures[i]->data);
	}
	if (!pMap || !pOptions)
		return 0.0f;
	const LV2_URID uScale = pMap->map (pMap->handle, LV2_UI__scaleFactor);
	const LV2_URID uFloat = pMap->map (pMap->handle, LV2_ATOM__Float);
	for (int i = 0; pOptions[i].key; ++i)
		if (pOptions[i].key == uScale && pOptions[i].type == uFloat && pOptions[i].size == sizeof (float) &&
		    pOptions[i].value)
			return *static_cast<const float*> (pOptions[i].value);
	return 0.0f;
}

CLv2Ui* CLv2Ui::create (LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* pWidget,
                        const LV2_Feature* const* ppFeatures)
{
	void* pParent = nullptr;
	CLv2Plugin* pPlugin = nullptr;
	const LV2UI_Resize* pResize = nullptr;
	for (int i = 0; ppFeatures && ppFeatures[i]; ++i)
	{
		const char* szUri = ppFeatures[i]->URI;
		if (!std::strcmp (szUri, LV2_UI__parent))
			pParent = ppFeatures[i]->data;
		else if (!std::strcmp (szUri, LV2_INSTANCE_ACCESS_URI))
			pPlugin = static_cast<CLv2Plugin*> (ppFeatures[i]->data);
		else if (!std::strcmp (szUri, LV2_UI__resize))
			pResize = static_cast<const LV2UI_Resize*> (ppFeatures[i]->data);
	}
	if (!pPlugin || !pPlugin->controller () || !pParent)
		return nullptr; // the editor needs the instance itself and a window to live in
	auto* pUi = new CLv2Ui ();
	pUi->m_Write = write;
	pUi->m_pHostController = controller;
	pUi->m_pResize = pResize;
	pUi->m_pPlugin = pPlugin;
	pUi->m_pController = pPlugin->controller ();
	if (!pUi->open (pParent, ppFeatures, pWidget))
	{
		delete pUi;
		return nullptr;
	}
	return pUi;
}

bool CLv2Ui::open (void* pParent, const LV2_Feature* const* ppFeatures, LV2UI_Widget* pWidget)
{
	m_pView = m_pController->createView (ViewType::kEditor);
	if (!m_pView || m_pView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
		return false;
	m_pController->setComponentHandler (this);
	m_pView->setFrame (this);
	// Which children the parent had before, to find the editor's own window among them after.
	const Window parent = static_cast<Window> (reinterpret_cast<uintptr_t> (pParent));
	Display* pDisplay = XOpenDisplay (nullptr);
	std::vector<Window> before;
	const auto children = [&] (std::vector<Window>& list) {
		Window root = 0, parentOf = 0, *pChildren = nullptr;
		unsigned int n = 0;
		if (pDisplay && XQueryTree (pDisplay, parent, &root, &parentOf, &pChildren, &n))
		{
			list.assign (pChildren, pChildren + n);
			if (pChildren)
				XFree (pChildren);
		}
	};
	children (before);
	if (m_pView->attached (pParent, kPlatformTypeX11EmbedWindowID) != kResultOk)
	{
		if (pDisplay)
			XCloseDisplay (pDisplay);
		m_pView->setFrame (nullptr);
		return false;
	}
	m_bAttached = true;
	std::vector<Window> after;
	if (pDisplay)
		XSync (pDisplay, False);
	children (after);
	Window editor = 0;
	for (Window w : after)
		if (std::find (before.begin (), before.end (), w) == before.end ())
			editor = w;
	if (pDisplay)
		XCloseDisplay (pDisplay);
	*pWidget = reinterpret_cast<LV2UI_Widget> (static_cast<uintptr_t> (editor));

	// The host's scale, once the view has its window: it resizes itself through resizeView.
	const float fScale = scaleFactorOption (ppFeatures);

	if (fScale > 0.0f)
	{
		IPlugViewContentScaleSupport* pScale = nullptr;
		if (m_pView->queryInterface (IPlugViewContentScaleSupport::iid, reinterpret_cast<void**> (&pScale)) ==
		        kResultOk &&
		    pScale)
		{
			pScale->setContentScaleFactor (fScale);
			pScale->release ();
		}
	}

	ViewRect rect;
	if (m_pResize && m_pView->getSize (&rect) == kResultOk)
		m_pResize->ui_resize (m_pResize->handle, rect.getWidth (), rect.getHeight ());
	return true;
}

CLv2Ui::~CLv2Ui ()
{
	if (m_pView)
	{
		if (m_bAttached)
			m_pView->removed ();
		m_pView->setFrame (nullptr);
		m_pView->release ();
	}
	if (m_pController)
		m_pController->setComponentHandler (nullptr);
}

void CLv2Ui::portEvent (uint32_t uPort, uint32_t uSize, uint32_t uFormat, const void* pBuffer)
{
	if (uFormat != 0 || uSize != sizeof (float) || !pBuffer || m_bInWrite)
		return;
	const float fValue = *static_cast<const float*> (pBuffer);
	if (!std::isfinite (fValue))
		return;
	const CPortTable& table = m_pPlugin->ports ();
	if (uPort >= kPortFirstControl && uPort < table.enabledPort ())
	{
		const ParamID uId = table.controls ()[uPort - kPortFirstControl].uParamId;
		m_pController->setParamNormalized (uId, m_pController->plainParamToNormalized (uId, fValue));
	}
	else if (uPort == table.enabledPort () && table.hasBypass ())
		m_pController->setParamNormalized (table.bypassParamId (), fValue > 0.0f ? 0.0 : 1.0);
}

void CLv2Ui::writePort (ParamID uId, double dNormalized)
{
	const CPortTable& table = m_pPlugin->ports ();
	uint32_t uPort = UINT32_MAX;
	float fValue = 0.0f;
	if (table.hasBypass () && uId == table.bypassParamId ())
	{
		uPort = table.enabledPort ();
		fValue = dNormalized > 0.5 ? 0.0f : 1.0f;
	}
	else
		for (uint32_t i = 0; i < table.controlCount (); ++i)
			if (table.controls ()[i].uParamId == uId)
			{
				uPort = kPortFirstControl + i;
				fValue = static_cast<float> (m_pController->normalizedParamToPlain (uId, dNormalized));
			}
	if (uPort == UINT32_MAX || !m_Write)
		return; // a parameter without a port (joystick, buttons, MIDI, the preset list)
	m_bInWrite = true;
	m_Write (m_pHostController, uPort, sizeof (float), 0, &fValue);
	m_bInWrite = false;
}

tresult PLUGIN_API CLv2Ui::performEdit (ParamID uId, ParamValue dNormalized)
{
	writePort (uId, dNormalized);
	return kResultOk;
}

tresult PLUGIN_API CLv2Ui::restartComponent (int32 nFlags)
{
	// After a preset recall in the editor: every port takes the controller's value.
	if (nFlags & kParamValuesChanged)
	{
		const CPortTable& table = m_pPlugin->ports ();
		for (const CControlPort& port : table.controls ())
			writePort (port.uParamId, m_pController->getParamNormalized (port.uParamId));
	}
	return kResultOk;
}

tresult PLUGIN_API CLv2Ui::resizeView (IPlugView* pView, ViewRect* pNewSize)
{
	if (!pView || !pNewSize)
		return kInvalidArgument;
	if (m_pResize)
		m_pResize->ui_resize (m_pResize->handle, pNewSize->getWidth (), pNewSize->getHeight ());
	return pView->onSize (pNewSize);
}

int CLv2Ui::idle ()
{
	// Every descriptor, then the timers that are due. A descriptor is served on every pass,
	// readable or not: the editor's X connection may already hold events that Xlib read off its
	// socket during an earlier request (a repaint's round trips), which leave nothing to poll
	// for, and its handler only takes what is pending.
	dispatchHandlers (false);
	dispatchDueTimers ();
	return 0;
}

tresult PLUGIN_API CLv2Ui::queryInterface (const TUID iid, void** ppObject)
{
	if (FUnknownPrivate::iidEqual (iid, IPlugFrame::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		*ppObject = static_cast<IPlugFrame*> (this);
	else if (FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
		*ppObject = static_cast<Linux::IRunLoop*> (this);
	else if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid))
		*ppObject = static_cast<IComponentHandler*> (this);
	else
	{
		*ppObject = nullptr;
		return kNoInterface;
	}
	addRef ();
	return kResultOk;
}

// The descriptor's functions.

LV2UI_Handle instantiate (const LV2UI_Descriptor*, const char*, const char*, LV2UI_Write_Function write,
                          LV2UI_Controller controller, LV2UI_Widget* pWidget,
                          const LV2_Feature* const* ppFeatures)
{
	return CLv2Ui::create (write, controller, pWidget, ppFeatures);
}

void cleanup (LV2UI_Handle h)
{
	delete static_cast<CLv2Ui*> (h);
}

void portEvent (LV2UI_Handle h, uint32_t uPort, uint32_t uSize, uint32_t uFormat, const void* pBuffer)
{
	static_cast<CLv2Ui*> (h)->portEvent (uPort, uSize, uFormat, pBuffer);
}

int idle (LV2UI_Handle h)
{
	return static_cast<CLv2Ui*> (h)->idle ();
}

const void* extensionData (const char* szUri)
{
	static const LV2UI_Idle_Interface idleInterface = {idle};
	if (szUri && !std::strcmp (szUri, LV2_UI__idleInterface))
		return &idleInterface;
	return nullptr;
}

const LV2UI_Descriptor kUiDescriptor = {KORVESSA_LV2_URI "#ui", instantiate, cleanup, portEvent,
                                        extensionData};

} // namespace

} // namespace lv2
} // namespace korvessa

extern "C" LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor (uint32_t uIndex)
{
	return uIndex == 0 ? &korvessa::lv2::kUiDescriptor : nullptr;
}
