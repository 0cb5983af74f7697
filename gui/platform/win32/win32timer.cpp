// Timers of the UI thread's message loop (SetTimer without a window): the host's message
// pump calls them.
#include "../iplatformtimer.h"

#include <windows.h>

#include <map>

namespace VSTGUI {

namespace {

class Win32Timer;
// Maps each id that SetTimer returned to its timer, because a timer without a window reaches the
// static callback with only its id.
std::map<UINT_PTR, Win32Timer*>& runningTimers ()
{
	static std::map<UINT_PTR, Win32Timer*> timers;
	return timers;
}

class Win32Timer : public IPlatformTimer
{
public:
	explicit Win32Timer (std::function<void ()> fire)
	    : m_Fire (std::move (fire))
	{}
	~Win32Timer () override
	{
		if (!m_uId)
			return;
		// Once the entry is erased, a tick already queued for this id finds nothing and is
		// ignored.
		KillTimer (nullptr, m_uId);
		runningTimers ().erase (m_uId);
	}
	bool start (uint32_t periodMs)
	{
		// With no window, SetTimer ignores the id argument and returns a new id, or zero on
		// failure.
		m_uId = SetTimer (nullptr, 0, periodMs, &Win32Timer::onTimer);
		if (!m_uId)
			return false;
		runningTimers ()[m_uId] = this;
		return true;
	}

private:
	static void CALLBACK onTimer (HWND, UINT, UINT_PTR id, DWORD)
	{
		auto it = runningTimers ().find (id);
		if (it != runningTimers ().end ())
			it->second->m_Fire ();
	}

	std::function<void ()> m_Fire;
	UINT_PTR m_uId = 0;
};

} // namespace

std::unique_ptr<IPlatformTimer> createPlatformTimer (uint32_t periodMs, std::function<void ()> fire,
                                                     const IPlatformFrameConfig*)
{
	// A zero period or an empty function gives no timer.
	if (periodMs == 0 || !fire)
		return nullptr;
	auto timer = std::make_unique<Win32Timer> (std::move (fire));
	if (!timer->start (periodMs))
		return nullptr;
	return timer;
}

} // namespace VSTGUI
