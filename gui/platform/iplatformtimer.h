// A repeating timer of the platform, on the UI thread.
#pragma once

#include "../cframe.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace VSTGUI {

class IPlatformTimer
{
public:
	/** Stops the timer: the callback is not called after this. */
	virtual ~IPlatformTimer () = default;
};

/** Calls fire every periodMs until destroyed; null when the platform cannot run a timer here
    (on Linux, when the host offers no run loop). */
std::unique_ptr<IPlatformTimer> createPlatformTimer (uint32_t periodMs, std::function<void ()> fire,
                                                     const IPlatformFrameConfig* config);

} // namespace VSTGUI
