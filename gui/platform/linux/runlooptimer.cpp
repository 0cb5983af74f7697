// Timers on the host's run loop, found through the host's IPlugFrame.
#include "../iplatformtimer.h"

#include "runloophandler.h"

namespace VSTGUI {

namespace {

class RunLoopTimer;

// The run loop's view of the timer; after the timer is gone it no longer reaches it.
class TimerHandler : public RunLoopHandler<Steinberg::Linux::ITimerHandler, RunLoopTimer>
{
public:
	using RunLoopHandler::RunLoopHandler;
	void PLUGIN_API onTimer () override;
};

class RunLoopTimer : public IPlatformTimer
{
public:
	RunLoopTimer (Steinberg::Linux::IRunLoop* runLoop, std::function<void ()> fire)
	    : m_pRunLoop (runLoop)
	    , m_Fire (std::move (fire))
	{}

	~RunLoopTimer () override
	{
		if (!m_pHandler)
			return;
		m_pRunLoop->unregisterTimer (m_pHandler);
		m_pHandler->detach ();
		m_pHandler->release ();
	}

	bool start (uint32_t periodMs)
	{
		m_pHandler = new TimerHandler (this);
		if (m_pRunLoop->registerTimer (m_pHandler, periodMs) == Steinberg::kResultOk)
			return true;
		m_pHandler->detach ();
		m_pHandler->release ();
		m_pHandler = nullptr;
		return false;
	}

	void fire () { m_Fire (); }

private:
	Steinberg::Linux::IRunLoop* m_pRunLoop; // the host's; lives while the view is attached
	std::function<void ()> m_Fire;
	TimerHandler* m_pHandler = nullptr; // one reference held while registered
};

void PLUGIN_API TimerHandler::onTimer ()
{
	if (owner ())
		owner ()->fire ();
}

} // namespace

std::unique_ptr<IPlatformTimer> createPlatformTimer (uint32_t periodMs, std::function<void ()> fire,
                                                     const IPlatformFrameConfig* config)
{
	Steinberg::Linux::IRunLoop* runLoop = hostRunLoop (config);
	if (!runLoop || periodMs == 0 || !fire)
		return nullptr;
	auto timer = std::make_unique<RunLoopTimer> (runLoop, std::move (fire));
	if (!timer->start (periodMs))
		return nullptr;
	return timer;
}

} // namespace VSTGUI
