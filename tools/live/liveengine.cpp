/*
 * Runs the plug-in inside a JACK client with two audio inputs, two audio outputs and one MIDI
 * input, and connects the client's realtime audio thread to the main thread. The required call
 * order is open, then activate, then connect; close undoes these steps. open registers the ports
 * and callbacks, reads the server's rate and period, builds the MIDI controller table and starts
 * the plug-in. Each process callback meters the input, turns MIDI into parameter changes and
 * events, appends the edits queued by sendParameter, runs the plug-in and meters the output.
 * Notes, peaks and server figures go back to the main thread, which also restarts the plug-in when
 * the rate or period changes.
 */
#include "liveengine.h"

#include "pluginterfaces/vst/ivstmidicontrollers.h"

#include <jack/midiport.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace live {

// Each thread has its own counter, and processCallback raises it only around process, so code on
// that thread can tell that it is running inside the callback.
thread_local int CLiveEngine::t_nInCallback = 0;

namespace {

// Fixes the capacity of m_Changes. MIDI controller changes beyond it are left out of the block but
// still noted, and edits beyond it wait in the ring for a later block.
constexpr std::size_t kMaxChanges = 512; // parameter changes per block
// Each ring holds this many records of its own type. A writer that finds too little space drops
// its record instead of waiting.
constexpr std::size_t kRingEntries = 1024;

// Installed as JACK's error and info handler, so the library prints nothing itself and open
// reports failures in its own words.
void silentJackMessage (const char*)
{}

// Only ever raises the stored peak. On failure compare_exchange_weak reloads fOld, and the loop
// ends once the stored value is at least fValue. For example, with 0.3 stored, 0.5 replaces it and
// 0.2 leaves it unchanged. takeLevels resets the value to zero.
void raisePeak (std::atomic<float>& peak, float fValue)
{
	float fOld = peak.load (std::memory_order_relaxed);
	while (fValue > fOld && !peak.compare_exchange_weak (fOld, fValue, std::memory_order_relaxed))
	{}
}

// Largest absolute sample of the block; 0 for an empty block.
float peakOf (const float* p, jack_nframes_t n)
{
	float fPeak = 0.0f;
	for (jack_nframes_t i = 0; i < n; ++i)
		fPeak = std::max (fPeak, std::fabs (p[i]));
	return fPeak;
}

// Comma-separated names of the matching audio ports for messages, or "(none)" when JACK returns no
// list or an empty one.
std::string portList (jack_client_t* pClient, unsigned long uFlags)
{
	const char** ppPorts = jack_get_ports (pClient, nullptr, JACK_DEFAULT_AUDIO_TYPE, uFlags);
	std::string s;
	for (const char** p = ppPorts; p && *p; ++p)
		s += std::string (s.empty () ? "" : ", ") + *p;
	if (ppPorts)
		jack_free (ppPorts);
	return s.empty () ? "(none)" : s;
}

} // namespace

// The rings are allocated here and locked into memory so that the audio thread does not page-fault
// on them. If an allocation fails the pointer stays null, and open reports the failure.
CLiveEngine::CLiveEngine (host::CPluginInstance& instance)
    : m_Instance (instance)
    , m_Events (512)
{
	// Sized once, so the callback never allocates. Every write into m_Changes is bounded by this
	// size.
	m_Changes.resize (kMaxChanges);
	for (auto& peak : m_fPeak)
		peak.store (0.0f);
	for (auto& channel : m_uControllerMap)
		std::fill (std::begin (channel), std::end (channel), kNoParam);
	m_pEdits = jack_ringbuffer_create (kRingEntries * sizeof (host::CParamChange));
	m_pNotes = jack_ringbuffer_create (kRingEntries * sizeof (CAudioNote));
	if (m_pEdits)
		jack_ringbuffer_mlock (m_pEdits);
	if (m_pNotes)
		jack_ringbuffer_mlock (m_pNotes);
}

// close stops all callbacks before the rings they use are freed.
CLiveEngine::~CLiveEngine ()
{
	close ();
	if (m_pEdits)
		jack_ringbuffer_free (m_pEdits);
	if (m_pNotes)
		jack_ringbuffer_free (m_pNotes);
}

bool CLiveEngine::open (const std::string& szName, std::string& szError)
{
	// Precondition for everything that follows: both rings must exist.
	if (!m_pEdits || !m_pNotes)
	{
		szError = "out of memory";
		return false;
	}
	// JACK's own messages about a missing server are replaced by ours.
	jack_set_error_function (silentJackMessage);
	jack_set_info_function (silentJackMessage);
	jack_status_t status{};
	// JackNoStartServer makes the call fail when no server runs, instead of starting one. The
	// status bits then choose which message is shown.
	m_pClient = jack_client_open (szName.c_str (), JackNoStartServer, &status);
	if (!m_pClient)
	{
		if (status & JackServerFailed)
			szError = "no JACK server is running. Start one first, for example with\n"
			          "  jackd -d alsa\n"
			          "(or use PipeWire's JACK: install pipewire-jack and run korvessa-live under pw-jack).";
		else if (status & JackNameNotUnique)
			szError = "a JACK client named '" + szName + "' already exists: choose another with --name";
		else
			szError = "cannot open a JACK client (status 0x" + std::to_string (status) + ")";
		return false;
	}
	// Stores the name the server actually granted, which the window title and strip show.
	m_szClientName = jack_get_client_name (m_pClient);
	static const char* const kInNames[2] = {"in_L", "in_R"};
	static const char* const kOutNames[2] = {"out_L", "out_R"};
	for (int c = 0; c < 2; ++c)
	{
		// Full port names are formed as "client:in_L" and so on. connect reads them back with
		// jack_port_name.
		m_pIn[c] = jack_port_register (m_pClient, kInNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
		m_pOut[c] =
		    jack_port_register (m_pClient, kOutNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
	}
	m_pMidiIn = jack_port_register (m_pClient, "midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
	if (!m_pIn[0] || !m_pIn[1] || !m_pOut[0] || !m_pOut[1] || !m_pMidiIn)
	{
		szError = "cannot register the client's ports";
		return false;
	}
	// The callbacks must be installed before activate, because JACK may call them as soon as the
	// client is active.
	jack_set_process_callback (m_pClient, processCallback, this);
	jack_set_buffer_size_callback (m_pClient, bufferSizeCallback, this);
	jack_set_sample_rate_callback (m_pClient, sampleRateCallback, this);
	jack_set_xrun_callback (m_pClient, xrunCallback, this);
	jack_on_info_shutdown (m_pClient, shutdownCallback, this);

	m_nRate = jack_get_sample_rate (m_pClient);
	m_nPeriod = jack_get_buffer_size (m_pClient);
	// The wanted values start equal to the current ones, so applyServerChanges does nothing until
	// a server callback reports a change.
	m_nWantedRate = m_nRate;
	m_nWantedPeriod = m_nPeriod;
	buildControllerMap ();
	return startPlugin (szError);
}

// Queries the plug-in once for all 16 channels × 130 controllers, so that readMidi only needs a
// table lookup. Slots 0..127 are control changes, slot 128 is kAfterTouch (channel pressure) and
// slot 129 is kPitchBend.
void CLiveEngine::buildControllerMap ()
{
	for (int16 nChannel = 0; nChannel < 16; ++nChannel)
		for (int nController = 0; nController < kControllers; ++nController)
		{
			const int16 nCtrl = nController < 128
			                        ? static_cast<int16> (nController)
			                        : (nController == 128 ? int16 (kAfterTouch) : int16 (kPitchBend));
			ParamID uId = 0;
			m_uControllerMap[nChannel][nController] =
			    m_Instance.midiControllerParameter (nChannel, nCtrl, uId) ? uId : kNoParam;
		}
	m_bHasProgramParam = m_Instance.programChangeParameterId (m_uProgramParam);
}

// Starts the plug-in at m_nRate and m_nPeriod. m_bRun is set only after that succeeds, so a failed
// start leaves the callback outputting silence.
bool CLiveEngine::startPlugin (std::string& szError)
{
	if (!m_Instance.start (double (m_nRate), 2, static_cast<int> (m_nPeriod), szError, true))
		return false;
	m_Silence.assign (m_nPeriod, 0.0f);
	m_bRun = true;
	return true;
}

void CLiveEngine::stopPlugin ()
{
	// Clearing m_bRun first makes every callback that starts from now on output silence. The loop
	// then waits for one that is already running. It stops waiting early only once the server is
	// gone and two seconds have passed; with a live server it waits as long as m_bBusy stays set.
	m_bRun = false;
	// A callback in progress finishes within a period; a server that died mid-period leaves
	// no callback behind, so the wait ends after a while in any case.
	const auto giveUp = std::chrono::steady_clock::now () + std::chrono::seconds (2);
	while (m_bBusy.load () && !(m_bServerGone.load () && std::chrono::steady_clock::now () > giveUp))
		std::this_thread::sleep_for (std::chrono::microseconds (200));
	m_Instance.stop ();
}

bool CLiveEngine::activate (std::string& szError)
{
	// After success m_bActive lets close know that jack_deactivate is needed.
	if (jack_activate (m_pClient) != 0)
	{
		szError = "cannot activate the JACK client";
		return false;
	}
	m_bActive = true;
	return true;
}

void CLiveEngine::connectPort (const std::string& szFrom, const std::string& szTo,
                               std::vector<std::string>& messages)
{
	const int nResult = jack_connect (m_pClient, szFrom.c_str (), szTo.c_str ());
	// EEXIST means the ports are already connected, so no message is produced.
	if (nResult != 0 && nResult != EEXIST)
		messages.push_back ("cannot connect " + szFrom + " to " + szTo);
}

// With no input ports given, the first physical capture port feeds both in_L and in_R. With no
// output ports given, out_L and out_R go to the first two physical playback ports. A single named
// source also feeds both inputs, while a single sink gets out_L only. The MIDI default applies
// only when both lists are empty.
void CLiveEngine::connect (const std::vector<std::string>& inPorts, const std::vector<std::string>& outPorts,
                           std::vector<std::string>& messages)
{
	const std::string szIn[2] = {std::string (jack_port_name (m_pIn[0])),
	                             std::string (jack_port_name (m_pIn[1]))};
	const std::string szOut[2] = {std::string (jack_port_name (m_pOut[0])),
	                              std::string (jack_port_name (m_pOut[1]))};

	// Sources for our inputs are ports that output audio, and the other way round.
	std::vector<std::string> sources = inPorts, sinks = outPorts;
	if (sources.empty ())
	{
		const char** ppCapture = jack_get_ports (m_pClient, nullptr, JACK_DEFAULT_AUDIO_TYPE,
		                                         JackPortIsPhysical | JackPortIsOutput);
		if (ppCapture && ppCapture[0])
			sources.push_back (ppCapture[0]);
		else
			messages.push_back ("no physical capture port: in_L and in_R stay unconnected");
		if (ppCapture)
			jack_free (ppCapture);
	}
	if (sinks.empty ())
	{
		const char** ppPlayback = jack_get_ports (m_pClient, nullptr, JACK_DEFAULT_AUDIO_TYPE,
		                                          JackPortIsPhysical | JackPortIsInput);
		// At most two playback ports are taken, in the order JACK lists them.
		for (int i = 0; ppPlayback && ppPlayback[i] && i < 2; ++i)
			sinks.push_back (ppPlayback[i]);
		if (sinks.empty ())
			messages.push_back ("no physical playback port: out_L and out_R stay unconnected");
		if (ppPlayback)
			jack_free (ppPlayback);
	}
	if (inPorts.empty () && outPorts.empty ())
	{
		// By default a MIDI controller plugged into the machine reaches midi_in too.
		const char** ppMidi = jack_get_ports (m_pClient, nullptr, JACK_DEFAULT_MIDI_TYPE,
		                                      JackPortIsPhysical | JackPortIsOutput);
		if (ppMidi && ppMidi[0])
			connectPort (ppMidi[0], jack_port_name (m_pMidiIn), messages);
		if (ppMidi)
			jack_free (ppMidi);
	}

	// Accepts only an existing audio port whose direction matches its side. Any other port adds a
	// message that lists the candidate ports.
	auto checkPort = [&] (const std::string& szPort, bool bSource) {
		jack_port_t* pPort = jack_port_by_name (m_pClient, szPort.c_str ());
		const unsigned long uWanted = bSource ? JackPortIsOutput : JackPortIsInput;
		if (pPort && (jack_port_flags (pPort) & uWanted) &&
		    std::strcmp (jack_port_type (pPort), JACK_DEFAULT_AUDIO_TYPE) == 0)
			return true;
		messages.push_back (std::string ("there is no audio ") + (bSource ? "output" : "input") + " port '" +
		                    szPort + "'; the ports that " +
		                    (bSource ? "can feed in_L/in_R" : "can take out_L/out_R") +
		                    " are: " + portList (m_pClient, uWanted) + ". " +
		                    (bSource ? "in_L and in_R stay" : "out_L and out_R stay") +
		                    " unconnected; connect them with any JACK patchbay.");
		return false;
	};
	bool bSourcesOk = true;
	for (const auto& s : sources)
		bSourcesOk = checkPort (s, true) && bSourcesOk;
	if (bSourcesOk && !sources.empty ())
	{
		connectPort (sources[0], szIn[0], messages);
		connectPort (sources.size () > 1 ? sources[1] : sources[0], szIn[1], messages);
	}
	bool bSinksOk = true;
	for (const auto& s : sinks)
		bSinksOk = checkPort (s, false) && bSinksOk;
	if (bSinksOk && !sinks.empty ())
	{
		connectPort (szOut[0], sinks[0], messages);
		if (sinks.size () > 1)
			connectPort (szOut[1], sinks[1], messages);
	}
}

void CLiveEngine::close ()
{
	if (!m_pClient)
		return;
	// Deactivation is skipped when the server is gone or the client was never activated.
	// stopPlugin follows, once no further callback can run, and only then is the client closed.
	if (!m_bServerGone && m_bActive)
		jack_deactivate (m_pClient);
	m_bActive = false;
	stopPlugin ();
	jack_client_close (m_pClient);
	m_pClient = nullptr;
}

// ------------------------------------------------------------------------------------------
// Audio thread

int CLiveEngine::processCallback (jack_nframes_t nFrames, void* pArg)
{
	// The counter is raised around the whole process call, so anything process runs is counted.
	++t_nInCallback;
	static_cast<CLiveEngine*> (pArg)->process (nFrames);
	--t_nInCallback;
	return 0;
}

void CLiveEngine::process (jack_nframes_t nFrames)
{
	// m_bBusy is set before m_bRun is read. A stopPlugin that has cleared m_bRun therefore either
	// sees this callback busy or the callback sees m_bRun cleared.
	m_bBusy.store (true);
	m_nCallbacks.fetch_add (1, std::memory_order_relaxed);
	// The output buffers are fetched before the check because the silent path writes zeros into
	// them.
	float* pOut[2] = {static_cast<float*> (jack_port_get_buffer (m_pOut[0], nFrames)),
	                  static_cast<float*> (jack_port_get_buffer (m_pOut[1], nFrames))};
	// A block longer than the period the plug-in was started with is not processed. For example,
	// after a change from 256 to 512 frames the output stays silent until applyServerChanges has
	// restarted the plug-in.
	if (!m_bRun.load () || nFrames > m_nPeriod)
	{
		// The plug-in is being set up for another rate or period: silence meanwhile.
		std::memset (pOut[0], 0, sizeof (float) * nFrames);
		std::memset (pOut[1], 0, sizeof (float) * nFrames);
		m_bBusy.store (false);
		return;
	}
	const float* pIn[2] = {static_cast<const float*> (jack_port_get_buffer (m_pIn[0], nFrames)),
	                       static_cast<const float*> (jack_port_get_buffer (m_pIn[1], nFrames))};
	const float fInL = peakOf (pIn[0], nFrames), fInR = peakOf (pIn[1], nFrames);
	raisePeak (m_fPeak[0], fInL);
	raisePeak (m_fPeak[1], fInR);
	// Full scale is 1.0, so any sample with a magnitude of 1.0 or more lights the clip flag until
	// takeLevels reads it.
	if (fInL >= 1.0f || fInR >= 1.0f)
		m_bInClip.store (true, std::memory_order_relaxed);

	// The block's MIDI controller changes fill m_Changes from index 0, and their count is where
	// the edits start.
	m_Events.clear ();
	int nChanges = readMidi (jack_port_get_buffer (m_pMidiIn, nFrames), nFrames);
	// Then the edits from the window and the editor, in the order they were made.
	const std::size_t nSize = sizeof (host::CParamChange);
	while (static_cast<std::size_t> (nChanges) < m_Changes.size () &&
	       jack_ringbuffer_read_space (m_pEdits) >= nSize)
	{
		jack_ringbuffer_read (
		    m_pEdits, reinterpret_cast<char*> (&m_Changes[static_cast<std::size_t> (nChanges)]), nSize);
		// Edits always apply at the start of the block, whatever offset the record carried.
		m_Changes[static_cast<std::size_t> (nChanges)].nOffset = 0;
		++nChanges;
	}
	m_Instance.process (pIn, pOut, static_cast<int> (nFrames), m_Changes.data (), nChanges, &m_Events);

	const float fOutL = peakOf (pOut[0], nFrames), fOutR = peakOf (pOut[1], nFrames);
	raisePeak (m_fPeak[2], fOutL);
	raisePeak (m_fPeak[3], fOutR);
	if (fOutL >= 1.0f || fOutR >= 1.0f)
		m_bOutClip.store (true, std::memory_order_relaxed);
	m_bBusy.store (false);
}

// Returns how many parameter changes it wrote into m_Changes. Other messages go to m_Events, and
// program changes go only to the notes ring.
int CLiveEngine::readMidi (void* pBuffer, jack_nframes_t nFrames)
{
	int nChanges = 0;
	const jack_nframes_t nCount = jack_midi_get_event_count (pBuffer);
	for (jack_nframes_t i = 0; i < nCount; ++i)
	{
		jack_midi_event_t midi{};
		if (jack_midi_event_get (&midi, pBuffer, i) != 0 || midi.size == 0)
			continue;
		const uint8_t* b = midi.buffer;
		// Clamps a time outside the block to its last frame. For example, time 300 in a 256-frame
		// block gives offset 255.
		const int32 nOffset = static_cast<int32> (std::min (midi.time, nFrames - 1));
		const uint8_t uStatus = b[0] & 0xf0;
		const int16 nChannel = b[0] & 0x0f;
		// The main thread hears about the change even when m_Changes is full. When the notes ring
		// is full, only the note is lost.
		auto addChange = [&] (ParamID uId, double dValue) {
			if (static_cast<std::size_t> (nChanges) < m_Changes.size ())
				m_Changes[static_cast<std::size_t> (nChanges++)] = {uId, nOffset, dValue};
			CAudioNote note;
			note.eKind = CAudioNote::kParameter;
			note.uId = uId;
			note.dValue = dValue;
			if (jack_ringbuffer_write_space (m_pNotes) >= sizeof note)
				jack_ringbuffer_write (m_pNotes, reinterpret_cast<const char*> (&note), sizeof note);
		};
		// A program change only sends a kProgram note carrying the 7-bit program number; nothing
		// is added to the block for it here.
		if (uStatus == 0xc0 && midi.size >= 2)
		{
			// The preset is recalled by the main thread; the processor hears the change too.
			CAudioNote note;
			note.eKind = CAudioNote::kProgram;
			note.nIndex = b[1] & 0x7f;
			if (jack_ringbuffer_write_space (m_pNotes) >= sizeof note)
				jack_ringbuffer_write (m_pNotes, reinterpret_cast<const char*> (&note), sizeof note);
			continue;
		}
		int nController = -1;
		double dValue = 0.0;
		if (uStatus == 0xb0 && midi.size >= 3)
		{
			nController = b[1] & 0x7f;
			// A 7-bit value maps to 0..1, so 127 gives 1.0 and 64 gives about 0.504.
			dValue = (b[2] & 0x7f) / 127.0;
		}
		else if (uStatus == 0xd0 && midi.size >= 2)
		{
			nController = 128;
			dValue = (b[1] & 0x7f) / 127.0;
		}
		else if (uStatus == 0xe0 && midi.size >= 3)
		{
			nController = 129;
			// Pitch bend is 14 bits with the low 7 bits first. The centre value 8192 gives 8192 /
			// 16383 ≈ 0.50003.
			dValue = ((b[1] & 0x7f) | ((b[2] & 0x7f) << 7)) / 16383.0;
		}
		// Mapped controllers become parameter changes. Unmapped ones are dropped and never become
		// events.
		if (nController >= 0)
		{
			const uint32_t uId = m_uControllerMap[nChannel][nController];
			if (uId != kNoParam)
				addChange (uId, dValue);
			continue;
		}

		Event e{};
		e.busIndex = 0;
		e.sampleOffset = nOffset;
		e.flags = Event::kIsLive;
		if ((uStatus == 0x90 || uStatus == 0x80) && midi.size >= 3)
		{
			// A note-on with velocity 0 is treated as a note-off with velocity 0.
			const bool bOn = uStatus == 0x90 && (b[2] & 0x7f) != 0;
			if (bOn)
			{
				e.type = Event::kNoteOnEvent;
				e.noteOn.channel = nChannel;
				e.noteOn.pitch = b[1] & 0x7f;
				e.noteOn.velocity = (b[2] & 0x7f) / 127.0f;
				e.noteOn.noteId = -1;
			}
			else
			{
				e.type = Event::kNoteOffEvent;
				e.noteOff.channel = nChannel;
				e.noteOff.pitch = b[1] & 0x7f;
				e.noteOff.velocity = uStatus == 0x80 ? (b[2] & 0x7f) / 127.0f : 0.0f;
				e.noteOff.noteId = -1;
			}
		}
		else if (uStatus == 0xa0 && midi.size >= 3)
		{
			e.type = Event::kPolyPressureEvent;
			e.polyPressure.channel = nChannel;
			e.polyPressure.pitch = b[1] & 0x7f;
			e.polyPressure.pressure = (b[2] & 0x7f) / 127.0f;
			e.polyPressure.noteId = -1;
		}
		else if (b[0] == 0xf0)
		{
			// The bytes stay valid for the whole callback, and so for the process call.
			e.type = Event::kDataEvent;
			e.data.type = DataEvent::kMidiSysEx;
			e.data.size = static_cast<uint32> (midi.size);
			e.data.bytes = b;
		}
		else
			continue;
		m_Events.addEvent (e);
	}
	return nChanges;
}

int CLiveEngine::bufferSizeCallback (jack_nframes_t nFrames, void* pArg)
{
	// Only the wanted value is recorded here; the main thread applies it in applyServerChanges.
	static_cast<CLiveEngine*> (pArg)->m_nWantedPeriod.store (nFrames);
	return 0;
}

int CLiveEngine::sampleRateCallback (jack_nframes_t nRate, void* pArg)
{
	static_cast<CLiveEngine*> (pArg)->m_nWantedRate.store (nRate);
	return 0;
}

int CLiveEngine::xrunCallback (void* pArg)
{
	static_cast<CLiveEngine*> (pArg)->m_nXruns.fetch_add (1);
	return 0;
}

void CLiveEngine::shutdownCallback (jack_status_t, const char* szReason, void* pArg)
{
	auto* pThis = static_cast<CLiveEngine*> (pArg);
	// The first report wins. The reason is stored before the flag, so a reader that sees the flag
	// also sees the reason.
	if (pThis->m_bServerGone.load ())
		return;
	pThis->m_szGoneReason = szReason ? szReason : "";
	pThis->m_bServerGone.store (true);
}

// ------------------------------------------------------------------------------------------
// Main thread

void CLiveEngine::applyServerChanges ()
{
	const uint32_t nPeriod = m_nWantedPeriod.load (), nRate = m_nWantedRate.load ();
	// Does nothing after the server is gone, when nothing changed, or for a zero rate or period.
	if (m_bServerGone || (nPeriod == m_nPeriod && nRate == m_nRate) || nPeriod == 0 || nRate == 0)
		return;
	// setActive(false), setupProcessing, setActive(true), with the callback silent meanwhile.
	stopPlugin ();
	m_nPeriod = nPeriod;
	m_nRate = nRate;
	std::string szError;
	// On failure m_bRun stays clear, so the callback keeps outputting silence; the error is only
	// printed.
	if (!startPlugin (szError))
		std::fprintf (stderr, "korvessa-live: %s\n", szError.c_str ());
}

void CLiveEngine::sendParameter (ParamID uId, double dValue)
{
	const host::CParamChange change{uId, 0, dValue};
	// The record is dropped when the ring is full.
	if (jack_ringbuffer_write_space (m_pEdits) >= sizeof change)
		jack_ringbuffer_write (m_pEdits, reinterpret_cast<const char*> (&change), sizeof change);
}

bool CLiveEngine::nextNote (CAudioNote& note)
{
	// Only whole records are read, so a partly written note is never taken.
	if (jack_ringbuffer_read_space (m_pNotes) < sizeof note)
		return false;
	jack_ringbuffer_read (m_pNotes, reinterpret_cast<char*> (&note), sizeof note);
	return true;
}

CLevels CLiveEngine::takeLevels ()
{
	CLevels levels;
	// Each exchange resets the stored value, so every call reports the peaks and clips since the
	// previous call.
	levels.fIn[0] = m_fPeak[0].exchange (0.0f);
	levels.fIn[1] = m_fPeak[1].exchange (0.0f);
	levels.fOut[0] = m_fPeak[2].exchange (0.0f);
	levels.fOut[1] = m_fPeak[3].exchange (0.0f);
	levels.bInClip = m_bInClip.exchange (false);
	levels.bOutClip = m_bOutClip.exchange (false);
	return levels;
}

CServerFigures CLiveEngine::figures () const
{
	CServerFigures f;
	// All figures stay zero without a client or after the server has gone.
	if (!m_pClient || m_bServerGone)
		return f;
	f.nSampleRate = jack_get_sample_rate (m_pClient);
	f.nPeriod = jack_get_buffer_size (m_pClient);
	f.fDspLoad = jack_cpu_load (m_pClient);
	f.nXruns = m_nXruns.load ();
	jack_latency_range_t capture{}, playback{};
	jack_port_get_latency_range (m_pIn[0], JackCaptureLatency, &capture);
	jack_port_get_latency_range (m_pOut[0], JackPlaybackLatency, &playback);
	// The maximum capture latency of in_L plus the maximum playback latency of out_L; only the
	// left ports are asked.
	f.nRoundTrip = capture.max + playback.max;
	return f;
}

} // namespace live
} // namespace korvessa
