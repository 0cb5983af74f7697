/*
 * Wraps cairo image surfaces as the platform bitmap and builds them from PNG files, PNG bytes in
 * memory or raw pixels. All factories pass through adopt, which turns a surface in an error state
 * into null, so every CairoBitmap holds a surface that was created successfully.
 * renderPlatformOffscreen makes a surface sized by the scale and scales the cairo user space to
 * match. A CairoDrawContext then lets the frame draw in editor pixels.
 */
#include "cairobitmap.h"

#include "../../cframe.h"
#include "../iplatformframe.h"
#include "cairodrawcontext.h"

#include <cairo.h>

#include <cmath>
#include <cstring>

namespace VSTGUI {

CairoBitmap::CairoBitmap (cairo_surface_t* surface)
    : m_pSurface (surface)
{}

CairoBitmap::~CairoBitmap ()
{
	cairo_surface_destroy (m_pSurface);
}

int CairoBitmap::getWidth () const
{
	return cairo_image_surface_get_width (m_pSurface);
}

int CairoBitmap::getHeight () const
{
	return cairo_image_surface_get_height (m_pSurface);
}

std::vector<uint32_t> CairoBitmap::readPixels () const
{
	// Flushing puts any pending cairo drawing into the pixel memory before it is read.
	cairo_surface_flush (m_pSurface);
	int w = getWidth (), h = getHeight ();
	std::vector<uint32_t> out (static_cast<size_t> (w) * static_cast<size_t> (h));
	const unsigned char* data = cairo_image_surface_get_data (m_pSurface);
	int stride = cairo_image_surface_get_stride (m_pSurface);
	bool opaque = cairo_image_surface_get_format (m_pSurface) == CAIRO_FORMAT_RGB24;
	for (int y = 0; y < h; ++y)
	{
		// Rows are copied one at a time because the stride can be larger than width times 4.
		std::memcpy (&out[static_cast<size_t> (y) * w], data + y * stride, sizeof (uint32_t) * w);
		// In RGB24 the top byte is unused, so it is set to make every pixel fully opaque.
		if (opaque)
			for (int x = 0; x < w; ++x)
				out[static_cast<size_t> (y) * w + x] |= 0xff000000u;
	}
	return out;
}

bool CairoBitmap::writePng (const std::string& path) const
{
	return cairo_surface_write_to_png (m_pSurface, path.c_str ()) == CAIRO_STATUS_SUCCESS;
}

namespace {
std::unique_ptr<IPlatformBitmap> adopt (cairo_surface_t* s)
{
	// A failed surface is destroyed here, so callers only ever see null or a valid bitmap.
	if (cairo_surface_status (s) != CAIRO_STATUS_SUCCESS)
	{
		cairo_surface_destroy (s);
		return nullptr;
	}
	return std::make_unique<CairoBitmap> (s);
}

struct MemoryReader
{
	const unsigned char* data;
	size_t left;
};

cairo_status_t readFromMemory (void* closure, unsigned char* out, unsigned int length)
{
	auto* reader = static_cast<MemoryReader*> (closure);
	// Asking for more bytes than remain returns a read error, so a truncated PNG fails to decode.
	if (length > reader->left)
		return CAIRO_STATUS_READ_ERROR;
	std::memcpy (out, reader->data, length);
	reader->data += length;
	reader->left -= length;
	return CAIRO_STATUS_SUCCESS;
}
} // namespace

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPngFile (const std::string& path)
{
	return adopt (cairo_image_surface_create_from_png (path.c_str ()));
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPngData (const void* data, size_t size)
{
	if (!data)
		return nullptr;
	// The reader lives on the stack, which works because cairo reads the whole stream before the
	// call returns.
	MemoryReader reader{static_cast<const unsigned char*> (data), size};
	return adopt (cairo_image_surface_create_from_png_stream (readFromMemory, &reader));
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPixels (int width, int height,
                                                                    const uint32_t* pixels)
{
	if (width <= 0 || height <= 0 || !pixels)
		return nullptr;
	cairo_surface_t* s = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, width, height);
	if (cairo_surface_status (s) != CAIRO_STATUS_SUCCESS)
		return adopt (s);
	// The surface is flushed before its memory is written directly, and marked dirty afterwards so
	// cairo picks up the new pixels.
	cairo_surface_flush (s);
	unsigned char* data = cairo_image_surface_get_data (s);
	int stride = cairo_image_surface_get_stride (s);
	for (int y = 0; y < height; ++y)
		std::memcpy (data + y * stride, pixels + static_cast<size_t> (y) * width, sizeof (uint32_t) * width);
	cairo_surface_mark_dirty (s);
	return adopt (s);
}

std::unique_ptr<IPlatformBitmap> renderPlatformOffscreen (const CFrame& frame, double scale)
{
	// A 200 by 100 frame at scale 1.5 gives a 300 by 150 surface.
	int w = static_cast<int> (std::lround (frame.getWidth () * scale));
	int h = static_cast<int> (std::lround (frame.getHeight () * scale));
	cairo_surface_t* surface = cairo_image_surface_create (CAIRO_FORMAT_ARGB32, w, h);
	if (cairo_surface_status (surface) != CAIRO_STATUS_SUCCESS)
		return adopt (surface);
	cairo_t* cr = cairo_create (surface);
	cairo_scale (cr, scale, scale);
	{
		// The inner scope destroys the context, whose destructor restores the cairo state, before
		// cr is destroyed.
		CairoDrawContext context (cr, scale);
		frame.drawFrame (&context);
	}
	cairo_destroy (cr);
	cairo_surface_flush (surface);
	return adopt (surface);
}

} // namespace VSTGUI
