/*
 * Builds the LV2 control ports from the plug-in's controls and reads and writes the component
 * state bytes. build records each control position's value type, then makes one port per writable,
 * typed parameter and notes the bypass parameter. Those recorded types fix the state layout: an
 * 8-byte version, each typed position's value, a 2-byte bypass flag and two 4-byte joystick
 * floats, all little-endian. stateSize, parseState and writeState follow that layout, so build
 * must run before them.
 */
#include "porttable.h"

#include "hostbinding/processor.h"
#include "plugincore/plugin.h"
#include "utf16.h"

#include <cmath>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace lv2 {

namespace {

// Bytes a value type takes in the state; 0 marks a position with no bytes and no port.
size_t bytesOfType (uint32_t uValueType)
{
	switch (uValueType)
	{
		case kValueInt:
		case kValueFloat:
		case kValueUint: return 4;
		case kValueDouble: return 8;
		default: return 0;
	}
}

// Little-endian reads and writes, whatever the machine's byte order.
uint64_t readLe (const uint8_t* p, size_t n)
{
	uint64_t v = 0;
	for (size_t i = 0; i < n; ++i)
		v |= static_cast<uint64_t> (p[i]) << (8 * i);
	return v;
}

void writeLe (uint8_t* p, uint64_t v, size_t n)
{
	for (size_t i = 0; i < n; ++i)
		p[i] = static_cast<uint8_t> (v >> (8 * i));
}

float floatOfBits (uint32_t u)
{
	float f;
	std::memcpy (&f, &u, 4);
	return f;
}

uint32_t bitsOfFloat (float f)
{
	uint32_t u;
	std::memcpy (&u, &f, 4);
	return u;
}

} // namespace

// Each byte that is not an ASCII letter, digit or underscore becomes an underscore, so "2nd Gain"
// becomes "_2nd_Gain" and an empty title becomes "_".
std::string portSymbol (const std::string& szTitle)
{
	std::string s = szTitle;
	for (char& c : s)
	{
		const bool bKeep =
		    (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
		if (!bKeep)
			c = '_';
	}
	// A symbol may not begin with a digit.
	if (s.empty () || (s[0] >= '0' && s[0] <= '9'))
		s.insert (s.begin (), '_');
	return s;
}

bool CPortTable::build (Zaze2VST3::Processor& processor)
{
	// Both tables are emptied first, so a failed build leaves no ports and no state layout.
	m_Controls.clear ();
	m_StateTypes.clear ();
	m_bHasBypass = false;
	CPlugIn* pPlugIn = processor.getPlugIn ();
	if (!pPlugIn)
		return false;
	const int32 nPositions = pPlugIn->m_controls.count ();
	for (int32 i = 0; i < nPositions; ++i)
	{
		const CControlDescriptor* p = pPlugIn->m_controls.at (i);
		// A missing descriptor still takes a slot as kValueNone, so state positions stay aligned
		// with control indices.
		m_StateTypes.push_back (p ? p->m_uValueType : kValueNone);
	}

	IEditController& controller = processor;
	const int32 nParams = controller.getParameterCount ();
	for (int32 k = 0; k < nParams; ++k)
	{
		ParameterInfo info{};
		if (controller.getParameterInfo (k, info) != kResultOk)
			continue;
		// The bypass parameter gets no control port; only its ID is kept.
		if (info.flags & ParameterInfo::kIsBypass)
		{
			m_uBypassId = info.id;
			m_bHasBypass = true;
			continue;
		}
		// Only writable parameters whose ID is a control position can become ports.
		if (info.id >= static_cast<ParamID> (nPositions) || (info.flags & ParameterInfo::kIsReadOnly))
			continue;
		const CControlDescriptor* pControl = pPlugIn->m_controls.at (static_cast<int32> (info.id));
		if (!pControl || bytesOfType (pControl->m_uValueType) == 0)
			continue;
		CControlPort port;
		port.uParamId = info.id;
		port.szName = Utf16::toUtf8String (info.title, 128);
		port.szSymbol = portSymbol (port.szName);
		port.szUnits = Utf16::toUtf8String (info.units, 128);
		port.uValueType = pControl->m_uValueType;
		port.fLow = pControl->m_fLow;
		port.fHigh = pControl->m_fHigh;
		port.fDefault = pPlugIn->getValue (static_cast<int32> (info.id));
		port.bToggle = false;
		port.bLogarithmic = false;
		if (pControl->m_uValueType == kValueUint)
		{
			// Lists run over their entries, whatever limits the descriptor carries.
			const int32 nSteps = info.stepCount > 0 ? info.stepCount : 0;
			// There are nSteps + 1 entries, at normalized e/nSteps: a stepCount of 3 asks for 0,
			// 1/3, 2/3 and 1, giving four entries and a range of 0 to 3.
			for (int32 e = 0; e <= nSteps; ++e)
			{
				String128 szText{};
				controller.getParamStringByValue (info.id, nSteps ? double (e) / nSteps : 0.0, szText);
				port.entries.push_back (Utf16::toUtf8String (szText, 128));
			}
			port.fLow = 0.0f;
			port.fHigh = static_cast<float> (nSteps);
			// A two-entry list is a toggle only when its texts are exactly "OFF" and "ON".
			port.bToggle = port.entries.size () == 2 && port.entries[0] == "OFF" && port.entries[1] == "ON";
		}
		else
			port.bLogarithmic = pControl->m_bLogTaper || pControl->m_bVoltOctave;
		m_Controls.push_back (std::move (port));
	}
	return true;
}

size_t CPortTable::stateSize () const
{
	// With three float positions and one double, the size is 8 + 12 + 8 + 2 + 8 = 38 bytes.
	size_t n = 8;
	for (uint32_t uType : m_StateTypes)
		n += bytesOfType (uType);
	return n + 2 + 8;
}

bool CPortTable::parseState (const uint8_t* pBytes, size_t nSize, CState& state) const
{
	if (!pBytes)
		return false;
	size_t nAt = 0;
	// take returns the next n bytes, or null when fewer remain; nAt only advances on success, so
	// it never passes nSize.
	const auto take = [&] (size_t n) -> const uint8_t* {
		if (nSize - nAt < n || nAt > nSize)
			return nullptr;
		const uint8_t* p = pBytes + nAt;
		nAt += n;
		return p;
	};
	const uint8_t* p = take (8);
	if (!p)
		return false;
	state.uVersion = readLe (p, 8);
	state.values.assign (m_StateTypes.size (), NAN);
	for (size_t i = 0; i < m_StateTypes.size (); ++i)
	{
		const uint32_t uType = m_StateTypes[i];
		const size_t n = bytesOfType (uType);
		if (n == 0)
			continue;
		if (!(p = take (n)))
			return false;
		const uint64_t u = readLe (p, n);
		double d = 0.0;
		switch (uType)
		{
			case kValueInt: d = static_cast<int32_t> (static_cast<uint32_t> (u)); break;
			case kValueUint: d = static_cast<uint32_t> (u); break;
			case kValueFloat: d = floatOfBits (static_cast<uint32_t> (u)); break;
			case kValueDouble: std::memcpy (&d, &u, 8); break;
			default: break;
		}
		// A single non-finite value rejects the whole state.
		if (!std::isfinite (d))
			return false;
		state.values[i] = d;
	}
	if (!(p = take (2)))
		return false;
	state.bBypass = readLe (p, 2) != 0;
	state.fJoystickX = state.fJoystickY = 0.0f;
	// A version 0 state ends after the bypass flag, so its joystick stays at 0; bytes past the
	// joystick pair are not checked.
	if (state.uVersion >= 1)
	{
		float af[2];
		for (float& f : af)
		{
			if (!(p = take (4)))
				return false;
			f = floatOfBits (static_cast<uint32_t> (readLe (p, 4)));
			if (!std::isfinite (f))
				return false;
		}
		state.fJoystickX = af[0];
		state.fJoystickY = af[1];
	}
	return true;
}

size_t CPortTable::writeState (const CState& state, uint8_t* pBytes, size_t nCapacity) const
{
	const size_t nSize = stateSize ();
	// Returns 0 for a null buffer, too little room or a values count that differs from the
	// positions; otherwise returns stateSize bytes.
	if (!pBytes || nCapacity < nSize || state.values.size () != m_StateTypes.size ())
		return 0;
	size_t nAt = 0;
	// The version is always written as 1, so parseState reads the joystick pair back.
	writeLe (pBytes, 1, 8);
	nAt = 8;
	for (size_t i = 0; i < m_StateTypes.size (); ++i)
	{
		// Non-finite values become 0, and integer values are clamped before the cast truncates
		// toward zero: -3.7 as kValueInt is stored as -3, and -5 as kValueUint as 0.
		double d = std::isfinite (state.values[i]) ? state.values[i] : 0.0;
		if (m_StateTypes[i] == kValueInt)
			d = d < -2147483648.0 ? -2147483648.0 : (d > 2147483647.0 ? 2147483647.0 : d);
		else if (m_StateTypes[i] == kValueUint)
			d = d < 0.0 ? 0.0 : (d > 4294967295.0 ? 4294967295.0 : d);
		switch (m_StateTypes[i])
		{
			case kValueInt:
				writeLe (pBytes + nAt, static_cast<uint32_t> (static_cast<int32_t> (d)), 4);
				break;
			case kValueUint: writeLe (pBytes + nAt, static_cast<uint32_t> (d), 4); break;
			case kValueFloat: writeLe (pBytes + nAt, bitsOfFloat (static_cast<float> (d)), 4); break;
			case kValueDouble:
			{
				uint64_t u;
				std::memcpy (&u, &d, 8);
				writeLe (pBytes + nAt, u, 8);
				break;
			}
			default: break;
		}
		nAt += bytesOfType (m_StateTypes[i]);
	}
	writeLe (pBytes + nAt, state.bBypass ? 1 : 0, 2);
	nAt += 2;
	writeLe (pBytes + nAt, bitsOfFloat (state.fJoystickX), 4);
	writeLe (pBytes + nAt + 4, bitsOfFloat (state.fJoystickY), 4);
	return nAt + 8;
}

} // namespace lv2
} // namespace korvessa
