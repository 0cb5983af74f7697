// The drawing context on GDI+: anti-aliased shapes, bitmaps with alpha, text, clipping.
#pragma once

#include "../../cdrawcontext.h"

#include <windows.h>

#include <gdiplus.h>

#include <vector>

namespace VSTGUI {

class GdiplusDrawContext : public CDrawContext
{
public:
	/** Draws into graphics at the scale (device pixels per editor pixel). Does not own it. */
	GdiplusDrawContext (Gdiplus::Graphics& graphics, double scaleFactor);
	~GdiplusDrawContext () override;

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
	void finish (Gdiplus::GraphicsPath& path, CDrawStyle style);

	Gdiplus::Graphics& m_Graphics;
	std::vector<Gdiplus::GraphicsState> m_States;
	Gdiplus::GraphicsState m_Initial;
};

} // namespace VSTGUI
