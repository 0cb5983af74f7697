// korvessa-live's window: the plug-in's own editor, embedded as a DAW embeds it, above a strip
// with the preset, bypass, meters and the JACK figures.
#pragma once

#include <memory>
#include <string>

namespace korvessa {
namespace live {

class CLiveApp;

class CLiveWindow
{
public:
	virtual ~CLiveWindow () = default;
	/** Opens the window; null with szError when there is no display or no editor. */
	static std::unique_ptr<CLiveWindow> create (CLiveApp& app, std::string& szError);
	/** Handles the window's events and timers for up to nTimeoutMs milliseconds. */
	virtual void poll (int nTimeoutMs) = 0;
};

} // namespace live
} // namespace korvessa
