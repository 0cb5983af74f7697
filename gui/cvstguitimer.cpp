/*
 * Forwards each tick of a platform timer to its target's notify as kMsgTimer, and destroying the
 * timer stops the ticks.
 */
#include "cvstguitimer.h"

#include "platform/iplatformtimer.h"

namespace VSTGUI {

CVSTGUITimer::CVSTGUITimer (CBaseObject* target, uint32_t periodMs, const IPlatformFrameConfig* config)
    : m_pTarget (target)
    , m_uPeriodMs (periodMs)
{
	// A zero period creates no platform timer, so isRunning() is false.
	if (periodMs > 0)
		m_pPlatformTimer = createPlatformTimer (
		    periodMs, [this] () { fire (); }, config);
}

CVSTGUITimer::~CVSTGUITimer ()
{
	stop ();
}

void CVSTGUITimer::stop ()
{
	m_pPlatformTimer.reset ();
}

void CVSTGUITimer::fire ()
{
	if (m_pTarget)
		m_pTarget->notify (this, kMsgTimer);
}

} // namespace VSTGUI
