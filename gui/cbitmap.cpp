/*
 * Loads named PNG resources into bitmaps that hold one or more scale variants, and keeps the
 * process-wide resource folder and module. The name constructor strips ".png", loads the 1x image,
 * and tries the "#2x" image only if that worked. addVariant keeps a variant only when its logical
 * size matches the first one's. imageFor then picks a variant for a drawing scale.
 */
#include "cbitmap.h"

#include "platform/iplatformbitmap.h"
#include "platform/iplatformresources.h"

namespace VSTGUI {

namespace {
std::string& resourceFolder ()
{
	static std::string folder;
	return folder;
}

void*& resourceModule ()
{
	static void* module = nullptr;
	return module;
}

bool endsWith (const std::string& s, const std::string& suffix)
{
	return s.size () >= suffix.size () && s.compare (s.size () - suffix.size (), suffix.size (), suffix) == 0;
}

std::unique_ptr<IPlatformBitmap> loadImage (const std::string& name)
{
	std::string bytes;
	if (!readPlatformResource (name, bytes))
		return nullptr;
	return IPlatformBitmap::createFromPngData (bytes.data (), bytes.size ());
}
} // namespace

void CBitmap::setResourceFolder (const std::string& folder)
{
	resourceFolder () = folder;
	// An empty folder stays empty; any other gets a trailing '/' so that names can be appended
	// directly.
	if (!folder.empty () && folder.back () != '/')
		resourceFolder () += '/';
}

const std::string& CBitmap::getResourceFolder ()
{
	return resourceFolder ();
}

void CBitmap::setResourceModule (void* module)
{
	resourceModule () = module;
}

void* CBitmap::getResourceModule ()
{
	return resourceModule ();
}

CBitmap::CBitmap (const std::string& name)
    : m_Name (name)
{
	if (endsWith (m_Name, ".png"))
		m_Name.resize (m_Name.size () - 4);
	// A name that is a path stays one; a plain name is looked up among the resources.
	if (!addVariant (loadImage (m_Name + ".png"), 1.0))
		return;
	addVariant (loadImage (m_Name + "#2x.png"), 2.0);
}

CBitmap::CBitmap (std::unique_ptr<IPlatformBitmap> image, double scale)
{
	// A zero or negative scale adds nothing, so the bitmap stays unloaded.
	if (scale > 0)
		addVariant (std::move (image), scale);
}

CBitmap::~CBitmap () = default;

bool CBitmap::addVariant (std::unique_ptr<IPlatformBitmap> image, double scale)
{
	if (!image)
		return false;
	// Pixel size divided by scale, e.g. a 64x64 image at scale 2.0 is 32x32 logical.
	CPoint size (image->getWidth () / scale, image->getHeight () / scale);
	if (m_Variants.empty ())
		m_Size = size;
	else if (size != m_Size)
		return false; // a high-resolution variant must show the same logical size
	m_Variants.push_back ({std::move (image), scale});
	return true;
}

const IPlatformBitmap* CBitmap::imageFor (double scale, double& variantScale) const
{
	if (m_Variants.empty ())
		return nullptr;
	const Variant* best = &m_Variants.front ();
	// Takes the first variant whose scale reaches the request, else the last: with 1 and 2, a
	// request of 1.5 or 3 gives 2, and 0.5 gives 1.
	for (const auto& v : m_Variants)
	{
		best = &v;
		if (v.scale >= scale)
			break;
	}
	variantScale = best->scale;
	return best->image.get ();
}

} // namespace VSTGUI
