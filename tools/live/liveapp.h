// korvessa-live's main thread: starts the plug-in and the JACK client, restores and saves the
// settings, turns MIDI program changes into preset recalls and runs until a signal, the
// window or the server ends it.
#pragma once

#include "hosting/pluginhost.h"
#include "liveengine.h"
#include "options.h"
#include "statestore.h"

#include <memory>
#include <string>
#include <vector>

namespace korvessa {
namespace live {

class CLiveWindow;

class CLiveApp : private host::IEditListener
{
public:
	explicit CLiveApp (const COptions& options);
	~CLiveApp ();

	/** Runs until the end; answers the exit status. */
	int run ();

	// For the window (main thread).
	host::CPluginInstance& instance () { return *m_pInstance; }
	CLiveEngine& engine () { return *m_pEngine; }
	std::vector<std::string> presetNames () const { return m_PresetNames; }
	int presetIndex () const;
	void selectPreset (int nIndex);
	bool bypassed () const;
	void setBypass (bool bBypass);
	/** The window was closed: save and quit. */
	void requestQuit () { m_bQuit = true; }

private:
	bool setUp (std::string& szError);
	bool restoreSettings (std::string& szError);
	void handleNotes ();
	void save (const char* szWhy, bool bAlways = false);
	void say (const std::string& szMessage);

	// IEditListener: the editor's edits go to the processor.
	void parameterEdited (Steinberg::Vst::ParamID uId, double dNormalized) override;

	COptions m_Options;
	host::CPluginModule m_Module;
	std::unique_ptr<host::CPluginInstance> m_pInstance;
	std::unique_ptr<CLiveEngine> m_pEngine;
	std::unique_ptr<CStateStore> m_pStore;
	std::unique_ptr<CLiveWindow> m_pWindow;
	std::vector<std::string> m_PresetNames;
	bool m_bQuit = false;
	unsigned m_nXruns = 0;
};

} // namespace live
} // namespace korvessa
