/*
 * Implements the root view container: it owns an optional platform window and keeps that window's
 * device-pixel size equal to the editor size times the scale factor. Repaint requests set a flag
 * and also invalidate the window when one is open. Mouse and key events from the window enter
 * through the platform* methods and go to the container or to the focus view. The focus pointer is
 * cleared whenever its view, or a container holding it, is removed, so it never outlives the view.
 */
#include "cframe.h"

#include "cdrawcontext.h"
#include "platform/iplatformbitmap.h"
#include "platform/iplatformframe.h"

#include <cmath>

namespace VSTGUI {

CFrame::CFrame (const CRect& size)
    : CViewContainer (size)
{}

CFrame::~CFrame ()
{
	// The focus is cleared first so the removal below has no focus view to look up and tear down.
	m_pFocusView = nullptr;
	removeAll (true);
	m_pPlatform.reset ();
}

bool CFrame::open (void* parent, PlatformType type, const IPlatformFrameConfig* config)
{
	if (m_pPlatform || !parent)
		return false;
	m_pPlatform = createPlatformFrame (this, parent, type, config);
	return m_pPlatform != nullptr;
}

void CFrame::close ()
{
	// The window goes first, then the views, and forget() comes last because it drops the caller's
	// reference to the frame.
	m_pPlatform.reset ();
	m_pFocusView = nullptr;
	removeAll (true);
	forget ();
}

void CFrame::setScaleFactor (double scale)
{
	// The negated test also rejects NaN; for example a 400 by 300 frame at scale 1.5 becomes a 600
	// by 450 device-pixel window.
	if (!(scale > 0) || scale > 8)
		return;
	m_dScale = scale;
	if (m_pPlatform)
		m_pPlatform->resize (static_cast<int> (std::lround (getWidth () * scale)),
		                     static_cast<int> (std::lround (getHeight () * scale)));
	invalid ();
}

bool CFrame::setSize (CCoord width, CCoord height)
{
	if (width < 0 || height < 0)
		return false;
	// The frame always starts at 0,0.
	m_Size = CRect (0, 0, width, height);
	if (m_pPlatform)
		m_pPlatform->resize (static_cast<int> (std::lround (width * m_dScale)),
		                     static_cast<int> (std::lround (height * m_dScale)));
	invalid ();
	return true;
}

void CFrame::drawFrame (CDrawContext* context) const
{
	// draw is not const, so the cast lets the const offscreen renderer reuse the container's
	// drawing.
	const_cast<CFrame*> (this)->CViewContainer::draw (context);
}

std::unique_ptr<IPlatformBitmap> CFrame::renderOffscreen (double scale) const
{
	if (!(scale > 0) || scale > 8)
		return nullptr;
	return renderPlatformOffscreen (*this, scale);
}

void CFrame::invalid ()
{
	m_bNeedsRepaint = true;
	if (m_pPlatform)
		m_pPlatform->invalidate ();
}

void CFrame::setDirty (bool state)
{
	if (state)
		invalid ();
	else
		CViewContainer::setDirty (false);
}

CMouseEventResult CFrame::platformMouseDown (CPoint where, const CButtonState& buttons)
{
	// A click elsewhere ends a text edit.
	if (m_pFocusView)
	{
		CPoint p = where;
		m_pFocusView->frameToLocal (p);
		// A point outside the focus view's rectangle, in its own coordinates, ends the focus
		// before the click is passed on.
		if (!m_pFocusView->getViewSize ().pointInside (p))
			setFocusView (nullptr);
	}
	return onMouseDown (where, buttons);
}

CMouseEventResult CFrame::platformMouseMoved (CPoint where, const CButtonState& buttons)
{
	return onMouseMoved (where, buttons);
}

CMouseEventResult CFrame::platformMouseUp (CPoint where, const CButtonState& buttons)
{
	return onMouseUp (where, buttons);
}

bool CFrame::platformWheel (CPoint where, CMouseWheelAxis axis, float distance, const CButtonState& buttons)
{
	return onWheel (where, axis, distance, buttons);
}

bool CFrame::platformKeyDown (VstKeyCode& key)
{
	// The key counts as handled only when the focus view returns exactly 1.
	if (m_pFocusView && m_pFocusView->onKeyDown (key) == 1)
		return true;
	return false;
}

void CFrame::setFocusView (CView* view)
{
	// Setting the same view again does nothing, so looseFocus and takeFocus are not called twice.
	if (view == m_pFocusView)
		return;
	CView* old = m_pFocusView;
	m_pFocusView = view;
	// The old view loses focus before the new one takes it.
	if (old)
		old->looseFocus ();
	if (m_pFocusView)
		m_pFocusView->takeFocus ();
	invalid ();
}

void CFrame::onViewRemoved (CView* view)
{
	if (!m_pFocusView)
		return;
	// The deep search also clears the focus when it sits anywhere inside a removed container.
	if (m_pFocusView == view ||
	    (view->isContainer () && static_cast<CViewContainer*> (view)->isChild (m_pFocusView, true)))
		m_pFocusView = nullptr;
}

} // namespace VSTGUI
