// The DSP load JACK measures while korvessa-live plays: a private server with the dummy
// backend (48 kHz, 64 frames), a client that feeds the pedal a guitar-like signal and reads
// jack_cpu_load every 100 ms; first with that client alone (the baseline), then with the pedal.
// Usage: live_dsp_load [seconds per run, default 10] [--realtime]
#include <jack/jack.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// posix_spawn passes this environment to each child, so korvessa-live, spawned after main's setenv
// calls, finds the private server and its own configuration directory, while jackd, spawned before
// them, does not get them.
extern char** environ;

namespace {

constexpr int kRate = 48000;
constexpr int kPeriod = 64;

// Starts args[0] as given (no PATH search) with stdout and stderr sent to /dev/null, and returns
// the child's pid, or -1 if it could not start; the c_str pointers stay valid because args
// outlives the call.
pid_t spawn (const std::vector<std::string>& args)
{
	std::vector<char*> argv;
	for (const auto& a : args)
		argv.push_back (const_cast<char*> (a.c_str ()));
	argv.push_back (nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init (&actions);
	posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid = -1;
	if (posix_spawn (&pid, argv[0], &actions, nullptr, argv.data (), environ) != 0)
		pid = -1;
	posix_spawn_file_actions_destroy (&actions);
	return pid;
}

// Asks politely with SIGTERM, polls every 20 ms for up to 500 tries (about 10 s), then kills and
// waits, so the child is always reaped; a pid of 0 or -1 from a failed spawn is skipped, since
// kill would signal a whole group.
void stop (pid_t pid)
{
	if (pid <= 0)
		return;
	kill (pid, SIGTERM);
	for (int i = 0; i < 500; ++i)
	{
		if (waitpid (pid, nullptr, WNOHANG) == pid)
			return;
		std::this_thread::sleep_for (std::chrono::milliseconds (20));
	}
	kill (pid, SIGKILL);
	waitpid (pid, nullptr, 0);
}

// Installed as JACK's error function so that the failed jack_client_open attempts while the server
// starts print nothing.
void silent (const char*)
{}

// Shared by the JACK threads and main: nPos is touched only in process, while nXruns is atomic
// because the xrun callback bumps it while measure reads it.
struct CSource
{
	jack_port_t* pOut[2] = {};
	uint64_t nPos = 0;
	std::atomic<uint32_t> nXruns{0};
};

int process (jack_nframes_t n, void* pArg)
{
	auto* s = static_cast<CSource*> (pArg);
	for (int c = 0; c < 2; ++c)
	{
		auto* p = static_cast<float*> (jack_port_get_buffer (s->pOut[c], n));
		for (jack_nframes_t i = 0; i < n; ++i)
		{
			const double t = double (s->nPos + i) / kRate;
			const double dEnv = std::exp (-3.0 * std::fmod (t, 0.5));
			p[i] = static_cast<float> (0.4 * dEnv * std::sin (2 * M_PI * (c ? 146.8 : 110.0) * t));
		}
	}
	s->nPos += n;
	return 0;
}

int xrun (void* pArg)
{
	++static_cast<CSource*> (pArg)->nXruns;
	return 0;
}

struct CLoad
{
	double dMean = 0, dMax = 0;
	uint32_t nXruns = 0;
};

// Xruns are counted from the count after the settling second, so earlier ones are excluded;
// std::max(n, 1) guards the mean if no sample was taken.
CLoad measure (jack_client_t* pClient, CSource& source, int nSeconds)
{
	std::this_thread::sleep_for (std::chrono::seconds (1)); // settle
	const uint32_t nXruns = source.nXruns.load ();
	CLoad load;
	int n = 0;
	const auto end = std::chrono::steady_clock::now () + std::chrono::seconds (nSeconds);
	while (std::chrono::steady_clock::now () < end)
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (100));
		const double d = jack_cpu_load (pClient);
		load.dMean += d;
		load.dMax = std::max (load.dMax, d);
		++n;
	}
	load.dMean /= std::max (n, 1);
	load.nXruns = source.nXruns.load () - nXruns;
	return load;
}

} // namespace

int main (int argc, char** argv)
{
	int nSeconds = 10;
	bool bRealtime = false;
	// Any argument other than --realtime is read as seconds, at least 1 (text that atoi reads as 0
	// gives 1); the last one wins.
	for (int i = 1; i < argc; ++i)
	{
		if (std::strcmp (argv[i], "--realtime") == 0)
			bRealtime = true;
		else
			nSeconds = std::max (1, std::atoi (argv[i]));
	}
	// The pid in the name keeps concurrent runs from sharing a server.
	const std::string szServer = "korvessa-bench-" + std::to_string (getpid ());
	std::vector<std::string> server = {JACKD, bRealtime ? "-R" : "--no-realtime",
	                                   "-n",  szServer,
	                                   "-d",  "dummy",
	                                   "-r",  std::to_string (kRate),
	                                   "-p",  std::to_string (kPeriod)};
	const pid_t jackd = spawn (server);
	setenv ("JACK_DEFAULT_SERVER", szServer.c_str (), 1);
	const std::string szConfig = "/tmp/" + szServer;
	setenv ("XDG_CONFIG_HOME", szConfig.c_str (), 1);
	jack_set_error_function (silent);
	jack_client_t* pClient = nullptr;
	// Retries for about 10 s; JackNoStartServer keeps the client from starting a default server
	// while the private one is still coming up.
	for (int i = 0; i < 100 && !pClient; ++i)
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (100));
		pClient = jack_client_open ("bench", JackNoStartServer, nullptr);
	}
	if (!pClient)
	{
		std::fprintf (stderr, "live_dsp_load: the JACK server did not start\n");
		stop (jackd);
		return 1;
	}
	CSource source;
	source.pOut[0] = jack_port_register (pClient, "out_L", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
	source.pOut[1] = jack_port_register (pClient, "out_R", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
	jack_set_process_callback (pClient, process, &source);
	jack_set_xrun_callback (pClient, xrun, &source);
	jack_activate (pClient);

	const CLoad baseline = measure (pClient, source, nSeconds);
	// --no-connect leaves the wiring to this tool; the loop below retries until the pedal's input
	// ports exist.
	const pid_t live = spawn ({LIVE_TOOL, "--no-gui", "--no-connect", "--plugin", KORVESSA_BUNDLE});
	bool bConnected = false;
	for (int i = 0; i < 100 && !bConnected; ++i)
	{
		std::this_thread::sleep_for (std::chrono::milliseconds (100));
		bConnected = jack_connect (pClient, "bench:out_L", "Korvessa:in_L") == 0 &&
		             jack_connect (pClient, "bench:out_R", "Korvessa:in_R") == 0;
	}
	if (!bConnected)
	{
		std::fprintf (stderr, "live_dsp_load: korvessa-live did not start\n");
		stop (live);
		jack_client_close (pClient);
		stop (jackd);
		return 1;
	}
	const CLoad pedal = measure (pClient, source, nSeconds);
	stop (live);
	jack_client_close (pClient);
	stop (jackd);
	std::string szRemove = "rm -rf '" + szConfig + "'";
	if (std::system (szRemove.c_str ()) != 0)
		std::fprintf (stderr, "live_dsp_load: could not remove %s\n", szConfig.c_str ());

	// The period in milliseconds, e.g. 1000 × 64 / 48000 ≈ 1.33 ms.
	std::printf ("JACK DSP load, dummy backend, %d Hz / %d frames (%.2f ms), %s server, %d s per run:\n",
	             kRate, kPeriod, 1000.0 * kPeriod / kRate, bRealtime ? "real-time" : "non-real-time",
	             nSeconds);
	std::printf ("  signal source alone        mean %5.1f %%   max %5.1f %%   xruns %u\n", baseline.dMean,
	             baseline.dMax, baseline.nXruns);
	std::printf ("  with korvessa-live         mean %5.1f %%   max %5.1f %%   xruns %u\n", pedal.dMean,
	             pedal.dMax, pedal.nXruns);
	return 0;
}
