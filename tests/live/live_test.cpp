// korvessa-live as a user runs it: a separate program on a private JACK server (the dummy
// backend) that each test starts and stops itself, and a test client that plays into the
// pedal's inputs, records its outputs and sends MIDI.
#include "childprocess.h"

#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <sndfile.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using korvessa_test::CChild;
using korvessa_test::slurp;

namespace {

constexpr int kRate = 48000;
constexpr int kPeriod = 64;

void silentJack (const char*)
{}

/** The pedal's output for a stereo signal, as korvessa-render computes it. */
std::vector<float> renderReference (const fs::path& dir, const std::vector<float>& stereo,
                                    const std::string& szPreset)
{
	const fs::path in = dir / "signal.wav", out = dir / ("render-" + szPreset + ".wav");
	SF_INFO info{};
	info.channels = 2;
	info.samplerate = kRate;
	info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
	SNDFILE* f = sf_open (in.c_str (), SFM_WRITE, &info);
	if (!f)
		return {};
	sf_writef_float (f, stereo.data (), static_cast<sf_count_t> (stereo.size () / 2));
	sf_close (f);
	const std::string cmd = std::string ("'") + RENDER_TOOL + "' '" + in.string () + "' '" + out.string () +
	                        "' --plugin '" + KORVESSA_BUNDLE + "' --preset " + szPreset + " --block " +
	                        std::to_string (kPeriod) + " > /dev/null 2>&1";
	if (std::system (cmd.c_str ()) != 0)
		return {};
	SF_INFO rinfo{};
	SNDFILE* r = sf_open (out.c_str (), SFM_READ, &rinfo);
	if (!r)
		return {};
	std::vector<float> samples (static_cast<std::size_t> (rinfo.frames * rinfo.channels));
	sf_readf_float (r, samples.data (), rinfo.frames);
	sf_close (r);
	return samples;
}

/** Frames of silence before the test signal. A plug-in fresh from its set-up, as the renderer
    makes one, settles meanwhile (its output moves a little for the first tenth of a second
    even with silence coming in); the comparison starts halfway through them. */
constexpr int kLeadIn = kRate / 2;
constexpr int kCompareFrom = kLeadIn / 2;

/** A guitar-like test signal: plucked partials and a little noise, different on each side,
    after the lead-in. */
std::vector<float> testSignal (int nFrames)
{
	const int nLeadIn = kLeadIn;
	std::vector<float> s (2 * static_cast<std::size_t> (nLeadIn + nFrames));
	uint32_t uSeed = 12345;
	for (int i = 0; i < nFrames; ++i)
	{
		const double t = double (i) / kRate;
		const double dEnv = std::exp (-3.0 * std::fmod (t, 0.5)) * std::min (1.0, std::fmod (t, 0.5) * 400.0);
		uSeed = uSeed * 1664525u + 1013904223u;
		const double dNoise = (double (uSeed >> 8) / double (1u << 24) - 0.5) * 0.02;
		const double dL =
		    0.4 * dEnv * (std::sin (2 * M_PI * 110 * t) + 0.5 * std::sin (2 * M_PI * 220.5 * t));
		const double dR =
		    0.3 * dEnv * (std::sin (2 * M_PI * 146.8 * t) + 0.4 * std::sin (2 * M_PI * 587 * t));
		s[2 * static_cast<std::size_t> (nLeadIn + i)] = static_cast<float> (dL + dNoise);
		s[2 * static_cast<std::size_t> (nLeadIn + i) + 1] = static_cast<float> (dR - dNoise);
	}
	return s;
}

/** A JACK client that plays a stereo signal and records from the same period on, and sends
    MIDI messages. */
class CTestClient
{
public:
	~CTestClient () { close (); }
	bool open (const std::string& szServer)
	{
		jack_set_error_function (silentJack);
		jack_status_t status{};
		m_pClient = jack_client_open ("korvessa-test",
		                              static_cast<jack_options_t> (JackNoStartServer | JackServerName),
		                              &status, szServer.c_str ());
		if (!m_pClient)
			return false;
		m_pPlay[0] = jack_port_register (m_pClient, "play_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
		m_pPlay[1] = jack_port_register (m_pClient, "play_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
		m_pRec[0] = jack_port_register (m_pClient, "rec_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
		m_pRec[1] = jack_port_register (m_pClient, "rec_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
		m_pMidi = jack_port_register (m_pClient, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
		jack_set_process_callback (m_pClient, processCallback, this);
		return jack_activate (m_pClient) == 0;
	}
	void close ()
	{
		if (m_pClient)
			jack_client_close (m_pClient);
		m_pClient = nullptr;
	}
	jack_client_t* client () const { return m_pClient; }
	bool connectTo (const std::string& szClient)
	{
		const std::string me = jack_get_client_name (m_pClient);
		return jack_connect (m_pClient, (me + ":play_L").c_str (), (szClient + ":in_L").c_str ()) == 0 &&
		       jack_connect (m_pClient, (me + ":play_R").c_str (), (szClient + ":in_R").c_str ()) == 0 &&
		       jack_connect (m_pClient, (szClient + ":out_L").c_str (), (me + ":rec_L").c_str ()) == 0 &&
		       jack_connect (m_pClient, (szClient + ":out_R").c_str (), (me + ":rec_R").c_str ()) == 0 &&
		       jack_connect (m_pClient, (me + ":midi_out").c_str (), (szClient + ":midi_in").c_str ()) == 0;
	}
	/** Sends a MIDI message with the next period. */
	void sendMidi (std::vector<uint8_t> bytes)
	{
		while (m_bMidiPending.load ())
			std::this_thread::sleep_for (std::chrono::milliseconds (5));
		m_Midi = std::move (bytes);
		m_bMidiPending = true;
		while (m_bMidiPending.load ())
			std::this_thread::sleep_for (std::chrono::milliseconds (5));
	}
	/** Plays the interleaved stereo signal and records nRecord frames from the same period on. */
	bool playAndRecord (const std::vector<float>& stereo, std::size_t nRecord, std::vector<float>& recorded)
	{
		m_Signal = stereo;
		m_Recorded.assign (2 * nRecord, 0.0f);
		m_nPos = 0;
		m_bPlaying = true;
		const auto end = Clock::now () + std::chrono::seconds (60);
		while (m_bPlaying.load () && Clock::now () < end)
			std::this_thread::sleep_for (std::chrono::milliseconds (20));
		recorded = m_Recorded;
		return !m_bPlaying.load ();
	}

private:
	static int processCallback (jack_nframes_t n, void* pArg)
	{
		static_cast<CTestClient*> (pArg)->process (n);
		return 0;
	}
	void process (jack_nframes_t n)
	{
		float* pPlay[2] = {static_cast<float*> (jack_port_get_buffer (m_pPlay[0], n)),
		                   static_cast<float*> (jack_port_get_buffer (m_pPlay[1], n))};
		const float* pRec[2] = {static_cast<float*> (jack_port_get_buffer (m_pRec[0], n)),
		                        static_cast<float*> (jack_port_get_buffer (m_pRec[1], n))};
		void* pMidi = jack_port_get_buffer (m_pMidi, n);
		jack_midi_clear_buffer (pMidi);
		if (m_bMidiPending.load ())
		{
			jack_midi_event_write (pMidi, 0, m_Midi.data (), m_Midi.size ());
			m_bMidiPending = false;
		}
		const std::size_t nRecord = m_Recorded.size () / 2;
		for (jack_nframes_t i = 0; i < n; ++i)
		{
			const std::size_t nFrame = m_nPos + i;
			const bool bOn = m_bPlaying.load (std::memory_order_relaxed);
			pPlay[0][i] = bOn && 2 * nFrame < m_Signal.size () ? m_Signal[2 * nFrame] : 0.0f;
			pPlay[1][i] = bOn && 2 * nFrame < m_Signal.size () ? m_Signal[2 * nFrame + 1] : 0.0f;
			if (bOn && nFrame < nRecord)
			{
				m_Recorded[2 * nFrame] = pRec[0][i];
				m_Recorded[2 * nFrame + 1] = pRec[1][i];
			}
		}
		if (m_bPlaying.load ())
		{
			m_nPos += n;
			if (m_nPos >= nRecord)
				m_bPlaying = false;
		}
	}

	jack_client_t* m_pClient = nullptr;
	jack_port_t* m_pPlay[2] = {};
	jack_port_t* m_pRec[2] = {};
	jack_port_t* m_pMidi = nullptr;
	std::vector<float> m_Signal, m_Recorded;
	std::size_t m_nPos = 0;
	std::atomic<bool> m_bPlaying{false};
	std::vector<uint8_t> m_Midi;
	std::atomic<bool> m_bMidiPending{false};
};

/** The offset (in frames) at which recorded matches reference best, and the largest
    difference there. */
struct CMatch
{
	long nOffset = -1;
	double dMaxError = 1e9;
};

CMatch bestMatch (const std::vector<float>& recorded, const std::vector<float>& reference,
                  std::size_t nCompare, long nMaxOffset)
{
	CMatch best;
	const std::size_t nRec = recorded.size () / 2;
	for (long k = 0; k <= nMaxOffset; ++k)
	{
		if (static_cast<std::size_t> (k) + nCompare > nRec || nCompare * 2 > reference.size ())
			break;
		double dMax = 0.0;
		for (std::size_t i = 2 * kCompareFrom; i < 2 * nCompare && dMax < best.dMaxError; ++i)
			dMax = std::max (
			    dMax, double (std::fabs (recorded[2 * static_cast<std::size_t> (k) + i] - reference[i])));
		if (dMax < best.dMaxError)
			best = {k, dMax};
	}
	return best;
}

} // namespace

class LiveTest : public ::testing::Test
{
protected:
	void SetUp () override
	{
		static int s_nCount = 0;
		m_szServer = "korvessa-test-" + std::to_string (::getpid ()) + "-" + std::to_string (++s_nCount);
		m_Dir = fs::temp_directory_path () / m_szServer;
		fs::remove_all (m_Dir);
		fs::create_directories (m_Dir / "config");
		ASSERT_TRUE (startServer ());
	}
	void TearDown () override
	{
		m_Live.kill (SIGKILL);
		m_Client.close ();
		stopServer ();
		if (!HasFailure ())
			fs::remove_all (m_Dir);
		else
			std::fprintf (stderr, "kept %s\n", m_Dir.c_str ());
	}
	// Synchronous mode: the server waits for every client in each period, so that on a busy
	// machine a late client delays the period instead of leaving a hole in the recording.
	bool startServer ()
	{
		if (!m_Server.start ({JACKD, "--no-realtime", "--sync", "-n", m_szServer, "-d", "dummy", "-r",
		                      std::to_string (kRate), "-p", std::to_string (kPeriod)},
		                     {}, m_Dir / "jackd.log"))
			return false;
		return waitForServer ();
	}
	/** The server is up once a client can connect. */
	bool waitForServer ()
	{
		const auto end = Clock::now () + std::chrono::seconds (20);
		while (Clock::now () < end && m_Server.running ())
		{
			jack_set_error_function (silentJack);
			jack_status_t status{};
			jack_client_t* p =
			    jack_client_open ("probe", static_cast<jack_options_t> (JackNoStartServer | JackServerName),
			                      &status, m_szServer.c_str ());
			if (p)
			{
				jack_client_close (p);
				return true;
			}
			std::this_thread::sleep_for (std::chrono::milliseconds (100));
		}
		return false;
	}
	void stopServer ()
	{
		m_Server.kill (SIGTERM);
		if (m_Server.wait (10.0) == -1)
			m_Server.kill (SIGKILL);
	}
	std::vector<std::string> env () const
	{
		return {"JACK_DEFAULT_SERVER=" + m_szServer, "XDG_CONFIG_HOME=" + (m_Dir / "config").string (),
		        "JACK_NO_AUDIO_RESERVATION=1"};
	}
	/** Starts korvessa-live and waits until it runs. */
	bool startLive (std::vector<std::string> args, const char* szProgram = LIVE_TOOL)
	{
		args.insert (args.begin (), {szProgram, "--no-gui", "--plugin", KORVESSA_BUNDLE});
		if (!m_Live.start (args, env (), m_Dir / ("live" + std::to_string (++m_nStarts) + ".log")))
			return false;
		return m_Live.waitForLog ("running as JACK client", 30.0);
	}
	bool stopLive (int& nCode)
	{
		m_Live.kill (SIGTERM);
		nCode = m_Live.wait (30.0);
		return nCode != -1;
	}
	fs::path statePath () const { return m_Dir / "config" / "korvessa" / "live.vstpreset"; }

	/** Plays the signal through the pedal and checks it against the renderer's output of the preset. */
	void expectSoundOf (const std::string& szPreset, const std::vector<float>& signal, int nPeriod = kPeriod)
	{
		std::vector<float> recorded;
		const std::size_t nFrames = signal.size () / 2;
		ASSERT_TRUE (m_Client.playAndRecord (signal, nFrames + 32 * kPeriod, recorded));
		const std::vector<float> reference = renderReference (m_Dir, signal, szPreset);
		ASSERT_GE (reference.size (), signal.size ());
		const CMatch match = bestMatch (recorded, reference, nFrames, 16 * kPeriod);
		EXPECT_LT (match.dMaxError, 1e-6) << "preset " << szPreset << ", best offset " << match.nOffset;
		EXPECT_EQ (match.nOffset % kPeriod, 0)
		    << "the offset is no whole number of periods: " << match.nOffset;
		if (match.dMaxError >= 1e-6)
		{
			std::ofstream (m_Dir / ("recorded-" + szPreset + ".f32"), std::ios::binary)
			    .write (reinterpret_cast<const char*> (recorded.data ()),
			            std::streamsize (recorded.size () * 4));
			std::ofstream (m_Dir / ("reference-" + szPreset + ".f32"), std::ios::binary)
			    .write (reinterpret_cast<const char*> (reference.data ()),
			            std::streamsize (reference.size () * 4));
		}
	}

	std::string m_szServer;
	fs::path m_Dir;
	CChild m_Server;
	CChild m_Live;
	CTestClient m_Client;
	int m_nStarts = 0;
};

TEST_F (LiveTest, SoundEqualsTheRendererAndAProgramChangeSwitchesThePreset)
{
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "3"})) << m_Live.log ();
	ASSERT_TRUE (m_Client.open (m_szServer));
	ASSERT_TRUE (m_Client.connectTo ("Korvessa"));
	const std::vector<float> signal = testSignal (kRate / 2);
	expectSoundOf ("3", signal);

	m_Client.sendMidi ({0xc0, 11});
	std::this_thread::sleep_for (std::chrono::milliseconds (300));
	expectSoundOf ("11", signal);
	// The two presets sound different, so the match above shows the switch.
	const std::vector<float> a = renderReference (m_Dir, signal, "3"),
	                         b = renderReference (m_Dir, signal, "11");
	double dDiff = 0;
	for (std::size_t i = 0; i < std::min (a.size (), b.size ()); ++i)
		dDiff = std::max (dDiff, double (std::fabs (a[i] - b[i])));
	EXPECT_GT (dDiff, 0.01);
	int nCode = 0;
	ASSERT_TRUE (stopLive (nCode));
	EXPECT_EQ (nCode, 0) << m_Live.log ();
}

namespace {

std::vector<std::string> connectionsOf (jack_client_t* pClient, const std::string& szPort)
{
	std::vector<std::string> result;
	jack_port_t* pPort = jack_port_by_name (pClient, szPort.c_str ());
	if (!pPort)
		return {"(no such port)"};
	const char** pp = jack_port_get_all_connections (pClient, pPort);
	for (const char** p = pp; p && *p; ++p)
		result.push_back (*p);
	if (pp)
		jack_free (pp);
	return result;
}

struct CConnectionCase
{
	std::vector<std::string> args;
	std::vector<std::vector<std::string>> expected; // in_L, in_R, out_L, out_R, midi_in
	std::string szMessage;                          // part of a message korvessa-live must print
};

} // namespace

// A new period reaches the plug-in through setActive(false), setupProcessing, setActive(true)
// on the main thread; afterwards the pedal sounds as before, now a whole number of the new
// periods late.
TEST_F (LiveTest, APeriodChangeIsAppliedAndTheSoundStaysTheSame)
{
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "6"})) << m_Live.log ();
	ASSERT_TRUE (m_Client.open (m_szServer));
	ASSERT_TRUE (m_Client.connectTo ("Korvessa"));
	ASSERT_EQ (jack_set_buffer_size (m_Client.client (), 256), 0);
	std::this_thread::sleep_for (std::chrono::milliseconds (500));
	ASSERT_EQ (jack_get_buffer_size (m_Client.client ()), 256u);
	expectSoundOf ("6", testSignal (kRate / 2), 256);
	EXPECT_TRUE (m_Live.running ());
}

TEST_F (LiveTest, ConnectsByDefaultAsAskedOrNotAtAll)
{
	const std::vector<CConnectionCase> cases = {
	    {{"--no-connect"}, {{}, {}, {}, {}, {}}, ""},
	    {{},
	     {{"system:capture_1"}, {"system:capture_1"}, {"system:playback_1"}, {"system:playback_2"}, {}},
	     ""},
	    {{"--in", "system:capture_2,system:capture_1", "--out", "system:playback_2,system:playback_1"},
	     {{"system:capture_2"}, {"system:capture_1"}, {"system:playback_2"}, {"system:playback_1"}, {}},
	     ""},
	    {{"--in", "guitar:out", "--out", "system:playback_1,nowhere:in"},
	     {{}, {}, {}, {}, {}},
	     "the ports that can feed in_L/in_R are: system:capture_1, system:capture_2"},
	};
	ASSERT_TRUE (m_Client.open (m_szServer));
	for (const auto& c : cases)
	{
		std::string szArgs;
		for (const auto& a : c.args)
			szArgs += a + " ";
		ASSERT_TRUE (startLive (c.args)) << szArgs << m_Live.log ();
		const char* const names[5] = {"in_L", "in_R", "out_L", "out_R", "midi_in"};
		for (int i = 0; i < 5; ++i)
			EXPECT_EQ (connectionsOf (m_Client.client (), std::string ("Korvessa:") + names[i]),
			           c.expected[i])
			    << szArgs << names[i];
		EXPECT_NE (m_Live.log ().find (c.szMessage), std::string::npos) << m_Live.log ();
		EXPECT_TRUE (m_Live.running ()) << szArgs;
		int nCode = -1;
		ASSERT_TRUE (stopLive (nCode));
		EXPECT_EQ (nCode, 0) << szArgs;
	}
	// The message about a missing playback port names the ones that exist.
	EXPECT_NE (m_Live.log ().find (
	               "there is no audio input port 'nowhere:in'; the ports that can take out_L/out_R are: "
	               "system:playback_1, system:playback_2"),
	           std::string::npos)
	    << m_Live.log ();
}

TEST_F (LiveTest, SigtermSavesTheSettingsAndTheNextStartRestoresThem)
{
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "KT Bass"})) << m_Live.log ();
	int nCode = -1;
	ASSERT_TRUE (stopLive (nCode));
	EXPECT_EQ (nCode, 0) << m_Live.log ();
	ASSERT_TRUE (fs::exists (statePath ()));
	const std::string szSaved = slurp (statePath ());
	EXPECT_EQ (szSaved.compare (0, 4, "VST3"), 0);
	for (const auto& entry : fs::directory_iterator (statePath ().parent_path ()))
		EXPECT_EQ (entry.path (), statePath ()) << "a temporary file was left behind";

	// A preset file like any other: the renderer (a host) loads it.
	const std::string cmd = std::string ("'") + RENDER_TOOL + "' --list-params --plugin '" + KORVESSA_BUNDLE +
	                        "' --state '" + statePath ().string () + "' > /dev/null 2>&1";
	EXPECT_EQ (std::system (cmd.c_str ()), 0);

	ASSERT_TRUE (startLive ({"--no-connect"})) << m_Live.log ();
	EXPECT_NE (m_Live.log ().find ("preset 'KT Bass'"), std::string::npos) << m_Live.log ();
	ASSERT_TRUE (stopLive (nCode));
	EXPECT_EQ (slurp (statePath ()), szSaved) << "the restored settings differ from the saved ones";

	// --state and --preset override the saved settings.
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "2"})) << m_Live.log ();
	EXPECT_NE (m_Live.log ().find ("preset 'KT Pedal'"), std::string::npos) << m_Live.log ();
	ASSERT_TRUE (stopLive (nCode));
	fs::copy_file (statePath (), m_Dir / "pedal.vstpreset");
	fs::remove (statePath ());
	std::ofstream (statePath (), std::ios::binary) << szSaved;
	ASSERT_TRUE (startLive ({"--no-connect", "--state", (m_Dir / "pedal.vstpreset").string ()}))
	    << m_Live.log ();
	EXPECT_NE (m_Live.log ().find ("preset 'KT Pedal'"), std::string::npos) << m_Live.log ();
}

TEST_F (LiveTest, ADamagedStateFileIsReportedKeptAndNeverOverwritten)
{
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "5"})) << m_Live.log ();
	int nCode = -1;
	ASSERT_TRUE (stopLive (nCode));
	const std::string szGood = slurp (statePath ());
	const std::vector<std::string> damaged = {"not a preset at all", szGood.substr (0, szGood.size () / 2),
	                                          szGood.substr (0, 48) +
	                                              std::string (szGood.size () - 48, '\x7f')};
	for (std::size_t i = 0; i < damaged.size (); ++i)
	{
		fs::remove_all (statePath ().parent_path ());
		fs::create_directories (statePath ().parent_path ());
		std::ofstream (statePath (), std::ios::binary) << damaged[i];
		ASSERT_TRUE (startLive ({"--no-connect"})) << "case " << i << m_Live.log ();
		const std::string szLog = m_Live.log ();
		EXPECT_NE (szLog.find ("the saved settings cannot be restored"), std::string::npos) << szLog;
		EXPECT_NE (szLog.find ("kept as " + statePath ().string () + ".bad"), std::string::npos) << szLog;
		EXPECT_NE (szLog.find ("preset 'Factory Preset'"), std::string::npos) << szLog;
		EXPECT_EQ (slurp (statePath ().string () + ".bad"), damaged[i]) << "case " << i;
		ASSERT_TRUE (stopLive (nCode));
		EXPECT_EQ (nCode, 0);
		EXPECT_EQ (slurp (statePath ().string () + ".bad"), damaged[i]) << "case " << i;
		EXPECT_EQ (slurp (statePath ()).compare (0, 4, "VST3"), 0) << "case " << i;
	}
}

TEST_F (LiveTest, LosingTheServerSavesAndExitsWithAFailure)
{
	ASSERT_TRUE (startLive ({"--no-connect", "--preset", "7"})) << m_Live.log ();
	stopServer ();
	const int nCode = m_Live.wait (30.0);
	EXPECT_NE (nCode, 0) << m_Live.log ();
	EXPECT_NE (nCode, -1) << "still running, or killed by a signal: " << m_Live.log ();
	EXPECT_NE (m_Live.log ().find ("the JACK server went away"), std::string::npos) << m_Live.log ();
	ASSERT_TRUE (fs::exists (statePath ()));
	EXPECT_EQ (slurp (statePath ()).compare (0, 4, "VST3"), 0);
}

TEST_F (LiveTest, WithoutAServerItSaysHowToStartOne)
{
	CChild live;
	std::vector<std::string> e = env ();
	e[0] = "JACK_DEFAULT_SERVER=" + m_szServer + "-absent";
	ASSERT_TRUE (live.start ({LIVE_TOOL, "--no-gui", "--plugin", KORVESSA_BUNDLE}, e, m_Dir / "absent.log"));
	EXPECT_EQ (live.wait (30.0), 1);
	EXPECT_NE (live.log ().find ("jackd -d alsa"), std::string::npos) << live.log ();
	EXPECT_NE (live.log ().find ("PipeWire"), std::string::npos) << live.log ();
}

TEST_F (LiveTest, TheProcessCallbackAllocatesNothing)
{
	ASSERT_TRUE (startLive ({"--no-connect"}, LIVE_ALLOCCHECK_TOOL)) << m_Live.log ();
	ASSERT_TRUE (m_Client.open (m_szServer));
	ASSERT_TRUE (m_Client.connectTo ("Korvessa"));
	const std::vector<float> signal = testSignal (kRate / 4);
	std::vector<float> recorded;
	// Audio, a preset change, a mapped controller (volume), notes and an unmapped controller.
	m_Client.sendMidi ({0xc0, 4});
	m_Client.sendMidi ({0xb0, 7, 100});
	m_Client.sendMidi ({0x90, 60, 100});
	m_Client.sendMidi ({0x80, 60, 0});
	m_Client.sendMidi ({0xb0, 3, 1});
	m_Client.sendMidi ({0xe0, 0, 64});
	ASSERT_TRUE (m_Client.playAndRecord (signal, signal.size () / 2, recorded));
	double dPeak = 0;
	for (float f : recorded)
		dPeak = std::max (dPeak, double (std::fabs (f)));
	EXPECT_GT (dPeak, 0.01) << "no sound came through";
	int nCode = -1;
	ASSERT_TRUE (stopLive (nCode));
	EXPECT_EQ (nCode, 0);
	EXPECT_NE (m_Live.log ().find ("callback allocations: 0\n"), std::string::npos) << m_Live.log ();
}

namespace {

/** True when this process may use real-time scheduling (root, or an rtprio limit). */
bool realtimeAllowed ()
{
	return std::system ("chrt -f 10 true > /dev/null 2>&1") == 0;
}

int lateCountOf (const std::string& szLog, const std::string& szClient)
{
	int n = 0;
	for (const std::string& pattern : {"client = " + szClient + " was not finished",
	                                   "client " + szClient + " finished after current callback"})
		for (auto pos = szLog.find (pattern); pos != std::string::npos; pos = szLog.find (pattern, pos + 1))
			++n;
	return n;
}

} // namespace

// The pedal runs for a while on a real-time server, as it runs on a stage: JACK must never
// find it unfinished at the end of a period. KORVESSA_LIVE_XRUN_SECONDS sets the length
// (30 s by default). Without real-time scheduling a busy machine cannot promise any client
// its period, so the test is skipped there. The test client beside it does next to nothing
// in its callback: when even that one was late, the machine itself was too busy for the
// periods (other programs running): the pedal, which does real work in its period, may then
// be late a few times as often as the idle client, never in most periods as a callback that
// blocks or runs too long would be.
TEST_F (LiveTest, RunsWithoutXruns)
{
#ifdef KORVESSA_LIVE_SANITIZED
	GTEST_SKIP () << "a sanitizer build runs the pedal several times slower than a release build";
#endif
	if (!realtimeAllowed ())
		GTEST_SKIP () << "no real-time scheduling on this machine";
	const char* pSeconds = std::getenv ("KORVESSA_LIVE_XRUN_SECONDS");
	const int nSeconds = pSeconds ? std::max (1, std::atoi (pSeconds)) : 30;
	stopServer ();
	ASSERT_TRUE (m_Server.start ({JACKD, "-R", "-P", "70", "-n", m_szServer, "-d", "dummy", "-r",
	                              std::to_string (kRate), "-p", std::to_string (kPeriod)},
	                             {}, m_Dir / "jackd-rt.log"));
	ASSERT_TRUE (waitForServer ());
	ASSERT_TRUE (startLive ({"--no-connect"})) << m_Live.log ();
	ASSERT_TRUE (m_Client.open (m_szServer));
	ASSERT_TRUE (m_Client.connectTo ("Korvessa"));
	std::vector<float> recorded;
	const std::vector<float> signal = testSignal (nSeconds * kRate);
	ASSERT_TRUE (m_Client.playAndRecord (signal, signal.size () / 2, recorded));
	int nCode = -1;
	ASSERT_TRUE (stopLive (nCode));
	EXPECT_EQ (nCode, 0);
	const std::string szLog = slurp (m_Dir / "jackd-rt.log");
	const int nLate = lateCountOf (szLog, "Korvessa"), nIdleLate = lateCountOf (szLog, "korvessa-test");
	std::fprintf (stderr,
	              "%d s at %d Hz / %d frames: korvessa-live late %d times, the idle test client %d times\n",
	              nSeconds, kRate, kPeriod, nLate, nIdleLate);
	const int nPeriods = nSeconds * kRate / kPeriod;
	if (nIdleLate == 0)
		EXPECT_EQ (nLate, 0) << szLog.substr (0, 4000);
	else
		EXPECT_LE (nLate, 3 * nIdleLate + nPeriods / 100) << szLog.substr (0, 4000);
}
