/*
 * Implements the drawing context on a cairo context that it does not own. The constructor saves
 * the cairo state and the destructor restores it, so every change made through the context is
 * undone when the context is destroyed. Shapes build a cairo path, and finish fills and/or strokes
 * it using the current fill colour, frame colour and line width. Bitmaps choose a resolution
 * variant for the context scale and are placed in editor units. Text is laid out by pango for each
 * call, aligned horizontally and centred vertically inside a clipped rectangle.
 */
#include "cairodrawcontext.h"

#include "cairobitmap.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace VSTGUI {

// The built-in fonts ("~ NormalFont" ...) on Linux: DejaVu Sans (installed by the bootstrap
// script).
const char* const kBuiltInFontFamily = "DejaVu Sans";

CairoDrawContext::CairoDrawContext (cairo_t* cr, double scaleFactor)
    : CDrawContext (scaleFactor)
    , m_pCairo (cr)
{
	cairo_save (m_pCairo);
}

CairoDrawContext::~CairoDrawContext ()
{
	cairo_restore (m_pCairo);
}

void CairoDrawContext::saveGlobalState ()
{
	cairo_save (m_pCairo);
}

void CairoDrawContext::restoreGlobalState ()
{
	cairo_restore (m_pCairo);
}

void CairoDrawContext::translate (CCoord dx, CCoord dy)
{
	cairo_translate (m_pCairo, dx, dy);
}

void CairoDrawContext::clipRect (const CRect& r)
{
	cairo_rectangle (m_pCairo, r.left, r.top, r.getWidth (), r.getHeight ());
	cairo_clip (m_pCairo);
}

void CairoDrawContext::setSource (const CColor& c)
{
	cairo_set_source_rgba (m_pCairo, c.normRed (), c.normGreen (), c.normBlue (), c.normAlpha ());
}

void CairoDrawContext::finish (CDrawStyle style)
{
	// A filled-and-stroked shape keeps its path after the fill so the stroke can use it too.
	if (style != kDrawStroked)
	{
		setSource (m_FillColor);
		if (style == kDrawFilledAndStroked)
			cairo_fill_preserve (m_pCairo);
		else
			cairo_fill (m_pCairo);
	}
	if (style != kDrawFilled)
	{
		setSource (m_FrameColor);
		cairo_set_line_width (m_pCairo, m_dLineWidth);
		cairo_stroke (m_pCairo);
	}
}

void CairoDrawContext::drawRect (const CRect& r, CDrawStyle style)
{
	// Strokes run along pixel centres so that a 1-pixel frame stays sharp.
	double inset = style == kDrawFilled ? 0 : m_dLineWidth / 2;
	// With line width 1, a rectangle from 0 to 10 becomes a path from 0.5 to 9.5, and its stroke
	// covers exactly 0 to 10.
	cairo_rectangle (m_pCairo, r.left + inset, r.top + inset, r.getWidth () - 2 * inset,
	                 r.getHeight () - 2 * inset);
	finish (style);
}

void CairoDrawContext::drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style)
{
	double inset = style == kDrawFilled ? 0 : m_dLineWidth / 2;
	double x0 = r.left + inset, y0 = r.top + inset, x1 = r.right - inset, y1 = r.bottom - inset;
	// The radius is capped at half the shorter side; for example, a 20 by 10 box asks for radius 8
	// and gets 5.
	radius = std::min (radius, std::min ((x1 - x0) / 2, (y1 - y0) / 2));
	// A new sub-path keeps the first arc from being joined to a point left over from earlier
	// drawing.
	cairo_new_sub_path (m_pCairo);
	// The four corner arcs run clockwise, starting at the top right.
	cairo_arc (m_pCairo, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
	cairo_arc (m_pCairo, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
	cairo_arc (m_pCairo, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
	cairo_arc (m_pCairo, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
	cairo_close_path (m_pCairo);
	finish (style);
}

void CairoDrawContext::drawLine (const CPoint& from, const CPoint& to)
{
	cairo_move_to (m_pCairo, from.x, from.y);
	cairo_line_to (m_pCairo, to.x, to.y);
	finish (kDrawStroked);
}

void CairoDrawContext::drawEllipse (const CRect& r, CDrawStyle style)
{
	cairo_save (m_pCairo);
	cairo_translate (m_pCairo, r.left + r.getWidth () / 2, r.top + r.getHeight () / 2);
	cairo_scale (m_pCairo, r.getWidth () / 2, r.getHeight () / 2);
	cairo_arc (m_pCairo, 0, 0, 1, 0, 2 * M_PI);
	// The transform is restored before finish, so the stretched unit circle keeps its shape but
	// the stroke width is not stretched with it.
	cairo_restore (m_pCairo);
	finish (style);
}

void CairoDrawContext::drawPolygon (const CPoint* points, int32_t count, CDrawStyle style)
{
	if (!points || count < 2)
		return;
	cairo_move_to (m_pCairo, points[0].x, points[0].y);
	for (int32_t i = 1; i < count; ++i)
		cairo_line_to (m_pCairo, points[i].x, points[i].y);
	// The outline is closed only when the last point repeats the first, so an open polyline stays
	// open.
	if (points[count - 1] == points[0])
		cairo_close_path (m_pCairo);
	finish (style);
}

void CairoDrawContext::drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset,
                                   double alpha)
{
	double variantScale = 1;
	// Every bitmap of this build is one of cairo's.
	auto* image = static_cast<const CairoBitmap*> (bitmap.imageFor (m_dScale, variantScale));
	if (!image || dest.isEmpty ())
		return;
	cairo_surface_t* surface = image->getSurface ();
	cairo_save (m_pCairo);
	cairo_rectangle (m_pCairo, dest.left, dest.top, dest.getWidth (), dest.getHeight ());
	cairo_clip (m_pCairo);
	// The translation moves the point at offset in the image to the top-left of dest, so offset
	// selects which part of the image shows inside the clip.
	cairo_translate (m_pCairo, dest.left - offset.x, dest.top - offset.y);
	// For example, a 2x variant is scaled by one half, which brings its pixels back to editor
	// units.
	cairo_scale (m_pCairo, 1 / variantScale, 1 / variantScale);
	cairo_set_source_surface (m_pCairo, surface, 0, 0);
	// A variant drawn at its own resolution maps pixel to pixel: no resampling blur.
	if (std::fabs (variantScale - m_dScale) < 1e-9)
		cairo_pattern_set_filter (cairo_get_source (m_pCairo), CAIRO_FILTER_NEAREST);
	cairo_paint_with_alpha (m_pCairo, alpha);
	cairo_restore (m_pCairo);
}

namespace {
// Builds a pango layout for one string with the font's family, size, weight and slant, which the
// caller must unref.
PangoLayout* makeLayout (cairo_t* cr, const CFontDesc& font, const std::string& text, bool antialias)
{
	PangoLayout* layout = pango_cairo_create_layout (cr);
	cairo_font_options_t* options = cairo_font_options_create ();
	cairo_font_options_set_antialias (options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
	// Hinted metrics are turned off so text widths scale in proportion with the user space.
	cairo_font_options_set_hint_metrics (options, CAIRO_HINT_METRICS_OFF);
	pango_cairo_context_set_font_options (pango_layout_get_context (layout), options);
	cairo_font_options_destroy (options);
	pango_layout_context_changed (layout);

	PangoFontDescription* desc = pango_font_description_new ();
	pango_font_description_set_family (desc, font.name.c_str ());
	// The absolute size is given in pango units, which are points times PANGO_SCALE.
	pango_font_description_set_absolute_size (desc, font.size * PANGO_SCALE);
	pango_font_description_set_weight (desc,
	                                   (font.style & kBoldFace) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
	pango_font_description_set_style (desc,
	                                  (font.style & kItalicFace) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
	pango_layout_set_font_description (layout, desc);
	pango_font_description_free (desc);
	pango_layout_set_text (layout, text.c_str (), -1);
	return layout;
}
} // namespace

void CairoDrawContext::drawString (const std::string& text, const CRect& r, CHoriTxtAlign align,
                                   bool antialias)
{
	if (text.empty ())
		return;
	PangoLayout* layout = makeLayout (m_pCairo, m_Font, text, antialias);
	PangoRectangle ink, logical;
	pango_layout_get_pixel_extents (layout, &ink, &logical);
	double x = r.left;
	// For example, a 100-wide rectangle with text 40 wide gives x = left + 30 when centred.
	if (align == kCenterText)
		x = r.left + (r.getWidth () - logical.width) / 2;
	else if (align == kRightText)
		x = r.right - logical.width;
	// The text is centred vertically using the logical height, which includes line spacing and not
	// only the ink.
	double y = r.top + (r.getHeight () - logical.height) / 2;
	cairo_save (m_pCairo);
	// Text longer than the rectangle is clipped to it.
	cairo_rectangle (m_pCairo, r.left, r.top, r.getWidth (), r.getHeight ());
	cairo_clip (m_pCairo);
	setSource (m_FontColor);
	cairo_move_to (m_pCairo, x, y);
	pango_cairo_show_layout (m_pCairo, layout);
	cairo_restore (m_pCairo);
	g_object_unref (layout);
}

CCoord CairoDrawContext::getStringWidth (const std::string& text)
{
	// Antialiasing is always on when measuring, and the result is the logical width in user units.
	PangoLayout* layout = makeLayout (m_pCairo, m_Font, text, true);
	PangoRectangle logical;
	pango_layout_get_pixel_extents (layout, nullptr, &logical);
	g_object_unref (layout);
	return logical.width;
}

} // namespace VSTGUI
