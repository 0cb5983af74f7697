// The one drawing context every view draws through, at a scale factor (1 for editor pixels,
// 2 for a high-resolution screen), with the bitmap and text operations the views need. Each
// platform draws it its own way (gui/platform/); windows and offscreen images use the same
// code.
#pragma once

#include "cbitmap.h"
#include "ccolor.h"
#include "cfont.h"
#include "cgeometry.h"

#include <string>

namespace VSTGUI {

enum CHoriTxtAlign
{
	kLeftText = 0,
	kCenterText,
	kRightText,
};

enum CDrawStyle
{
	kDrawStroked = 0,
	kDrawFilled,
	kDrawFilledAndStroked,
};

class CDrawContext
{
public:
	virtual ~CDrawContext () = default;

	double getScaleFactor () const { return m_dScale; }

	virtual void saveGlobalState () = 0;
	virtual void restoreGlobalState () = 0;
	/** Moves the origin (the next operations are relative to it). */
	virtual void translate (CCoord dx, CCoord dy) = 0;
	/** Intersects the clip with r. */
	virtual void clipRect (const CRect& r) = 0;

	void setFillColor (const CColor& c) { m_FillColor = c; }
	void setFrameColor (const CColor& c) { m_FrameColor = c; }
	void setLineWidth (CCoord w) { m_dLineWidth = w; }
	void setFont (const CFontDesc& f) { m_Font = f; }
	void setFontColor (const CColor& c) { m_FontColor = c; }

	virtual void drawRect (const CRect& r, CDrawStyle style = kDrawStroked) = 0;
	virtual void drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) = 0;
	virtual void drawLine (const CPoint& from, const CPoint& to) = 0;
	virtual void drawEllipse (const CRect& r, CDrawStyle style = kDrawStroked) = 0;
	/** A polygon through the points; closed when the last point equals the first. */
	virtual void drawPolygon (const CPoint* points, int32_t count, CDrawStyle style = kDrawStroked) = 0;
	/** Draws the part of the bitmap that starts at offset into dest (clipped to dest). */
	virtual void drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset = CPoint (),
	                         double alpha = 1.0) = 0;
	/** One line of text inside r, centred vertically, aligned horizontally. */
	virtual void drawString (const std::string& text, const CRect& r, CHoriTxtAlign align = kCenterText,
	                         bool antialias = true) = 0;
	/** Width of a text in the current font, editor pixels. */
	virtual CCoord getStringWidth (const std::string& text) = 0;

protected:
	explicit CDrawContext (double scaleFactor)
	    : m_dScale (scaleFactor)
	{}

	double m_dScale;
	CColor m_FillColor = kWhiteCColor;
	CColor m_FrameColor = kBlackCColor;
	CColor m_FontColor = kBlackCColor;
	CCoord m_dLineWidth = 1;
	CFontDesc m_Font;
};

} // namespace VSTGUI
