// The JACK side of korvessa-live: the client, its ports and connections, and the process
// callback that runs the plug-in. The callback allocates, locks, logs and waits for nothing:
// edits reach it through a lock-free ring, MIDI results and meters leave it through another
// ring and atomics, and a changed sample rate or period is applied by the main thread while
// the callback outputs silence.
#pragma once

#include "hosting/eventlist.h"
#include "hosting/pluginhost.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace korvessa {
namespace live {

/** What the audio thread tells the main thread. */
struct CAudioNote
{
	enum Kind : int32_t
	{
		kProgram,  // a MIDI program change: nIndex
		kParameter // a mapped MIDI controller moved: uId to dValue
	};
	Kind eKind = kProgram;
	int32_t nIndex = 0;
	Steinberg::Vst::ParamID uId = 0;
	double dValue = 0.0;
};

/** Peaks since the last read, and clipping. */
struct CLevels
{
	float fIn[2] = {0, 0};
	float fOut[2] = {0, 0};
	bool bInClip = false;
	bool bOutClip = false;
};

/** Figures of the JACK server for the window. */
struct CServerFigures
{
	uint32_t nSampleRate = 0;
	uint32_t nPeriod = 0;
	uint32_t nRoundTrip = 0; // frames: capture + playback latency + the plug-in's
	float fDspLoad = 0;      // percent
	uint32_t nXruns = 0;
};

class CLiveEngine
{
public:
	explicit CLiveEngine (host::CPluginInstance& instance);
	~CLiveEngine ();
	CLiveEngine (const CLiveEngine&) = delete;
	CLiveEngine& operator= (const CLiveEngine&) = delete;

	/** Opens the client (never starts a server), registers the ports and starts the plug-in
	    at the server's rate and period. */
	bool open (const std::string& szName, std::string& szError);
	/** Activates the client: the callback runs from here on. */
	bool activate (std::string& szError);
	/** Default connections, or the given ports. Problems are messages; nothing here stops
	    the program. */
	void connect (const std::vector<std::string>& inPorts, const std::vector<std::string>& outPorts,
	              std::vector<std::string>& messages);
	/** Deactivates and closes the client (not after the server went away). */
	void close ();

	/** Main thread, called often: applies a changed rate or period to the plug-in. */
	void applyServerChanges ();
	/** Sends a parameter change to the plug-in's processor with the next block (main thread). */
	void sendParameter (Steinberg::Vst::ParamID uId, double dValue);
	/** Takes the next note of the audio thread; false when there is none. */
	bool nextNote (CAudioNote& note);
	/** Reads and resets the peaks. */
	CLevels takeLevels ();
	CServerFigures figures () const;

	bool serverGone () const { return m_bServerGone.load (); }
	const std::string& serverGoneReason () const { return m_szGoneReason; }
	const std::string& clientName () const { return m_szClientName; }
	uint64_t callbackCount () const { return m_nCallbacks.load (); }

	/** Counts up while the current thread is inside the process callback (for allocation
	    checks). */
	static thread_local int t_nInCallback;

private:
	static int processCallback (jack_nframes_t nFrames, void* pArg);
	static int bufferSizeCallback (jack_nframes_t nFrames, void* pArg);
	static int sampleRateCallback (jack_nframes_t nRate, void* pArg);
	static int xrunCallback (void* pArg);
	static void shutdownCallback (jack_status_t code, const char* szReason, void* pArg);

	void process (jack_nframes_t nFrames);
	int readMidi (void* pMidiBuffer, jack_nframes_t nFrames);
	void buildControllerMap ();
	bool startPlugin (std::string& szError);
	void stopPlugin ();
	void connectPort (const std::string& szFrom, const std::string& szTo, std::vector<std::string>& messages);

	host::CPluginInstance& m_Instance;
	jack_client_t* m_pClient = nullptr;
	jack_port_t* m_pIn[2] = {nullptr, nullptr};
	jack_port_t* m_pOut[2] = {nullptr, nullptr};
	jack_port_t* m_pMidiIn = nullptr;
	std::string m_szClientName;
	bool m_bActive = false;

	// The plug-in runs only while m_bRun is set; the main thread clears it and waits until
	// m_bBusy drops before it touches the plug-in's set-up.
	std::atomic<bool> m_bRun{false};
	std::atomic<bool> m_bBusy{false};
	std::atomic<uint32_t> m_nWantedPeriod{0};
	std::atomic<uint32_t> m_nWantedRate{0};
	uint32_t m_nPeriod = 0;
	uint32_t m_nRate = 0;

	jack_ringbuffer_t* m_pEdits = nullptr;       // CParamChange, main -> audio
	jack_ringbuffer_t* m_pNotes = nullptr;       // CAudioNote, audio -> main
	std::vector<host::CParamChange> m_Changes; // the block's changes, fixed capacity
	Steinberg::Vst::EventList m_Events;
	std::vector<float> m_Silence;

	// MIDI controller (0..127, 128 channel pressure, 129 pitch bend) of each channel to a
	// parameter; kNoParam where the plug-in maps none.
	static constexpr int kControllers = 130;
	static constexpr uint32_t kNoParam = 0xffffffffu;
	uint32_t m_uControllerMap[16][kControllers];
	Steinberg::Vst::ParamID m_uProgramParam = 0;
	bool m_bHasProgramParam = false;

	std::atomic<float> m_fPeak[4]; // in L, in R, out L, out R
	std::atomic<bool> m_bInClip{false};
	std::atomic<bool> m_bOutClip{false};
	std::atomic<uint32_t> m_nXruns{0};
	std::atomic<uint64_t> m_nCallbacks{0};
	std::atomic<bool> m_bServerGone{false};
	std::string m_szGoneReason; // written once before m_bServerGone is set
};

} // namespace live
} // namespace korvessa
