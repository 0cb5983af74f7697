/*
 * Draws a value as text: a custom converter is tried first, and the number is formatted as a
 * fallback. The background is drawn as a plain or rounded rectangle, unless the display is
 * transparent, with an optional bitmap on top. The text is drawn next, with an optional shadow.
 * Style bits can skip the frame, the text or all drawing. CTextLabel stores a fixed string and
 * repaints only when that string changes.
 */
#include "ctextlabel.h"

#include "numbertext.h"

#include <algorithm>

namespace VSTGUI {

CParamDisplay::CParamDisplay (const CRect& size, CBitmap* background, int32_t style)
    : CControl (size, nullptr, -1, background)
    , m_nStyle (style)
{
	CFontDesc::fromBuiltInName ("~ SystemFont", m_Font);
}

std::string CParamDisplay::textToDraw () const
{
	std::string text;
	// The converter wins only when it returns true; for example, with no converter and precision
	// 2, a value of 0.5 shows as "0.50".
	if (m_ValueToString && m_ValueToString (getValue (), text))
		return text;
	// The precision is clamped to 0 through 12 digits.
	return numberToString (getValue (), std::max (0, std::min (m_nPrecision, 12)));
}

void CParamDisplay::drawBack (CDrawContext* context)
{
	if (!getTransparency ())
	{
		context->setFillColor (m_BackColor);
		context->setFrameColor (m_FrameColor);
		context->setLineWidth (m_dFrameWidth);
		// kNoFrame fills the rectangle without stroking its edge.
		CDrawStyle style = (m_nStyle & kNoFrame) ? kDrawFilled : kDrawFilledAndStroked;
		if (m_nStyle & kRoundRectStyle)
			context->drawRoundRect (m_Size, m_dRoundRectRadius, style);
		else
			context->drawRect (m_Size, style);
	}
	if (CBitmap* bitmap = getDrawBackground ())
		context->drawBitmap (*bitmap, m_Size, m_BackgroundOffset);
}

void CParamDisplay::drawText (CDrawContext* context, const std::string& text)
{
	if (m_nStyle & kNoTextStyle)
		return;
	CRect r (m_Size);
	r.inset (m_TextInset.x, m_TextInset.y);
	context->setFont (m_Font);
	if (m_nStyle & kShadowText)
	{
		CRect shadow (r);
		// The shadow is drawn one pixel down and right, before the main text, so the text covers
		// it.
		shadow.offset (1, 1);
		context->setFontColor (m_ShadowColor);
		context->drawString (text, shadow, m_HoriAlign, m_bAntialias);
	}
	context->setFontColor (m_FontColor);
	context->drawString (text, r, m_HoriAlign, m_bAntialias);
}

void CParamDisplay::draw (CDrawContext* context)
{
	if (!(m_nStyle & kNoDrawStyle))
	{
		drawBack (context);
		drawText (context, textToDraw ());
	}
	// The dirty flag is cleared even when kNoDrawStyle skips drawing.
	setDirty (false);
}

CTextLabel::CTextLabel (const CRect& size, const std::string& text, CBitmap* background, int32_t style)
    : CParamDisplay (size, background, style)
    , m_Text (text)
{}

void CTextLabel::setText (const std::string& text)
{
	// The same text causes no repaint.
	if (text == m_Text)
		return;
	m_Text = text;
	invalid ();
}

} // namespace VSTGUI
