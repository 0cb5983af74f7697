// korvessa-lv2-ttl: writes the LV2 bundle's description (manifest.ttl, the plug-in's .ttl and
// one .ttl per factory preset) from the control table, as the processor presents it. Run by
// the build; never edited by hand.
//
//   korvessa-lv2-ttl BUNDLE_DIR URI BINARY
//     BUNDLE_DIR  the Korvessa.lv2 folder to write into
//     URI         the plug-in's URI
//     BINARY      the shared object, relative to the bundle
#include "porttable.h"

#include "hostbinding/classids.h"
#include "hostbinding/processor.h"

#include "utf16.h"

#include "public.sdk/source/common/memorystream.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace korvessa::lv2;

namespace {

// Placed at the head of the manifest, the plug-in description and each preset file, so every file
// declares all prefixes on its own.
const char* const kPrefixes = "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
                              "@prefix doap:  <http://usefulinc.com/ns/doap#> .\n"
                              "@prefix foaf:  <http://xmlns.com/foaf/0.1/> .\n"
                              "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
                              "@prefix midi:  <http://lv2plug.in/ns/ext/midi#> .\n"
                              "@prefix opts:  <http://lv2plug.in/ns/ext/options#> .\n"
                              "@prefix bufsz: <http://lv2plug.in/ns/ext/buf-size#> .\n"
                              "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
                              "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
                              "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
                              "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
                              "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                              "@prefix ui:    <http://lv2plug.in/ns/extensions/ui#> .\n"
                              "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
                              "@prefix urid:  <http://lv2plug.in/ns/ext/urid#> .\n"
                              "@prefix log:   <http://lv2plug.in/ns/ext/log#> .\n\n";

// A number as Turtle reads it back to the same float: the shortest decimal form that does.
std::string number (double d)
{
	// The search runs on the float the port will hold: 0.1 becomes 0.1f, and "%.1g" already gives
	// "0.1", which reads back to 0.1f, so one digit is kept. Nine significant digits always read
	// back to the same float; a NaN never matches and leaves the nine-digit text.
	const float f = static_cast<float> (d);
	char buf[40];
	for (int nDigits = 1; nDigits <= 9; ++nDigits)
	{
		std::snprintf (buf, sizeof buf, "%.*g", nDigits, static_cast<double> (f));
		if (static_cast<float> (std::strtod (buf, nullptr)) == f)
			break;
	}
	std::string s = buf;
	// Text without a point or exponent gains ".0", so Turtle reads a decimal rather than an
	// integer: 5 becomes "5.0", while "1e-05" stays as it is. The 'n' leaves "nan" and "inf"
	// unchanged.
	if (s.find_first_of (".eEn") == std::string::npos)
		s += ".0";
	return s;
}

// Wraps the text in double quotes, escaping only double quotes and backslashes; every other
// character, line breaks included, is copied unchanged.
std::string quoted (const std::string& s)
{
	std::string q = "\"";
	for (char c : s)
	{
		if (c == '"' || c == '\\')
			q += '\\';
		q += c;
	}
	return q + "\"";
}

// The units ontology's term for a control's own units text, or empty.
std::string unitOf (const std::string& szUnits)
{
	// Only these texts map to a term. Any other text, an empty one included, writes no units:unit
	// statement.
	if (szUnits == "msec" || szUnits == "ms")
		return "units:ms";
	if (szUnits == "dB")
		return "units:db";
	if (szUnits == "Hz")
		return "units:hz";
	if (szUnits == "%")
		return "units:pc";
	return "";
}

// Truncates any existing file. A failed open also leaves the stream failed, so the single check
// after close covers open, write and close errors alike.
bool writeFile (const std::string& szPath, const std::string& szText)
{
	std::ofstream f (szPath, std::ios::binary | std::ios::trunc);
	f << szText;
	f.close ();
	if (!f)
	{
		std::fprintf (stderr, "korvessa-lv2-ttl: cannot write %s\n", szPath.c_str ());
		return false;
	}
	return true;
}

// Every statement ends in " ;\n", and the last terminator is cut, so the caller can close the
// blank node with a tab and "]".
std::string controlPort (const CControlPort& port, uint32_t uIndex)
{
	std::ostringstream o;
	o << "\t\ta lv2:InputPort, lv2:ControlPort ;\n"
	  << "\t\tlv2:index " << uIndex << " ;\n"
	  << "\t\tlv2:symbol " << quoted (port.szSymbol) << " ;\n"
	  << "\t\tlv2:name " << quoted (port.szName) << " ;\n";
	const bool bList = !port.entries.empty ();
	if (bList)
	{
		// A list port runs from 0 to the last entry index, with its default rounded to an index.
		// Three entries give minimum 0, maximum 2 and scale points 0, 1 and 2, each labelled by
		// its entry.
		o << "\t\tlv2:default " << static_cast<long> (std::lround (port.fDefault)) << " ;\n"
		  << "\t\tlv2:minimum 0 ;\n"
		  << "\t\tlv2:maximum " << port.entries.size () - 1 << " ;\n";
		if (port.bToggle)
			o << "\t\tlv2:portProperty lv2:integer, lv2:toggled ;\n";
		else
			o << "\t\tlv2:portProperty lv2:integer, lv2:enumeration ;\n";
		o << "\t\tlv2:scalePoint ";
		for (size_t e = 0; e < port.entries.size (); ++e)
			o << (e ? ", " : "") << "[ rdfs:label " << quoted (port.entries[e]) << " ; rdf:value " << e
			  << " ]";
		o << " ;\n";
	}
	else
	{
		// Continuous ports keep plain units; the logarithmic property and the unit term are each
		// added only when they apply.
		o << "\t\tlv2:default " << number (port.fDefault) << " ;\n"
		  << "\t\tlv2:minimum " << number (port.fLow) << " ;\n"
		  << "\t\tlv2:maximum " << number (port.fHigh) << " ;\n";
		if (port.bLogarithmic)
			o << "\t\tlv2:portProperty pprops:logarithmic ;\n";
		const std::string szUnit = unitOf (port.szUnits);
		if (!szUnit.empty ())
			o << "\t\tunits:unit " << szUnit << " ;\n";
	}
	std::string s = o.str ();
	s.erase (s.size () - 3); // the last " ;\n"
	return s + "\n";
}

// The factory presets as (name, control values by port), read back from the processor after
// each recall, so that a preset's port values are exactly what the VST 3 recall gives.
struct CPreset
{
	std::string szName;
	std::vector<double> values;
};

// Uses the first parameter flagged kIsProgramChange, and returns an empty list when there is none.
// Each of its stepCount + 1 values is one preset: stepCount 4 gives 0, 0.25, 0.5, 0.75 and 1.0,
// and stepCount 0 gives a single preset at 0. A step whose state cannot be read or parsed is
// skipped.
std::vector<CPreset> readPresets (Zaze2VST3::Processor& processor, const CPortTable& table)
{
	std::vector<CPreset> presets;
	ParameterInfo info{};
	bool bFound = false;
	// The condition stops at the first match, so info still holds that parameter after the loop.
	for (int32 k = 0; k < processor.getParameterCount () && !bFound; ++k)
		bFound = processor.getParameterInfo (k, info) == kResultOk &&
		         (info.flags & ParameterInfo::kIsProgramChange);
	if (!bFound)
		return presets;
	const int32 nSteps = info.stepCount;
	for (int32 e = 0; e <= nSteps; ++e)
	{
		const double dNorm = nSteps > 0 ? double (e) / nSteps : 0.0;
		String128 szName{};
		processor.getParamStringByValue (info.id, dNorm, szName);
		// The value is set before getState, so the stream read next holds the controls as they
		// stand after this step.
		processor.setParamNormalized (info.id, dNorm);
		MemoryStream stream;
		CPortTable::CState state;
		if (processor.getState (&stream) != kResultOk ||
		    !table.parseState (reinterpret_cast<const uint8_t*> (stream.getData ()),
		                       static_cast<size_t> (stream.getSize ()), state))
			continue;
		CPreset preset;
		preset.szName = Utf16::toUtf8String (szName, 128);
		for (uint32_t i = 0; i < table.controlCount (); ++i)
			preset.values.push_back (state.values[table.positionOfPort (i)]);
		presets.push_back (std::move (preset));
	}
	return presets;
}

} // namespace

// Exits with 2 on wrong arguments, 1 when the plug-in does not initialize or a file cannot be
// written, and 0 otherwise.
int main (int argc, char** argv)
{
	if (argc != 4)
	{
		std::fprintf (stderr, "usage: korvessa-lv2-ttl BUNDLE_DIR URI BINARY\n");
		return 2;
	}
	const std::string szDir = argv[1];
	const std::string szUri = argv[2];
	const std::string szBinary = argv[3];

	// Made with new and let go through release; only the success path calls terminate first.
	auto* pProcessor = new Zaze2VST3::Processor ();
	CPortTable table;
	if (pProcessor->initialize (nullptr) != kResultOk || !table.build (*pProcessor))
	{
		std::fprintf (stderr, "korvessa-lv2-ttl: the plug-in did not initialize\n");
		pProcessor->release ();
		return 1;
	}
	const std::vector<CPreset> presets = readPresets (*pProcessor, table);
	pProcessor->terminate ();
	pProcessor->release ();

	const std::string szName = Zaze2VST3::kProductName;
	const std::string szTtl = szName + ".ttl";
	const std::string szUiUri = szUri + "#ui";

	// manifest.ttl
	std::ostringstream m;
	m << kPrefixes;
	m << "<" << szUri << ">\n\ta lv2:Plugin ;\n\tlv2:binary <" << szBinary << "> ;\n\trdfs:seeAlso <" << szTtl
	  << "> .\n\n";
	m << "<" << szUiUri << ">\n\ta ui:X11UI ;\n\tui:binary <" << szBinary << "> ;\n\trdfs:seeAlso <" << szTtl
	  << "> .\n";
	// The result is not checked: an existing folder is fine, and a folder that could not be made
	// shows up as a failed preset write.
	mkdir ((szDir + "/presets").c_str (), 0755);
	std::vector<std::string> presetFiles;
	for (const CPreset& preset : presets)
	{
		// The preset's file name and URI both come from the portSymbol form of its name.
		const std::string szSlug = portSymbol (preset.szName);
		const std::string szFile = "presets/" + szSlug + ".ttl";
		const std::string szPresetUri = szUri + "/presets/" + szSlug;
		m << "\n<" << szPresetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << szUri
		  << "> ;\n\trdfs:label " << quoted (preset.szName) << " ;\n\trdfs:seeAlso <" << szFile << "> .\n";

		std::ostringstream p;
		p << kPrefixes;
		p << "<" << szPresetUri << ">\n\ta pset:Preset ;\n\tlv2:appliesTo <" << szUri << "> ;\n\trdfs:label "
		  << quoted (preset.szName) << " ;\n\tlv2:port ";
		for (uint32_t i = 0; i < table.controlCount (); ++i)
		{
			const CControlPort& port = table.controls ()[i];
			const double d = preset.values[i];
			// List ports are written as a rounded index with ".0" appended, so 1.6 gives "2.0";
			// other ports use number's shortest form.
			p << (i ? " , " : "") << "[\n\t\tlv2:symbol " << quoted (port.szSymbol) << " ;\n\t\tpset:value "
			  << (port.entries.empty () ? number (d) : std::to_string (std::lround (d)) + ".0") << "\n\t]";
		}
		p << " .\n";
		// Preset files are written before the manifest, and the first failed write ends the run
		// with the manifest unwritten.
		if (!writeFile (szDir + "/" + szFile, p.str ()))
			return 1;
	}
	if (!writeFile (szDir + "/manifest.ttl", m.str ()))
		return 1;

	// The plug-in and its UI.
	std::ostringstream o;
	o << kPrefixes;
	o << "<" << szUri << ">\n"
	  << "\ta lv2:DistortionPlugin, doap:Project ;\n"
	  << "\tdoap:name " << quoted (szName) << " ;\n"
	  << "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n"
	  << "\tdoap:maintainer [ foaf:name " << quoted (Zaze2VST3::kVendorName) << " ; foaf:homepage <"
	  << Zaze2VST3::kVendorUrl << "> ] ;\n"
	  << "\tlv2:minorVersion 0 ;\n\tlv2:microVersion 1 ;\n"
	  << "\tlv2:optionalFeature urid:map, opts:options, log:log ;\n"
	  << "\topts:supportedOption bufsz:maxBlockLength ;\n"
	  << "\tlv2:extensionData state:interface ;\n"
	  << "\tui:ui <" << szUiUri << "> ;\n"
	  << "\tlv2:port [\n"
	  << "\t\ta lv2:InputPort, lv2:AudioPort ;\n\t\tlv2:index " << kPortInputLeft
	  << " ;\n\t\tlv2:symbol \"in_l\" ;\n\t\tlv2:name \"In L\"\n\t] , [\n"
	  << "\t\ta lv2:InputPort, lv2:AudioPort ;\n\t\tlv2:index " << kPortInputRight
	  << " ;\n\t\tlv2:symbol \"in_r\" ;\n\t\tlv2:name \"In R\"\n\t] , [\n"
	  << "\t\ta lv2:OutputPort, lv2:AudioPort ;\n\t\tlv2:index " << kPortOutputLeft
	  << " ;\n\t\tlv2:symbol \"out_l\" ;\n\t\tlv2:name \"Out L\"\n\t] , [\n"
	  << "\t\ta lv2:OutputPort, lv2:AudioPort ;\n\t\tlv2:index " << kPortOutputRight
	  << " ;\n\t\tlv2:symbol \"out_r\" ;\n\t\tlv2:name \"Out R\"\n\t]";
	// Control ports take indices from kPortFirstControl in table order, matching the running
	// instance. With ten controls they use 4 to 13, and the enabled, latency and MIDI ports follow
	// at 14, 15 and 16.
	for (uint32_t i = 0; i < table.controlCount (); ++i)
		o << " , [\n" << controlPort (table.controls ()[i], kPortFirstControl + i) << "\t]";
	o << " , [\n"
	  << "\t\ta lv2:InputPort, lv2:ControlPort ;\n\t\tlv2:index " << table.enabledPort ()
	  << " ;\n\t\tlv2:symbol \"enabled\" ;\n\t\tlv2:name \"Enabled\" ;\n"
	  << "\t\tlv2:designation lv2:enabled ;\n\t\tlv2:default 1 ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 1 ;\n"
	  << "\t\tlv2:portProperty lv2:integer, lv2:toggled\n\t] , [\n"
	  << "\t\ta lv2:OutputPort, lv2:ControlPort ;\n\t\tlv2:index " << table.latencyPort ()
	  << " ;\n\t\tlv2:symbol \"latency\" ;\n\t\tlv2:name \"Latency\" ;\n"
	  << "\t\tlv2:designation lv2:latency ;\n\t\tlv2:minimum 0 ;\n\t\tlv2:maximum 192000 ;\n"
	  << "\t\tunits:unit units:frame ;\n\t\tlv2:portProperty lv2:integer, pprops:notOnGUI\n\t] , [\n"
	  << "\t\ta lv2:InputPort, atom:AtomPort ;\n\t\tlv2:index " << table.midiPort ()
	  << " ;\n\t\tlv2:symbol \"midi_in\" ;\n\t\tlv2:name \"MIDI In\" ;\n"
	  << "\t\tatom:bufferType atom:Sequence ;\n\t\tatom:supports midi:MidiEvent ;\n"
	  << "\t\tlv2:portProperty lv2:connectionOptional\n\t] .\n\n";
	o << "<" << szUiUri << ">\n"
	  << "\ta ui:X11UI ;\n"
	  << "\tlv2:requiredFeature <http://lv2plug.in/ns/ext/instance-access>, ui:idleInterface ;\n"
	  << "\tlv2:optionalFeature ui:parent, ui:resize, opts:options ;\n"
	  << "\tlv2:extensionData ui:idleInterface .\n";
	if (!writeFile (szDir + "/" + szTtl, o.str ()))
		return 1;
	std::printf ("korvessa-lv2-ttl: %u control ports and %zu presets in %s\n", table.controlCount (),
	             presets.size (), szDir.c_str ());
	return 0;
}
