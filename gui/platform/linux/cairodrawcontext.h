// The drawing context on cairo, its text laid out by pango.
#pragma once

#include "../../cdrawcontext.h"

typedef struct _cairo cairo_t;

namespace VSTGUI {

class CairoDrawContext : public CDrawContext
{
public:
	/** Draws into cr, whose user space is already scaled by scaleFactor. Does not own cr. */
	CairoDrawContext (cairo_t* cr, double scaleFactor);
	~CairoDrawContext () override;

	void saveGlobalState () override;
	void restoreGlobalState () override;
	void translate (CCoord dx, CCoord dy) override;
	void clipRect (const CRect& r) override;

	void drawRect (const CRect& r, CDrawStyle style = kDrawStroked) override;
	void drawRoundRect (const CRect& r, CCoord radius, CDrawStyle style = kDrawStroked) override;
	void drawLine (const CPoint& from, const CPoint& to) override;
	void drawEllipse (const CRect& r, CDrawStyle style = kDrawStroked) override;
	void drawPolygon (const CPoint* points, int32_t count, CDrawStyle style = kDrawStroked) override;
	void drawBitmap (const CBitmap& bitmap, const CRect& dest, const CPoint& offset = CPoint (),
	                 double alpha = 1.0) override;
	void drawString (const std::string& text, const CRect& r, CHoriTxtAlign align = kCenterText,
	                 bool antialias = true) override;
	CCoord getStringWidth (const std::string& text) override;

private:
	void setSource (const CColor& c);
	void finish (CDrawStyle style);

	cairo_t* m_pCairo;
};

} // namespace VSTGUI
