// A frame rendered offscreen, as pixels the tests can read.
#pragma once

#include "gui/cframe.h"
#include "gui/platform/iplatformbitmap.h"

#include <cstdint>
#include <vector>

namespace guitest {

struct CRenderedImage
{
	int nWidth = 0;
	int nHeight = 0;
	std::vector<uint32_t> pixels; // premultiplied 0xAARRGGBB, row by row

	explicit CRenderedImage (const VSTGUI::IPlatformBitmap* pImage)
	{
		if (!pImage)
			return;
		nWidth = pImage->getWidth ();
		nHeight = pImage->getHeight ();
		pixels = pImage->readPixels ();
	}
	CRenderedImage (const VSTGUI::CFrame& frame, double dScale)
	    : CRenderedImage (frame.renderOffscreen (dScale).get ())
	{}

	uint32_t at (int x, int y) const { return pixels.at (static_cast<size_t> (y) * nWidth + x); }
};

} // namespace guitest
