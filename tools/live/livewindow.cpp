// The X11 host side: a top-level window with the plug-in's editor view attached to a child
// window (kPlatformTypeX11EmbedWindowID), the strip's frame in another child below it, and the
// run loop (Steinberg::Linux::IRunLoop) through which the editor and the strip get their X
// events and timers.
#include "livewindow.h"

#include "liveapp.h"
#include "stripview.h"

#include "gui/cframe.h"
#include "gui/platform/iplatformframe.h"
#include "hosting/hostrunloop.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace Steinberg;

namespace korvessa {
namespace live {

namespace {

// Milliseconds on the monotonic clock, used for every deadline in the window.
uint64_t nowMs ()
{
	return static_cast<uint64_t> (std::chrono::duration_cast<std::chrono::milliseconds> (
	                                  std::chrono::steady_clock::now ().time_since_epoch ())
	                                  .count ());
}

// The desktop's scale: KORVESSA_LIVE_SCALE, else Xft.dpi / 96, in steps of a half.
double contentScale (Display* pDisplay)
{
	// An unparsable KORVESSA_LIVE_SCALE gives 0, which the clamp raises to 1.0.
	double dScale = 1.0;
	if (const char* pEnv = std::getenv ("KORVESSA_LIVE_SCALE"))
		dScale = std::atof (pEnv);
	else if (const char* pDpi = XGetDefault (pDisplay, "Xft", "dpi"))
		dScale = std::atof (pDpi) / 96.0;
	// Rounds to halves. For example, Xft.dpi 120 gives 1.25, which rounds to 1.5, and dpi 144
	// gives exactly 1.5.
	dScale = std::round (dScale * 2.0) / 2.0;
	return std::clamp (dScale, 1.0, 4.0);
}

} // namespace

// One object acts as the application's window, as the editor's IPlugFrame and as its Linux run
// loop.
class CX11LiveWindow final : public CLiveWindow, public IPlugFrame, public Linux::HostRunLoop
{
public:
	explicit CX11LiveWindow (CLiveApp& app)
	    : m_App (app)
	{}
	~CX11LiveWindow () override;

	bool open (std::string& szError);
	void poll (int nTimeoutMs) override;

	// IPlugFrame
	tresult PLUGIN_API resizeView (IPlugView* pView, ViewRect* pRect) override;
	// Linux::IRunLoop is HostRunLoop's, served from poll ().
	// The window belongs to the application; the plug-in's references do not own it.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		// Each match returns at once with the frame itself; any other interface is refused.
		QUERY_INTERFACE (iid, obj, FUnknown::iid, IPlugFrame)
		QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
		QUERY_INTERFACE (iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
		*obj = nullptr;
		return kNoInterface;
	}
	// Reference counts are not kept. The window's lifetime is that of the unique_ptr returned by
	// create.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	void layOut ();
	void handleOwnEvents ();
	void runTimers ();
	void refreshStrip ();
	void onStripAction (EStripAction action);
	void showList (bool bShow);

	CLiveApp& m_App;
	Display* m_pDisplay = nullptr;
	Window m_Top = 0, m_EditorBox = 0, m_StripBox = 0, m_ListBox = 0;
	Atom m_WmDelete = 0;
	IPlugView* m_pView = nullptr;
	bool m_bAttached = false;
	double m_dScale = 1.0;
	int m_nEditorWidth = 0, m_nEditorHeight = 0; // device pixels
	VSTGUI::CFrame* m_pStripFrame = nullptr;
	VSTGUI::CFrame* m_pListFrame = nullptr;
	CStripView* m_pStrip = nullptr;
	CPresetListView* m_pList = nullptr;
	bool m_bListShown = false;
	uint64_t m_uNextMeter = 0, m_uNextFigures = 0, m_uInClipUntil = 0, m_uOutClipUntil = 0;
	CStripState m_State;
};

// A window that fails to open is destroyed here, and its destructor undoes whatever open had
// already done.
std::unique_ptr<CLiveWindow> CLiveWindow::create (CLiveApp& app, std::string& szError)
{
	auto pWindow = std::make_unique<CX11LiveWindow> (app);
	if (!pWindow->open (szError))
		return nullptr;
	return pWindow;
}

bool CX11LiveWindow::open (std::string& szError)
{
	m_pDisplay = XOpenDisplay (nullptr);
	if (!m_pDisplay)
	{
		szError = "cannot open the X display (is DISPLAY set?)";
		return false;
	}
	// The scale is chosen before the view exists so that the editor, the window sizes and both
	// frames all use the same one.
	m_dScale = contentScale (m_pDisplay);
	m_pView = m_App.instance ().controller ()->createView (Vst::ViewType::kEditor);
	if (!m_pView || m_pView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
	{
		szError = "the plug-in has no editor for X11";
		return false;
	}
	if (FUnknownPtr<IPlugViewContentScaleSupport> scale (m_pView); scale)
		scale->setContentScaleFactor (static_cast<IPlugViewContentScaleSupport::ScaleFactor> (m_dScale));
	// The frame is set before getSize and attached, so that resize requests from the editor reach
	// resizeView.
	m_pView->setFrame (this);
	ViewRect size{};
	if (m_pView->getSize (&size) != kResultOk || size.getWidth () <= 0 || size.getHeight () <= 0)
		size = ViewRect (0, 0, static_cast<int32> (306 * m_dScale), static_cast<int32> (426 * m_dScale));
	m_nEditorWidth = size.getWidth ();
	m_nEditorHeight = size.getHeight ();

	const int nStripW = static_cast<int> (std::lround (CStripView::kWidth * m_dScale));
	const int nStripH = static_cast<int> (std::lround (CStripView::kHeight * m_dScale));
	// The top window is as wide as the wider of the editor and the strip, and both are centred in
	// it, with the strip below the editor.
	const int nWidth = std::max (m_nEditorWidth, nStripW);
	const int nHeight = m_nEditorHeight + nStripH;
	const int nScreen = DefaultScreen (m_pDisplay);
	m_Top =
	    XCreateSimpleWindow (m_pDisplay, RootWindow (m_pDisplay, nScreen), 0, 0,
	                         static_cast<unsigned> (nWidth), static_cast<unsigned> (nHeight), 0, 0, 0x646464);
	const std::string szTitle = "Korvessa Live — " + m_App.engine ().clientName ();
	Xutf8SetWMProperties (m_pDisplay, m_Top, szTitle.c_str (), "Korvessa Live", nullptr, 0, nullptr, nullptr,
	                      nullptr);
	XClassHint classHint{const_cast<char*> ("korvessa-live"), const_cast<char*> ("Korvessa Live")};
	XSetClassHint (m_pDisplay, m_Top, &classHint);
	XSizeHints* pHints = XAllocSizeHints ();
	// Equal minimum and maximum sizes keep the window at a fixed size.
	pHints->flags = PMinSize | PMaxSize;
	pHints->min_width = pHints->max_width = nWidth;
	pHints->min_height = pHints->max_height = nHeight;
	XSetWMNormalHints (m_pDisplay, m_Top, pHints);
	XFree (pHints);
	// With WM_DELETE_WINDOW registered, the close button arrives as a ClientMessage that
	// handleOwnEvents turns into a quit request.
	m_WmDelete = XInternAtom (m_pDisplay, "WM_DELETE_WINDOW", False);
	XSetWMProtocols (m_pDisplay, m_Top, &m_WmDelete, 1);

	m_EditorBox = XCreateSimpleWindow (m_pDisplay, m_Top, (nWidth - m_nEditorWidth) / 2, 0,
	                                   static_cast<unsigned> (m_nEditorWidth),
	                                   static_cast<unsigned> (m_nEditorHeight), 0, 0, 0xb2c929);
	m_StripBox = XCreateSimpleWindow (m_pDisplay, m_Top, (nWidth - nStripW) / 2, m_nEditorHeight,
	                                  static_cast<unsigned> (nStripW), static_cast<unsigned> (nStripH), 0, 0,
	                                  0xb2c929);
	// The list's height follows the number of presets and is scaled like everything else.
	const int nListH =
	    static_cast<int> (std::lround (CPresetListView::heightFor (m_App.presetNames ().size ()) * m_dScale));
	// The list box sits over the bottom of the editor, just above the strip, and at most at the
	// top edge. It is left unmapped until showList.
	m_ListBox = XCreateSimpleWindow (m_pDisplay, m_Top, (nWidth - nStripW) / 2,
	                                 std::max (0, m_nEditorHeight - nListH), static_cast<unsigned> (nStripW),
	                                 static_cast<unsigned> (nListH), 0, 0, 0x202218);
	XSelectInput (m_pDisplay, m_Top, StructureNotifyMask);
	XMapWindow (m_pDisplay, m_EditorBox);
	XMapWindow (m_pDisplay, m_StripBox);
	XMapWindow (m_pDisplay, m_Top);
	// XSync makes the server create and map the windows before the editor embeds itself into
	// m_EditorBox.
	XSync (m_pDisplay, False);

	if (m_pView->attached (reinterpret_cast<void*> (m_EditorBox), kPlatformTypeX11EmbedWindowID) != kResultOk)
	{
		szError = "the plug-in's editor could not open in the window";
		return false;
	}
	m_bAttached = true;

	VSTGUI::IPlatformFrameConfig config;
	config.hostFrame = static_cast<IPlugFrame*> (this);
	// The frames use unscaled sizes, and setScaleFactor scales them to the child windows' device
	// pixels.
	m_pStripFrame = new VSTGUI::CFrame (VSTGUI::CRect (0, 0, CStripView::kWidth, CStripView::kHeight));
	m_pStripFrame->setScaleFactor (m_dScale);
	m_pStrip = new CStripView ([this] (EStripAction a) { onStripAction (a); });
	m_pStripFrame->addView (m_pStrip);
	if (!m_pStripFrame->open (reinterpret_cast<void*> (m_StripBox), VSTGUI::kX11EmbedWindowID, &config))
	{
		szError = "cannot open the strip's window";
		return false;
	}
	m_pListFrame = new VSTGUI::CFrame (VSTGUI::CRect (
	    0, 0, CPresetListView::kWidth, CPresetListView::heightFor (m_App.presetNames ().size ())));
	m_pListFrame->setScaleFactor (m_dScale);
	m_pList = new CPresetListView (m_App.presetNames (), [this] (int nIndex) {
		// A negative index only closes the list without changing the preset.
		if (nIndex >= 0)
			m_App.selectPreset (nIndex);
		showList (false);
		refreshStrip ();
	});
	m_pListFrame->addView (m_pList);
	m_pListFrame->open (reinterpret_cast<void*> (m_ListBox), VSTGUI::kX11EmbedWindowID, &config);
	refreshStrip ();
	XFlush (m_pDisplay);
	return true;
}

CX11LiveWindow::~CX11LiveWindow ()
{
	// The editor is detached and released first, then the frames are closed, and the display goes
	// last because every window lives on it.
	if (m_pView)
	{
		if (m_bAttached)
			m_pView->removed ();
		m_pView->setFrame (nullptr);
		m_pView->release ();
	}
	if (m_pStripFrame)
		m_pStripFrame->close ();
	if (m_pListFrame)
		m_pListFrame->close ();
	if (m_pDisplay)
	{
		// m_Top is zero when the server has already destroyed it. Destroying the top window also
		// destroys its child windows.
		if (m_Top)
			XDestroyWindow (m_pDisplay, m_Top);
		XCloseDisplay (m_pDisplay);
	}
}

void CX11LiveWindow::showList (bool bShow)
{
	m_bListShown = bShow;
	if (bShow)
	{
		// The current preset is marked before the list becomes visible.
		m_pList->setCurrent (m_App.presetIndex ());
		XMapRaised (m_pDisplay, m_ListBox);
	}
	else
		XUnmapWindow (m_pDisplay, m_ListBox);
	XFlush (m_pDisplay);
}

void CX11LiveWindow::onStripAction (EStripAction action)
{
	const int nCount = static_cast<int> (m_App.presetNames ().size ());
	const int nIndex = m_App.presetIndex ();
	switch (action)
	{
		case EStripAction::kPrevious:
			// Wraps around in both directions. For example, with 5 presets, Previous from 0 gives
			// 4 and Next from 4 gives 0.
			if (nCount > 0)
				m_App.selectPreset ((nIndex + nCount - 1) % nCount);
			break;
		case EStripAction::kNext:
			if (nCount > 0)
				m_App.selectPreset ((nIndex + 1) % nCount);
			break;
		case EStripAction::kList: showList (!m_bListShown); break;
		case EStripAction::kBypass: m_App.setBypass (!m_App.bypassed ()); break;
	}
	refreshStrip ();
}

void CX11LiveWindow::refreshStrip ()
{
	const uint64_t uNow = nowMs ();
	const auto names = m_App.presetNames ();
	const int nIndex = m_App.presetIndex ();
	// Shows the index and name, for example "3  Clean", or "(no preset)" for an index outside the
	// list.
	m_State.szPreset = nIndex >= 0 && nIndex < static_cast<int> (names.size ())
	                       ? std::to_string (nIndex) + "  " + names[static_cast<std::size_t> (nIndex)]
	                       : "(no preset)";
	m_State.bBypass = m_App.bypassed ();
	// Peaks fall by about 20 dB a second; a clip keeps its lamp lit for two seconds.
	const CLevels levels = m_App.engine ().takeLevels ();
	for (int ch = 0; ch < 2; ++ch)
	{
		// Each refresh keeps 80 % of the shown level, about 1.9 dB less, unless the new peak is
		// higher.
		m_State.fIn[ch] = std::max (levels.fIn[ch], m_State.fIn[ch] * 0.8f);
		m_State.fOut[ch] = std::max (levels.fOut[ch], m_State.fOut[ch] * 0.8f);
	}
	if (levels.bInClip)
		m_uInClipUntil = uNow + 2000;
	if (levels.bOutClip)
		m_uOutClipUntil = uNow + 2000;
	m_State.bInClip = uNow < m_uInClipUntil;
	m_State.bOutClip = uNow < m_uOutClipUntil;
	// The server figures and client name are read at most every 500 ms.
	if (uNow >= m_uNextFigures)
	{
		m_State.figures = m_App.engine ().figures ();
		m_State.szClient = m_App.engine ().clientName ();
		m_uNextFigures = uNow + 500;
	}
	m_pStrip->setState (m_State);
	if (VSTGUI::IPlatformFrame* pPlatform = m_pStripFrame->getPlatformFrame ())
		pPlatform->flush ();
}

void CX11LiveWindow::handleOwnEvents ()
{
	// Only the top window's events are selected: a close request or the window's destruction ends
	// the program.
	while (XPending (m_pDisplay) > 0)
	{
		XEvent event;
		XNextEvent (m_pDisplay, &event);
		if (event.type == ClientMessage && static_cast<Atom> (event.xclient.data.l[0]) == m_WmDelete)
			m_App.requestQuit ();
		else if (event.type == DestroyNotify && event.xdestroywindow.window == m_Top)
		{
			m_Top = 0;
			m_App.requestQuit ();
		}
	}
}

void CX11LiveWindow::runTimers ()
{
	// The run loop's due timers run first. The strip refreshes at most every 40 ms.
	dispatchDueTimers ();
	const uint64_t uNow = nowMs ();
	if (uNow >= m_uNextMeter)
	{
		refreshStrip ();
		m_uNextMeter = uNow + 40;
		// Xlib may already hold a connection's events in its queue, where a readable
		// descriptor no longer announces them: every handler gets a regular look.
		dispatchHandlers (false);
	}
}

void CX11LiveWindow::poll (int nTimeoutMs)
{
	// The loop runs at least once, so a timeout of 0 still handles one round of events and timers.
	const uint64_t uEnd = nowMs () + static_cast<uint64_t> (nTimeoutMs);
	do
	{
		handleOwnEvents ();
		std::vector<pollfd> fds;
		fds.push_back ({ConnectionNumber (m_pDisplay), POLLIN, 0});
		for (const int fd : this->fds ())
			fds.push_back ({fd, POLLIN, 0});
		const uint64_t uNow = nowMs ();
		uint64_t uWake = uEnd;
		// The wait ends at the deadline or at the next timer, whichever comes first; a negative
		// value means no timer is pending.
		if (const int nTimerMs = nextTimerDueMs (); nTimerMs >= 0)
			uWake = std::min (uWake, uNow + static_cast<uint64_t> (nTimerMs));
		::poll (fds.data (), fds.size (), uWake > uNow ? static_cast<int> (uWake - uNow) : 0);
		// The handlers whose descriptors are readable (still readable: nothing read them since).
		dispatchHandlers (true);
		runTimers ();
		XFlush (m_pDisplay);
	} while (nowMs () < uEnd);
	handleOwnEvents ();
}

tresult PLUGIN_API CX11LiveWindow::resizeView (IPlugView* pView, ViewRect* pRect)
{
	if (!pView || !pRect)
		return kInvalidArgument;
	// The pedal's editor has one size per scale; a request is honoured for the editor's box.
	m_nEditorWidth = pRect->getWidth ();
	m_nEditorHeight = pRect->getHeight ();
	XResizeWindow (m_pDisplay, m_EditorBox, static_cast<unsigned> (m_nEditorWidth),
	               static_cast<unsigned> (m_nEditorHeight));
	pView->onSize (pRect);
	return kResultOk;
}

} // namespace live
} // namespace korvessa
