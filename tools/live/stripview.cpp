/*
 * Draws the strip under the editor and the factory preset list with a VSTGUI draw context, and
 * turns left clicks into callbacks. CStripView shows only its copy of CStripState, which setState
 * replaces and marks for redrawing; the owner feeds it new figures and reacts to EStripAction. The
 * strip's button rectangles are shared by drawing and hit testing, so what is drawn is also what
 * is clicked. CPresetListView lays the names out in two columns filled top to bottom and reports
 * the chosen index, or -1.
 */
#include "stripview.h"

#include "gui/cdrawcontext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace VSTGUI;

namespace korvessa {
namespace live {

namespace {

// The pedal's colours.
constexpr CColor kPedalGreen (0xb2, 0xc9, 0x29);
constexpr CColor kDarkGreen (0x7d, 0x8f, 0x14);
constexpr CColor kDarkGrey (0x64, 0x64, 0x64);
constexpr CColor kLightGrey (0xc8, 0xc8, 0xc8);
constexpr CColor kInk (0x20, 0x22, 0x18);
constexpr CColor kLampRed (0xe0, 0x2a, 0x1a);
constexpr CColor kLampOff (0x4a, 0x30, 0x2c);

const CRect kPrevRect (6, 6, 30, 30);
const CRect kNameRect (34, 6, 206, 30);
const CRect kNextRect (210, 6, 234, 30);
const CRect kBypassRect (240, 6, 300, 30);

// Right and bottom edges are excluded, so neighbouring rectangles never both claim a point.
bool inside (const CRect& r, const CPoint& p)
{
	return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Uses whatever font the context already has; draw sets the font before each group of buttons.
void button (CDrawContext* c, const CRect& r, const std::string& szText, bool bLit = false)
{
	c->setFillColor (bLit ? kLampRed : kDarkGrey);
	c->setFrameColor (kInk);
	c->setLineWidth (1);
	c->drawRoundRect (r, 4, kDrawFilledAndStroked);
	c->setFontColor (bLit ? CColor (0xff, 0xff, 0xff) : kLightGrey);
	c->drawString (szText, r, kCenterText);
}

// A peak as a bar on a -60..0 dB scale.
double meterFraction (float fPeak)
{
	// Written as !(x > 0) so that zero, negative values and NaN all give an empty bar.
	if (!(fPeak > 0.0f))
		return 0.0;
	// Example: a peak of 0.5 is about -6.02 dB, giving (53.98 / 60) = 0.90; 0.1 is -20 dB, giving
	// 0.667; anything at or below 0.001 (-60 dB) clamps to 0.
	const double dDb = 20.0 * std::log10 (double (fPeak));
	return std::clamp ((dDb + 60.0) / 60.0, 0.0, 1.0);
}

void meter (CDrawContext* c, const std::string& szLabel, double x, const float* pPeaks, bool bClip)
{
	c->setFontColor (kInk);
	c->setFont (CFontDesc ("DejaVu Sans", 10, kBoldFace));
	c->drawString (szLabel, CRect (x, 36, x + 24, 58), kLeftText);
	for (int ch = 0; ch < 2; ++ch)
	{
		// Each trough is 96 wide, starting 24 right of the label, with channel 1 11 pixels below
		// channel 0; the bar fills the 94 pixels inside a one-pixel border.
		const CRect trough (x + 24, 37 + ch * 11, x + 120, 46 + ch * 11);
		c->setFillColor (kInk);
		c->drawRect (trough, kDrawFilled);
		const double dFrac = meterFraction (pPeaks[ch]);
		if (dFrac > 0.0)
		{
			CRect bar (trough.left + 1, trough.top + 1, trough.left + 1 + dFrac * (trough.getWidth () - 2),
			           trough.bottom - 1);
			// Red when the linear peak reaches 1.0 (0 dB), yellow above 0.9 of the scale (about -6
			// dB), green below; a peak of 0.5 gives 0.8997 and stays green.
			c->setFillColor (pPeaks[ch] >= 1.0f ? kLampRed
			                                    : (dFrac > 0.9 ? CColor (0xf0, 0xd0, 0x30) : kPedalGreen));
			c->drawRect (bar, kDrawFilled);
		}
	}
	// Ticks at -48, -36, -24, -12 and -6 dB.
	c->setFrameColor (kDarkGrey);
	for (double dDb : {-48.0, -36.0, -24.0, -12.0, -6.0})
	{
		// Uses the same origin (x + 25) and span (94) as the bars, so a tick lines up with a bar
		// of that level: -6 dB lands at x + 25 + 0.9 * 94 = x + 109.6.
		const double tx = x + 25 + (dDb + 60.0) / 60.0 * 94.0;
		c->drawLine (CPoint (tx, 57), CPoint (tx, 59));
	}
	// The clip lamp sits just right of the troughs, which end at x + 120.
	const CRect lamp (x + 124, 41, x + 136, 53);
	c->setFillColor (bClip ? kLampRed : kLampOff);
	c->setFrameColor (kInk);
	c->drawEllipse (lamp, kDrawFilledAndStroked);
}

} // namespace

CStripView::CStripView (std::function<void (EStripAction)> onAction)
    : CView (CRect (0, 0, kWidth, kHeight))
    , m_OnAction (std::move (onAction))
{}

void CStripView::setState (const CStripState& state)
{
	m_State = state;
	invalid ();
}

void CStripView::draw (CDrawContext* c)
{
	const CRect all (0, 0, kWidth, kHeight);
	c->setFillColor (kPedalGreen);
	c->drawRect (all, kDrawFilled);
	c->setFrameColor (kDarkGreen);
	c->setLineWidth (2);
	c->drawLine (CPoint (0, 1), CPoint (kWidth, 1));

	c->setFont (CFontDesc ("DejaVu Sans", 12, kBoldFace));
	button (c, kPrevRect, "<");
	button (c, kNextRect, ">");
	c->setFillColor (kInk);
	c->setFrameColor (kInk);
	c->drawRoundRect (kNameRect, 4, kDrawFilledAndStroked);
	c->setFontColor (kPedalGreen);
	CRect name = kNameRect;
	name.left += 8;
	// Leaves room at the right of the name box for the drop-down arrow drawn next.
	name.right -= 18;
	c->drawString (m_State.szPreset, name, kLeftText);
	// A triangle pointing down, closed by repeating its first point.
	const CPoint arrow[4] = {CPoint (kNameRect.right - 15, 15), CPoint (kNameRect.right - 7, 15),
	                         CPoint (kNameRect.right - 11, 21), CPoint (kNameRect.right - 15, 15)};
	c->setFillColor (kPedalGreen);
	c->drawPolygon (arrow, 4, kDrawFilled);
	c->setFont (CFontDesc ("DejaVu Sans", 10, kBoldFace));
	button (c, kBypassRect, "BYPASS", m_State.bBypass);

	meter (c, "IN", 6, m_State.fIn, m_State.bInClip);
	meter (c, "OUT", 162, m_State.fOut, m_State.bOutClip);

	const CServerFigures& f = m_State.figures;
	char szLine1[128], szLine2[128];
	// A sample rate of 0 is taken to mean the server has gone; otherwise the round trip is shown
	// in milliseconds, for example 256 frames at 48000 Hz gives 5.3 ms, and 0 frames reads "not
	// connected".
	if (f.nSampleRate > 0)
	{
		if (f.nRoundTrip > 0)
			std::snprintf (szLine1, sizeof szLine1, "%u Hz   %u frames   round trip %.1f ms", f.nSampleRate,
			               f.nPeriod, 1000.0 * f.nRoundTrip / f.nSampleRate);
		else
			std::snprintf (szLine1, sizeof szLine1, "%u Hz   %u frames   round trip: not connected",
			               f.nSampleRate, f.nPeriod);
		// snprintf truncates to the 127 characters that fit, so a long client name is cut short
		// instead of overflowing.
		std::snprintf (szLine2, sizeof szLine2, "DSP load %.1f %%   xruns %u   %s", double (f.fDspLoad),
		               f.nXruns, m_State.szClient.c_str ());
	}
	else
	{
		std::snprintf (szLine1, sizeof szLine1, "JACK server gone");
		szLine2[0] = '\0';
	}
	c->setFillColor (kInk);
	c->drawRoundRect (CRect (6, 63, 300, 91), 3, kDrawFilled);
	c->setFont (CFontDesc ("DejaVu Sans", 10));
	c->setFontColor (kLightGrey);
	c->drawString (szLine1, CRect (12, 64, 296, 77), kLeftText);
	c->drawString (szLine2, CRect (12, 77, 296, 90), kLeftText);
}

CMouseEventResult CStripView::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	// Only the left button acts; other buttons and clicks outside the four areas return not
	// handled, so they pass on to other views.
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	if (inside (kPrevRect, where))
		m_OnAction (EStripAction::kPrevious);
	else if (inside (kNextRect, where))
		m_OnAction (EStripAction::kNext);
	else if (inside (kNameRect, where))
		m_OnAction (EStripAction::kList);
	else if (inside (kBypassRect, where))
		m_OnAction (EStripAction::kBypass);
	else
		return kMouseEventNotHandled;
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

// The view's height comes from the number of names, so the list never needs scrolling.
CPresetListView::CPresetListView (std::vector<std::string> names, std::function<void (int)> onChoice)
    : CView (CRect (0, 0, kWidth, heightFor (names.size ())))
    , m_Names (std::move (names))
    , m_OnChoice (std::move (onChoice))
{}

void CPresetListView::setCurrent (int nIndex)
{
	m_nCurrent = nIndex;
	invalid ();
}

// The first ceil(n / 2) entries fill the left column, the rest the right. With 7 names there are 4
// rows: entry 5 lands in the right column at x = 154 (306 / 2 + 1), row 1, y = 24, and each entry
// is 148 wide.
CRect CPresetListView::entryRect (std::size_t i) const
{
	const std::size_t nRows = (m_Names.size () + 1) / 2;
	const double x = i < nRows ? 4 : kWidth / 2 + 1;
	const double y = 4 + double (i % nRows) * kRowHeight;
	return CRect (x, y, x + kWidth / 2 - 5, y + kRowHeight - 2);
}

void CPresetListView::draw (CDrawContext* c)
{
	c->setFillColor (kInk);
	c->setFrameColor (kPedalGreen);
	c->setLineWidth (2);
	c->drawRect (CRect (0, 0, kWidth, heightFor (m_Names.size ())), kDrawFilledAndStroked);
	c->setFont (CFontDesc ("DejaVu Sans", 11));
	for (std::size_t i = 0; i < m_Names.size (); ++i)
	{
		const CRect r = entryRect (i);
		// m_nCurrent starts at -1, which matches no entry, so nothing is highlighted until
		// setCurrent is called.
		const bool bCurrent = static_cast<int> (i) == m_nCurrent;
		if (bCurrent)
		{
			c->setFillColor (kPedalGreen);
			c->drawRoundRect (r, 3, kDrawFilled);
		}
		c->setFontColor (bCurrent ? kInk : kLightGrey);
		CRect text = r;
		text.left += 6;
		c->drawString (std::to_string (i) + "  " + m_Names[i], text, kLeftText);
	}
}

CMouseEventResult CPresetListView::onMouseDown (CPoint& where, const CButtonState& buttons)
{
	if (!buttons.isLeftButton ())
		return kMouseEventNotHandled;
	for (std::size_t i = 0; i < m_Names.size (); ++i)
		if (inside (entryRect (i), where))
		{
			m_OnChoice (static_cast<int> (i));
			return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
		}
	// A click on the border or between entries still reports -1, which lets the owner close the
	// list without a choice.
	m_OnChoice (-1);
	return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

} // namespace live
} // namespace korvessa
