// A repeating timer on the UI thread: every period it sends kMsgTimer to its target's notify.
// The platform runs it (on Linux through the host's run loop).
#pragma once

#include "cbaseobject.h"

#include <cstdint>
#include <memory>

namespace VSTGUI {

class IPlatformTimer;
struct IPlatformFrameConfig;

class CVSTGUITimer : public CBaseObject
{
public:
	// An array, so that every translation unit compares against the same address.
	static constexpr char kMsgTimer[] = "timer fired";

	/** Starts at once; isRunning() tells whether it could. */
	CVSTGUITimer (CBaseObject* target, uint32_t periodMs, const IPlatformFrameConfig* config);
	~CVSTGUITimer () override;

	bool isRunning () const { return m_pPlatformTimer != nullptr; }
	void stop ();
	uint32_t getPeriod () const { return m_uPeriodMs; }
	/** Sends the timer message now (the platform timer's callback). */
	void fire ();

private:
	CBaseObject* m_pTarget; // not owned
	uint32_t m_uPeriodMs;   // ms
	std::unique_ptr<IPlatformTimer> m_pPlatformTimer;
};

} // namespace VSTGUI
