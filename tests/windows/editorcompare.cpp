// The editor as the Windows module draws it against the Linux module's picture of the same
// state: outside the text areas (the fonts differ by system) the mean difference per channel
// must stay within a tolerance, and every knob must show the same filmstrip frame.
#include "editorcompare.h"

#include "gui/platform/iplatformbitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

struct CBox
{
	int x, y, w, h; // editor pixels
};

// Every text label of the shipped description (kest.uidesc), in editor pixels.
const CBox kTextAreas[] = {{155, 110, 75, 15},  {195, 45, 75, 15},  {115, 45, 75, 15},  {30, 175, 75, 15},
                           {30, 45, 75, 15},    {195, 175, 75, 15}, {75, 111, 75, 15},  {105, 335, 100, 16},
                           {105, 380, 100, 16}, {20, 275, 100, 16}, {20, 320, 100, 16}, {185, 275, 100, 16},
                           {185, 320, 100, 16}, {67, 402, 100, 16}, {5, 386, 75, 15},   {230, 383, 75, 15}};
constexpr int kTextMargin = 2; // editor pixels around each text area, for anti-aliased edges

// Every knob of the description.
const CBox kKnobs[] = {{171, 122, 42, 42}, {211, 57, 42, 42},  {131, 57, 42, 42}, {46, 187, 42, 42},
                       {46, 57, 42, 42},   {211, 187, 42, 42}, {90, 125, 42, 42}};

std::unique_ptr<VSTGUI::IPlatformBitmap> load (const std::string& szPath)
{
	std::ifstream in (szPath, std::ios::binary);
	std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
	return VSTGUI::IPlatformBitmap::createFromPngData (bytes.data (), bytes.size ());
}

bool inside (const CBox& b, int x, int y, double dScale, int nMargin)
{
	return x >= (b.x - nMargin) * dScale && x < (b.x + b.w + nMargin) * dScale &&
	       y >= (b.y - nMargin) * dScale && y < (b.y + b.h + nMargin) * dScale;
}

int channelDifference (uint32_t a, uint32_t b, int shift)
{
	return std::abs (static_cast<int> ((a >> shift) & 0xff) - static_cast<int> ((b >> shift) & 0xff));
}

} // namespace

int compareEditorPictures (const std::string& szLinux, const std::string& szWindows, double dScale,
                           double dMeanTolerance)
{
	auto linux = load (szLinux), windows = load (szWindows);
	if (!linux || !windows)
	{
		std::printf ("FAIL cannot read %s or %s\n", szLinux.c_str (), szWindows.c_str ());
		return 1;
	}
	const int w = linux->getWidth (), h = linux->getHeight ();
	int nFailures = 0;
	auto check = [&nFailures] (bool bOk, const std::string& szWhat) {
		std::printf ("%s %s\n", bOk ? "ok  " : "FAIL", szWhat.c_str ());
		nFailures += bOk ? 0 : 1;
	};
	check (windows->getWidth () == w && windows->getHeight () == h,
	       "the same size, " + std::to_string (w) + " x " + std::to_string (h));
	if (nFailures)
		return 1;
	const std::vector<uint32_t> a = linux->readPixels (), b = windows->readPixels ();
	double dSum = 0;
	long nCount = 0;
	int nKnobWorst = 0;
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x)
		{
			if (std::any_of (std::begin (kTextAreas), std::end (kTextAreas),
			                 [&] (const CBox& t) { return inside (t, x, y, dScale, kTextMargin); }))
				continue;
			uint32_t pa = a[static_cast<size_t> (y) * w + x], pb = b[static_cast<size_t> (y) * w + x];
			for (int shift = 0; shift < 32; shift += 8)
				dSum += channelDifference (pa, pb, shift);
			++nCount;
			if (std::any_of (std::begin (kKnobs), std::end (kKnobs),
			                 [&] (const CBox& k) { return inside (k, x, y, dScale, 0); }))
				for (int shift = 0; shift < 32; shift += 8)
					nKnobWorst = std::max (nKnobWorst, channelDifference (pa, pb, shift));
		}
	const double dMean = nCount ? dSum / (4.0 * nCount) : 0;
	std::printf (
	    "mean difference outside the text areas %.4f (of 255) over %ld pixels; largest in a knob %d\n", dMean,
	    nCount, nKnobWorst);
	char szTolerance[64];
	std::snprintf (szTolerance, sizeof szTolerance, "%.2f", dMeanTolerance);
	check (dMean <= dMeanTolerance, std::string ("mean difference within ") + szTolerance);
	// A neighbouring filmstrip frame differs by far more than resampling does.
	check (nKnobWorst <= 8, "every knob shows the same frame");
	return nFailures ? 1 : 0;
}
