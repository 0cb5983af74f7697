// korvessa-live: play through the Korvessa pedal as a JACK client.
#include "liveapp.h"
#include "options.h"

#include <cstdio>

int main (int argc, char** argv)
{
	using namespace korvessa::live;
	COptions options;
	std::string szError;
	if (!parseOptions (argc, argv, options, szError))
	{
		std::fprintf (stderr, "korvessa-live: %s\n\n%s", szError.c_str (), usageText ().c_str ());
		return kExitUsage;
	}
	if (options.bHelp)
	{
		std::fputs (usageText ().c_str (), stdout);
		return 0;
	}
	CLiveApp app (options);
	return app.run ();
}
