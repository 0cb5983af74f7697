// The host side of the editor's run loop on Linux (Steinberg::Linux::IRunLoop): the registry of
// file-descriptor handlers and timers, and the calls that serve them. A host derives from it and
// keeps its own FUnknown (queryInterface, addRef, release), so the run loop a plug-in gets is the
// host object itself; the host decides when to serve: from an idle call, its own poll loop or
// both.
//
// Every registered handler is held (addRef) until it is unregistered or the run loop goes away,
// and the one being called is held for the length of the call, so a handler may unregister
// itself or any other, or register new ones, while it runs. A timer interval of 0 runs as 1 ms.
// UI thread only.
#pragma once

#include "pluginterfaces/gui/iplugview.h"

#if SMTG_OS_LINUX

#include "pluginterfaces/base/smartpointer.h"

#include <chrono>
#include <vector>

namespace Steinberg {
namespace Linux {

class HostRunLoop : public IRunLoop
{
public:
	using Clock = std::chrono::steady_clock;

	HostRunLoop () = default;
	virtual ~HostRunLoop () = default;
	HostRunLoop (const HostRunLoop&) = delete;
	HostRunLoop& operator= (const HostRunLoop&) = delete;

	/** Calls the handlers: with onlyReadable, those whose descriptor is readable (or hung up) after
	 * waiting up to timeoutMs for one; otherwise every handler, readable or not. */
	void dispatchHandlers (bool onlyReadable, int timeoutMs = 0);
	/** Calls the timers that are due at now; each next falls due an interval after now. */
	void dispatchDueTimers (Clock::time_point now = Clock::now ());
	/** Milliseconds until the next timer is due (0 when one is due already), -1 without timers. */
	int nextTimerDueMs (Clock::time_point now = Clock::now ()) const;
	/** The registered descriptors, for a host that waits on them in a poll of its own. */
	std::vector<FileDescriptor> fds () const;

	// IRunLoop. Unregistering a handler that is not registered answers kResultFalse.
	tresult PLUGIN_API registerEventHandler (IEventHandler* handler, FileDescriptor fd) SMTG_OVERRIDE;
	tresult PLUGIN_API unregisterEventHandler (IEventHandler* handler) SMTG_OVERRIDE;
	tresult PLUGIN_API registerTimer (ITimerHandler* handler, TimerInterval milliseconds) SMTG_OVERRIDE;
	tresult PLUGIN_API unregisterTimer (ITimerHandler* handler) SMTG_OVERRIDE;

private:
	struct FdEntry
	{
		IPtr<IEventHandler> pHandler; // null once unregistered, dropped when no dispatch runs
		FileDescriptor nFd;
	};
	struct TimerEntry
	{
		IPtr<ITimerHandler> pHandler; // null once unregistered, dropped when no dispatch runs
		std::chrono::milliseconds interval;
		Clock::time_point next;
	};

	void dropUnregistered ();

	std::vector<FdEntry> m_FdHandlers;
	std::vector<TimerEntry> m_Timers;
	int m_nDispatchDepth = 0; // dispatches running; entries are only erased at depth 0
};

} // namespace Linux
} // namespace Steinberg

#endif // SMTG_OS_LINUX
