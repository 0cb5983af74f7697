/*
 * Runs the module's own VST3 processor as an LV2 plug-in. init creates the component through the
 * module's factory, takes its processor, controller and MIDI mapping, fixes stereo buses and sizes
 * the buffers run uses. Each run turns changed control ports into parameter changes, cuts the
 * block into pieces of at most kMaxBlock, and turns each piece's MIDI into events or mapped
 * parameter changes before calling process. save and restore carry the component state as one byte
 * chunk. After activate or restore, the first run folds the port values into that state and sets
 * it, so processing starts from them.
 */
#include "lv2plugin.h"

#include "hostbinding/classids.h"
#include "hostbinding/processor.h"
#include "plugincore/controldescriptor.h"

#include "public.sdk/source/vst/hosting/hostclasses.h"

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstevents.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory ();

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace lv2 {

namespace {

// What the processor hears the host call itself.
class CLv2HostApplication : public HostApplication
{
public:
	tresult PLUGIN_API getName (String128 szName) override
	{
		const char* sz = "LV2 host";
		int i = 0;
		// Copies ASCII into UTF-16, at most 127 characters, so the terminator still fits in the
		// 128 of String128.
		for (; sz[i] && i < 127; ++i)
			szName[i] = static_cast<char16> (sz[i]);
		szName[i] = 0;
		return kResultOk;
	}
};

constexpr size_t kStateCapacity = 4096; // bytes; the stream of twenty controls is about 100

} // namespace

// m_fSeenEnabled starts as NaN, which equals nothing, so the enabled port's first finite value
// always counts as a change.
CLv2Plugin::CLv2Plugin ()
    : m_fSeenEnabled (NAN)
    , m_Changes (64, 128)
    , m_Events (512)
{}

CLv2Plugin* CLv2Plugin::create (double dSampleRate, const LV2_Feature* const* ppFeatures)
{
	// nothrow keeps an allocation failure from throwing into the host; a failed init is freed
	// here, its destructor releasing whatever init had taken.
	auto* pPlugin = new (std::nothrow) CLv2Plugin ();
	if (!pPlugin)
		return nullptr;
	if (!pPlugin->init (dSampleRate, ppFeatures))
	{
		delete pPlugin;
		return nullptr;
	}
	return pPlugin;
}

void CLv2Plugin::readFeatures (const LV2_Feature* const* ppFeatures)
{
	LV2_Log_Log* pLog = nullptr;
	const LV2_Options_Option* pOptions = nullptr;
	for (int i = 0; ppFeatures && ppFeatures[i]; ++i)
	{
		const LV2_Feature* f = ppFeatures[i];
		if (!f->URI)
			continue;
		if (!std::strcmp (f->URI, LV2_URID__map))
			m_pMap = static_cast<LV2_URID_Map*> (f->data);
		else if (!std::strcmp (f->URI, LV2_LOG__log))
			pLog = static_cast<LV2_Log_Log*> (f->data);
		else if (!std::strcmp (f->URI, LV2_OPTIONS__options))
			pOptions = static_cast<const LV2_Options_Option*> (f->data);
	}
	// Set up before the map check, so init can log even without a map.
	lv2_log_logger_init (&m_Logger, m_pMap, pLog);
	// Without a map no URID is looked up; processPiece and save test the URIDs they need before
	// using them.
	if (!m_pMap)
		return;
	m_uMidiEvent = m_pMap->map (m_pMap->handle, LV2_MIDI__MidiEvent);
	m_uChunk = m_pMap->map (m_pMap->handle, LV2_ATOM__Chunk);
	m_uStateKey = m_pMap->map (m_pMap->handle, KORVESSA_LV2_URI "#state");
	const LV2_URID uMax = m_pMap->map (m_pMap->handle, LV2_BUF_SIZE__maxBlockLength);
	const LV2_URID uInt = m_pMap->map (m_pMap->handle, LV2_ATOM__Int);
	// The host's maximum block length is taken only from an Int option of exactly four bytes that
	// has a value.
	for (int i = 0; pOptions && pOptions[i].key; ++i)
		if (pOptions[i].key == uMax && pOptions[i].type == uInt && pOptions[i].size == sizeof (int32_t) &&
		    pOptions[i].value)
			m_nHostMaxBlock = *static_cast<const int32_t*> (pOptions[i].value);
}

bool CLv2Plugin::init (double dSampleRate, const LV2_Feature* const* ppFeatures)
{
	readFeatures (ppFeatures);
	// Written as !(rate > 0) so that a NaN rate is refused as well as zero or negative ones.
	if (!(dSampleRate > 0.0) || !std::isfinite (dSampleRate))
	{
		lv2_log_error (&m_Logger, "Korvessa: a sample rate of %g Hz is refused\n", dSampleRate);
		return false;
	}
	IPluginFactory* pFactory = GetPluginFactory ();
	if (!pFactory)
	{
		lv2_log_error (&m_Logger, "Korvessa: the plug-in factory could not be made\n");
		return false;
	}
	const tresult nCreated = pFactory->createInstance (Zaze2VST3::kProcessorClassId, IComponent::iid,
	                                                   reinterpret_cast<void**> (&m_pComponent));
	pFactory->release ();
	if (nCreated != kResultOk || !m_pComponent)
	{
		// Cleared so the destructor does not release a pointer that createInstance did not hand
		// over.
		m_pComponent = nullptr;
		lv2_log_error (&m_Logger, "Korvessa: the processor could not be created\n");
		return false;
	}
	m_pHostApp = std::make_unique<CLv2HostApplication> ();
	if (m_pComponent->initialize (m_pHostApp.get ()) != kResultOk)
	{
		lv2_log_error (&m_Logger, "Korvessa: the processor failed to initialize\n");
		return false;
	}
	// Set only after initialize succeeds, so the destructor calls terminate only on an initialized
	// component.
	m_bInitialized = true;
	// Each interface found here is released in the destructor; a missing one is caught just below.
	m_pComponent->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&m_pProcessor));
	m_pComponent->queryInterface (IEditController::iid, reinterpret_cast<void**> (&m_pController));
	m_pComponent->queryInterface (IMidiMapping::iid, reinterpret_cast<void**> (&m_pMidiMapping));
	auto* pProcessor = dynamic_cast<Zaze2VST3::Processor*> (m_pComponent);
	if (!m_pProcessor || !m_pController || !pProcessor || !m_Table.build (*pProcessor))
	{
		lv2_log_error (&m_Logger, "Korvessa: the processor offers no audio processing or controls\n");
		return false;
	}

	SpeakerArrangement aIn = SpeakerArr::kStereo;
	SpeakerArrangement aOut = SpeakerArr::kStereo;
	if (m_pProcessor->setBusArrangements (&aIn, 1, &aOut, 1) != kResultOk)
	{
		lv2_log_error (&m_Logger, "Korvessa: the processor refused stereo buses\n");
		return false;
	}
	m_pComponent->activateBus (kAudio, kInput, 0, true);
	m_pComponent->activateBus (kAudio, kOutput, 0, true);
	m_pComponent->activateBus (kEvent, kInput, 0, true);
	// The processor is promised blocks of at most kMaxBlock; run splits larger host blocks to keep
	// that promise.
	ProcessSetup setup{kRealtime, kSample32, kMaxBlock, dSampleRate};
	if (m_pProcessor->setupProcessing (setup) != kResultOk)
	{
		lv2_log_error (&m_Logger, "Korvessa: the processor refused a sample rate of %g Hz\n", dSampleRate);
		return false;
	}
	m_dSampleRate = dSampleRate;

	// The per-run buffers are sized here; m_PortChanges has room for every control plus the bypass
	// change, the most that one run adds.
	m_Controls.assign (m_Table.controlCount (), nullptr);
	m_Seen.assign (m_Table.controlCount (), NAN);
	m_PortChanges.reserve (m_Table.controlCount () + 1);
	m_Silence.assign (kMaxBlock, 0.0f);
	// Two channels of kMaxBlock each, where output for an unconnected port is written and dropped.
	m_Discard.assign (2 * static_cast<size_t> (kMaxBlock), 0.0f);
	m_StateBytes.assign (kStateCapacity, 0);
	m_State.values.assign (m_Table.positionCount (), 0.0);
	return true;
}

CLv2Plugin::~CLv2Plugin ()
{
	if (m_bActive)
		deactivate ();
	if (m_pMidiMapping)
		m_pMidiMapping->release ();
	if (m_pController)
		m_pController->release ();
	if (m_pProcessor)
		m_pProcessor->release ();
	if (m_pComponent)
	{
		if (m_bInitialized)
			m_pComponent->terminate ();
		m_pComponent->release ();
	}
}

void CLv2Plugin::connectPort (uint32_t uPort, void* pData)
{
	switch (uPort)
	{
		case kPortInputLeft: m_apInput[0] = static_cast<const float*> (pData); return;
		case kPortInputRight: m_apInput[1] = static_cast<const float*> (pData); return;
		case kPortOutputLeft: m_apOutput[0] = static_cast<float*> (pData); return;
		case kPortOutputRight: m_apOutput[1] = static_cast<float*> (pData); return;
		default: break;
	}
	// Control ports run from kPortFirstControl up to the enabled port, one m_Controls slot each.
	if (uPort >= kPortFirstControl && uPort < m_Table.enabledPort ())
		m_Controls[uPort - kPortFirstControl] = static_cast<const float*> (pData);
	else if (uPort == m_Table.enabledPort ())
		m_pEnabled = static_cast<const float*> (pData);
	else if (uPort == m_Table.latencyPort ())
		m_pLatency = static_cast<float*> (pData);
	else if (uPort == m_Table.midiPort ())
		m_pMidi = static_cast<const LV2_Atom_Sequence*> (pData);
	// Any other index names no port: ignored.
}

void CLv2Plugin::activate ()
{
	// A repeated activate is ignored; each real one resets the position and makes the next run
	// apply the port values through the state.
	if (m_bActive)
		return;
	m_pComponent->setActive (true);
	m_pProcessor->setProcessing (true);
	m_bActive = true;
	m_bFirstRun = true;
	m_nPosition = 0;
}

void CLv2Plugin::deactivate ()
{
	if (!m_bActive)
		return;
	m_pProcessor->setProcessing (false);
	m_pComponent->setActive (false);
	m_bActive = false;
}

void CLv2Plugin::startFromPorts ()
{
	CFixedStream current (m_StateBytes.data (), m_StateBytes.size ());
	// The current state is read back and parsed so that unchanged ports keep their stored values.
	// On failure no m_Seen entry is updated, so a port that differs from its m_Seen value goes out
	// as an ordinary change in the next run.
	if (m_pComponent->getState (&current) != kResultOk ||
	    !m_Table.parseState (m_StateBytes.data (), current.size (), m_State))
		return;
	const auto& controls = m_Table.controls ();
	for (uint32_t i = 0; i < controls.size (); ++i)
	{
		const float* p = m_Controls[i];
		if (!p || !std::isfinite (*p) || *p == m_Seen[i])
			continue;
		const CControlPort& port = controls[i];
		double d = std::min<double> (std::max<double> (*p, port.fLow), port.fHigh);
		if (port.uValueType == kValueUint || port.uValueType == kValueInt)
			d = std::floor (d + 0.5);
		m_State.values[m_Table.positionOfPort (i)] = d;
		m_Seen[i] = *p;
	}
	if (m_pEnabled && std::isfinite (*m_pEnabled) && *m_pEnabled != m_fSeenEnabled)
	{
		m_State.bBypass = !(*m_pEnabled > 0.0f);
		m_fSeenEnabled = *m_pEnabled;
	}
	const size_t nSize = m_Table.writeState (m_State, m_StateBytes.data (), m_StateBytes.size ());
	CFixedStream changed (m_StateBytes.data (), m_StateBytes.size (), nSize);
	if (nSize == 0 || m_pComponent->setState (&changed) != kResultOk)
		return;
	// Every stage designed for these values before the first sample, as after a restore.
	m_pComponent->setActive (true);
}

void CLv2Plugin::run (uint32_t uFrames)
{
	if (m_pLatency)
		*m_pLatency = static_cast<float> (m_pProcessor->getLatencySamples ());
	if (!m_bActive)
	{
		// Not activated: silence, nothing processed.
		for (float* pOut : m_apOutput)
			if (pOut)
				std::fill (pOut, pOut + uFrames, 0.0f);
		return;
	}

	// Cleared each run so that changes from the previous run are not sent again.
	m_PortChanges.clear ();
	if (m_bFirstRun)
	{
		// The first run after activate or restore sets values through the state rather than as
		// parameter changes.
		startFromPorts ();
		m_bFirstRun = false;
	}
	else
	{
		const auto& controls = m_Table.controls ();
		for (uint32_t i = 0; i < controls.size (); ++i)
		{
			const float* p = m_Controls[i];
			if (!p || !std::isfinite (*p) || *p == m_Seen[i])
				continue; // absent, not a number or unchanged: the control keeps its value
			m_Seen[i] = *p;
			const CControlPort& port = controls[i];
			const double d = std::min<double> (std::max<double> (*p, port.fLow), port.fHigh);
			// Ports give plain values; the controller converts them to the 0..1 range the
			// processor takes.
			m_PortChanges.emplace_back (port.uParamId,
			                            m_pController->plainParamToNormalized (port.uParamId, d));
		}
		// Bypass goes last: a processor may stop reading a block's changes after it.
		if (m_pEnabled && std::isfinite (*m_pEnabled) && *m_pEnabled != m_fSeenEnabled &&
		    m_Table.hasBypass ())
		{
			m_fSeenEnabled = *m_pEnabled;
			m_PortChanges.emplace_back (m_Table.bypassParamId (), *m_pEnabled > 0.0f ? 0.0 : 1.0);
		}
	}

	uint32_t uDone = 0;
	// The do-while runs at least once, so a run of 0 frames still calls process and delivers the
	// port changes. Two times kMaxBlock plus 10 frames gives pieces of kMaxBlock, kMaxBlock and
	// 10.
	do
	{
		const uint32_t uPiece = std::min<uint32_t> (uFrames - uDone, kMaxBlock);
		processPiece (uDone, uPiece, uDone == 0);
		uDone += uPiece;
	} while (uDone < uFrames);
}

void CLv2Plugin::processPiece (uint32_t uStart, uint32_t uFrames, bool bFirst)
{
	m_Changes.clear ();
	m_Events.clear ();
	// Port changes go only into the first piece, at offset 0.
	if (bFirst)
		for (const auto& change : m_PortChanges)
			m_Changes.addPoint (change.first, 0, change.second);
	if (m_pMidi && m_uMidiEvent && m_pMidi->atom.size >= sizeof (LV2_Atom_Sequence_Body))
	{
		LV2_ATOM_SEQUENCE_FOREACH (m_pMidi, ev)
		{
			if (ev->body.type != m_uMidiEvent || ev->time.frames < 0)
				continue;
			const int64_t nFrame = ev->time.frames;
			// Events are matched to the piece by frame and rebased: with uStart equal to
			// kMaxBlock, an event at kMaxBlock plus 5 gets offset 5.
			if (nFrame < static_cast<int64_t> (uStart) || nFrame >= static_cast<int64_t> (uStart + uFrames))
				continue; // another piece's event, or one past the block's end
			addMidi (reinterpret_cast<const uint8_t*> (LV2_ATOM_BODY_CONST (&ev->body)), ev->body.size,
			         static_cast<int32_t> (nFrame - uStart));
		}
	}

	float* apIn[2];
	float* apOut[2];
	for (int c = 0; c < 2; ++c)
	{
		// An unconnected input reads from m_Silence and an unconnected output writes into its own
		// m_Discard channel, so process always sees two full channels.
		apIn[c] = m_apInput[c] ? const_cast<float*> (m_apInput[c]) + uStart : m_Silence.data ();
		apOut[c] =
		    m_apOutput[c] ? m_apOutput[c] + uStart : m_Discard.data () + c * static_cast<size_t> (kMaxBlock);
	}
	AudioBusBuffers in{};
	in.numChannels = 2;
	in.channelBuffers32 = apIn;
	AudioBusBuffers out{};
	out.numChannels = 2;
	out.channelBuffers32 = apOut;

	// Only the continuous-time flag is set; the position counts frames since activate, across
	// pieces.
	m_Context.state = ProcessContext::kContTimeValid;
	m_Context.sampleRate = m_dSampleRate;
	m_Context.projectTimeSamples = m_nPosition;
	m_Context.continousTimeSamples = m_nPosition;

	ProcessData data;
	data.processMode = kRealtime;
	data.symbolicSampleSize = kSample32;
	data.numSamples = static_cast<int32> (uFrames);
	data.numInputs = 1;
	data.numOutputs = 1;
	data.inputs = &in;
	data.outputs = &out;
	data.inputParameterChanges = &m_Changes;
	data.outputParameterChanges = nullptr;
	data.inputEvents = &m_Events;
	data.outputEvents = nullptr;
	data.processContext = &m_Context;
	// After a failed process every output of the piece is zeroed, discard buffers included, so no
	// stale data is left.
	if (m_pProcessor->process (data) != kResultOk)
		for (float* pOut : apOut)
			std::fill (pOut, pOut + uFrames, 0.0f);
	m_nPosition += uFrames;
}

void CLv2Plugin::addMidi (const uint8_t* pMsg, uint32_t uSize, int32_t nOffset)
{
	if (uSize < 1)
		return;
	const uint8_t uStatus = pMsg[0];
	// Only channel messages from 0x80 to 0xEF pass; status bytes below 0x80 and system messages
	// are dropped.
	if (uStatus < 0x80 || uStatus >= 0xF0)
		return; // running status and system messages carry nothing the processor takes
	// Absent data bytes count as 0, and present ones are masked to 7 bits.
	const uint8_t uData1 = uSize > 1 ? pMsg[1] & 0x7F : 0;
	const uint8_t uData2 = uSize > 2 ? pMsg[2] & 0x7F : 0;
	const int16 nChannel = uStatus & 0x0F;

	Event e{};
	e.busIndex = 0;
	e.sampleOffset = nOffset;
	e.flags = Event::kIsLive;
	switch (uStatus & 0xF0)
	{
		case 0x90:
			if (uData2 > 0)
			{
				e.type = Event::kNoteOnEvent;
				// Velocity 127 gives 1.0 and 64 gives about 0.504; note ids are left at -1.
				e.noteOn = {nChannel, static_cast<int16> (uData1), 0.f, uData2 / 127.f, 0, -1};
				m_Events.addEvent (e);
				return;
			}
			[[fallthrough]]; // a note-on of velocity 0 is a note-off
		case 0x80:
			e.type = Event::kNoteOffEvent;
			e.noteOff = {nChannel, static_cast<int16> (uData1), uData2 / 127.f, -1, 0.f};
			m_Events.addEvent (e);
			return;
		case 0xA0:
			e.type = Event::kPolyPressureEvent;
			e.polyPressure = {nChannel, static_cast<int16> (uData1), uData2 / 127.f, -1};
			m_Events.addEvent (e);
			return;
		default: break;
	}
	// Controllers, channel pressure and pitch bend reach parameters through the MIDI mapping.
	if (!m_pMidiMapping)
		return;
	CtrlNumber nController = -1;
	ParamValue dValue = 0.0;
	switch (uStatus & 0xF0)
	{
		case 0xB0:
			nController = uData1;
			dValue = uData2 / 127.0;
			break;
		case 0xD0:
			nController = kAfterTouch;
			dValue = uData1 / 127.0;
			break;
		case 0xE0:
			nController = kPitchBend;
			// The 14-bit bend takes data2 as the high and data1 as the low bits, over 16383: data
			// bytes 0x00, 0x40 give 8192/16383, about 0.50003.
			dValue = ((uData2 << 7) | uData1) / 16383.0;
			break;
		default: return;
	}
	ParamID uId = 0;
	// Only a controller that the mapping assigns to a parameter on bus 0 becomes a change, at the
	// event's offset.
	if (m_pMidiMapping->getMidiControllerAssignment (0, nChannel, nController, uId) == kResultOk)
		m_Changes.addPoint (uId, nOffset, dValue);
}

LV2_State_Status CLv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
	if (!m_uStateKey || !store)
		return LV2_STATE_ERR_NO_FEATURE;
	std::vector<uint8_t> bytes (kStateCapacity);
	CFixedStream stream (bytes.data (), bytes.size ());
	// A stream that outgrew kStateCapacity is reported as an error rather than stored cut short.
	if (m_pComponent->getState (&stream) != kResultOk || stream.overflowed ())
		return LV2_STATE_ERR_UNKNOWN;
	return store (handle, m_uStateKey, bytes.data (), stream.size (), m_uChunk,
	              LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status CLv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
	if (!m_uStateKey || !retrieve)
		return LV2_STATE_ERR_NO_FEATURE;
	size_t nSize = 0;
	uint32_t uType = 0;
	uint32_t uFlags = 0;
	const void* pValue = retrieve (handle, m_uStateKey, &nSize, &uType, &uFlags);
	if (!pValue)
		return LV2_STATE_ERR_NO_PROPERTY;
	if (uType != m_uChunk)
	{
		lv2_log_error (&m_Logger, "Korvessa: the saved state is not a chunk of bytes; nothing restored\n");
		return LV2_STATE_ERR_BAD_TYPE;
	}
	// Checked in full first: the processor takes a stream value by value, and a damaged one
	// must change nothing.
	CPortTable::CState state;
	if (!m_Table.parseState (static_cast<const uint8_t*> (pValue), nSize, state))
	{
		lv2_log_error (&m_Logger,
		               "Korvessa: the saved state (%zu bytes) is damaged or not this plug-in's; "
		               "nothing restored\n",
		               nSize);
		return LV2_STATE_ERR_UNKNOWN;
	}
	// Copied, then read through two separate streams, each from position 0: one for the component
	// and one for the controller, whose result is not checked.
	std::vector<uint8_t> bytes (static_cast<const uint8_t*> (pValue),
	                            static_cast<const uint8_t*> (pValue) + nSize);
	CFixedStream forComponent (bytes.data (), bytes.size (), bytes.size ());
	if (m_pComponent->setState (&forComponent) != kResultOk)
		return LV2_STATE_ERR_UNKNOWN;
	CFixedStream forController (bytes.data (), bytes.size (), bytes.size ());
	m_pController->setComponentState (&forController);

	// The ports still hold what they held before; only a later change of one counts.
	const auto& controls = m_Table.controls ();
	for (uint32_t i = 0; i < controls.size (); ++i)
	{
		const float* p = m_Controls[i];
		// A port with a finite value is marked seen at that value, so it is not sent again; an
		// absent port takes the restored value.
		m_Seen[i] =
		    p && std::isfinite (*p) ? *p : static_cast<float> (state.values[m_Table.positionOfPort (i)]);
	}
	// Without an enabled value, a restored bypass counts as 0 (disabled) and no bypass as 1.
	m_fSeenEnabled = m_pEnabled && std::isfinite (*m_pEnabled) ? *m_pEnabled : (state.bBypass ? 0.0f : 1.0f);
	// The next run designs every stage for the restored values before its first sample.
	m_bFirstRun = true;
	return LV2_STATE_SUCCESS;
}

} // namespace lv2
} // namespace korvessa
