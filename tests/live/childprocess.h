// The test programs' child processes (a JACK server, korvessa-live, the renderer): started
// with environment additions and their output in a log file, waited for, killed when the
// test ends, even when it fails half way.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace korvessa_test {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline std::string slurp (const fs::path& p)
{
	std::ifstream f (p, std::ios::binary);
	std::stringstream ss;
	ss << f.rdbuf ();
	return ss.str ();
}

/** A child process with its own environment additions; stderr and stdout to a file. */
class CChild
{
public:
	CChild () = default;
	~CChild () { kill (SIGKILL); }

	bool start (const std::vector<std::string>& args, const fs::path& log) { return start (args, {}, log); }
	bool start (const std::vector<std::string>& args, const std::vector<std::string>& env,
	            const fs::path& log)
	{
		std::vector<std::string> envText;
		for (char** e = environ; *e; ++e)
		{
			const std::string s = *e;
			bool bReplaced = false;
			for (const auto& add : env)
				bReplaced = bReplaced || s.compare (0, add.find ('=') + 1, add, 0, add.find ('=') + 1) == 0;
			if (!bReplaced)
				envText.push_back (s);
		}
		envText.insert (envText.end (), env.begin (), env.end ());
		std::vector<char*> argv, envp;
		for (const auto& a : args)
			argv.push_back (const_cast<char*> (a.c_str ()));
		argv.push_back (nullptr);
		for (const auto& e : envText)
			envp.push_back (const_cast<char*> (e.c_str ()));
		envp.push_back (nullptr);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init (&actions);
		posix_spawn_file_actions_addopen (&actions, 1, log.c_str (), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2 (&actions, 1, 2);
		posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
		const int rc = posix_spawn (&m_nPid, argv[0], &actions, nullptr, argv.data (), envp.data ());
		posix_spawn_file_actions_destroy (&actions);
		m_Log = log;
		m_bExited = false;
		m_nCode = -1;
		if (rc != 0)
			m_nPid = -1;
		return rc == 0;
	}
	void kill (int nSignal)
	{
		if (m_nPid > 0 && !m_bExited)
			::kill (m_nPid, nSignal);
		if (nSignal == SIGKILL)
			wait (10.0);
	}
	/** Waits for the exit; the exit code, or -1 on a time-out or a death by signal. */
	int wait (double dSeconds)
	{
		if (m_nPid <= 0)
			return -1;
		if (m_bExited)
			return m_nCode;
		const auto end = Clock::now () + std::chrono::duration<double> (dSeconds);
		while (Clock::now () < end)
		{
			int nStatus = 0;
			if (waitpid (m_nPid, &nStatus, WNOHANG) == m_nPid)
			{
				m_bExited = true;
				m_nCode = WIFEXITED (nStatus) ? WEXITSTATUS (nStatus) : -1;
				return m_nCode;
			}
			std::this_thread::sleep_for (std::chrono::milliseconds (20));
		}
		return -1;
	}
	bool running ()
	{
		if (m_bExited || m_nPid <= 0)
			return false;
		int nStatus = 0;
		if (waitpid (m_nPid, &nStatus, WNOHANG) == m_nPid)
		{
			m_bExited = true;
			m_nCode = WIFEXITED (nStatus) ? WEXITSTATUS (nStatus) : -1;
			return false;
		}
		return true;
	}
	std::string log () const { return slurp (m_Log); }
	/** Waits until the log holds szText (or the child ended). */
	bool waitForLog (const std::string& szText, double dSeconds)
	{
		const auto end = Clock::now () + std::chrono::duration<double> (dSeconds);
		while (Clock::now () < end)
		{
			if (log ().find (szText) != std::string::npos)
				return true;
			if (!running ())
				return log ().find (szText) != std::string::npos;
			std::this_thread::sleep_for (std::chrono::milliseconds (50));
		}
		return false;
	}

private:
	pid_t m_nPid = -1;
	bool m_bExited = false;
	int m_nCode = -1;
	fs::path m_Log;
};

} // namespace korvessa_test
