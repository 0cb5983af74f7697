/*
 * Runs the plug-in as a JACK client. It loads the bundle, creates the instance, restores saved
 * settings into it, opens the engine, opens a window unless told not to, then activates and
 * connects. It loops every 20 ms until quit or a signal. The app is the instance's edit listener
 * and forwards each controller edit to the engine, while handleNotes carries notes from the engine
 * back into the controller and turns program changes into preset selection. Settings are saved on
 * a preset change, every 30 seconds if changed, and always on exit or when the server goes away.
 */
#include "liveapp.h"

#include "livewindow.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace live {

namespace {

// Written only by the handler. The loop in run checks it once per turn, so a signal ends the loop
// within about 20 ms.
volatile sig_atomic_t g_nSignal = 0;

void onSignal (int nSignal)
{
	g_nSignal = nSignal;
}

bool isDirectory (const std::string& szPath)
{
	struct stat st
	{};
	return ::stat (szPath.c_str (), &st) == 0 && S_ISDIR (st.st_mode);
}

bool exists (const std::string& szPath)
{
	struct stat st
	{};
	return ::stat (szPath.c_str (), &st) == 0;
}

std::string executableDir ()
{
	char acPath[4096];
	// readlink does not add a null, so the length n bounds the string. A failed readlink gives an
	// empty directory.
	const ssize_t n = ::readlink ("/proc/self/exe", acPath, sizeof acPath - 1);
	if (n <= 0)
		return std::string ();
	const std::string szExe (acPath, static_cast<std::size_t> (n));
	return szExe.substr (0, szExe.rfind ('/'));
}

// The bundle this build made when the program runs from the build tree, else the installed one.
std::string defaultBundle ()
{
#if defined(KORVESSA_LIVE_BUILD_TOOLS_DIR) && defined(KORVESSA_BUILT_BUNDLE)
	// The built bundle is chosen only when this program is the one in the build tree's tools
	// folder.
	if (executableDir () == KORVESSA_LIVE_BUILD_TOOLS_DIR && isDirectory (KORVESSA_BUILT_BUNDLE))
		return KORVESSA_BUILT_BUNDLE;
#endif
	std::vector<std::string> candidates;
	if (const char* pHome = std::getenv ("HOME"))
		candidates.push_back (std::string (pHome) + "/.vst3/Korvessa.vst3");
#ifdef KORVESSA_LIVE_INSTALLED_BUNDLE
	candidates.push_back (KORVESSA_LIVE_INSTALLED_BUNDLE);
#endif
	candidates.push_back ("/usr/local/lib/vst3/Korvessa.vst3");
	candidates.push_back ("/usr/lib/vst3/Korvessa.vst3");
	// The first existing directory wins. If none exists, the first candidate is returned so the
	// load error names a real search path.
	for (const auto& c : candidates)
		if (isDirectory (c))
			return c;
	return candidates.front ();
}

} // namespace

CLiveApp::CLiveApp (const COptions& options)
    : m_Options (options)
{}

// The window, engine and store go first because they refer to the instance. The listener is
// cleared before the instance itself is destroyed.
CLiveApp::~CLiveApp ()
{
	m_pWindow.reset ();
	m_pEngine.reset ();
	m_pStore.reset ();
	if (m_pInstance)
		m_pInstance->setEditListener (nullptr);
	m_pInstance.reset ();
}

void CLiveApp::say (const std::string& szMessage)
{
	std::fprintf (stderr, "korvessa-live: %s\n", szMessage.c_str ());
	std::fflush (stderr);
}

bool CLiveApp::setUp (std::string& szError)
{
	const std::string szPlugin = m_Options.szPlugin.empty () ? defaultBundle () : m_Options.szPlugin;
	if (!m_Module.load (szPlugin, szError))
	{
		// The install hint is added only when the default bundle was used.
		if (m_Options.szPlugin.empty ())
			szError += " (install Korvessa with cmake --install, or give --plugin PATH)";
		return false;
	}
	m_pInstance = std::make_unique<host::CPluginInstance> (m_Module);
	if (!m_pInstance->create (szError))
		return false;
	m_PresetNames = m_pInstance->presetNames ();
	m_pStore = std::make_unique<CStateStore> (*m_pInstance, defaultStatePath ());
	if (!restoreSettings (szError))
		return false;
	// Set last, so the controller changes made while restoring are not reported back to the app.
	m_pInstance->setEditListener (this);
	return true;
}

// A --state file must load or startup fails. Otherwise an existing default file is tried, and
// failing that, preset 0. A --preset is applied on top of either.
bool CLiveApp::restoreSettings (std::string& szError)
{
	bool bLoaded = false;
	if (!m_Options.szState.empty ())
	{
		if (!m_pStore->load (m_Options.szState, szError))
			return false;
		bLoaded = true;
	}
	else if (exists (m_pStore->path ()))
	{
		std::string szWhy;
		if (m_pStore->load (m_pStore->path (), szWhy))
			bLoaded = true;
		else
		{
			// Answers the name the damaged file was moved to, or empty when it could not be moved.
			const std::string szBad = CStateStore::keepDamaged (m_pStore->path ());
			say ("the saved settings cannot be restored: " + szWhy + ". Starting from the factory preset" +
			     (m_PresetNames.empty () ? std::string () : " '" + m_PresetNames[0] + "'") + "; " +
			     (szBad.empty () ? "the damaged file could not be moved aside and will not be overwritten"
			                     : "the damaged file is kept as " + szBad));
			if (szBad.empty ())
			{
				// Never write over a file we could not keep.
				m_pStore = std::make_unique<CStateStore> (*m_pInstance, m_pStore->path () + ".new");
				say ("settings are saved to " + m_pStore->path () + " instead");
			}
		}
	}
	if (!bLoaded && !m_PresetNames.empty ())
		selectPreset (0);
	if (!m_Options.szPreset.empty ())
	{
		// The preset recall goes through the controller as a program change does.
		if (!m_pInstance->selectPreset (m_Options.szPreset, szError))
			return false;
	}
	if (!bLoaded && m_Options.szPreset.empty ())
		m_pStore->markSaved ();
	return true;
}

int CLiveApp::presetIndex () const
{
	return m_pInstance->presetIndex ();
}

void CLiveApp::selectPreset (int nIndex)
{
	ParamID uProgram = 0;
	// An index outside the factory presets, or no program-change parameter, changes nothing.
	if (nIndex < 0 || nIndex >= static_cast<int> (m_PresetNames.size ()) ||
	    !m_pInstance->programChangeParameterId (uProgram))
		return;
	const double dValue = m_pInstance->presetValue (nIndex);
	m_pInstance->controller ()->setParamNormalized (uProgram, dValue);
	// During restore there is no engine yet, so only the controller is set, with no log line and
	// no save.
	if (m_pEngine)
	{
		m_pEngine->sendParameter (uProgram, dValue);
		say ("preset " + std::to_string (nIndex) + " '" + m_PresetNames[static_cast<std::size_t> (nIndex)] +
		     "'");
		save ("preset change");
	}
}

bool CLiveApp::bypassed () const
{
	ParamID uBypass = 0;
	// Bypass is on at a normalized value of 0.5 or more. With no bypass parameter it reads as off.
	return m_pInstance->bypassParameterId (uBypass) && m_pInstance->value (uBypass) >= 0.5;
}

void CLiveApp::setBypass (bool bBypass)
{
	ParamID uBypass = 0;
	if (!m_pInstance->bypassParameterId (uBypass))
		return;
	m_pInstance->controller ()->setParamNormalized (uBypass, bBypass ? 1.0 : 0.0);
	m_pEngine->sendParameter (uBypass, bBypass ? 1.0 : 0.0);
}

void CLiveApp::parameterEdited (ParamID uId, double dNormalized)
{
	if (m_pEngine)
		m_pEngine->sendParameter (uId, dNormalized);
}

void CLiveApp::handleNotes ()
{
	CAudioNote note;
	int nProgram = -1;
	// Parameter notes go straight to the controller. Of several program changes in one batch only
	// the last is used: programs 2 then 5 select preset 5 alone.
	while (m_pEngine->nextNote (note))
	{
		if (note.eKind == CAudioNote::kProgram)
			nProgram = note.nIndex;
		else
			m_pInstance->controller ()->setParamNormalized (note.uId, note.dValue);
	}
	if (nProgram >= 0)
	{
		if (nProgram < static_cast<int> (m_PresetNames.size ()))
			selectPreset (nProgram);
		else
			say ("program change " + std::to_string (nProgram) + " ignored: there are " +
			     std::to_string (m_PresetNames.size ()) + " factory presets");
	}
}

void CLiveApp::save (const char* szWhy, bool bAlways)
{
	std::string szError;
	// bAlways picks save over saveIfChanged. A failure is reported and the app carries on.
	if (!(bAlways ? m_pStore->save (szError) : m_pStore->saveIfChanged (szError)))
		say ("cannot save the settings (" + std::string (szWhy) + "): " + szError);
}

int CLiveApp::run ()
{
	std::string szError;
	if (!setUp (szError))
	{
		say (szError);
		return kExitFailure;
	}
	m_pEngine = std::make_unique<CLiveEngine> (*m_pInstance);
	if (!m_pEngine->open (m_Options.szName, szError))
	{
		say (szError);
		return kExitFailure;
	}

	// Handlers are installed before the window and activation, so an interrupt during start-up
	// still ends the loop cleanly.
	struct sigaction action
	{};
	action.sa_handler = onSignal;
	sigemptyset (&action.sa_mask);
	sigaction (SIGINT, &action, nullptr);
	sigaction (SIGTERM, &action, nullptr);

	if (!m_Options.bNoGui)
	{
		m_pWindow = CLiveWindow::create (*this, szError);
		if (!m_pWindow)
		{
			say (szError + " (use --no-gui to run without a window)");
			return kExitFailure;
		}
	}
	if (!m_pEngine->activate (szError))
	{
		say (szError);
		return kExitFailure;
	}
	if (!m_Options.bNoConnect)
	{
		std::vector<std::string> messages;
		m_pEngine->connect (m_Options.inPorts, m_Options.outPorts, messages);
		for (const auto& m : messages)
			say (m);
	}
	// presetIndex can be negative. It is clamped to 0, and the name is shown only when it is in
	// range.
	const std::size_t nPreset = static_cast<std::size_t> (std::max (presetIndex (), 0));
	say ("running as JACK client '" + m_pEngine->clientName () + "'" +
	     (nPreset < m_PresetNames.size () ? ", preset '" + m_PresetNames[nPreset] + "'" : std::string ()) +
	     "; settings in " + m_pStore->path ());

	using Clock = std::chrono::steady_clock;
	auto lastSave = Clock::now ();
	while (!m_bQuit && g_nSignal == 0)
	{
		// A lost server forces a save, closes the window and exits with failure, without closing
		// the engine here.
		if (m_pEngine->serverGone ())
		{
			save ("server gone", true);
			say ("the JACK server went away" +
			     (m_pEngine->serverGoneReason ().empty () ? std::string ()
			                                              : " (" + m_pEngine->serverGoneReason () + ")") +
			     "; settings saved to " + m_pStore->path ());
			m_pWindow.reset ();
			return kExitFailure;
		}
		m_pEngine->applyServerChanges ();
		handleNotes ();
		// Every 30 seconds settings are saved only if they changed.
		if (Clock::now () - lastSave >= std::chrono::seconds (30))
		{
			save ("periodic");
			lastSave = Clock::now ();
		}
		if (m_pWindow)
			m_pWindow->poll (20);
		else
			std::this_thread::sleep_for (std::chrono::milliseconds (20));
	}
	// The window goes first and xruns are read before close. Notes left after close are drained so
	// a last edit or program change reaches the controller before the forced save.
	m_pWindow.reset ();
	m_nXruns = m_pEngine->figures ().nXruns;
	m_pEngine->close ();
	handleNotes ();
	save ("exit", true);
	say ("settings saved to " + m_pStore->path () + "; " + std::to_string (m_nXruns) + " xruns");
	return 0;
}

} // namespace live
} // namespace korvessa
