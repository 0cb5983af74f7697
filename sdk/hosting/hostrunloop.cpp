/*
 * Implements the run loop's registry and its dispatch. Registering appends handler or timer
 * entries, unregistering nulls them, and the dispatch calls walk the entries by position. A depth
 * counter marks running dispatches, so entries nulled while a handler runs are erased by
 * dropUnregistered only once the outermost dispatch ends and positions may shift.
 */
#include "hostrunloop.h"

#if SMTG_OS_LINUX

#include <poll.h>

#include <algorithm>

namespace Steinberg {
namespace Linux {

namespace {

// Releases the handler's entries, leaving them empty: a dispatch may be walking the list.
template <typename Entry, typename Handler>
bool clearEntries (std::vector<Entry>& entries, Handler* handler)
{
	bool found = false;
	for (auto& e : entries)
		if (handler && e.pHandler == handler)
		{
			// The entry is nulled rather than erased, so positions stay stable for a dispatch in
			// progress; every entry of the handler is cleared, so a handler registered for several
			// descriptors leaves all of them.
			e.pHandler = nullptr;
			found = true;
		}
	return found;
}

} // namespace

void HostRunLoop::dispatchHandlers (bool onlyReadable, int timeoutMs)
{
	// Poll a snapshot of the entries; the calls below may change the registry, so each entry
	// is looked up again by position and skipped once unregistered. Entries only move at
	// depth 0, and ones added during the pass come after the snapshot.
	const size_t count = m_FdHandlers.size ();
	std::vector<pollfd> ready;
	if (onlyReadable)
	{
		ready.reserve (count);
		for (const auto& e : m_FdHandlers)
			ready.push_back ({e.pHandler ? e.nFd : -1, POLLIN, 0});
		// A negative timeout is raised to 0, so this never waits without bound; a timeout or a
		// poll error dispatches nothing.
		if (ready.empty () || ::poll (ready.data (), ready.size (), std::max (timeoutMs, 0)) <= 0)
			return;
	}
	++m_nDispatchDepth;
	for (size_t i = 0; i < count; ++i)
	{
		if (onlyReadable && !(ready[i].revents & (POLLIN | POLLHUP | POLLERR)))
			continue;
		IPtr<IEventHandler> handler = m_FdHandlers[i].pHandler; // held while it runs
		if (handler)
			handler->onFDIsSet (m_FdHandlers[i].nFd);
	}
	--m_nDispatchDepth;
	dropUnregistered ();
}

void HostRunLoop::dispatchDueTimers (Clock::time_point now)
{
	const size_t count = m_Timers.size ();
	++m_nDispatchDepth;
	for (size_t i = 0; i < count; ++i)
	{
		if (!m_Timers[i].pHandler || now < m_Timers[i].next)
			continue;
		// The next due time counts from now, not from the old due time, so a late timer runs once
		// and does not catch up: a 10 ms timer due at 100 ms and served at 135 ms next falls due
		// at 145 ms.
		m_Timers[i].next = now + m_Timers[i].interval;
		IPtr<ITimerHandler> handler = m_Timers[i].pHandler; // held while it runs
		handler->onTimer ();
	}
	--m_nDispatchDepth;
	dropUnregistered ();
}

int HostRunLoop::nextTimerDueMs (Clock::time_point now) const
{
	int due = -1;
	for (const auto& t : m_Timers)
	{
		if (!t.pHandler)
			continue;
		// Rounding up reports a timer 0.3 ms away as 1 ms rather than 0, so a caller that waits
		// that long does not wake before it is due; the result is capped at the largest int.
		const auto left = std::chrono::ceil<std::chrono::milliseconds> (t.next - now).count ();
		const int ms = left <= 0 ? 0 : static_cast<int> (std::min<decltype (left)> (left, 0x7fffffff));
		due = due < 0 ? ms : std::min (due, ms);
	}
	return due;
}

std::vector<FileDescriptor> HostRunLoop::fds () const
{
	std::vector<FileDescriptor> result;
	for (const auto& e : m_FdHandlers)
		if (e.pHandler)
			result.push_back (e.nFd);
	return result;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler (IEventHandler* handler, FileDescriptor fd)
{
	if (!handler || fd < 0)
		return kInvalidArgument;
	m_FdHandlers.push_back ({IPtr<IEventHandler> (handler), fd});
	return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler (IEventHandler* handler)
{
	const bool found = clearEntries (m_FdHandlers, handler);
	dropUnregistered ();
	return found ? kResultOk : kResultFalse;
}

tresult PLUGIN_API HostRunLoop::registerTimer (ITimerHandler* handler, TimerInterval milliseconds)
{
	if (!handler)
		return kInvalidArgument;
	const std::chrono::milliseconds interval (std::max<TimerInterval> (milliseconds, 1));
	m_Timers.push_back ({IPtr<ITimerHandler> (handler), interval, Clock::now () + interval});
	return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer (ITimerHandler* handler)
{
	const bool found = clearEntries (m_Timers, handler);
	dropUnregistered ();
	return found ? kResultOk : kResultFalse;
}

void HostRunLoop::dropUnregistered ()
{
	if (m_nDispatchDepth > 0)
		return;
	m_FdHandlers.erase (std::remove_if (m_FdHandlers.begin (), m_FdHandlers.end (),
	                                    [] (const FdEntry& e) { return !e.pHandler; }),
	                    m_FdHandlers.end ());
	m_Timers.erase (
	    std::remove_if (m_Timers.begin (), m_Timers.end (), [] (const TimerEntry& t) { return !t.pHandler; }),
	    m_Timers.end ());
}

} // namespace Linux
} // namespace Steinberg

#endif // SMTG_OS_LINUX
