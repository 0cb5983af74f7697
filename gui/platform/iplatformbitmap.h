// A decoded image of the platform's drawing library, in device pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class IPlatformBitmap
{
public:
	virtual ~IPlatformBitmap () = default;

	virtual int getWidth () const = 0;
	virtual int getHeight () const = 0;
	/** Every pixel, row by row from the top, as premultiplied 0xAARRGGBB. */
	virtual std::vector<uint32_t> readPixels () const = 0;
	/** Writes the image as a PNG file; false when it cannot. */
	virtual bool writePng (const std::string& path) const = 0;

	/** Decodes a PNG file; null when it cannot be read or decoded. */
	static std::unique_ptr<IPlatformBitmap> createFromPngFile (const std::string& path);
	/** Decodes a PNG held in memory; null when it cannot be decoded. */
	static std::unique_ptr<IPlatformBitmap> createFromPngData (const void* data, size_t size);
	/** An image of the given premultiplied 0xAARRGGBB pixels, row by row from the top. */
	static std::unique_ptr<IPlatformBitmap> createFromPixels (int width, int height, const uint32_t* pixels);
};

} // namespace VSTGUI
