// korvessa-live's command line.
#pragma once

#include <string>
#include <vector>

namespace korvessa {
namespace live {

struct COptions
{
	std::string szName = "Korvessa";   // JACK client name
	std::string szPlugin;              // empty: the installed bundle
	std::vector<std::string> inPorts;  // --in: one or two ports; empty: the first capture port
	std::vector<std::string> outPorts; // --out: two ports; empty: the first two playback ports
	bool bNoConnect = false;
	bool bNoGui = false;
	std::string szState;  // a .vstpreset to start from instead of the saved state
	std::string szPreset; // factory preset name or index, applied after the state
	bool bHelp = false;
	bool bVersion = false;
};

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool parseOptions (int argc, const char* const* argv, COptions& options, std::string& szError);
std::string usageText ();

} // namespace live
} // namespace korvessa
