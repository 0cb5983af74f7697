// xgrab: waits for a mapped window of a given size on the X display, then writes the screen
// to a PNG. Exit status 0 when the window appeared, 1 when it did not, 2 on a usage or X error.
//   xgrab OUT.png WIDTH HEIGHT [SECONDS]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// A viewable window of that size somewhere below w.
bool findWindow (Display* d, Window w, int nWidth, int nHeight, int nDepth = 0)
{
	XWindowAttributes a;
	if (XGetWindowAttributes (d, w, &a) && a.map_state == IsViewable && a.width == nWidth &&
	    a.height == nHeight)
		return true;
	Window root, parent, *pChildren = nullptr;
	unsigned int n = 0;
	if (nDepth > 12 || !XQueryTree (d, w, &root, &parent, &pChildren, &n))
		return false;
	bool bFound = false;
	for (unsigned int i = 0; i < n && !bFound; ++i)
		bFound = findWindow (d, pChildren[i], nWidth, nHeight, nDepth + 1);
	if (pChildren)
		XFree (pChildren);
	return bFound;
}

} // namespace

int main (int argc, char** argv)
{
	if (argc < 4)
	{
		std::fprintf (stderr, "usage: xgrab OUT.png WIDTH HEIGHT [SECONDS]\n");
		return 2;
	}
	const int nWidth = std::atoi (argv[2]);
	const int nHeight = std::atoi (argv[3]);
	const double dSeconds = argc > 4 ? std::atof (argv[4]) : 20.0;
	Display* d = XOpenDisplay (nullptr);
	if (!d)
	{
		std::fprintf (stderr, "xgrab: no X display\n");
		return 2;
	}
	const Window root = DefaultRootWindow (d);
	const auto tEnd = std::chrono::steady_clock::now () + std::chrono::duration<double> (dSeconds);
	bool bFound = false;
	while (!(bFound = findWindow (d, root, nWidth, nHeight)) && std::chrono::steady_clock::now () < tEnd)
		std::this_thread::sleep_for (std::chrono::milliseconds (200));
	if (bFound)
		std::this_thread::sleep_for (std::chrono::milliseconds (1500)); // let it draw

	XWindowAttributes ra;
	XGetWindowAttributes (d, root, &ra);
	XImage* pImage = XGetImage (d, root, 0, 0, ra.width, ra.height, AllPlanes, ZPixmap);
	if (!pImage)
	{
		XCloseDisplay (d);
		return 2;
	}
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_RGB24, ra.width, ra.height);
	unsigned char* pData = cairo_image_surface_get_data (s);
	const int nStride = cairo_image_surface_get_stride (s);
	for (int y = 0; y < ra.height; ++y)
		for (int x = 0; x < ra.width; ++x)
		{
			const unsigned long p = XGetPixel (pImage, x, y);
			const uint32_t rgb =
			    static_cast<uint32_t> (((p & pImage->red_mask) >> 16) << 16 |
			                           ((p & pImage->green_mask) >> 8) << 8 | (p & pImage->blue_mask));
			*reinterpret_cast<uint32_t*> (pData + y * nStride + 4 * x) = rgb;
		}
	cairo_surface_mark_dirty (s);
	const bool bWritten = cairo_surface_write_to_png (s, argv[1]) == CAIRO_STATUS_SUCCESS;
	cairo_surface_destroy (s);
	XDestroyImage (pImage);
	XCloseDisplay (d);
	if (!bWritten)
		return 2;
	if (!bFound)
		std::fprintf (stderr, "xgrab: no %dx%d window appeared\n", nWidth, nHeight);
	return bFound ? 0 : 1;
}
