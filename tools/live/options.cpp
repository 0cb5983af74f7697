/*
 * Turns korvessa-live's argv into a COptions and keeps the help text that describes it.
 * parseOptions walks the arguments once, accepting each value either as "--opt=value" or as the
 * next argument, and stops at the first error with szError set. Checks that involve more than one
 * option run only after the whole line has been read, so the order of options does not change the
 * result.
 */
#include "options.h"

namespace korvessa {
namespace live {

std::string usageText ()
{
	// The exit statuses listed here are the values of kExitFailure (1) and kExitUsage (2) in
	// options.h.
	return "Usage: korvessa-live [--name NAME] [--in PORT[,PORT]] [--out PORT,PORT] [--no-connect]\n"
	       "                     [--state FILE.vstpreset] [--preset NAME|INDEX] [--plugin PATH] [--no-gui]\n"
	       "\n"
	       "Plays through the Korvessa pedal as a JACK client (JACK, or PipeWire's JACK).\n"
	       "  --name NAME          the JACK client name (default Korvessa)\n"
	       "  --in PORT[,PORT]     capture port(s) for in_L and in_R; one port feeds both\n"
	       "                       (default: the first physical capture port feeds both)\n"
	       "  --out PORT,PORT      playback ports for out_L and out_R (default: the first two\n"
	       "                       physical playback ports)\n"
	       "  --no-connect         make no connection at all\n"
	       "  --state FILE         start from this .vstpreset instead of the saved settings\n"
	       "  --preset NAME|INDEX  start with this factory preset (after the state)\n"
	       "  --plugin PATH        another Korvessa.vst3 bundle or module\n"
	       "  --no-gui             run without a window\n"
	       "Settings are kept in $XDG_CONFIG_HOME/korvessa/live.vstpreset (~/.config/korvessa/).\n"
	       "MIDI on midi_in: a program change selects a factory preset, controllers reach the\n"
	       "parameters the plug-in maps them to.\n"
	       "Exit status: 0 done, 1 failed or the JACK server went away, 2 bad command line.\n";
}

namespace {

// Splits at every comma and keeps empty pieces: "a,b" gives {"a","b"}, "a," gives {"a",""} and ""
// gives {""}, so the caller can reject empty port names. When no comma is left, nComma is npos and
// substr takes the rest of the text.
std::vector<std::string> splitList (const std::string& szText)
{
	std::vector<std::string> items;
	std::string::size_type nStart = 0;
	while (true)
	{
		const auto nComma = szText.find (',', nStart);
		items.push_back (szText.substr (nStart, nComma - nStart));
		if (nComma == std::string::npos)
			break;
		nStart = nComma + 1;
	}
	return items;
}

} // namespace

bool parseOptions (int argc, const char* const* argv, COptions& o, std::string& szError)
{
	for (int i = 1; i < argc; ++i)
	{
		std::string arg = argv[i];
		std::string value;
		bool bHasValue = false;
		const auto nEq = arg.find ('=');
		// Only long options are split at their first '=', so "--in=a,b" gives arg "--in" and value
		// "a,b", while "-h=x" stays whole and is reported as unknown.
		if (arg.rfind ("--", 0) == 0 && nEq != std::string::npos)
		{
			value = arg.substr (nEq + 1);
			arg = arg.substr (0, nEq);
			bHasValue = true;
		}
		// Without "=value" the next argument is taken whatever it looks like, so "--name --no-gui"
		// names the client "--no-gui"; an empty value is refused in both forms, so "--name="
		// fails.
		auto takeValue = [&] (std::string& out) {
			if (!bHasValue)
			{
				if (i + 1 >= argc)
				{
					szError = arg + " needs a value";
					return false;
				}
				value = argv[++i];
			}
			if (value.empty ())
			{
				szError = arg + " needs a value";
				return false;
			}
			out = value;
			return true;
		};
		// Flags accept no "=value", so "--no-gui=1" is an error rather than being read as true.
		auto flag = [&] (bool& out) {
			if (bHasValue)
			{
				szError = arg + " takes no value";
				return false;
			}
			out = true;
			return true;
		};
		std::string text;
		bool bOk = true;
		if (arg == "--name")
			bOk = takeValue (o.szName);
		else if (arg == "--plugin")
			bOk = takeValue (o.szPlugin);
		else if (arg == "--state")
			bOk = takeValue (o.szState);
		else if (arg == "--preset")
			bOk = takeValue (o.szPreset);
		else if (arg == "--in")
		{
			bOk = takeValue (text);
			if (bOk)
			{
				// A repeated --in or --out replaces the earlier list instead of adding to it.
				o.inPorts = splitList (text);
				if (o.inPorts.size () > 2)
				{
					szError = "--in takes one or two ports";
					return false;
				}
			}
		}
		else if (arg == "--out")
		{
			bOk = takeValue (text);
			if (bOk)
			{
				o.outPorts = splitList (text);
				if (o.outPorts.size () != 2)
				{
					szError = "--out takes two ports: LEFT,RIGHT";
					return false;
				}
			}
		}
		else if (arg == "--no-connect")
			bOk = flag (o.bNoConnect);
		else if (arg == "--no-gui")
			bOk = flag (o.bNoGui);
		else if (arg == "--help" || arg == "-h")
			bOk = flag (o.bHelp);
		else if (arg == "--version")
			bOk = flag (o.bVersion);
		else
		{
			szError = "unknown option '" + arg + "'";
			return false;
		}
		if (!bOk)
			return false;
		// Runs after every argument over the whole lists, so "--in a," or "--out ,b" fails at the
		// option that brought the empty name.
		for (const auto& port : o.inPorts)
			if (port.empty ())
			{
				szError = "--in: an empty port name";
				return false;
			}
		for (const auto& port : o.outPorts)
			if (port.empty ())
			{
				szError = "--out: an empty port name";
				return false;
			}
	}
	// Checked once all arguments are read, so "--in X --no-connect" and "--no-connect --in X" are
	// both refused.
	if (o.bNoConnect && (!o.inPorts.empty () || !o.outPorts.empty ()))
	{
		szError = "--no-connect and --in/--out exclude each other";
		return false;
	}
	return true;
}

} // namespace live
} // namespace korvessa
