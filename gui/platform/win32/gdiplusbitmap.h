// A GDI+ bitmap (32-bit premultiplied ARGB) as the platform's bitmap.
#pragma once

#include "../iplatformbitmap.h"
#include "gdiplussession.h"

#include <windows.h>

#include <gdiplus.h>

namespace VSTGUI {

class GdiplusBitmap : public IPlatformBitmap
{
public:
	/** An empty image of that size. */
	GdiplusBitmap (int width, int height);

	bool isValid () const;
	Gdiplus::Bitmap* getBitmap () const { return m_pBitmap.get (); }

	int getWidth () const override { return m_nWidth; }
	int getHeight () const override { return m_nHeight; }
	std::vector<uint32_t> readPixels () const override;
	bool writePng (const std::string& path) const override;

private:
	GdiplusSession m_Session; // first member: GDI+ outlives the bitmap
	int m_nWidth, m_nHeight;
	std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
};

} // namespace VSTGUI
