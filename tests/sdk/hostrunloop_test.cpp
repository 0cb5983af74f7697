/*
 * Checks a run loop that holds handlers for file descriptors and for timers and dispatches them on
 * the test's thread. Handler counts its calls and deletes itself on its last release. Through the
 * static s_pRunning it also notes whether it was deleted while its own callback was still on the
 * stack. Each test creates a handler with one reference and registers it, then usually releases
 * that reference so that the run loop holds the rest. Host never deletes itself, so it can live on
 * the stack, and Pipe supplies real descriptors.
 */
#include "hosting/hostrunloop.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>

using namespace Steinberg;
using namespace Steinberg::Linux;
using namespace std::chrono_literals;

namespace {

// A handler as a plug-in makes one: counted, deleted by its last release.
class Handler final : public IEventHandler, public ITimerHandler
{
public:
	// The flag belongs to the test, so it can still be read after the handler is gone.
	explicit Handler (bool& bDeleted)
	    : m_bDeleted (bDeleted)
	{}
	~Handler ()
	{
		m_bDeleted = true;
		if (this == s_pRunning)
			s_bFreedWhileRunning = true;
	}

	static Handler* s_pRunning;       // the handler whose call is on the stack
	static bool s_bFreedWhileRunning; // it was deleted before its call returned

	std::function<void ()> onCall;
	int nFdCalls = 0, nTimerCalls = 0;

	void PLUGIN_API onFDIsSet (FileDescriptor) override { call (nFdCalls); }
	void PLUGIN_API onTimer () override { call (nTimerCalls); }

	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return ++m_nRefs; }
	uint32 PLUGIN_API release () override
	{
		if (--m_nRefs == 0)
		{
			delete this;
			return 0;
		}
		return m_nRefs;
	}

private:
	// Saves the handler already running and restores it afterwards, so a call made from inside
	// another handler's callback leaves s_pRunning right when it returns.
	void call (int& nCount)
	{
		++nCount;
		Handler* pOuter = s_pRunning;
		s_pRunning = this;
		if (onCall)
			onCall ();
		s_pRunning = pOuter;
	}

	bool& m_bDeleted;
	// The creator's reference; the run loop's own references come on top of it.
	uint32 m_nRefs = 1;
};

Handler* Handler::s_pRunning = nullptr;
bool Handler::s_bFreedWhileRunning = false;

// A host around the run loop; its own counting never deletes it.
class Host final : public HostRunLoop
{
public:
	tresult PLUGIN_API queryInterface (const TUID, void** obj) override
	{
		*obj = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }
};

struct Pipe
{
	int fd[2] = {-1, -1};
	// The read end becomes readable only once something is written to the write end.
	Pipe () { EXPECT_EQ (pipe (fd), 0); }
	~Pipe ()
	{
		close (fd[0]);
		close (fd[1]);
	}
};

} // namespace

TEST (HostRunLoop, HandlerUnregisteringItselfAndAnotherDuringDispatch)
{
	// The run loop holds the only references: a handler that drops itself while it runs stays
	// alive until its call returns, and one it drops is not called afterwards in the same pass.
	Host host;
	bool bDeletedA = false, bDeletedB = false;
	auto* pA = new Handler (bDeletedA);
	auto* pB = new Handler (bDeletedB);
	ASSERT_EQ (host.registerTimer (pA, 10), kResultOk);
	ASSERT_EQ (host.registerTimer (pB, 10), kResultOk);
	Pipe pipeA, pipeB;
	ASSERT_EQ (host.registerEventHandler (pA, pipeA.fd[0]), kResultOk);
	ASSERT_EQ (host.registerEventHandler (pB, pipeB.fd[0]), kResultOk);
	// Only the run loop's references remain, so unregistering is what deletes the handlers.
	pA->release ();
	pB->release ();

	Handler* pSeenA = pA;
	pA->onCall = [&] {
		EXPECT_EQ (host.unregisterTimer (pSeenA), kResultOk);
		EXPECT_EQ (host.unregisterEventHandler (pSeenA), kResultOk);
		EXPECT_EQ (host.unregisterEventHandler (pB), kResultOk);
		EXPECT_EQ (host.unregisterTimer (pB), kResultOk);
	};
	// false serves every registered descriptor whether readable or not, so A's callback runs and
	// drops both handlers.
	host.dispatchHandlers (false);
	EXPECT_FALSE (Handler::s_bFreedWhileRunning);
	EXPECT_TRUE (bDeletedA);
	EXPECT_TRUE (bDeletedB);
	EXPECT_TRUE (host.fds ().empty ());
	EXPECT_EQ (host.nextTimerDueMs (), -1);
	// With every timer gone, even a far-off time calls nothing.
	host.dispatchDueTimers (HostRunLoop::Clock::now () + 1h);
	// Unregistering a handler that is already removed reports kResultFalse.
	EXPECT_EQ (host.unregisterTimer (pSeenA), kResultFalse);
}

TEST (HostRunLoop, ServesReadableDescriptorsOrAll)
{
	Host host;
	bool bDeleted = false;
	{
		auto* pQuiet = new Handler (bDeleted);
		auto* pBusy = new Handler (bDeleted);
		Pipe quiet, busy;
		ASSERT_EQ (host.registerEventHandler (pQuiet, quiet.fd[0]), kResultOk);
		ASSERT_EQ (host.registerEventHandler (pBusy, busy.fd[0]), kResultOk);
		ASSERT_EQ (write (busy.fd[1], "x", 1), 1);
		// Descriptors are listed in registration order.
		EXPECT_EQ (host.fds (), (std::vector<FileDescriptor>{quiet.fd[0], busy.fd[0]}));

		// One registered while a pass runs waits for the next pass.
		bool bDeletedLate = false;
		auto* pLate = new Handler (bDeletedLate);
		pBusy->onCall = [&] {
			host.registerEventHandler (pLate, busy.fd[0]);
			pBusy->onCall = nullptr;
		};
		// true serves only readable descriptors, so only the busy pipe's handler runs.
		host.dispatchHandlers (true);
		EXPECT_EQ (pQuiet->nFdCalls, 0);
		EXPECT_EQ (pBusy->nFdCalls, 1);
		EXPECT_EQ (pLate->nFdCalls, 0);
		host.dispatchHandlers (false);
		EXPECT_EQ (pQuiet->nFdCalls, 1);
		EXPECT_EQ (pBusy->nFdCalls, 2);
		EXPECT_EQ (pLate->nFdCalls, 1);

		EXPECT_EQ (host.unregisterEventHandler (pQuiet), kResultOk);
		EXPECT_EQ (host.unregisterEventHandler (pBusy), kResultOk);
		EXPECT_EQ (host.unregisterEventHandler (pLate), kResultOk);
		pQuiet->release ();
		pBusy->release ();
		pLate->release ();
	}
	EXPECT_EQ (host.registerEventHandler (nullptr, 0), kInvalidArgument);
	bool bDeletedBad = false;
	auto* pBad = new Handler (bDeletedBad);
	EXPECT_EQ (host.registerEventHandler (pBad, -1), kInvalidArgument);
	pBad->release ();
	EXPECT_TRUE (bDeletedBad);
}

TEST (HostRunLoop, TimersFallDueAnIntervalAfterTheirLastCall)
{
	bool bDeletedSlow = false, bDeletedZero = false;
	{
		Host host;
		auto* pSlow = new Handler (bDeletedSlow);
		auto* pZero = new Handler (bDeletedZero);
		const auto start = HostRunLoop::Clock::now ();
		ASSERT_EQ (host.registerTimer (pSlow, 10000), kResultOk);
		ASSERT_EQ (host.registerTimer (pZero, 0), kResultOk); // runs as 1 ms
		EXPECT_EQ (host.registerTimer (nullptr, 10), kInvalidArgument);
		const auto registered = HostRunLoop::Clock::now ();

		host.dispatchDueTimers (start);
		EXPECT_EQ (pSlow->nTimerCalls, 0);
		EXPECT_EQ (pZero->nTimerCalls, 0);
		// Measured from registration, the 1 ms timer is due within 0 to 1 ms.
		const int nDue = host.nextTimerDueMs (registered);
		EXPECT_GE (nDue, 0);
		EXPECT_LE (nDue, 1);

		const auto later = HostRunLoop::Clock::now () + 10s;
		host.dispatchDueTimers (later);
		host.dispatchDueTimers (later); // nothing new is due at the same moment
		EXPECT_EQ (pSlow->nTimerCalls, 1);
		EXPECT_EQ (pZero->nTimerCalls, 1);
		// Each timer ran once at later; the 1 ms timer is next due 1 ms after that call, not after
		// its registration.
		EXPECT_EQ (host.nextTimerDueMs (later), 1);
		host.dispatchDueTimers (later + 1ms);
		EXPECT_EQ (pSlow->nTimerCalls, 1);
		EXPECT_EQ (pZero->nTimerCalls, 2);

		// Left registered: released with the run loop.
		pSlow->release ();
		pZero->release ();
		EXPECT_FALSE (bDeletedSlow || bDeletedZero);
	}
	EXPECT_TRUE (bDeletedSlow && bDeletedZero);
}
