/*
 * Turns the renderer's argv into a COptions and supplies the help text. Arguments are read left to
 * right: an option written as --opt=value carries its value inline, and otherwise takeValue
 * consumes the next argument. Each option's value is checked as soon as it is met. After the loop
 * the combination is checked: help wins outright, --save-state needs a plain render, and --demo
 * and the query modes (lists, info, editor picture) exclude the rest. A plain render needs exactly
 * an input and an output path, and the first problem ends parsing with false and a one-line
 * message in szError.
 */
#include "options.h"

#include "hosting/text.h"

#include <cstdlib>

namespace korvessa {
namespace render {

std::string usageText ()
{
	return "Usage:\n"
	       "  korvessa-render IN OUT [--state FILE.vstpreset] [--preset NAME|INDEX] [--set NAME=VALUE ...]\n"
	       "                  [--block N] [--tail] [--save-state FILE.vstpreset]\n"
	       "                  [--plot FILE.png] [--plugin PATH]\n"
	       "  korvessa-render --demo DIR [--plugin PATH] [--block N]\n"
	       "  korvessa-render --list-presets | --list-params | --info  [--preset ...] [--set ...] [--plugin PATH]\n"
	       "  korvessa-render --editor FILE.png [--editor-scale S] [--preset ...] [--set ...] [--plugin PATH]\n"
	       "\n"
	       "Runs an audio file through the Korvessa VST 3 plug-in (or the bundle given with --plugin).\n"
	       "IN: any file libsndfile reads, mono or stereo. OUT: .wav (32-bit float), .flac, .aiff or .ogg.\n"
	       "  --state FILE         a .vstpreset file (the plug-in's class only), loaded before the rest\n"
	       "  --preset NAME|INDEX  factory preset, by name (any letter case) or by index\n"
	       "  --set NAME=VALUE     parameter by title, in its own units (Volume=0.25, \"Guitar Type=Bass\");\n"
	       "                       applied after the preset, in order\n"
	       "  --save-state FILE    the plug-in's state after the render, as a .vstpreset file\n"
	       "  --block N            samples per processing block (default 512)\n"
	       "  --tail               append the plug-in's reported tail\n"
	       "  --plot FILE.png      picture of the input and output, waveform and spectrum\n"
	       "  --editor FILE.png    picture of the plug-in's editor with the preset and values applied\n"
	       "  --editor-scale S     its scale: 1 (default) to 4, 2 for a high-resolution screen\n"
	       "  --demo DIR           render the built-in guitar phrase through every factory preset into DIR\n"
	       "  --list-presets       factory presets\n"
	       "  --list-params        parameters: ID, title, units, default, range or entries, current value\n"
	       "  --info               factory and class information\n"
	       "Exit status: 0 done, 1 failed, 2 bad command line.\n";
}

bool parseOptions (int argc, const char* const* argv, COptions& o, std::string& szError)
{
	std::vector<std::string> positional;
	// argv[0] is skipped, and i is also advanced inside takeValue when a value comes from the
	// following argument.
	for (int i = 1; i < argc; ++i)
	{
		std::string arg = argv[i];
		std::string value;
		bool bHasValue = false;
		if (arg.rfind ("--", 0) == 0)
		{
			// Example: --set=Gain=3 gives arg --set and value Gain=3, which the --set branch then
			// splits again into Gain and 3.
			const auto nEq = arg.find ('=');
			// "--set" values contain '=' themselves; only split "--opt=value" on the first one.
			if (nEq != std::string::npos)
			{
				value = arg.substr (nEq + 1);
				arg = arg.substr (0, nEq);
				bHasValue = true;
			}
		}
		// Prefers the inline value; otherwise it takes argv[i + 1] even if that starts with
		// dashes, and moves i past it so the loop does not see it again.
		auto takeValue = [&] (std::string& out) {
			if (bHasValue)
			{
				out = value;
				return true;
			}
			if (i + 1 >= argc)
			{
				szError = arg + " needs a value";
				return false;
			}
			out = argv[++i];
			return true;
		};
		// For flags, a form such as --tail=1 is rejected rather than silently accepted.
		auto noValue = [&] () {
			if (bHasValue)
				szError = arg + " takes no value";
			return !bHasValue;
		};

		if (arg == "--state")
		{
			if (!takeValue (o.szState))
				return false;
			if (o.szState.empty ())
			{
				szError = "--state needs a .vstpreset file";
				return false;
			}
		}
		else if (arg == "--save-state")
		{
			if (!takeValue (o.szSaveState))
				return false;
			if (o.szSaveState.empty ())
			{
				szError = "--save-state needs a .vstpreset file";
				return false;
			}
		}
		else if (arg == "--preset")
		{
			if (!takeValue (o.szPreset))
				return false;
			// Text of only whitespace counts as empty, but the untrimmed text is what gets stored.
			if (host::trim (o.szPreset).empty ())
			{
				szError = "--preset needs a name or an index";
				return false;
			}
		}
		else if (arg == "--set")
		{
			std::string s;
			if (!takeValue (s))
				return false;
			// The split is on the first '=', so the value may itself contain '='. The title is
			// trimmed, the value is kept as typed, and repeats are all kept in command-line order.
			const auto nEq = s.find ('=');
			if (nEq == std::string::npos || host::trim (s.substr (0, nEq)).empty ())
			{
				szError = "--set expects NAME=VALUE, got '" + s + "'";
				return false;
			}
			o.sets.emplace_back (host::trim (s.substr (0, nEq)), s.substr (nEq + 1));
		}
		else if (arg == "--block")
		{
			std::string s;
			long long n = 0;
			if (!takeValue (s))
				return false;
			// Accepts 1 to kMaxBlock (65536); for example 0 and 100000 are refused.
			if (!host::parseIndex (host::trim (s), n) || n < 1 || n > kMaxBlock)
			{
				szError = "--block expects a whole number from 1 to " + std::to_string (kMaxBlock) + ", got '" + s + "'";
				return false;
			}
			o.nBlock = static_cast<int> (n);
		}
		else if (arg == "--plugin")
		{
			if (!takeValue (o.szPlugin))
				return false;
		}
		else if (arg == "--plot")
		{
			if (!takeValue (o.szPlot))
				return false;
		}
		else if (arg == "--editor")
		{
			if (!takeValue (o.szEditor))
				return false;
		}
		else if (arg == "--editor-scale")
		{
			std::string text;
			if (!takeValue (text))
				return false;
			// strtod must consume the whole text. An end at the start means no number, and a
			// nonzero *end means trailing text such as 2x. The negated range test also turns NaN
			// away, because every comparison with NaN is false.
			char* end = nullptr;
			o.dEditorScale = std::strtod (text.c_str (), &end);
			if (end == text.c_str () || *end || !(o.dEditorScale >= 1 && o.dEditorScale <= 4))
			{
				szError = "--editor-scale takes a number from 1 to 4";
				return false;
			}
		}
		else if (arg == "--demo")
		{
			if (!takeValue (o.szDemoDir))
				return false;
			if (o.szDemoDir.empty ())
			{
				szError = "--demo needs a folder";
				return false;
			}
		}
		else if (arg == "--tail")
		{
			if (!noValue ())
				return false;
			o.bTail = true;
		}
		else if (arg == "--list-presets")
		{
			if (!noValue ())
				return false;
			o.bListPresets = true;
		}
		else if (arg == "--list-params")
		{
			if (!noValue ())
				return false;
			o.bListParams = true;
		}
		else if (arg == "--info")
		{
			if (!noValue ())
				return false;
			o.bInfo = true;
		}
		else if (arg == "--help" || arg == "-h")
			o.bHelp = true;
		else if (arg.size () > 1 && arg[0] == '-')
		{
			// Any other argument that starts with '-' and is longer than one character is unknown;
			// a lone '-' falls through to the positionals.
			szError = "unknown option '" + arg + "'";
			return false;
		}
		else
			positional.push_back (arg);
	}
	// Help is checked only after the whole scan, so a malformed option elsewhere on the line still
	// fails first, but the mode checks below are skipped.
	if (o.bHelp)
		return true;

	// An --editor picture counts as a query, so it takes no file arguments either.
	const bool bQuery = o.bListPresets || o.bListParams || o.bInfo || !o.szEditor.empty ();
	// --save-state keeps the state after a render, so it is refused together with any query or the
	// demo.
	if (!o.szSaveState.empty () && (bQuery || !o.szDemoDir.empty ()))
	{
		szError = "--save-state keeps the state after a render: give an input and an output file";
		return false;
	}
	if (!o.szDemoDir.empty ())
	{
		if (!positional.empty () || bQuery || !o.szPreset.empty () || !o.sets.empty () || !o.szPlot.empty ())
		{
			szError = "--demo renders every preset into DIR and takes only --plugin and --block";
			return false;
		}
		return true;
	}
	if (bQuery)
	{
		if (!positional.empty ())
		{
			szError = "--list-presets, --list-params, --info and --editor take no input or output file";
			return false;
		}
		return true;
	}
	// Exactly two file arguments are required; with three or more, positional[2] is the first
	// extra one named in the message.
	if (positional.size () != 2)
	{
		szError = positional.size () < 2 ? "expected an input and an output file (see --help)"
		                                 : "too many file arguments: '" + positional[2] + "'";
		return false;
	}
	o.szInput = positional[0];
	o.szOutput = positional[1];
	return true;
}

} // namespace render
} // namespace korvessa
