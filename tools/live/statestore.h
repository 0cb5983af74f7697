// Where korvessa-live keeps the plug-in's settings between runs, and how it writes them: a
// .vstpreset file like any other preset (a DAW loads it), written to a temporary file and
// renamed over the old one, so that a crash never leaves half a file.
#pragma once

#include "hosting/pluginhost.h"

#include <string>

namespace korvessa {
namespace live {

/** $XDG_CONFIG_HOME/korvessa/live.vstpreset, or ~/.config/korvessa/live.vstpreset. */
std::string defaultStatePath ();

class CStateStore
{
public:
	CStateStore (host::CPluginInstance& instance, std::string szPath);

	const std::string& path () const { return m_szPath; }

	/** Saves the plug-in's state and factory preset index; on failure szError says why and
	    the previous file stays as it was. */
	bool save (std::string& szError);
	/** Saves only when the state differs from what was last saved or loaded. */
	bool saveIfChanged (std::string& szError);
	/** Loads a .vstpreset (the preset index too, when the file carries one). */
	bool load (const std::string& szFile, std::string& szError);
	/** Moves a damaged file aside as FILE.bad (FILE.bad.2, ... when that exists); answers
	    the new name, or "" when it could not be moved. */
	static std::string keepDamaged (const std::string& szFile);
	/** Remembers the current state as saved (after a start from factory settings). */
	void markSaved ();

private:
	std::string snapshot () const;

	host::CPluginInstance& m_Instance;
	std::string m_szPath;
	std::string m_szSaved; // the state as last saved or loaded
};

} // namespace live
} // namespace korvessa
