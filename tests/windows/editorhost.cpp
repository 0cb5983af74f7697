// korvessa-editorhost: a small Windows host that shows the module's editor in a top-level
// window of its own, as a DAW does, and drives it with mouse messages (run under Wine with an
// X server). Exit status 0 when every check passed.
//   korvessa-editorhost BUNDLE [PICTURE_PREFIX]   (pictures of the window at 1x and 2x)
#include "gui/platform/iplatformbitmap.h"
#include "hosting/moduleloader.h"
#include "vst2/aeffect.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Failed checks so far. run turns any nonzero count into exit status 1, and nothing resets it, so
// the VST 2 checks add to the VST 3 ones.
int g_nFailures = 0;

// Prints one "ok" or "FAIL" line per check and flushes at once, so every printed line is on stdout
// even if a later step hangs or ends the process.
void check (bool bOk, const std::string& szWhat)
{
	std::printf ("%s %s\n", bOk ? "ok  " : "FAIL", szWhat.c_str ());
	std::fflush (stdout);
	if (!bOk)
		++g_nFailures;
}

// These ids are used with the controller directly; the VST 2 part looks up its parameter index by
// name instead.
constexpr ParamID kMids = 4;         // the "Tone" knob
constexpr ParamID kIncapFilter = 18; // the "LowCut On" switch

// What the editor tells the host.
class CHandler : public IComponentHandler
{
public:
	// One callback from the editor, kept in order of arrival; dValue carries a value only for 'p'.
	struct CEdit
	{
		char cKind; // 'b'egin, 'p'erform, 'e'nd
		ParamID uId;
		ParamValue dValue;
	};
	// Every callback since the last clear(). run clears it before the Ctrl-click test, so that
	// check sees only the click's edits.
	std::vector<CEdit> edits;

	// A linear scan that only asks whether a kind of call happened for an id, not how often or in
	// which order.
	bool saw (char cKind, ParamID uId) const
	{
		for (const CEdit& e : edits)
			if (e.cKind == cKind && e.uId == uId)
				return true;
		return false;
	}
	tresult PLUGIN_API beginEdit (ParamID id) override
	{
		edits.push_back ({'b', id, 0});
		return kResultOk;
	}
	tresult PLUGIN_API performEdit (ParamID id, ParamValue v) override
	{
		edits.push_back ({'p', id, v});
		return kResultOk;
	}
	tresult PLUGIN_API endEdit (ParamID id) override
	{
		edits.push_back ({'e', id, 0});
		return kResultOk;
	}
	tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
	// Answers only for IComponentHandler and FUnknown; any other interface gets a null pointer and
	// kNoInterface.
	tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
	{
		if (FUnknownPrivate::iidEqual (iid, IComponentHandler::iid) ||
		    FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*obj = this;
			return kResultOk;
		}
		*obj = nullptr;
		return kNoInterface;
	}
	// Fixed counts: the handler lives on run's stack and is never freed through release, so run
	// must detach it from the controller before it goes out of scope.
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }
};

// Runs the message loop for a while, as a host's UI thread does.
void pump (DWORD milliseconds)
{
	// Unsigned subtraction in the loop condition keeps the elapsed time right even when the tick
	// count wraps. The do-while makes even pump(0) drain the queue once and sleep 5 ms.
	DWORD start = GetTickCount ();
	do
	{
		MSG msg;
		while (PeekMessageW (&msg, nullptr, 0, 0, PM_REMOVE))
		{
			TranslateMessage (&msg);
			DispatchMessageW (&msg);
		}
		Sleep (5);
	} while (GetTickCount () - start < milliseconds);
}

// Thread timers left over: WM_TIMER messages without a window during a while.
bool timerMessagesArrive (DWORD milliseconds)
{
	DWORD start = GetTickCount ();
	do
	{
		MSG msg;
		// An HWND of -1 makes PeekMessage look only at messages posted to the thread with no
		// window, which is where timers set without a window deliver WM_TIMER; window timers are
		// not seen here.
		if (PeekMessageW (&msg, reinterpret_cast<HWND> (-1), WM_TIMER, WM_TIMER, PM_REMOVE))
			return true;
		Sleep (5);
	} while (GetTickCount () - start < milliseconds);
	return false;
}

void send (HWND child, UINT message, WPARAM keys, int x, int y)
{
	// SendMessage runs the child's window procedure before it returns; the pump afterwards lets
	// whatever that posted (repaints, timer work) run before the next event.
	SendMessageW (child, message, keys, MAKELPARAM (x, y));
	pump (20);
}

// What the window shows on the screen, as premultiplied 0xAARRGGBB pixels.
std::vector<uint32_t> windowPixels (HWND window, int& nWidth, int& nHeight)
{
	RECT r = {};
	GetClientRect (window, &r);
	// The client rectangle starts at 0, 0, so right and bottom are the width and height.
	nWidth = r.right;
	nHeight = r.bottom;
	std::vector<uint32_t> pixels (static_cast<size_t> (nWidth) * nHeight);
	HDC screen = GetDC (window);
	HDC memory = CreateCompatibleDC (screen);
	BITMAPINFO bi = {};
	bi.bmiHeader.biSize = sizeof bi.bmiHeader;
	bi.bmiHeader.biWidth = nWidth;
	bi.bmiHeader.biHeight = -nHeight; // top-down
	bi.bmiHeader.biPlanes = 1;
	bi.bmiHeader.biBitCount = 32;
	void* bits = nullptr;
	HBITMAP dib = CreateDIBSection (memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
	if (dib && bits)
	{
		HGDIOBJ old = SelectObject (memory, dib);
		// Copies from the window's DC, so the result is what is on the screen, not what the editor
		// meant to draw.
		BitBlt (memory, 0, 0, nWidth, nHeight, screen, 0, 0, SRCCOPY);
		// Makes GDI finish its batched drawing into the section before its bits are read.
		GdiFlush ();
		const auto* p = static_cast<const uint32_t*> (bits);
		for (size_t i = 0; i < pixels.size (); ++i)
			pixels[i] = p[i] | 0xff000000u;
		SelectObject (memory, old);
	}
	if (dib)
		DeleteObject (dib);
	DeleteDC (memory);
	ReleaseDC (window, screen);
	return pixels;
}

void savePicture (HWND window, const std::string& szPath)
{
	int w = 0, h = 0;
	std::vector<uint32_t> pixels = windowPixels (window, w, h);
	auto image = VSTGUI::IPlatformBitmap::createFromPixels (w, h, pixels.data ());
	check (image && image->writePng (szPath), "a picture of the window: " + szPath);
}

// The pixels of the "Tone" knob on the screen.
std::vector<uint32_t> toneKnob (HWND window)
{
	int w = 0, h = 0;
	std::vector<uint32_t> all = windowPixels (window, w, h), knob;
	// The box 131..172 by 57..98 is the Tone knob's 42-pixel square at scale 1. The bounds on w
	// and h keep a smaller window from reading past the buffer.
	for (int y = 57; y < 99 && y < h; ++y)
		for (int x = 131; x < 173 && x < w; ++x)
			knob.push_back (all[static_cast<size_t> (y) * w + x]);
	return knob;
}

// What the VST 2 entry tells its host.
struct CVst2Call
{
	int32_t nOpcode;
	int32_t nIndex;
};
std::vector<CVst2Call> g_Vst2Calls;

// Records every opcode and index. It answers the version query with 2400, accepts a size-window
// request with 1 and answers 0 to everything else.
intptr_t vst2Host (AEffect*, int32_t nOpcode, int32_t nIndex, intptr_t, void*, float)
{
	g_Vst2Calls.push_back ({nOpcode, nIndex});
	if (nOpcode == audioMasterVersion)
		return 2400;
	return nOpcode == audioMasterSizeWindow ? 1 : 0;
}

bool vst2Saw (int32_t nOpcode, int32_t nIndex)
{
	for (const CVst2Call& c : g_Vst2Calls)
		if (c.nOpcode == nOpcode && c.nIndex == nIndex)
			return true;
	return false;
}

// The editor through VSTPluginMain: effEditGetRect, effEditOpen with the host's HWND,
// effEditIdle, effEditClose.
void runVst2 (ModuleLoader& loader, HWND host)
{
	using Vst2Main = AEffect* (*)(audioMasterCallback);
	// A module without VSTPluginMain gives a null pointer, and the first check fails.
	auto pMain = reinterpret_cast<Vst2Main> (loader.symbol ("VSTPluginMain"));
	AEffect* pEffect = pMain ? pMain (&vst2Host) : nullptr;
	check (pEffect && (pEffect->flags & effFlagsHasEditor), "VST 2: the flags say the effect has an editor");
	if (!pEffect)
		return;
	auto dispatch = [pEffect] (int32_t nOpcode, int32_t nIndex, void* ptr) {
		return pEffect->dispatcher (pEffect, nOpcode, nIndex, 0, ptr, 0.0f);
	};
	int32_t nMids = -1;
	// Finds Mids by name among the parameter indices. If none matches, nMids stays -1 and the drag
	// check below fails.
	for (int32_t i = 0; i < pEffect->numParams && nMids < 0; ++i)
	{
		char szName[64] = {};
		dispatch (effGetParamName, i, szName);
		if (std::strcmp (szName, "Mids") == 0)
			nMids = i;
	}
	ERect* pRect = nullptr;
	// The editor's size at scale 1 must match the VST 3 child window, 306 x 426.
	check (dispatch (effEditGetRect, 0, &pRect) == 1 && pRect && pRect->right - pRect->left == 306 &&
	           pRect->bottom - pRect->top == 426,
	       "VST 2: effEditGetRect answers 306 x 426");
	check (dispatch (effEditOpen, 0, host) == 1, "VST 2: effEditOpen with the host's HWND");
	HWND child = GetWindow (host, GW_CHILD);
	check (child != nullptr, "VST 2: the editor's child window");
	// Ten idle calls with a message pump between them give the editor time to paint before the
	// drag.
	for (int i = 0; i < 10; ++i)
	{
		dispatch (effEditIdle, 0, nullptr);
		pump (20);
	}
	// Drops the calls made while opening, so the check after the drag sees only what the drag
	// caused.
	g_Vst2Calls.clear ();
	if (child)
	{
		// The same drag as in the VST 3 part. It presses at 152, 78, the middle of the Tone knob's
		// 42-pixel box at 131, 57, then makes ten moves upwards, 4 pixels at a time, to y 40.
		send (child, WM_LBUTTONDOWN, MK_LBUTTON, 152, 78);
		for (int y = 76; y >= 40; y -= 4)
			send (child, WM_MOUSEMOVE, MK_LBUTTON, 152, y);
		send (child, WM_LBUTTONUP, 0, 152, 40);
	}
	// One more idle call after the drag; then the edits it produced are checked.
	dispatch (effEditIdle, 0, nullptr);
	check (nMids >= 0 && vst2Saw (audioMasterBeginEdit, nMids) && vst2Saw (audioMasterAutomate, nMids) &&
	           vst2Saw (audioMasterEndEdit, nMids),
	       "VST 2: a drag on Tone: begin edit, automate, end edit of Mids");
	dispatch (effEditClose, 0, nullptr);
	check (GetWindow (host, GW_CHILD) == nullptr, "VST 2: no child window after effEditClose");
	check (!timerMessagesArrive (200), "VST 2: no timer after effEditClose");
	dispatch (effClose, 0, nullptr);
}

HWND makeHostWindow ()
{
	WNDCLASSW wc = {};
	wc.lpfnWndProc = DefWindowProcW;
	wc.hInstance = GetModuleHandleW (nullptr);
	wc.lpszClassName = L"KorvessaTestHost";
	RegisterClassW (&wc);
	// The window is larger than the editor at content scale 2, 612 x 852.
	return CreateWindowW (L"KorvessaTestHost", L"Korvessa", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 900,
	                      nullptr, nullptr, wc.hInstance, nullptr);
}

int run (const std::string& szBundle, const std::string& szPictures)
{
	ModuleLoader loader;
	std::string szError;
	if (!loader.load (szBundle, szError))
	{
		check (false, szError);
		return 1;
	}
	IPluginFactory* pFactory = loader.factory ();
	PClassInfo info;
	// The first class of the factory is the one instantiated.
	pFactory->getClassInfo (0, &info);
	IComponent* pComponent = nullptr;
	pFactory->createInstance (info.cid, IComponent::iid, reinterpret_cast<void**> (&pComponent));
	IEditController* pController = nullptr;
	if (pComponent)
		pComponent->queryInterface (IEditController::iid, reinterpret_cast<void**> (&pController));
	check (pComponent && pController && pComponent->initialize (nullptr) == kResultOk, "an instance");
	if (!pController)
		return 1;
	CHandler handler;
	// Every beginEdit, performEdit and endEdit from the editor lands in handler.edits.
	pController->setComponentHandler (&handler);

	HWND host = makeHostWindow ();
	check (host != nullptr, "the host's window");
	// Counts are taken after the host window exists and before any editor, so the comparison at
	// the end measures only what the editors left behind.
	int nGdiBefore = static_cast<int> (GetGuiResources (GetCurrentProcess (), GR_GDIOBJECTS));
	int nUserBefore = static_cast<int> (GetGuiResources (GetCurrentProcess (), GR_USEROBJECTS));

	IPlugView* pView = pController->createView (ViewType::kEditor);
	check (pView && pView->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue, "an editor for HWND");
	if (!pView)
		return 1;
	check (pView->attached (host, kPlatformTypeHWND) == kResultOk, "attached to the host's window");
	HWND child = GetWindow (host, GW_CHILD);
	RECT r = {};
	GetClientRect (child, &r);
	// GetClientRect on a null child leaves r at zero, so having no child also fails this check.
	check (child && r.right == 306 && r.bottom == 426, "a child window of 306 x 426");
	// Lets the editor paint before a picture or the knob's pixels are taken.
	pump (200);
	if (!szPictures.empty ())
		savePicture (child, szPictures + "-1x.png");

	// A change from the host's side reaches the knob with the editor's next timer tick.
	std::vector<uint32_t> before = toneKnob (child);
	// Moves Mids to the far side of the middle from where it is (0.5 goes to 0.9), so the value
	// always changes and the knob must show another frame.
	pController->setParamNormalized (kMids, pController->getParamNormalized (kMids) > 0.5 ? 0.1 : 0.9);
	// 300 ms gives the editor's timer time to pick up the change and repaint.
	pump (300);
	check (toneKnob (child) != before, "a host-side change of Mids redraws the Tone knob");

	// A drag on "Tone" upwards, then a click on "LowCut On".
	send (child, WM_LBUTTONDOWN, MK_LBUTTON, 152, 78);
	for (int y = 76; y >= 40; y -= 4)
		send (child, WM_MOUSEMOVE, MK_LBUTTON, 152, y);
	send (child, WM_LBUTTONUP, 0, 152, 40);
	check (handler.saw ('b', kMids) && handler.saw ('p', kMids) && handler.saw ('e', kMids),
	       "a drag on Tone: beginEdit, performEdit, endEdit of Mids");
	// Ctrl-click brings the knob to its default (the description's, 0.5); with Shift a drag
	// moves it less.
	handler.edits.clear ();
	send (child, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 152, 78);
	send (child, WM_LBUTTONUP, MK_CONTROL, 152, 78);
	check (!handler.edits.empty () && handler.saw ('p', kMids) &&
	           std::abs (pController->getParamNormalized (kMids) - 0.5) < 1e-6,
	       "Ctrl-click on Tone: Mids at its default");
	// Presses at 152, 78 and moves up in 2-pixel steps to 78 minus pixels; for 10 that is six
	// moves, 78 down to 68. It returns how far Mids moved in either direction.
	auto dragBy = [&] (WPARAM keys, int pixels) {
		double before = pController->getParamNormalized (kMids);
		send (child, WM_LBUTTONDOWN, MK_LBUTTON | keys, 152, 78);
		for (int y = 78; y >= 78 - pixels; y -= 2)
			send (child, WM_MOUSEMOVE, MK_LBUTTON | keys, 152, y);
		send (child, WM_LBUTTONUP, keys, 152, 78 - pixels);
		return std::abs (pController->getParamNormalized (kMids) - before);
	};
	double dCoarse = dragBy (0, 10);
	// A Ctrl-click back to the default, so the fine drag starts from the same value as the coarse
	// one.
	send (child, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, 152, 78);
	send (child, WM_LBUTTONUP, MK_CONTROL, 152, 78);
	double dFine = dragBy (MK_SHIFT, 10);
	// Over the same 10 pixels, the fine drag must move less than half as far as the coarse one.
	check (dCoarse > 0 && dFine > 0 && dFine < dCoarse / 2, "Shift-drag on Tone moves it less");

	// The wheel over Tone turns it (its position comes in screen coordinates).
	{
		double before = pController->getParamNormalized (kMids);
		POINT p = {152, 78};
		ClientToScreen (child, &p);
		// Sent straight to the child with one notch of WHEEL_DELTA. The position in lParam is in
		// screen coordinates, so the knob's client point is converted first.
		SendMessageW (child, WM_MOUSEWHEEL, MAKEWPARAM (0, WHEEL_DELTA), MAKELPARAM (p.x, p.y));
		pump (20);
		check (pController->getParamNormalized (kMids) > before, "the wheel over Tone turns it up");
	}

	send (child, WM_LBUTTONDOWN, MK_LBUTTON, 40, 369);
	send (child, WM_LBUTTONUP, 0, 40, 369);
	// The edits list still holds the earlier Tone edits; only the IncapFilter entries matter here.
	check (handler.saw ('b', kIncapFilter) && handler.saw ('p', kIncapFilter) &&
	           handler.saw ('e', kIncapFilter),
	       "a click on LowCut On: beginEdit, performEdit, endEdit of IncapFilter");

	// Content scale 2: twice the pixels.
	IPlugViewContentScaleSupport* pScale = nullptr;
	pView->queryInterface (IPlugViewContentScaleSupport::iid, reinterpret_cast<void**> (&pScale));
	ViewRect size;
	// Twice the 306 x 426 of scale 1.
	check (pScale && pScale->setContentScaleFactor (2.0f) == kResultTrue &&
	           pView->getSize (&size) == kResultOk && size.getWidth () == 612 && size.getHeight () == 852,
	       "content scale 2: 612 x 852");
	pump (200);
	GetClientRect (child, &r);
	check (r.right == 612 && r.bottom == 852, "the child window follows: 612 x 852");
	if (!szPictures.empty ())
		savePicture (child, szPictures + "-2x.png");
	if (pScale)
	{
		// Goes back to scale 1 before the view is removed, then releases the reference that
		// queryInterface added.
		pScale->setContentScaleFactor (1.0f);
		pScale->release ();
	}

	check (pView->removed () == kResultOk, "removed");
	check (GetWindow (host, GW_CHILD) == nullptr, "no child window after removed");
	// A timer the editor left running would keep posting WM_TIMER after removal.
	check (!timerMessagesArrive (300), "no timer after removed");
	pView->release ();

	// Opened and closed a hundred times: no handles left behind.
	for (int i = 0; i < 100; ++i)
	{
		IPlugView* p = pController->createView (ViewType::kEditor);
		if (!p)
			break;
		p->attached (host, kPlatformTypeHWND);
		// Every tenth editor gets 60 ms of message pumping, so timers and painting run on some of
		// them; the others only drain the queue once.
		pump (i % 10 == 0 ? 60 : 0);
		p->removed ();
		p->release ();
	}
	pump (50);
	int nGdiAfter = static_cast<int> (GetGuiResources (GetCurrentProcess (), GR_GDIOBJECTS));
	int nUserAfter = static_cast<int> (GetGuiResources (GetCurrentProcess (), GR_USEROBJECTS));
	std::printf ("GDI objects %d -> %d, user objects %d -> %d\n", nGdiBefore, nGdiAfter, nUserBefore,
	             nUserAfter);
	// A slack of two objects of each kind is allowed.
	check (nGdiAfter <= nGdiBefore + 2 && nUserAfter <= nUserBefore + 2,
	       "a hundred editors opened and closed leave no GDI or user objects");
	check (GetWindow (host, GW_CHILD) == nullptr, "no child window left");

	// The VST 2 entry runs last and reuses the same module and host window, whose child must be
	// gone by now.
	runVst2 (loader, host);

	DestroyWindow (host);
	// Detaches the handler before the controller is released, since the handler lives on this
	// stack frame.
	pController->setComponentHandler (nullptr);
	pController->release ();
	pComponent->terminate ();
	pComponent->release ();
	return g_nFailures ? 1 : 0;
}

} // namespace

int main (int argc, char** argv)
{
	// Takes one or two arguments; anything else prints the usage and exits with 2, which run's 0
	// and 1 never produce.
	if (argc != 2 && argc != 3)
	{
		std::fprintf (stderr, "usage: korvessa-editorhost BUNDLE [PICTURE_PREFIX]\n");
		return 2;
	}
	return run (argv[1], argc == 3 ? argv[2] : "");
}
