/*
 * Keeps GDI+ started by reference counting and wraps a 32-bit premultiplied ARGB GDI+ bitmap as
 * the platform bitmap. Each GdiplusBitmap holds its own session, so GDI+ stays up while any bitmap
 * lives; the factory functions add a session only for the duration of decoding. Files and PNG data
 * are decoded by GDI+ and copied row by row into a fresh bitmap, and raw pixels are copied the
 * same way. renderPlatformOffscreen draws a frame into a new bitmap through GdiplusDrawContext.
 * Pixels leave through readPixels as packed rows, or through writePng.
 */
#include "gdiplusbitmap.h"

#include "../../cframe.h"
#include "../iplatformframe.h"
#include "gdiplusdrawcontext.h"

#include <cmath>
#include <cstring>

namespace VSTGUI {

namespace {
int g_nSessions = 0;
ULONG_PTR g_uGdiplusToken = 0;
bool g_bStarted = false;
} // namespace

GdiplusSession::GdiplusSession ()
{
	// Only the first session starts GDI+. If startup fails, no session retries while the count
	// stays above zero, and all of them report isStarted as false.
	if (g_nSessions++ == 0)
	{
		Gdiplus::GdiplusStartupInput input;
		g_bStarted = Gdiplus::GdiplusStartup (&g_uGdiplusToken, &input, nullptr) == Gdiplus::Ok;
	}
}

GdiplusSession::~GdiplusSession ()
{
	// Shuts down only when the last session ends, and only if startup succeeded.
	if (--g_nSessions == 0 && g_bStarted)
	{
		Gdiplus::GdiplusShutdown (g_uGdiplusToken);
		g_bStarted = false;
	}
}

bool GdiplusSession::isStarted () const
{
	return g_bStarted;
}

GdiplusBitmap::GdiplusBitmap (int width, int height)
    : m_nWidth (width)
    , m_nHeight (height)
{
	// Without GDI+, or with a zero or negative size, no bitmap is made and isValid returns false.
	if (m_Session.isStarted () && width > 0 && height > 0)
		m_pBitmap = std::make_unique<Gdiplus::Bitmap> (width, height, PixelFormat32bppPARGB);
}

bool GdiplusBitmap::isValid () const
{
	// GetLastStatus also catches a bitmap whose construction failed inside GDI+.
	return m_pBitmap && m_pBitmap->GetLastStatus () == Gdiplus::Ok;
}

std::vector<uint32_t> GdiplusBitmap::readPixels () const
{
	// The output is packed: row y starts at index y * width.
	std::vector<uint32_t> out (static_cast<size_t> (m_nWidth) * static_cast<size_t> (m_nHeight));
	Gdiplus::Rect all (0, 0, m_nWidth, m_nHeight);
	Gdiplus::BitmapData data;
	if (m_pBitmap->LockBits (&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok)
		return {};
	// Rows are copied one at a time because Stride can be larger than width * 4.
	for (int y = 0; y < m_nHeight; ++y)
		std::memcpy (&out[static_cast<size_t> (y) * m_nWidth],
		             static_cast<const unsigned char*> (data.Scan0) + y * data.Stride,
		             sizeof (uint32_t) * m_nWidth);
	m_pBitmap->UnlockBits (&data);
	return out;
}

namespace {
// GetImageEncodersSize gives the number of codecs and the byte size of their data. That data
// includes strings, so it is read into a raw buffer and the PNG codec is found by its MIME type.
bool pngEncoder (CLSID& clsid)
{
	UINT count = 0, size = 0;
	if (Gdiplus::GetImageEncodersSize (&count, &size) != Gdiplus::Ok || size == 0)
		return false;
	std::vector<unsigned char> buffer (size);
	auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*> (buffer.data ());
	if (Gdiplus::GetImageEncoders (count, size, codecs) != Gdiplus::Ok)
		return false;
	for (UINT i = 0; i < count; ++i)
		if (std::wcscmp (codecs[i].MimeType, L"image/png") == 0)
		{
			clsid = codecs[i].Clsid;
			return true;
		}
	return false;
}

std::wstring widen (const std::string& s)
{
	// Two passes: the first asks for the length in UTF-16 units, the second converts into a string
	// of that length.
	int n = MultiByteToWideChar (CP_UTF8, 0, s.data (), static_cast<int> (s.size ()), nullptr, 0);
	std::wstring w (static_cast<size_t> (n), L'\0');
	MultiByteToWideChar (CP_UTF8, 0, s.data (), static_cast<int> (s.size ()), &w[0], n);
	return w;
}

// Copies any GDI+ image into a bitmap of ours, so the source (and its stream) can go.
std::unique_ptr<IPlatformBitmap> copyImage (Gdiplus::Bitmap& source)
{
	if (source.GetLastStatus () != Gdiplus::Ok)
		return nullptr;
	auto image = std::make_unique<GdiplusBitmap> (static_cast<int> (source.GetWidth ()),
	                                              static_cast<int> (source.GetHeight ()));
	if (!image->isValid ())
		return nullptr;
	Gdiplus::Rect all (0, 0, image->getWidth (), image->getHeight ());
	Gdiplus::BitmapData from, to;
	// LockBits converts whatever format the source has into premultiplied ARGB while reading.
	if (source.LockBits (&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &from) != Gdiplus::Ok)
		return nullptr;
	if (image->getBitmap ()->LockBits (&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) !=
	    Gdiplus::Ok)
	{
		// The source stays locked until here, so it is unlocked on this failure path too.
		source.UnlockBits (&from);
		return nullptr;
	}
	for (int y = 0; y < image->getHeight (); ++y)
		std::memcpy (static_cast<unsigned char*> (to.Scan0) + y * to.Stride,
		             static_cast<const unsigned char*> (from.Scan0) + y * from.Stride,
		             sizeof (uint32_t) * image->getWidth ());
	image->getBitmap ()->UnlockBits (&to);
	source.UnlockBits (&from);
	return image;
}
} // namespace

bool GdiplusBitmap::writePng (const std::string& path) const
{
	CLSID clsid;
	if (!isValid () || !pngEncoder (clsid))
		return false;
	return m_pBitmap->Save (widen (path).c_str (), &clsid, nullptr) == Gdiplus::Ok;
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPngFile (const std::string& path)
{
	// The local session keeps GDI+ running while decoding. The returned bitmap holds its own
	// session, so GDI+ stays up after this one ends.
	GdiplusSession session;
	if (!session.isStarted ())
		return nullptr;
	Gdiplus::Bitmap source (widen (path).c_str ());
	return copyImage (source);
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPngData (const void* data, size_t size)
{
	GdiplusSession session;
	if (!session.isStarted () || !data || size == 0)
		return nullptr;
	HGLOBAL memory = GlobalAlloc (GMEM_MOVEABLE, size);
	if (!memory)
		return nullptr;
	std::memcpy (GlobalLock (memory), data, size);
	GlobalUnlock (memory);
	IStream* stream = nullptr;
	// With TRUE, releasing the stream frees the memory block. On failure the block is freed here
	// instead.
	if (CreateStreamOnHGlobal (memory, TRUE, &stream) != S_OK)
	{
		GlobalFree (memory);
		return nullptr;
	}
	std::unique_ptr<IPlatformBitmap> image;
	{
		Gdiplus::Bitmap source (stream);
		image = copyImage (source);
	}
	stream->Release ();
	return image;
}

std::unique_ptr<IPlatformBitmap> IPlatformBitmap::createFromPixels (int width, int height,
                                                                    const uint32_t* pixels)
{
	// pixels must hold width * height packed premultiplied ARGB values. A failed GDI+ start shows
	// up as an invalid image.
	if (width <= 0 || height <= 0 || !pixels)
		return nullptr;
	auto image = std::make_unique<GdiplusBitmap> (width, height);
	if (!image->isValid ())
		return nullptr;
	Gdiplus::Rect all (0, 0, width, height);
	Gdiplus::BitmapData to;
	if (image->getBitmap ()->LockBits (&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppPARGB, &to) !=
	    Gdiplus::Ok)
		return nullptr;
	for (int y = 0; y < height; ++y)
		std::memcpy (static_cast<unsigned char*> (to.Scan0) + y * to.Stride,
		             pixels + static_cast<size_t> (y) * width, sizeof (uint32_t) * width);
	image->getBitmap ()->UnlockBits (&to);
	return image;
}

std::unique_ptr<IPlatformBitmap> renderPlatformOffscreen (const CFrame& frame, double scale)
{
	int w = static_cast<int> (std::lround (frame.getWidth () * scale));
	int h = static_cast<int> (std::lround (frame.getHeight () * scale));
	auto image = std::make_unique<GdiplusBitmap> (w, h);
	if (!image->isValid ())
		return nullptr;
	{
		Gdiplus::Graphics graphics (image->getBitmap ());
		// Clears to fully transparent, unlike the window's paint, which clears to opaque black.
		graphics.Clear (Gdiplus::Color (0, 0, 0, 0));
		GdiplusDrawContext context (graphics, scale);
		frame.drawFrame (&context);
	}
	return image;
}

} // namespace VSTGUI
