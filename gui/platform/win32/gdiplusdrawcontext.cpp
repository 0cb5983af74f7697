/*
 * Implements the drawing context on a GDI+ Graphics it does not own. The constructor saves the
 * caller's state and sets half-pixel offset, anti-aliasing and the scale transform; the destructor
 * restores that saved state. saveGlobalState and restoreGlobalState keep a stack of GDI+ states
 * around the transform and clip changes made by translate and clipRect. Shapes are built as paths
 * and handed to finish, which fills and strokes them as the draw style asks. Bitmaps come from the
 * scale variant chosen by CBitmap, and text uses a font built on each call.
 */
#include "gdiplusdrawcontext.h"

#include "gdiplusbitmap.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace VSTGUI {

// The built-in fonts ("~ NormalFont" ...) on Windows: Tahoma, which every Windows has.
const char* const kBuiltInFontFamily = "Tahoma";

namespace {
Gdiplus::Color colorOf (const CColor& c)
{
	// CColor channels are passed in the alpha, red, green, blue order that the Gdiplus::Color
	// constructor expects.
	return Gdiplus::Color (c.alpha, c.red, c.green, c.blue);
}

Gdiplus::RectF rectOf (const CRect& r)
{
	return Gdiplus::RectF (static_cast<Gdiplus::REAL> (r.left), static_cast<Gdiplus::REAL> (r.top),
	                       static_cast<Gdiplus::REAL> (r.getWidth ()),
	                       static_cast<Gdiplus::REAL> (r.getHeight ()));
}

Gdiplus::REAL real (double d)
{
	return static_cast<Gdiplus::REAL> (d);
}

std::wstring widen (const std::string& s)
{
	// Two passes. An empty string, or one that fails to convert, gives an empty result without a
	// second call.
	int n = MultiByteToWideChar (CP_UTF8, 0, s.data (), static_cast<int> (s.size ()), nullptr, 0);
	std::wstring w (static_cast<size_t> (n), L'\0');
	if (n > 0)
		MultiByteToWideChar (CP_UTF8, 0, s.data (), static_cast<int> (s.size ()), &w[0], n);
	return w;
}

// UnitPixel makes the size count in editor pixels, which the scale transform then maps to device
// pixels.
std::unique_ptr<Gdiplus::Font> makeFont (const CFontDesc& desc)
{
	int style = Gdiplus::FontStyleRegular;
	if (desc.style & kBoldFace)
		style |= Gdiplus::FontStyleBold;
	if (desc.style & kItalicFace)
		style |= Gdiplus::FontStyleItalic;
	// The description's family, else the built-in one, else a sans-serif the system has (Wine
	// without its own fonts offers the Linux host's, such as DejaVu Sans).
	for (const std::string& name :
	     {desc.name, std::string (kBuiltInFontFamily), std::string ("Arial"), std::string ("DejaVu Sans")})
	{
		// A family name the system lacks leaves a non-Ok status, so the loop moves on to the next
		// name.
		Gdiplus::FontFamily family (widen (name).c_str ());
		if (family.GetLastStatus () == Gdiplus::Ok)
			return std::make_unique<Gdiplus::Font> (&family, real (desc.size), style, Gdiplus::UnitPixel);
	}
	// Reached only when no listed family exists.
	return std::make_unique<Gdiplus::Font> (Gdiplus::FontFamily::GenericSansSerif (), real (desc.size), style,
	                                        Gdiplus::UnitPixel);
}
} // namespace

GdiplusDrawContext::GdiplusDrawContext (Gdiplus::Graphics& graphics, double scaleFactor)
    : CDrawContext (scaleFactor)
    , m_Graphics (graphics)
{
	// Saved first, so the destructor undoes the modes, transform and any clip or translation left
	// over.
	m_Initial = m_Graphics.Save ();
	// Pixel centres at .5, as in the editor's coordinates: a 1-pixel line along a pixel centre
	// covers exactly that pixel.
	m_Graphics.SetPixelOffsetMode (Gdiplus::PixelOffsetModeHalf);
	m_Graphics.SetSmoothingMode (Gdiplus::SmoothingModeAntiAlias);
	m_Graphics.SetCompositingQuality (Gdiplus::CompositingQualityHighSpeed);
	m_Graphics.ScaleTransform (real (scaleFactor), real (scaleFactor));
}

GdiplusDrawContext::~GdiplusDrawContext ()
{
	m_Graphics.Restore (m_Initial);
}

void GdiplusDrawContext::saveGlobalState ()
{
	m_States.push_back (m_Graphics.Save ());
}

void GdiplusDrawContext::restoreGlobalState ()
{
	// A restore without a matching save is ignored.
	if (m_States.empty ())
		return;
	m_Graphics.Restore (m_States.back ());
	m_States.pop_back ();
}

void GdiplusDrawContext::translate (CCoord dx, CCoord dy)
{
	m_Graphics.TranslateTransform (real (dx), real (dy));
}

void GdiplusDrawContext::clipRect (const CRect& r)
{
	m_Graphics.IntersectClip (rectOf (r));
}

// kDrawStroked only strokes and kDrawFilled only fills. Any other style does both, filling first
// so the stroke lies on top.
void GdiplusDrawContext::finish (Gdiplus::GraphicsPath& path, CDrawStyle style)
{
	if (style != kDrawStroked)
	{
		Gdiplus::SolidBrush brush (colorOf (m_FillColor));
		m_Graphics.FillPath (&brush, &path);
	}
	if (style != kDrawFilled)
	{
		Gdiplus::Pen pen (colorOf (m_FrameColor), real (m_dLineWidth));
		m_Graphics.DrawPath (&pen, &path);
	}
}

void GdiplusDrawContext::drawRect (const CRect& r, CDrawStyle style)
{
	// Strokes run along pixel centres so that a 1-pixel frame stays sharp.
	double inset = style == kDrawFilled ? 0 : m_dLineWidth / 2;
	// Example: a 10x10 rectangle at (0,0) stroked with width 1 becomes the path (0.5, 0.5, 9, 9),
	// so the stroke covers exactly the outer pixels.
	Gdiplus::GraphicsPath path;
	path.AddRectangle (Gdiplus::RectF (real (r.left + inset), real (r.top + inset),
	                                   real (r.getWidth () - 2 * inset), real (r.getHeight () - 2 * inset)));
	finish (path, style);
}

void GdiplusDrawContext::drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style)
{
	double inset = style == kDrawFilled ? 0 : m_dLineWidth / 2;
	double x0 = r.left + inset, y0 = r.top + inset, x1 = r.right - inset, y1 = r.bottom - inset;
	// The radius is clamped to half the inset width and height. For a 20x10 rectangle with line
	// width 2, x runs 1 to 19 and y runs 1 to 9, so a radius of 10 becomes 4.
	radius = std::min (radius, std::min ((x1 - x0) / 2, (y1 - y0) / 2));
	Gdiplus::GraphicsPath path;
	if (radius <= 0)
		path.AddRectangle (Gdiplus::RectF (real (x0), real (y0), real (x1 - x0), real (y1 - y0)));
	else
	{
		// Arcs of diameter 2 * radius go clockwise from the top-right corner, at 270, 0, 90 and
		// 180 degrees. CloseFigure then adds the straight edge back to the start.
		Gdiplus::REAL d = real (2 * radius);
		path.AddArc (real (x1) - d, real (y0), d, d, 270, 90);
		path.AddArc (real (x1) - d, real (y1) - d, d, d, 0, 90);
		path.AddArc (real (x0), real (y1) - d, d, d, 90, 90);
		path.AddArc (real (x0), real (y0), d, d, 180, 90);
		path.CloseFigure ();
	}
	finish (path, style);
}

void GdiplusDrawContext::drawLine (const CPoint& from, const CPoint& to)
{
	Gdiplus::Pen pen (colorOf (m_FrameColor), real (m_dLineWidth));
	m_Graphics.DrawLine (&pen, real (from.x), real (from.y), real (to.x), real (to.y));
}

void GdiplusDrawContext::drawEllipse (const CRect& r, CDrawStyle style)
{
	Gdiplus::GraphicsPath path;
	path.AddEllipse (rectOf (r));
	finish (path, style);
}

void GdiplusDrawContext::drawPolygon (const CPoint* points, int32_t count, CDrawStyle style)
{
	// Fewer than two points draw nothing.
	if (!points || count < 2)
		return;
	std::vector<Gdiplus::PointF> p;
	for (int32_t i = 0; i < count; ++i)
		p.emplace_back (real (points[i].x), real (points[i].y));
	Gdiplus::GraphicsPath path;
	path.AddLines (p.data (), static_cast<INT> (p.size ()));
	// The figure is closed only when the last point repeats the first; otherwise the outline stays
	// open.
	if (points[count - 1] == points[0])
		path.CloseFigure ();
	finish (path, style);
}

void GdiplusDrawContext::drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset,
                                     double alpha)
{
	double variantScale = 1;
	// Every bitmap of this build is one of GDI+.
	auto* image = static_cast<const GdiplusBitmap*> (bitmap.imageFor (m_dScale, variantScale));
	// imageFor returns the variant for this scale and sets variantScale to that variant's pixels
	// per editor pixel.
	if (!image || dest.isEmpty ())
		return;
	// The part of the image under dest, in image pixels.
	double sx = offset.x * variantScale, sy = offset.y * variantScale;
	// The source rectangle is in image pixels. Example: dest 100x50, variantScale 2, offset
	// (10,0), image 150 wide gives sx 20 and sw = min(200, 130) = 130, drawn 65 editor pixels
	// wide.
	double sw = std::min (dest.getWidth () * variantScale, image->getWidth () - sx);
	double sh = std::min (dest.getHeight () * variantScale, image->getHeight () - sy);
	// A negative offset, or an offset beyond the image, draws nothing.
	if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0)
		return;
	// The saved state lets the clip and interpolation mode revert afterwards.
	Gdiplus::GraphicsState state = m_Graphics.Save ();
	m_Graphics.IntersectClip (rectOf (dest));
	// A variant drawn at its own resolution maps pixel to pixel: no resampling blur.
	bool exact = std::fabs (variantScale - m_dScale) < 1e-9;
	m_Graphics.SetInterpolationMode (exact ? Gdiplus::InterpolationModeNearestNeighbor
	                                       : Gdiplus::InterpolationModeHighQualityBilinear);
	Gdiplus::ImageAttributes attributes;
	// Sampling at the source's border mirrors the image's own pixels instead of blending in pixels
	// from outside it.
	attributes.SetWrapMode (Gdiplus::WrapModeTileFlipXY);
	if (alpha < 1.0)
	{
		// Scales only the alpha channel; a negative alpha is clamped to 0.
		Gdiplus::ColorMatrix m = {{{1, 0, 0, 0, 0},
		                           {0, 1, 0, 0, 0},
		                           {0, 0, 1, 0, 0},
		                           {0, 0, 0, real (std::max (0.0, alpha)), 0},
		                           {0, 0, 0, 0, 1}}};
		attributes.SetColorMatrix (&m);
	}
	// The target is in editor coordinates, and the scale transform maps it to device pixels.
	Gdiplus::RectF to (real (dest.left), real (dest.top), real (sw / variantScale), real (sh / variantScale));
	m_Graphics.DrawImage (image->getBitmap (), to, real (sx), real (sy), real (sw), real (sh),
	                      Gdiplus::UnitPixel, &attributes);
	m_Graphics.Restore (state);
}

void GdiplusDrawContext::drawString (const std::string& text, const CRect& r, CHoriTxtAlign align,
                                     bool antialias)
{
	if (text.empty ())
		return;
	std::wstring w = widen (text);
	auto font = makeFont (m_Font);
	// No padding around the text and no trimming: a word as wide as its box shows whole.
	Gdiplus::StringFormat format (Gdiplus::StringFormat::GenericTypographic ());
	// NoClip lets GDI+ draw outside the layout box. The explicit clip set below bounds the text
	// instead.
	format.SetFormatFlags (Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip |
	                       Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
	format.SetTrimming (Gdiplus::StringTrimmingNone);
	// Any alignment other than left or right is centred.
	format.SetAlignment (align == kLeftText    ? Gdiplus::StringAlignmentNear
	                     : align == kRightText ? Gdiplus::StringAlignmentFar
	                                           : Gdiplus::StringAlignmentCenter);
	format.SetLineAlignment (Gdiplus::StringAlignmentCenter);
	Gdiplus::GraphicsState state = m_Graphics.Save ();
	m_Graphics.IntersectClip (rectOf (r));
	// The rendering hint is restored together with the clip by the Restore call below.
	m_Graphics.SetTextRenderingHint (antialias ? Gdiplus::TextRenderingHintAntiAlias
	                                           : Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
	Gdiplus::SolidBrush brush (colorOf (m_FontColor));
	m_Graphics.DrawString (w.c_str (), static_cast<INT> (w.size ()), font.get (), rectOf (r), &format,
	                       &brush);
	m_Graphics.Restore (state);
}

CCoord GdiplusDrawContext::getStringWidth (const std::string& text)
{
	if (text.empty ())
		return 0;
	std::wstring w = widen (text);
	auto font = makeFont (m_Font);
	Gdiplus::RectF bounds;
	// Measured from a point, with no box, using the typographic format and none of drawString's
	// flags.
	m_Graphics.MeasureString (w.c_str (), static_cast<INT> (w.size ()), font.get (), Gdiplus::PointF (0, 0),
	                          Gdiplus::StringFormat::GenericTypographic (), &bounds);
	return bounds.Width;
}

} // namespace VSTGUI
