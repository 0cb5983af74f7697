// The LV2 face of the plug-in's controls: one control port per host parameter of the control
// list, with its symbol, name, range, default, entries and mapping, and the layout of the
// component state stream by control type. Built once from a Processor (its control list and
// its edit controller), by the .ttl generator at build time and by each LV2 instance when it
// is made, so the description and the running adapter cannot disagree.
#pragma once

#include "pluginterfaces/vst/vsttypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Zaze2VST3 {
class Processor;
}

namespace korvessa {
namespace lv2 {

// Fixed port indices; the control ports follow kPortFirstControl, then the three below.
constexpr uint32_t kPortInputLeft = 0;
constexpr uint32_t kPortInputRight = 1;
constexpr uint32_t kPortOutputLeft = 2;
constexpr uint32_t kPortOutputRight = 3;
constexpr uint32_t kPortFirstControl = 4;

struct CControlPort
{
	Steinberg::Vst::ParamID uParamId; // the host parameter (the control's position)
	std::string szSymbol;             // the title, every character not [A-Za-z0-9_] as '_'
	std::string szName;               // the title as it stands
	std::string szUnits;              // the control's own units text ("msec", "dB" or empty)
	uint32_t uValueType;              // kValue... of the bound variable
	float fLow;                       // plain units
	float fHigh;
	float fDefault;
	std::vector<std::string> entries; // list controls: the shown name of each index
	bool bToggle;                     // a two-entry OFF/ON list
	bool bLogarithmic;                // the host mapping is exponential (volt/octave or log taper)
};

class CPortTable
{
public:
	// Fills the table from a constructed and initialized Processor. False when it has no plug-in.
	bool build (Zaze2VST3::Processor& processor);

	const std::vector<CControlPort>& controls () const { return m_Controls; }
	uint32_t controlCount () const { return static_cast<uint32_t> (m_Controls.size ()); }
	uint32_t enabledPort () const { return kPortFirstControl + controlCount (); }
	uint32_t latencyPort () const { return enabledPort () + 1; }
	uint32_t midiPort () const { return enabledPort () + 2; }
	uint32_t portCount () const { return enabledPort () + 3; }
	Steinberg::Vst::ParamID bypassParamId () const { return m_uBypassId; }
	bool hasBypass () const { return m_bHasBypass; }

	// The component state stream, as the Processor reads and writes it: uint64 version; one
	// value per control in list order by its type (int32, float32, float64, uint32; nothing
	// for a control without a variable); int16 bypass; from version 1 on, float32 joystick X
	// and Y. Values are held per list position (NaN for positions without a value).
	struct CState
	{
		uint64_t uVersion = 1;
		std::vector<double> values; // by list position, plain units
		bool bBypass = false;
		float fJoystickX = 0.0f;
		float fJoystickY = 0.0f;
	};
	// Reads a stream as the Processor would accept it: false for a stream that ends early or
	// holds a non-finite value. Extra bytes after the end are ignored, as the Processor does.
	bool parseState (const uint8_t* pBytes, size_t nSize, CState& state) const;
	// Writes a stream into a buffer of nCapacity bytes; the size written, 0 when it does not fit.
	size_t writeState (const CState& state, uint8_t* pBytes, size_t nCapacity) const;
	// Bytes of a version-1 stream.
	size_t stateSize () const;
	// The list position of each control port (index into CState::values).
	uint32_t positionOfPort (uint32_t nControl) const { return m_Controls[nControl].uParamId; }
	size_t positionCount () const { return m_StateTypes.size (); }

private:
	std::vector<CControlPort> m_Controls;
	std::vector<uint32_t> m_StateTypes; // value type of every list position, in order
	Steinberg::Vst::ParamID m_uBypassId = 0;
	bool m_bHasBypass = false;
};

// The port symbol of a title.
std::string portSymbol (const std::string& szTitle);

} // namespace lv2
} // namespace korvessa
