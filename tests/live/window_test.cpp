// korvessa-live's window under a virtual X server: it opens with the pedal's editor and the
// strip, its buttons work, a screenshot shows both, and closing it saves and quits.
#include "childprocess.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using korvessa_test::CChild;
using korvessa_test::slurp;

namespace {

// Calls done every 50 ms until it returns true or the time runs out. The last call after the loop
// checks once more at the deadline, so a condition that turns true during the final sleep still
// counts.
bool waitFor (const std::function<bool ()>& done, double dSeconds)
{
	const auto end = std::chrono::steady_clock::now () + std::chrono::duration<double> (dSeconds);
	while (std::chrono::steady_clock::now () < end)
	{
		if (done ())
			return true;
		std::this_thread::sleep_for (std::chrono::milliseconds (50));
	}
	return done ();
}

// The top-level window whose class is korvessa-live.
Window findLiveWindow (Display* d)
{
	// XQueryTree lists only the root's direct children, so only top-level windows can match. The
	// function returns 0 when none has the res_name korvessa-live, and stops at the first that
	// does.
	Window root, parent, *children = nullptr;
	unsigned n = 0;
	Window found = 0;
	XQueryTree (d, DefaultRootWindow (d), &root, &parent, &children, &n);
	for (unsigned i = 0; i < n && !found; ++i)
	{
		XClassHint hint{};
		if (XGetClassHint (d, children[i], &hint))
		{
			if (hint.res_name && std::strcmp (hint.res_name, "korvessa-live") == 0)
				found = children[i];
			// XGetClassHint allocates both strings, so they are freed for every child that had a
			// hint, whether it matched or not.
			XFree (hint.res_name);
			XFree (hint.res_class);
		}
	}
	if (children)
		XFree (children);
	return found;
}

// The window's pixels as a cairo image (what is on the screen there).
cairo_surface_t* grab (Display* d, Window w)
{
	XWindowAttributes a{};
	XGetWindowAttributes (d, w, &a);
	// Reads the whole window from its own (0,0) at the size it has now; a null image gives a null
	// surface.
	XImage* img = XGetImage (d, w, 0, 0, static_cast<unsigned> (a.width), static_cast<unsigned> (a.height),
	                         AllPlanes, ZPixmap);
	if (!img)
		return nullptr;
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, a.width, a.height);
	unsigned char* data = cairo_image_surface_get_data (s);
	const int stride = cairo_image_surface_get_stride (s);
	for (int y = 0; y < a.height; ++y)
		for (int x = 0; x < a.width; ++x)
			*reinterpret_cast<uint32_t*> (data + y * stride + 4 * x) =
			    static_cast<uint32_t> (XGetPixel (img, x, y));
	// Cairo must be told that its pixel data was written directly before it reads the surface, for
	// example to write the PNG.
	cairo_surface_mark_dirty (s);
	XDestroyImage (img);
	return s;
}

uint32_t pixel (cairo_surface_t* s, int x, int y)
{
	const unsigned char* data = cairo_image_surface_get_data (s);
	// RGB24 leaves the top byte of each pixel unused, so it is masked off; results compare as
	// 0xRRGGBB.
	return *reinterpret_cast<const uint32_t*> (data + y * cairo_image_surface_get_stride (s) + 4 * x) &
	       0xffffff;
}

void click (Display* d, Window w, int x, int y)
{
	int rx = 0, ry = 0;
	Window child;
	// XTest moves the pointer in root coordinates, so the window-relative point is translated
	// first. A press and a release there make one click, and the flush sends them at once.
	XTranslateCoordinates (d, w, DefaultRootWindow (d), x, y, &rx, &ry, &child);
	XTestFakeMotionEvent (d, DefaultScreen (d), rx, ry, CurrentTime);
	XTestFakeButtonEvent (d, 1, True, CurrentTime);
	XTestFakeButtonEvent (d, 1, False, CurrentTime);
	XFlush (d);
}

} // namespace

TEST (LiveWindow, ShowsTheEditorAndTheStripAndClosesSavingTheSettings)
{
	Display* d = XOpenDisplay (nullptr);
	ASSERT_NE (d, nullptr) << "needs an X display (run under xvfb-run)";
	// The pid keeps parallel runs from sharing a JACK server name or a settings folder; remove_all
	// clears anything a run with the same pid left behind.
	const std::string szServer = "korvessa-window-" + std::to_string (::getpid ());
	const fs::path dir = fs::temp_directory_path () / szServer;
	fs::remove_all (dir);
	fs::create_directories (dir);
	CChild jackd;
	ASSERT_TRUE (
	    jackd.start ({JACKD, "--no-realtime", "-n", szServer, "-d", "dummy", "-r", "48000", "-p", "64"},
	                 dir / "jackd.log"));
	// Set before korvessa-live starts, so it inherits them: it joins this jackd, and it saves its
	// settings under dir.
	setenv ("JACK_DEFAULT_SERVER", szServer.c_str (), 1);
	setenv ("XDG_CONFIG_HOME", dir.c_str (), 1);
	setenv ("KORVESSA_LIVE_SCALE", "1", 1);
	// The server needs a moment; korvessa-live refuses to start without one, so retry.
	CChild live;
	const fs::path log = dir / "live.log";
	bool bStarted = false;
	// Up to 50 tries, 200 ms apart. A try counts only if the process is still running after wait
	// (1.0).
	for (int nTry = 0; nTry < 50 && !bStarted; ++nTry)
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (200));
		if (live.start ({LIVE_TOOL, "--plugin", KORVESSA_BUNDLE, "--no-connect", "--preset", "3"}, log))
		{
			live.wait (1.0);
			bStarted = live.running ();
		}
	}
	ASSERT_TRUE (bStarted) << slurp (log);

	Window w = 0;
	// The assignment inside the lambda keeps the window found for the rest of the test.
	ASSERT_TRUE (waitFor ([&] { return (w = findLiveWindow (d)) != 0; }, 20.0)) << slurp (log);
	XWindowAttributes a{};
	ASSERT_TRUE (waitFor (
	    [&] {
		    XGetWindowAttributes (d, w, &a);
		    return a.map_state == IsViewable;
	    },
	    10.0));
	EXPECT_EQ (a.width, 306);
	// 426 is the editor's height and 96 the strip's, so strip points below are written as 426 plus
	// an offset.
	EXPECT_EQ (a.height, 426 + 96);
	std::this_thread::sleep_for (std::chrono::milliseconds (1500));

	cairo_surface_t* shot = grab (d, w);
	ASSERT_NE (shot, nullptr);
	cairo_surface_write_to_png (shot, SCREENSHOT);
	// The strip's background is the pedal's green; the editor shows more than one colour.
	EXPECT_EQ (pixel (shot, 150, 426 + 60), 0xb2c929u);
	// Samples every 7 px over x 10..299 and y 10..419: 42 × 59 = 2478 points. More than 100 of
	// them must differ from the first.
	int nColours = 0;
	uint32_t first = pixel (shot, 10, 10);
	for (int y = 10; y < 420; y += 7)
		for (int x = 10; x < 300; x += 7)
			nColours += pixel (shot, x, y) != first;
	EXPECT_GT (nColours, 100) << "the editor area looks empty";
	cairo_surface_destroy (shot);

	// Next preset, then the list and its entry 9.
	click (d, w, 222, 426 + 18);
	// Started on preset 3, so the next-preset button should log preset 4.
	EXPECT_TRUE (waitFor ([&] { return slurp (log).find ("preset 4 'KT Bass'") != std::string::npos; }, 10.0))
	    << slurp (log);
	click (d, w, 120, 426 + 18);
	std::this_thread::sleep_for (std::chrono::milliseconds (500));
	// 426 − (8 × 20 + 8) = 258; the click goes to x 193, y 258 + 34 = 292.
	const int nListTop = 426 - (8 * 20 + 8);
	click (d, w, 153 + 40, nListTop + 4 + 20 + 10);
	EXPECT_TRUE (waitFor ([&] { return slurp (log).find ("preset 9 '") != std::string::npos; }, 10.0))
	    << slurp (log);

	// Closing the window as a window manager asks it to.
	XEvent e{};
	e.xclient.type = ClientMessage;
	e.xclient.window = w;
	e.xclient.message_type = XInternAtom (d, "WM_PROTOCOLS", False);
	e.xclient.format = 32;
	e.xclient.data.l[0] = static_cast<long> (XInternAtom (d, "WM_DELETE_WINDOW", False));
	e.xclient.data.l[1] = CurrentTime;
	XSendEvent (d, w, False, NoEventMask, &e);
	XFlush (d);
	// A clean exit within 20 s, after which the saved settings file must exist.
	EXPECT_EQ (live.wait (20.0), 0) << slurp (log);
	EXPECT_TRUE (fs::exists (dir / "korvessa" / "live.vstpreset"));
	jackd.kill (SIGTERM);
	jackd.wait (10.0);
	XCloseDisplay (d);
	// On failure the folder stays, with the jackd and live logs in it.
	if (!::testing::Test::HasFailure ())
		fs::remove_all (dir);
}
