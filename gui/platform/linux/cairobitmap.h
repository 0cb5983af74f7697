// An image surface of cairo as the platform's bitmap.
#pragma once

#include "../iplatformbitmap.h"

typedef struct _cairo_surface cairo_surface_t;

namespace VSTGUI {

class CairoBitmap : public IPlatformBitmap
{
public:
	/** Takes over an image surface in a good state. */
	explicit CairoBitmap (cairo_surface_t* surface);
	~CairoBitmap () override;

	cairo_surface_t* getSurface () const { return m_pSurface; }

	int getWidth () const override;
	int getHeight () const override;
	std::vector<uint32_t> readPixels () const override;
	bool writePng (const std::string& path) const override;

private:
	cairo_surface_t* m_pSurface;
};

} // namespace VSTGUI
