// The X11 window of a frame: a child of the host's window on a connection of our own, drawn
// through an offscreen cairo image (no flicker), its events read through the host's run loop.
#include "../iplatformframe.h"

#include "cairodrawcontext.h"
#include "runloophandler.h"

#include "pluginterfaces/gui/iplugview.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <chrono>
#include <cmath>

namespace VSTGUI {

namespace {

// Flag bit of the XEmbed info property that asks the embedder to map this window.
// createPlatformFrame writes it as the second long of that property.
constexpr long kXEmbedMapped = 1 << 0;
// Longest gap between two presses of the same button that still makes a double click. handle also
// requires the two presses to be less than 4 editor pixels apart on each axis.
constexpr int kDoubleClickMs = 300;

class X11Frame;

// The run loop's view of the window: reads the connection when the host says it is readable.
class EventHandler : public RunLoopHandler<Steinberg::Linux::IEventHandler, X11Frame>
{
public:
	using RunLoopHandler::RunLoopHandler;
	void PLUGIN_API onFDIsSet (Steinberg::Linux::FileDescriptor) override;
};

class X11Frame : public IPlatformFrame
{
public:
	// Registers the handler on the descriptor of this frame's own connection. If the run loop
	// refuses, the handler is detached and released at once and m_pHandler stays null.
	// isRegistered reports that, and createPlatformFrame treats it as failure.
	X11Frame (CFrame* frame, Display* display, Window window, Steinberg::Linux::IRunLoop* runLoop)
	    : m_pFrame (frame)
	    , m_pDisplay (display)
	    , m_Window (window)
	    , m_pRunLoop (runLoop)
	{
		m_pHandler = new EventHandler (this);
		if (m_pRunLoop->registerEventHandler (m_pHandler, ConnectionNumber (m_pDisplay)) !=
		    Steinberg::kResultOk)
		{
			m_pHandler->detach ();
			m_pHandler->release ();
			m_pHandler = nullptr;
		}
	}

	// The handler leaves the run loop before XCloseDisplay ends the descriptor it watches. The
	// cairo surfaces bound to the window go before the window itself, and XFlush sends the destroy
	// request before the connection closes.
	~X11Frame () override
	{
		if (m_pHandler)
		{
			m_pRunLoop->unregisterEventHandler (m_pHandler);
			m_pHandler->detach ();
			m_pHandler->release ();
		}
		destroySurfaces ();
		XDestroyWindow (m_pDisplay, m_Window);
		XFlush (m_pDisplay);
		XCloseDisplay (m_pDisplay);
	}

	bool isRegistered () const { return m_pHandler != nullptr; }

	void invalidate () override
	{
		// Repeated calls collapse into one pending exposure until the Expose case in handle clears
		// the flag.
		if (m_bExposePending)
			return;
		// An exposure of our own window wakes the run loop's handler, which repaints.
		m_bExposePending = true;
		// Asks for exposures on a 1x1 area, so the server sends an Expose event. Because the
		// window's background is None, nothing is cleared on screen.
		XClearArea (m_pDisplay, m_Window, 0, 0, 1, 1, True);
		XFlush (m_pDisplay);
	}

	// The xlib surface was made at the old size, so both surfaces are dropped and paint rebuilds
	// them at the frame's current size. Zero or negative sizes change nothing.
	void resize (int width, int height) override
	{
		if (width <= 0 || height <= 0)
			return;
		XResizeWindow (m_pDisplay, m_Window, static_cast<unsigned> (width), static_cast<unsigned> (height));
		destroySurfaces ();
		XFlush (m_pDisplay);
		invalidate ();
	}

	// Paints at once, instead of waiting for an Expose, but only when the frame reports that it
	// needs a repaint.
	void flush () override
	{
		if (m_pFrame->needsRepaint ())
			paint ();
	}

	void* getNativeWindow () const override
	{
		return reinterpret_cast<void*> (static_cast<uintptr_t> (m_Window));
	}

	void readEvents ()
	{
		// Painting makes round trips, and Xlib queues what arrives meanwhile without the socket
		// becoming readable again: read until the queue stays empty after a paint.
		do
		{
			while (XPending (m_pDisplay) > 0)
			{
				XEvent e;
				XNextEvent (m_pDisplay, &e);
				handle (e);
			}
			// Paints after each drained batch, so many queued events lead to one paint.
			if (m_pFrame->needsRepaint ())
				paint ();
		} while (XEventsQueued (m_pDisplay, QueuedAlready) > 0);
	}

private:
	// Nulls both pointers, so a repeated call destroys nothing twice and the next paint creates
	// fresh surfaces.
	void destroySurfaces ()
	{
		if (m_pWindowSurface)
			cairo_surface_destroy (m_pWindowSurface);
		if (m_pBackBuffer)
			cairo_surface_destroy (m_pBackBuffer);
		m_pWindowSurface = m_pBackBuffer = nullptr;
	}

	// Sizes are in device pixels: a 400x300 frame at scale 1.5 gives 600x450. The surfaces are
	// created lazily at that size and kept until resize or destruction. The frame is drawn in
	// editor coordinates into the RGB24 image, with cairo_scale mapping them to device pixels. The
	// image then replaces the window's pixels in one SOURCE paint.
	void paint ()
	{
		double scale = m_pFrame->getScaleFactor ();
		int w = static_cast<int> (std::lround (m_pFrame->getWidth () * scale));
		int h = static_cast<int> (std::lround (m_pFrame->getHeight () * scale));
		if (w <= 0 || h <= 0)
			return;
		if (!m_pWindowSurface)
		{
			XWindowAttributes wa;
			XGetWindowAttributes (m_pDisplay, m_Window, &wa);
			m_pWindowSurface = cairo_xlib_surface_create (m_pDisplay, m_Window, wa.visual, w, h);
			m_pBackBuffer = cairo_image_surface_create (CAIRO_FORMAT_RGB24, w, h);
		}
		m_pFrame->repaintDone ();
		cairo_t* cr = cairo_create (m_pBackBuffer);
		cairo_scale (cr, scale, scale);
		{
			CairoDrawContext context (cr, scale);
			m_pFrame->drawFrame (&context);
		}
		cairo_destroy (cr);
		// Finishes pending drawing on the image before it is used as a source.
		cairo_surface_flush (m_pBackBuffer);
		cairo_t* out = cairo_create (m_pWindowSurface);
		cairo_set_operator (out, CAIRO_OPERATOR_SOURCE);
		cairo_set_source_surface (out, m_pBackBuffer, 0, 0);
		cairo_paint (out);
		cairo_destroy (out);
		cairo_surface_flush (m_pWindowSurface);
		XFlush (m_pDisplay);
		m_pFrame->countRepaint ();
	}

	// Maps X modifier bits to the frame's flags, with Mod1 taken as Alt. Other modifier bits are
	// dropped.
	static int32_t modifiersOf (unsigned state)
	{
		int32_t m = 0;
		if (state & ShiftMask)
			m |= kShift;
		if (state & ControlMask)
			m |= kControl;
		if (state & Mod1Mask)
			m |= kAlt;
		return m;
	}

	// Used for motion events, where the state also tells which buttons are held.
	static int32_t buttonsOf (unsigned state)
	{
		int32_t b = modifiersOf (state);
		if (state & Button1Mask)
			b |= kLButton;
		if (state & Button2Mask)
			b |= kMButton;
		if (state & Button3Mask)
			b |= kRButton;
		return b;
	}

	// Converts device pixels to editor coordinates: at scale 2, an event at (100,40) becomes
	// (50,20).
	CPoint toFrame (int x, int y) const
	{
		double s = m_pFrame->getScaleFactor ();
		return CPoint (x / s, y / s);
	}

	void handle (XEvent& e)
	{
		// Views may be removed while an event is handled; the frame stays alive meanwhile.
		m_pFrame->remember ();
		switch (e.type)
		{
			case Expose:
				// A count of 0 marks the last Expose of a series, so a batch of exposed rectangles
				// leads to one invalid() call.
				if (e.xexpose.count == 0)
				{
					// Marks the frame for the repaint after this batch without asking for
					// another exposure.
					m_bExposePending = true;
					m_pFrame->invalid ();
					m_bExposePending = false;
				}
				break;
			case ButtonPress:
			{
				CPoint where = toFrame (e.xbutton.x, e.xbutton.y);
				int32_t mods = modifiersOf (e.xbutton.state);
				unsigned button = e.xbutton.button;
				// Buttons 4 and 5 are the vertical wheel and 6 and 7 the horizontal one. Buttons 4
				// and 6 give +1 and buttons 5 and 7 give -1.
				if (button >= 4 && button <= 7)
				{
					CMouseWheelAxis axis = button <= 5 ? kMouseWheelAxisY : kMouseWheelAxisX;
					float distance = (button == 4 || button == 6) ? 1.f : -1.f;
					m_pFrame->platformWheel (where, axis, distance, mods);
					break;
				}
				// Any button number other than 1 and 2 is reported as the right button.
				int32_t b = mods | (button == 1 ? kLButton : button == 2 ? kMButton : kRButton);
				auto now = std::chrono::steady_clock::now ();
				// Example: button 1 is pressed at (10,10), then again 200 ms later at (12,11).
				// Both axes differ by less than 4 and 200 ms is under 300 ms, so the second press
				// carries kDoubleClick.
				if (button == m_uLastButton &&
				    now - m_LastPress < std::chrono::milliseconds (kDoubleClickMs) &&
				    std::fabs (where.x - m_LastPoint.x) < 4 && std::fabs (where.y - m_LastPoint.y) < 4)
				{
					b |= kDoubleClick;
					// Reset to 0, which no button has, so a third quick press starts a new pair
					// instead of another double click.
					m_uLastButton = 0;
				}
				else
				{
					m_uLastButton = button;
					m_LastPress = now;
					m_LastPoint = where;
				}
				m_pFrame->platformMouseDown (where, b);
				// Takes keyboard focus only when a view took focus, so other clicks leave it with
				// the host.
				if (m_pFrame->getFocusView ())
					XSetInputFocus (m_pDisplay, m_Window, RevertToParent, CurrentTime);
				break;
			}
			case ButtonRelease:
				// Wheel buttons also send releases. Only buttons 1 to 3 are passed on.
				if (e.xbutton.button >= 1 && e.xbutton.button <= 3)
				{
					int32_t b = modifiersOf (e.xbutton.state) | (e.xbutton.button == 1   ? kLButton
					                                             : e.xbutton.button == 2 ? kMButton
					                                                                     : kRButton);
					m_pFrame->platformMouseUp (toFrame (e.xbutton.x, e.xbutton.y), b);
				}
				break;
			case MotionNotify:
			{
				// Only the latest position of a burst of motion matters.
				XEvent next;
				// Removes every queued motion event of this window and keeps the last one in e.
				while (XCheckTypedWindowEvent (m_pDisplay, m_Window, MotionNotify, &next))
					e = next;
				m_pFrame->platformMouseMoved (toFrame (e.xmotion.x, e.xmotion.y),
				                              buttonsOf (e.xmotion.state));
				break;
			}
			case KeyPress:
			{
				char text[16] = {};
				KeySym sym = 0;
				// One byte less than the buffer, so the text stays NUL-terminated.
				int n = XLookupString (&e.xkey, text, sizeof text - 1, &sym, nullptr);
				VstKeyCode key;
				key.modifier = modifiersOf (e.xkey.state);
				switch (sym)
				{
					case XK_Return: key.virt = VKEY_RETURN; break;
					case XK_KP_Enter: key.virt = VKEY_ENTER; break;
					case XK_Escape: key.virt = VKEY_ESCAPE; break;
					case XK_BackSpace: key.virt = VKEY_BACK; break;
					case XK_Tab: key.virt = VKEY_TAB; break;
					case XK_Delete: key.virt = VKEY_DELETE; break;
					case XK_Left: key.virt = VKEY_LEFT; break;
					case XK_Right: key.virt = VKEY_RIGHT; break;
					case XK_Up: key.virt = VKEY_UP; break;
					case XK_Down: key.virt = VKEY_DOWN; break;
					default:
						// Only printable text becomes the key's character. Other control
						// characters and DEL send a key with neither a virtual key nor a
						// character.
						if (n > 0 && static_cast<unsigned char> (text[0]) >= 0x20 && text[0] != 0x7f)
							key.character.assign (text, static_cast<size_t> (n));
				}
				m_pFrame->platformKeyDown (key);
				break;
			}
			default: break;
		}
		m_pFrame->forget ();
	}

	CFrame* m_pFrame;    // not owned; owns this window
	Display* m_pDisplay; // our own connection
	Window m_Window;
	Steinberg::Linux::IRunLoop* m_pRunLoop;      // the host's
	EventHandler* m_pHandler = nullptr;          // one reference held while registered
	cairo_surface_t* m_pWindowSurface = nullptr; // the window, device pixels
	cairo_surface_t* m_pBackBuffer = nullptr;    // drawn first, then copied in one go
	bool m_bExposePending = false;
	unsigned m_uLastButton = 0; // for double clicks
	std::chrono::steady_clock::time_point m_LastPress;
	CPoint m_LastPoint;
};

// Called by the host's run loop when the connection's descriptor is readable. It reads only while
// an owner is still set.
void PLUGIN_API EventHandler::onFDIsSet (Steinberg::Linux::FileDescriptor)
{
	if (owner ())
		owner ()->readEvents ();
}

} // namespace

std::unique_ptr<IPlatformFrame> createPlatformFrame (CFrame* frame, void* parent, PlatformType type,
                                                     const IPlatformFrameConfig* config)
{
	// Needs the host's run loop from config and an X11 window ID as parent; otherwise it returns
	// nullptr.
	Steinberg::Linux::IRunLoop* runLoop = hostRunLoop (config);
	if (type != kX11EmbedWindowID || !parent || !runLoop)
		return nullptr;
	// A separate connection, taken from the environment's display, so this window's events never
	// mix with the host's.
	Display* display = XOpenDisplay (nullptr);
	if (!display)
		return nullptr;
	Window parentWindow = static_cast<Window> (reinterpret_cast<uintptr_t> (parent));
	double scale = frame->getScaleFactor ();
	// At least 1, since X rejects windows of zero width or height.
	unsigned w = static_cast<unsigned> (std::max (1L, std::lround (frame->getWidth () * scale)));
	unsigned h = static_cast<unsigned> (std::max (1L, std::lround (frame->getHeight () * scale)));

	XSetWindowAttributes attrs = {};
	attrs.background_pixmap = None; // the server never clears it: no flicker before a repaint
	attrs.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
	                   StructureNotifyMask | FocusChangeMask;
	// On a resize the server keeps the existing contents at the top left instead of discarding
	// them.
	attrs.bit_gravity = NorthWestGravity;
	Window window = XCreateWindow (display, parentWindow, 0, 0, w, h, 0, CopyFromParent, InputOutput,
	                               CopyFromParent, CWBackPixmap | CWEventMask | CWBitGravity, &attrs);
	Atom xembedInfo = XInternAtom (display, "_XEMBED_INFO", False);
	// XEmbed protocol version 0 with the mapped flag.
	long info[2] = {0, kXEmbedMapped};
	XChangeProperty (display, window, xembedInfo, xembedInfo, 32, PropModeReplace,
	                 reinterpret_cast<unsigned char*> (info), 2);
	XMapWindow (display, window);
	// Waits until the server has processed creation and mapping, before the run loop starts
	// reading events.
	XSync (display, False);

	auto platform = std::make_unique<X11Frame> (frame, display, window, runLoop);
	// Returning nullptr destroys platform, whose destructor destroys the window and closes the
	// connection.
	if (!platform->isRegistered ())
		return nullptr;
	// The first invalidation produces the Expose that leads to the initial paint.
	platform->invalidate ();
	return platform;
}

} // namespace VSTGUI
