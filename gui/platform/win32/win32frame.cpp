// The window of a frame on Windows: a child window of the host's HWND, painted double-buffered
// with GDI+, its mouse and keyboard messages passed to the frame. The window class is
// registered by the first window of the module and unregistered with the last one.
#include "../iplatformframe.h"

#include "gdiplusbitmap.h"
#include "gdiplusdrawcontext.h"

#include <windowsx.h>

#include <cmath>

namespace VSTGUI {

namespace {

// Name under which acquireClass registers the window class and create makes its windows.
const wchar_t kClassName[] = L"KorvessaEditorFrame";
int g_nWindows = 0; // windows of this module's class (UI thread)

// Finds the module that contains this function, not the host's executable, without changing that
// module's reference count.
HINSTANCE thisModule ()
{
	HMODULE module = nullptr;
	GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
	                    reinterpret_cast<LPCWSTR> (&thisModule), &module);
	return module;
}

class Win32Frame : public IPlatformFrame
{
public:
	explicit Win32Frame (CFrame* frame)
	    : m_pFrame (frame)
	{}

	// Only a frame whose create succeeded did acquire the class, so only such a frame releases it.
	~Win32Frame () override
	{
		if (!m_hWnd)
			return;
		// No message reaches the frame from here on.
		SetWindowLongPtrW (m_hWnd, GWLP_USERDATA, 0);
		if (GetCapture () == m_hWnd)
			ReleaseCapture ();
		// The class is released only after the window is gone, because a class cannot be
		// unregistered while a window still uses it.
		DestroyWindow (m_hWnd);
		releaseClass ();
	}

	bool create (HWND parent)
	{
		// Each successful acquireClass is balanced by exactly one releaseClass: here on failure,
		// or later in the destructor.
		if (!acquireClass ())
			return false;
		double scale = m_pFrame->getScaleFactor ();
		// At least 1 pixel wide and high, even for an empty frame.
		int w = std::max (1, static_cast<int> (std::lround (m_pFrame->getWidth () * scale)));
		int h = std::max (1, static_cast<int> (std::lround (m_pFrame->getHeight () * scale)));
		m_hWnd =
		    CreateWindowExW (0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0,
		                     0, w, h, parent, nullptr, thisModule (), nullptr);
		if (!m_hWnd)
		{
			releaseClass ();
			return false;
		}
		// Messages sent during creation arrive before this pointer is set, so windowProc passes
		// them to DefWindowProcW.
		SetWindowLongPtrW (m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (this));
		return true;
	}

	void invalidate () override
	{
		// FALSE leaves the background alone; WM_ERASEBKGND is swallowed anyway.
		if (m_hWnd)
			InvalidateRect (m_hWnd, nullptr, FALSE);
	}

	void resize (int width, int height) override
	{
		if (width <= 0 || height <= 0 || !m_hWnd)
			return;
		SetWindowPos (m_hWnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
		// Dropping the buffer makes paint build a new one, although paint also rebuilds it on any
		// size change.
		m_pBackBuffer.reset ();
		invalidate ();
	}

	void flush () override
	{
		// UpdateWindow sends WM_PAINT directly when the window has an invalid region, so the
		// repaint happens before returning.
		if (m_hWnd && m_pFrame->needsRepaint ())
			UpdateWindow (m_hWnd);
	}

	void* getNativeWindow () const override { return m_hWnd; }

	static LRESULT CALLBACK windowProc (HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
	{
		// The pointer is 0 before create sets it and after the destructor clears it. Messages in
		// those periods go only to DefWindowProcW.
		auto* self = reinterpret_cast<Win32Frame*> (GetWindowLongPtrW (hWnd, GWLP_USERDATA));
		if (self)
		{
			LRESULT result = 0;
			// Views may be removed while a message is handled; the frame stays alive meanwhile.
			self->m_pFrame->remember ();
			bool handled = self->handle (message, wParam, lParam, result);
			self->m_pFrame->forget ();
			if (handled)
				return result;
		}
		return DefWindowProcW (hWnd, message, wParam, lParam);
	}

private:
	static bool acquireClass ()
	{
		if (g_nWindows == 0)
		{
			WNDCLASSEXW wc = {};
			wc.cbSize = sizeof wc;
			// CS_DBLCLKS makes Windows send the WM_xBUTTONDBLCLK messages that handle turns into
			// kDoubleClick.
			wc.style = CS_DBLCLKS;
			wc.lpfnWndProc = &Win32Frame::windowProc;
			wc.hInstance = thisModule ();
			wc.hCursor = LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW));
			wc.lpszClassName = kClassName;
			if (!RegisterClassExW (&wc))
				return false;
		}
		++g_nWindows;
		return true;
	}

	static void releaseClass ()
	{
		if (--g_nWindows == 0)
			UnregisterClassW (kClassName, thisModule ());
	}

	static int32_t modifiers (WPARAM keys)
	{
		int32_t m = 0;
		if (keys & MK_SHIFT)
			m |= kShift;
		if (keys & MK_CONTROL)
			m |= kControl;
		// The mouse key flags carry no Alt bit, so Alt is read from the keyboard state: a negative
		// value means the key is down.
		if (GetKeyState (VK_MENU) < 0)
			m |= kAlt;
		return m;
	}

	static int32_t buttons (WPARAM keys)
	{
		int32_t b = modifiers (keys);
		if (keys & MK_LBUTTON)
			b |= kLButton;
		if (keys & MK_MBUTTON)
			b |= kMButton;
		if (keys & MK_RBUTTON)
			b |= kRButton;
		return b;
	}

	CPoint toFrame (LPARAM lParam) const
	{
		double s = m_pFrame->getScaleFactor ();
		// Client pixels divided by scale: at scale 1.25, (250,125) becomes (200,100).
		return CPoint (GET_X_LPARAM (lParam) / s, GET_Y_LPARAM (lParam) / s);
	}

	void paint ()
	{
		PAINTSTRUCT ps;
		// BeginPaint and EndPaint are paired even when nothing is drawn, so the update region is
		// validated and WM_PAINT does not repeat.
		HDC hdc = BeginPaint (m_hWnd, &ps);
		double scale = m_pFrame->getScaleFactor ();
		int w = static_cast<int> (std::lround (m_pFrame->getWidth () * scale));
		int h = static_cast<int> (std::lround (m_pFrame->getHeight () * scale));
		if (w > 0 && h > 0)
		{
			// The buffer is rebuilt whenever the frame's device size changes, for example after a
			// scale change.
			if (!m_pBackBuffer || m_pBackBuffer->getWidth () != w || m_pBackBuffer->getHeight () != h)
				m_pBackBuffer = std::make_unique<GdiplusBitmap> (w, h);
			if (m_pBackBuffer->isValid ())
			{
				m_pFrame->repaintDone ();
				{
					Gdiplus::Graphics graphics (m_pBackBuffer->getBitmap ());
					graphics.Clear (Gdiplus::Color (255, 0, 0, 0));
					GdiplusDrawContext context (graphics, scale);
					m_pFrame->drawFrame (&context);
				}
				// The whole picture in one copy: no flicker.
				Gdiplus::Graphics window (hdc);
				// SourceCopy with nearest-neighbour sampling copies the buffer pixel for pixel at
				// its own size.
				window.SetCompositingMode (Gdiplus::CompositingModeSourceCopy);
				window.SetInterpolationMode (Gdiplus::InterpolationModeNearestNeighbor);
				window.DrawImage (m_pBackBuffer->getBitmap (), 0, 0, w, h);
				m_pFrame->countRepaint ();
			}
		}
		EndPaint (m_hWnd, &ps);
	}

	// Adds the modifiers from the current keyboard state, because key messages do not carry them.
	void key (VstKeyCode& code)
	{
		if (GetKeyState (VK_SHIFT) < 0)
			code.modifier |= kShift;
		if (GetKeyState (VK_CONTROL) < 0)
			code.modifier |= kControl;
		if (GetKeyState (VK_MENU) < 0)
			code.modifier |= kAlt;
		m_pFrame->platformKeyDown (code);
	}

	bool handle (UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
	{
		switch (message)
		{
			case WM_PAINT: paint (); return true;
			// Reports the background as erased, so Windows never paints it before WM_PAINT.
			case WM_ERASEBKGND: result = 1; return true;
			case WM_SETCURSOR:
				// Only the client area gets the arrow cursor here. Other hit-test areas keep their
				// default cursors.
				if (LOWORD (lParam) != HTCLIENT)
					return false;
				SetCursor (LoadCursorW (nullptr, reinterpret_cast<LPCWSTR> (IDC_ARROW)));
				result = TRUE;
				return true;
			// Asks for every key and character, so dialog handling in the host does not take Tab,
			// Enter or the arrow keys.
			case WM_GETDLGCODE: result = DLGC_WANTALLKEYS | DLGC_WANTCHARS; return true;
			case WM_LBUTTONDOWN:
			case WM_MBUTTONDOWN:
			case WM_RBUTTONDOWN:
			case WM_LBUTTONDBLCLK:
			case WM_MBUTTONDBLCLK:
			case WM_RBUTTONDBLCLK:
			{
				int32_t b = modifiers (wParam);
				if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK)
					b |= kLButton;
				else if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK)
					b |= kMButton;
				else
					b |= kRButton;
				if (message == WM_LBUTTONDBLCLK || message == WM_MBUTTONDBLCLK || message == WM_RBUTTONDBLCLK)
					b |= kDoubleClick;
				// Capture keeps the button-up and move messages coming when the pointer leaves the
				// window during a drag.
				SetCapture (m_hWnd);
				m_pFrame->platformMouseDown (toFrame (lParam), b);
				if (m_pFrame->getFocusView ())
					SetFocus (m_hWnd);
				return true;
			}
			case WM_LBUTTONUP:
			case WM_MBUTTONUP:
			case WM_RBUTTONUP:
			{
				int32_t b = modifiers (wParam) | (message == WM_LBUTTONUP   ? kLButton
				                                  : message == WM_MBUTTONUP ? kMButton
				                                                            : kRButton);
				m_pFrame->platformMouseUp (toFrame (lParam), b);
				// Capture ends only after the last held button is released.
				if (!(wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) && GetCapture () == m_hWnd)
					ReleaseCapture ();
				return true;
			}
			case WM_MOUSEMOVE: m_pFrame->platformMouseMoved (toFrame (lParam), buttons (wParam)); return true;
			case WM_MOUSEWHEEL:
			case WM_MOUSEHWHEEL:
			{
				// Wheel messages carry screen coordinates, so they are converted to client
				// coordinates first.
				POINT p = {GET_X_LPARAM (lParam), GET_Y_LPARAM (lParam)};
				ScreenToClient (m_hWnd, &p);
				// One notch of 120 gives 1.0, and a delta of -240 gives -2.0.
				float distance = static_cast<float> (GET_WHEEL_DELTA_WPARAM (wParam)) / WHEEL_DELTA;
				CMouseWheelAxis axis = message == WM_MOUSEWHEEL ? kMouseWheelAxisY : kMouseWheelAxisX;
				if (axis == kMouseWheelAxisX)
					distance = -distance; // right is positive on Windows, left here
				// Packs the client point back into an LPARAM so toFrame can be reused;
				// GET_X_LPARAM sign-extends negative coordinates.
				m_pFrame->platformWheel (toFrame (MAKELPARAM (p.x, p.y)), axis, distance,
				                         modifiers (GET_KEYSTATE_WPARAM (wParam)));
				return true;
			}
			case WM_KEYDOWN:
			{
				VstKeyCode code;
				switch (wParam)
				{
					// Bit 24 marks an extended key, which separates keypad Enter from the main
					// Return key.
					case VK_RETURN: code.virt = (lParam & (1 << 24)) ? VKEY_ENTER : VKEY_RETURN; break;
					case VK_ESCAPE: code.virt = VKEY_ESCAPE; break;
					case VK_BACK: code.virt = VKEY_BACK; break;
					case VK_TAB: code.virt = VKEY_TAB; break;
					case VK_DELETE: code.virt = VKEY_DELETE; break;
					case VK_LEFT: code.virt = VKEY_LEFT; break;
					case VK_RIGHT: code.virt = VKEY_RIGHT; break;
					case VK_UP: code.virt = VKEY_UP; break;
					case VK_DOWN: code.virt = VKEY_DOWN; break;
					case VK_HOME: code.virt = VKEY_HOME; break;
					case VK_END: code.virt = VKEY_END; break;
					default: return false; // characters arrive as WM_CHAR
				}
				key (code);
				return true;
			}
			case WM_CHAR:
			{
				wchar_t c = static_cast<wchar_t> (wParam);
				// Handled and dropped: the keys among these that are listed above already came
				// through WM_KEYDOWN.
				if (c < 0x20 || c == 0x7f)
					return true; // control characters came as WM_KEYDOWN
				char utf8[8] = {};
				// A single UTF-16 unit needs at most 3 UTF-8 bytes, so 8 bytes are enough.
				int n = WideCharToMultiByte (CP_UTF8, 0, &c, 1, utf8, sizeof utf8, nullptr, nullptr);
				VstKeyCode code;
				code.character.assign (utf8, static_cast<size_t> (std::max (0, n)));
				key (code);
				return true;
			}
			default: return false;
		}
	}

	CFrame* m_pFrame; // not owned; owns this window
	HWND m_hWnd = nullptr;
	std::unique_ptr<GdiplusBitmap> m_pBackBuffer; // drawn first, then copied in one go
};

} // namespace

std::unique_ptr<IPlatformFrame> createPlatformFrame (CFrame* frame, void* parent, PlatformType type,
                                                     const IPlatformFrameConfig*)
{
	// Needs a frame and an HWND parent. The configuration is not used on this platform.
	if (type != kHWND || !parent || !frame)
		return nullptr;
	auto platform = std::make_unique<Win32Frame> (frame);
	if (!platform->create (static_cast<HWND> (parent)))
		return nullptr;
	// Invalidation queues the WM_PAINT that draws the first picture.
	platform->invalidate ();
	return platform;
}

} // namespace VSTGUI
