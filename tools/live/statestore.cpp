/*
 * Keeps korvessa-live's settings in a .vstpreset whose meta-info also records the factory preset
 * index. save writes a temporary file next to the target, syncs it, renames it over the target and
 * syncs the folder. CStateStore remembers a snapshot (preset index plus state bytes) of what was
 * last saved or loaded, which saveIfChanged compares against to skip writes that would change
 * nothing. load reads the preset index back and reapplies the preset before the file's values.
 */
#include "statestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvessa {
namespace live {

namespace {

constexpr const char* kIndexAttr = "KorvessaLive.PresetIndex";

// Creates every prefix of szDir that ends before a '/' and then szDir itself; EEXIST is accepted
// so folders that already exist pass.
bool makeDirectories (const std::string& szDir)
{
	std::string::size_type nPos = 1;
	while (nPos != std::string::npos)
	{
		nPos = szDir.find ('/', nPos + 1);
		const std::string szPart = szDir.substr (0, nPos);
		if (::mkdir (szPart.c_str (), 0755) != 0 && errno != EEXIST)
			return false;
	}
	return true;
}

// Examples: "live.vstpreset" gives ".", "/live.vstpreset" gives "/", and "/a/b/c" gives "/a/b".
std::string directoryOf (const std::string& szPath)
{
	const auto nSlash = szPath.rfind ('/');
	return nSlash == std::string::npos ? "." : (nSlash == 0 ? "/" : szPath.substr (0, nSlash));
}

bool syncPath (const std::string& szPath, int nFlags)
{
	const int fd = ::open (szPath.c_str (), nFlags);
	if (fd < 0)
		return false;
	const bool bOk = ::fsync (fd) == 0;
	::close (fd);
	return bOk;
}

std::string metaInfo (int nPresetIndex)
{
	return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<MetaInfo>\n"
	       "\t<Attr id=\"MediaType\" value=\"VstPreset\" type=\"string\" flags=\"writeProtected\"/>\n"
	       "\t<Attr id=\"PlugInName\" value=\"Korvessa\" type=\"string\" flags=\"writeProtected\"/>\n"
	       "\t<Attr id=\"" +
	       std::string (kIndexAttr) + "\" value=\"" + std::to_string (nPresetIndex) +
	       "\" type=\"int\"/>\n</MetaInfo>\n";
}

// Reads the digits after the index attribute's value=" and accepts them only when a closing quote
// follows and they lie in 0..999: value="7" gives 7, while value="7x", value="-1" or a missing
// attribute gives -1.
int presetIndexIn (const std::string& szMeta)
{
	const std::string szKey = std::string ("id=\"") + kIndexAttr + "\" value=\"";
	const auto nPos = szMeta.find (szKey);
	if (nPos == std::string::npos)
		return -1;
	const char* p = szMeta.c_str () + nPos + szKey.size ();
	char* pEnd = nullptr;
	const long n = std::strtol (p, &pEnd, 10);
	return (pEnd != p && *pEnd == '"' && n >= 0 && n < 1000) ? static_cast<int> (n) : -1;
}

} // namespace

std::string defaultStatePath ()
{
	const char* pXdg = std::getenv ("XDG_CONFIG_HOME");
	std::string szBase;
	// A relative or empty XDG_CONFIG_HOME is ignored; without HOME the base becomes "./.config".
	if (pXdg && pXdg[0] == '/')
		szBase = pXdg;
	else
	{
		const char* pHome = std::getenv ("HOME");
		szBase = std::string (pHome && *pHome ? pHome : ".") + "/.config";
	}
	return szBase + "/korvessa/live.vstpreset";
}

CStateStore::CStateStore (host::CPluginInstance& instance, std::string szPath)
    : m_Instance (instance)
    , m_szPath (std::move (szPath))
{}

std::string CStateStore::snapshot () const
{
	// The preset index is part of the snapshot, so choosing another preset counts as a change even
	// when the state bytes come out the same.
	return std::to_string (m_Instance.presetIndex ()) + ":" + m_Instance.stateBytes ();
}

void CStateStore::markSaved ()
{
	m_szSaved = snapshot ();
}

bool CStateStore::save (std::string& szError)
{
	const std::string szDir = directoryOf (m_szPath);
	if (!makeDirectories (szDir))
	{
		szError = "cannot create the folder '" + szDir + "': " + std::strerror (errno);
		return false;
	}
	// Taken before writing so that m_szSaved matches the file that was written.
	const std::string szSnapshot = snapshot ();
	// The process id in the temporary name keeps two running copies from writing the same
	// temporary file.
	const std::string szTemp = m_szPath + ".tmp" + std::to_string (::getpid ());
	if (!m_Instance.savePresetFile (szTemp, metaInfo (m_Instance.presetIndex ()), szError))
		return false;
	// Syncing before the rename makes the new name point at data already on disk; syncing the
	// folder afterwards makes the rename itself last. Neither result changes what save answers.
	syncPath (szTemp, O_RDONLY);
	if (std::rename (szTemp.c_str (), m_szPath.c_str ()) != 0)
	{
		szError = "cannot replace '" + m_szPath + "': " + std::strerror (errno);
		std::remove (szTemp.c_str ());
		return false;
	}
	syncPath (szDir, O_RDONLY | O_DIRECTORY);
	m_szSaved = szSnapshot;
	return true;
}

bool CStateStore::saveIfChanged (std::string& szError)
{
	if (snapshot () == m_szSaved)
		return true;
	return save (szError);
}

bool CStateStore::load (const std::string& szFile, std::string& szError)
{
	std::string szMeta;
	if (!m_Instance.loadPresetFile (szFile, szMeta, szError))
		return false;
	const int nIndex = presetIndexIn (szMeta);
	Steinberg::Vst::ParamID uProgram = 0;
	// Without a stored index or a program-change parameter, only the file's values are applied.
	if (nIndex >= 0 && m_Instance.programChangeParameterId (uProgram))
	{
		// Selecting the preset recalls its values; the file's own values go on top again.
		m_Instance.controller ()->setParamNormalized (uProgram, m_Instance.presetValue (nIndex));
		// The second load is needed because selecting the preset overwrote the values the first
		// load had set.
		if (!m_Instance.loadPresetFile (szFile, szMeta, szError))
			return false;
	}
	// Counts the loaded file as saved, so a saveIfChanged straight after load writes nothing.
	m_szSaved = snapshot ();
	return true;
}

std::string CStateStore::keepDamaged (const std::string& szFile)
{
	std::string szBad = szFile + ".bad";
	struct stat st
	{};
	// stat succeeding means the name is taken: FILE.bad, then FILE.bad.2, FILE.bad.3 and so on,
	// stopping at 999.
	for (int n = 2; ::stat (szBad.c_str (), &st) == 0 && n < 1000; ++n)
		szBad = szFile + ".bad." + std::to_string (n);
	return std::rename (szFile.c_str (), szBad.c_str ()) == 0 ? szBad : std::string ();
}

} // namespace live
} // namespace korvessa
