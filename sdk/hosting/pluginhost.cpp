/*
 * Loads a VST 3 module, reports what its factory offers, and drives one effect instance the way a
 * host does. CPluginModule owns the loader and picks the factory's first audio effect class, which
 * every instance operation looks up again so they all agree on the class. CPluginInstance has
 * PluginComponents create the component, processor and controller, then caches the parameter list.
 * It turns text requests for parameters and presets into normalized values that are set on the
 * controller and queued in m_Pending for the processor. The expected order is create(), then any
 * preset or parameter calls, then start(), repeated process() calls and stop(); releaseAll() tears
 * down in reverse.
 */
#include "pluginhost.h"

#include "files.h"
#include "text.h"
#include "utf16.h"

#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "iviewsnapshot.h"
#include "hostowned.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace korvessa {
namespace host {

namespace {

#ifdef KORVESSA_BUILT_MODULE
// True only for a regular file stat can read, so a bundle folder at the built-module path is
// passed over and the installed location is used instead.
bool isFile (const std::string& szPath)
{
	struct stat st {};
	return ::stat (szPath.c_str (), &st) == 0 && S_ISREG (st.st_mode);
}
#endif

// The SDK's fixed-size char arrays need not end in a NUL; strnlen stops at nMax, so a fully filled
// 64-byte name yields 64 characters without reading past the array.
std::string fixedText (const char* pText, std::size_t nMax)
{
	return std::string (pText, strnlen (pText, nMax));
}

// The class ID's text form, the same on every platform (what projects and presets store).
std::string cidText (const TUID cid)
{
	// Room for the 32 hexadecimal digits toString writes plus the terminating NUL.
	char8 szText[33] = {};
	FUID::fromTUID (cid).toString (szText);
	return szText;
}

// Joins with ", " and no leading separator: {"A", "B"} gives "A, B", and an empty list gives "".
std::string joinNames (const std::vector<std::string>& names)
{
	std::string s;
	for (const auto& n : names)
		s += (s.empty () ? "" : ", ") + n;
	return s;
}

} // namespace

// Prefers the module compiled into the build when it exists as a plain file; otherwise the
// per-user or common VST3 folder. On Windows a missing COMMONPROGRAMFILES falls back to the usual
// folder; elsewhere a missing HOME leaves the path rooted at "/.vst3".
std::string defaultPluginPath ()
{
#ifdef KORVESSA_BUILT_MODULE
	if (isFile (KORVESSA_BUILT_MODULE))
		return KORVESSA_BUILT_MODULE;
#endif
#if defined(_WIN32)
	const char* pCommon = std::getenv ("COMMONPROGRAMFILES");
	return std::string (pCommon ? pCommon : "C:\\Program Files\\Common Files") + "\\VST3\\Korvessa.vst3";
#else
	const char* pHome = std::getenv ("HOME");
	return std::string (pHome ? pHome : "") + "/.vst3/Korvessa.vst3";
#endif
}

// ------------------------------------------------------------------------------------------
// CPluginModule

bool CPluginModule::load (const std::string& szPath, std::string& szError)
{
	return m_Loader.load (szPath, szError);
}

// Walks the classes in factory order, skips any whose info cannot be read, and returns the first
// whose category is the audio effect category, copying its ID into the caller's TUID. With no
// factory the count is 0 and the error is reported.
bool CPluginModule::findEffectClass (TUID cid, std::string& szName, std::string& szError) const
{
	const int32 nCount = factory () ? factory ()->countClasses () : 0;
	for (int32 i = 0; i < nCount; ++i)
	{
		PClassInfo info {};
		if (factory ()->getClassInfo (i, &info) != kResultOk)
			continue;
		// The category array may lack a terminator, so it is bounded before comparing.
		if (fixedText (info.category, sizeof info.category) == kVstAudioEffectClass)
		{
			std::memcpy (cid, info.cid, sizeof (TUID));
			szName = fixedText (info.name, sizeof info.name);
			return true;
		}
	}
	szError = "plug-in '" + path () + "' offers no audio effect class";
	return false;
}

// With no factory only the module line is returned. For each class the richest info wins: the
// Unicode form from IPluginFactory3, then IPluginFactory2, then the plain form; a class none of
// them can describe gets only its header line.
std::string CPluginModule::describe () const
{
	std::string s = "Module:    " + path () + "\n";
	if (!factory ())
		return s;
	PFactoryInfo fi {};
	if (factory ()->getFactoryInfo (&fi) == kResultOk)
	{
		s += "Vendor:    " + fixedText (fi.vendor, sizeof fi.vendor) + "\n";
		s += "URL:       " + fixedText (fi.url, sizeof fi.url) + "\n";
		s += "E-mail:    " + fixedText (fi.email, sizeof fi.email) + "\n";
		s += "Flags:     " + std::to_string (fi.flags) + "\n";
	}
	IPluginFactory2* pF2 = nullptr;
	IPluginFactory3* pF3 = nullptr;
	// A successful queryInterface adds a reference, released at the end of the method.
	factory ()->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&pF2));
	factory ()->queryInterface (IPluginFactory3::iid, reinterpret_cast<void**> (&pF3));
	const int32 nCount = factory ()->countClasses ();
	s += "Classes:   " + std::to_string (nCount) + "\n";
	for (int32 i = 0; i < nCount; ++i)
	{
		PClassInfoW w {};
		PClassInfo2 c2 {};
		PClassInfo c1 {};
		s += "Class " + std::to_string (i) + ":\n";
		if (pF3 && pF3->getClassInfoUnicode (i, &w) == kResultOk)
		{
			// The UTF-16 fields are converted with the SDK's size constants so conversion stays
			// inside each array.
			s += "  Name:          " + Utf16::toUtf8String (w.name, PClassInfo::kNameSize) + "\n";
			s += "  Category:      " + fixedText (w.category, sizeof w.category) + "\n";
			s += "  Subcategories: " + fixedText (w.subCategories, sizeof w.subCategories) + "\n";
			s += "  Vendor:        " + Utf16::toUtf8String (w.vendor, PClassInfo2::kVendorSize) + "\n";
			s += "  Version:       " + Utf16::toUtf8String (w.version, PClassInfo2::kVersionSize) + "\n";
			s += "  SDK version:   " + Utf16::toUtf8String (w.sdkVersion, PClassInfo2::kVersionSize) + "\n";
			s += "  Cardinality:   " + std::to_string (w.cardinality) + "\n";
			s += "  Class flags:   " + std::to_string (w.classFlags) + "\n";
			s += "  Class ID:      " + cidText (w.cid) + "\n";
		}
		else if (pF2 && pF2->getClassInfo2 (i, &c2) == kResultOk)
		{
			s += "  Name:          " + fixedText (c2.name, sizeof c2.name) + "\n";
			s += "  Category:      " + fixedText (c2.category, sizeof c2.category) + "\n";
			s += "  Subcategories: " + fixedText (c2.subCategories, sizeof c2.subCategories) + "\n";
			s += "  Vendor:        " + fixedText (c2.vendor, sizeof c2.vendor) + "\n";
			s += "  Version:       " + fixedText (c2.version, sizeof c2.version) + "\n";
			s += "  SDK version:   " + fixedText (c2.sdkVersion, sizeof c2.sdkVersion) + "\n";
			s += "  Cardinality:   " + std::to_string (c2.cardinality) + "\n";
			s += "  Class flags:   " + std::to_string (c2.classFlags) + "\n";
			s += "  Class ID:      " + cidText (c2.cid) + "\n";
		}
		else if (factory ()->getClassInfo (i, &c1) == kResultOk)
		{
			s += "  Name:          " + fixedText (c1.name, sizeof c1.name) + "\n";
			s += "  Category:      " + fixedText (c1.category, sizeof c1.category) + "\n";
			s += "  Cardinality:   " + std::to_string (c1.cardinality) + "\n";
			s += "  Class ID:      " + cidText (c1.cid) + "\n";
		}
	}
	if (pF2)
		pF2->release ();
	if (pF3)
		pF3->release ();
	return s;
}

// ------------------------------------------------------------------------------------------
// CPluginInstance

/** The host's IComponentHandler. Edits go to the edit listener when there is one (a live
    host forwards them to its audio thread); a request to re-read parameter values (after a
    preset recall) needs nothing more, as the hosts read values from the controller whenever
    they show or use them. */
class CPluginInstance::CComponentHandler final : public HostOwned<IComponentHandler>
{
public:
	tresult PLUGIN_API beginEdit (ParamID) SMTG_OVERRIDE { return kResultOk; }
	// Only performEdit carries a value; begin and end of an edit are acknowledged and otherwise
	// ignored.
	tresult PLUGIN_API performEdit (ParamID uId, ParamValue dValue) SMTG_OVERRIDE
	{
		if (m_pListener)
			m_pListener->parameterEdited (uId, dValue);
		return kResultOk;
	}
	tresult PLUGIN_API endEdit (ParamID) SMTG_OVERRIDE { return kResultOk; }
	// Only kParamValuesChanged is passed on; every other restart flag is accepted and dropped, and
	// the answer is always kResultOk.
	tresult PLUGIN_API restartComponent (int32 nFlags) SMTG_OVERRIDE
	{
		if (m_pListener && (nFlags & kParamValuesChanged))
			m_pListener->parametersReloaded ();
		return kResultOk;
	}

	// Not owned; null until setEditListener runs after create().
	IEditListener* m_pListener = nullptr;
};

// The module is held by reference and must outlive the instance, since create() and the preset
// methods use its factory.
CPluginInstance::CPluginInstance (CPluginModule& module) : m_Module (module) {}

CPluginInstance::~CPluginInstance ()
{
	releaseAll ();
}

// Deactivation comes first so the plug-in is no longer processing while it is terminated. The raw
// pointers are cleared because they point at objects m_Components has just released. The handler
// is destroyed only after release() has removed it from the controller, and the host application
// last, because it was the context given to initialize.
void CPluginInstance::releaseAll ()
{
	stop ();
	m_Components.release ();
	m_pController = nullptr;
	m_pProcessor = nullptr;
	m_pComponent = nullptr;
	m_pHandler.reset ();
	// The SDK's HostApplication ignores reference counting: the host owns it outright.
	m_pHostApp.reset ();
}

// Appends the whole file to szBytes in 64 KiB chunks; fread returning 0 ends the loop on both end
// of file and error, and ferror tells the two apart.
bool CPluginInstance::readPresetStream (const std::string& szPath, std::string& szBytes,
                                        std::string& szError)
{
	std::FILE* pFile = openFile (szPath, "rb");
	if (!pFile)
	{
		szError = "cannot read preset '" + szPath + "': " + std::strerror (errno);
		return false;
	}
	char acBuffer[65536];
	size_t nRead = 0;
	while ((nRead = std::fread (acBuffer, 1, sizeof acBuffer, pFile)) > 0)
		szBytes.append (acBuffer, nRead);
	const bool bReadError = std::ferror (pFile) != 0;
	std::fclose (pFile);
	if (bReadError)
	{
		szError = "cannot read preset '" + szPath + "'";
		return false;
	}
	return true;
}

bool CPluginInstance::loadPresetFile (const std::string& szPath, std::string& szError)
{
	std::string szMeta;
	return loadPresetFile (szPath, szMeta, szError);
}

bool CPluginInstance::loadPresetFile (const std::string& szPath, std::string& szMetaInfo,
                                      std::string& szError)
{
	// Cleared first, so any failure leaves the meta information empty.
	szMetaInfo.clear ();
	std::string szBytes;
	if (!readPresetStream (szPath, szBytes, szError))
		return false;
	// loadPreset needs a seekable IBStream, so the bytes are copied into memory and the position
	// rewound after writing.
	MemoryStream stream;
	int32 nWritten = 0;
	stream.write (&szBytes[0], static_cast<int32> (szBytes.size ()), &nWritten);
	stream.seek (0, IBStream::kIBSeekSet, nullptr);
	TUID cid {};
	std::string szName;
	if (!m_Module.findEffectClass (cid, szName, szError))
		return false;
	// loadPreset checks the file's class ID against the effect class and fills component and
	// controller.
	if (!PresetFile::loadPreset (&stream, FUID::fromTUID (cid), m_pComponent, m_pController))
	{
		szError = "cannot load preset '" + szPath + "': not a preset of " + szName +
		          " (another class, or a damaged file)";
		return false;
	}
	// Rewound again so the chunk list can be read a second time for the meta information; a file
	// without it, or one whose meta information cannot be read, still loads.
	stream.seek (0, IBStream::kIBSeekSet, nullptr);
	PresetFile file (&stream);
	int32 nSize = 0;
	if (file.readChunkList () && file.contains (kMetaInfo) && file.readMetaInfo (nullptr, nSize) &&
	    nSize > 0)
	{
		// The first readMetaInfo call only reported the size; the buffer has one extra zero byte
		// so the text is terminated, and strnlen trims at the first NUL within nSize.
		std::vector<char> xml (static_cast<std::size_t> (nSize) + 1, '\0');
		if (file.readMetaInfo (xml.data (), nSize))
			szMetaInfo.assign (xml.data (), strnlen (xml.data (), static_cast<std::size_t> (nSize)));
	}
	return true;
}

bool CPluginInstance::savePresetFile (const std::string& szPath, std::string& szError)
{
	return savePresetFile (szPath, std::string (), szError);
}

bool CPluginInstance::savePresetFile (const std::string& szPath, const std::string& szMetaInfo,
                                      std::string& szError)
{
	TUID cid {};
	std::string szName;
	if (!m_Module.findEffectClass (cid, szName, szError))
		return false;
	// The state is serialized into memory first, so no file is created when the plug-in gives no
	// state; empty meta information is passed as null.
	MemoryStream preset;
	if (!PresetFile::savePreset (&preset, FUID::fromTUID (cid), m_pComponent, m_pController,
	                             szMetaInfo.empty () ? nullptr : szMetaInfo.c_str (),
	                             static_cast<int32> (szMetaInfo.size ())))
	{
		szError = "cannot save the state of " + szName + ": the plug-in gave none";
		return false;
	}
	std::FILE* pFile = openFile (szPath, "wb");
	if (!pFile)
	{
		szError = "cannot write preset '" + szPath + "': " + std::strerror (errno);
		return false;
	}
	const auto nSize = static_cast<std::size_t> (preset.getSize ());
	const bool bWritten = std::fwrite (preset.getData (), 1, nSize, pFile) == nSize;
	const bool bFlushed = std::fflush (pFile) == 0;
	// fclose runs whatever the write result, and any failed write, flush or close removes the
	// partial file.
	if (std::fclose (pFile) != 0 || !bWritten || !bFlushed)
	{
		removeFile (szPath);
		szError = "cannot write preset '" + szPath + "'";
		return false;
	}
	return true;
}

std::string CPluginInstance::stateBytes () const
{
	MemoryStream state;
	// An empty result covers both no component and a failed getState; it cannot be told apart from
	// an empty state.
	if (!m_pComponent || m_pComponent->getState (&state) != kResultOk)
		return std::string ();
	return std::string (state.getData (), static_cast<std::size_t> (state.getSize ()));
}

void CPluginInstance::setEditListener (IEditListener* pListener)
{
	// The handler exists only after create(), so a listener set before then is dropped.
	if (m_pHandler)
		m_pHandler->m_pListener = pListener;
}

bool CPluginInstance::midiControllerParameter (int16_t nChannel, int16_t nController, ParamID& uId) const
{
	// The mapping is queried from the controller; with no controller or no IMidiMapping the
	// pointer is empty and false is returned. Bus index 0 is always asked.
	FUnknownPtr<IMidiMapping> mapping (m_pController);
	if (!mapping)
		return false;
	ParamID uFound = 0;
	if (mapping->getMidiControllerAssignment (0, nChannel, nController, uFound) != kResultOk)
		return false;
	uId = uFound;
	return true;
}

bool CPluginInstance::programChangeParameterId (ParamID& uId) const
{
	// The first parameter in list order with the program-change flag.
	const CParamInfo* p = programChangeParameter ();
	if (p)
		uId = p->uId;
	return p != nullptr;
}

bool CPluginInstance::bypassParameterId (ParamID& uId) const
{
	// The first parameter in list order with the bypass flag.
	for (const auto& p : m_Params)
		if (p.nFlags & ParameterInfo::kIsBypass)
		{
			uId = p.uId;
			return true;
		}
	return false;
}

int CPluginInstance::presetIndex () const
{
	const CParamInfo* p = programChangeParameter ();
	if (!p)
		return -1;
	// The inverse of presetValue: with 4 steps a value of 0.5 gives 2. A program-change parameter
	// with 0 steps gives 0, not -1.
	const int32 nSteps = std::max<int32> (p->nStepCount, 0);
	return static_cast<int> (std::lround (value (p->uId) * nSteps));
}

double CPluginInstance::presetValue (int nIndex) const
{
	const CParamInfo* p = programChangeParameter ();
	if (!p || p->nStepCount <= 0)
		return 0.0;
	// Index 3 of 4 steps gives 0.75; indices outside the range are clamped to 0..1.
	return std::clamp (double (nIndex) / p->nStepCount, 0.0, 1.0);
}

bool CPluginInstance::create (std::string& szError)
{
	TUID cid {};
	std::string szName;
	// The class is found first so every error below can name it.
	if (!m_Module.findEffectClass (cid, szName, szError))
		return false;
	// Made before the components because it is the context passed to initialize; on any failure
	// below, what was made stays in m_Components for releaseAll().
	m_pHostApp = std::make_unique<HostApplication> ();
	switch (m_Components.create (m_Module.factory (), cid, m_pHostApp.get ()))
	{
		case PluginComponents::CreateResult::kOk: break;
		case PluginComponents::CreateResult::kNoComponent:
			szError = "plug-in '" + szName + "' could not be created";
			return false;
		case PluginComponents::CreateResult::kComponentInitFailed:
			szError = "plug-in '" + szName + "' failed to initialize";
			return false;
		case PluginComponents::CreateResult::kNoProcessor:
			szError = "plug-in '" + szName + "' has no audio processor";
			return false;
		case PluginComponents::CreateResult::kNoController:
			szError = "plug-in '" + szName + "' has no edit controller";
			return false;
		case PluginComponents::CreateResult::kControllerInitFailed:
			szError = "the edit controller of '" + szName + "' failed to initialize";
			return false;
	}
	m_pComponent = m_Components.component ();
	m_pProcessor = m_Components.processor ();
	m_pController = m_Components.controller ();
	m_pHandler = std::make_unique<CComponentHandler> ();
	// The handler is installed only after every object exists; PluginComponents keeps it until
	// release().
	m_Components.setComponentHandler (m_pHandler.get ());

	// Parameters whose info cannot be read are left out; titles and units are String128 arrays,
	// hence the bound of 128.
	const int32 nCount = m_pController->getParameterCount ();
	for (int32 i = 0; i < nCount; ++i)
	{
		ParameterInfo pi {};
		if (m_pController->getParameterInfo (i, pi) != kResultOk)
			continue;
		CParamInfo p;
		p.uId = pi.id;
		p.szTitle = Utf16::toUtf8String (pi.title, 128);
		p.szUnits = Utf16::toUtf8String (pi.units, 128);
		p.nStepCount = pi.stepCount;
		p.dDefault = pi.defaultNormalizedValue;
		p.nFlags = pi.flags;
		m_Params.push_back (std::move (p));
	}
	return true;
}

// Returns a pointer into m_Params; it stays valid while the list is unchanged, which only create()
// changes.
const CParamInfo* CPluginInstance::programChangeParameter () const
{
	for (const auto& p : m_Params)
		if (p.nFlags & ParameterInfo::kIsProgramChange)
			return &p;
	return nullptr;
}

// An exact title wins; failing that, a case-insensitive match counts only when unique. With "Gain"
// and "GAIN" both present, "gain" finds nothing while "Gain" finds the first.
const CParamInfo* CPluginInstance::findByTitle (const std::string& szTitle) const
{
	for (const auto& p : m_Params)
		if (p.szTitle == szTitle)
			return &p;
	const CParamInfo* pFound = nullptr;
	for (const auto& p : m_Params)
		if (equalsNoCase (p.szTitle, szTitle))
		{
			if (pFound)
				return nullptr; // ambiguous without the exact case
			pFound = &p;
		}
	return pFound;
}

std::vector<std::string> CPluginInstance::presetNames () const
{
	std::vector<std::string> names;
	const CParamInfo* pProg = programChangeParameter ();
	if (!pProg)
		return names;
	// One name per step plus one: 3 steps give the texts at 0, 1/3, 2/3 and 1; 0 steps give a
	// single name at 0.0.
	const int32 nSteps = std::max<int32> (pProg->nStepCount, 0);
	for (int32 i = 0; i <= nSteps; ++i)
		names.push_back (valueText (pProg->uId, nSteps ? double (i) / nSteps : 0.0));
	return names;
}

bool CPluginInstance::selectPreset (const std::string& szNameOrIndex, std::string& szError)
{
	const CParamInfo* pProg = programChangeParameter ();
	if (!pProg)
	{
		szError = "the plug-in has no factory presets";
		return false;
	}
	// A name match, trimmed and in any letter case, is tried before an index, so a preset named
	// "2" is chosen by name ahead of index 2.
	const std::vector<std::string> names = presetNames ();
	long long nIndex = -1;
	for (std::size_t i = 0; i < names.size (); ++i)
		if (equalsNoCase (names[i], trim (szNameOrIndex)))
		{
			nIndex = static_cast<long long> (i);
			break;
		}
	if (nIndex < 0 && !(parseIndex (trim (szNameOrIndex), nIndex) && nIndex < (long long)names.size ()))
	{
		szError = "unknown preset '" + szNameOrIndex + "'; valid presets: " + joinNames (names) +
		          " (or an index 0.." + std::to_string (names.size () - 1) + ")";
		return false;
	}
	return selectPresetIndex (static_cast<int> (nIndex), szError);
}

bool CPluginInstance::selectPresetIndex (int nIndex, std::string& szError)
{
	const CParamInfo* pProg = programChangeParameter ();
	// Valid indices run from 0 to the step count; a parameter with 0 steps accepts only index 0,
	// mapped to 0.0.
	if (!pProg || nIndex < 0 || nIndex > std::max<int32> (pProg->nStepCount, 0))
	{
		szError = pProg ? "no factory preset " + std::to_string (nIndex) : "the plug-in has no factory presets";
		return false;
	}
	const double dNorm = pProg->nStepCount > 0 ? double (nIndex) / pProg->nStepCount : 0.0;
	// The controller recalls the preset; the processor gets the program change with the
	// first block, as a host sends it.
	m_pController->setParamNormalized (pProg->uId, dNorm);
	// Queued changes reach the processor only in a block processed at position 0, the first block
	// after start(); changes queued later wait for the next start().
	m_Pending.emplace_back (pProg->uId, dNorm);
	return true;
}

bool CPluginInstance::hasEditor () const
{
	// owned() takes the reference createView returns, so the view is released as soon as it is
	// tested. Needs create() to have run.
	IPtr<IPlugView> view = owned (m_pController->createView (ViewType::kEditor));
	return view != nullptr;
}

bool CPluginInstance::writeEditorPicture (const std::string& szPath, double dScale, std::string& szError)
{
	IPtr<IPlugView> view = owned (m_pController->createView (ViewType::kEditor));
	if (!view)
	{
		szError = "the plug-in has no editor";
		return false;
	}
	// The view must offer the snapshot interface to be drawn without a window; the view is
	// released when the method returns.
	FUnknownPtr<Korvessa::IViewSnapshot> snapshot (view);
	if (!snapshot)
	{
		szError = "the plug-in's editor cannot draw itself without a window";
		return false;
	}
	if (snapshot->writePng (szPath.c_str (), dScale) != kResultOk)
	{
		szError = "cannot draw the editor into " + szPath;
		return false;
	}
	return true;
}

bool CPluginInstance::setParameter (const std::string& szTitle, const std::string& szValue,
                                    std::string& szError)
{
	const CParamInfo* p = findByTitle (szTitle);
	if (!p)
	{
		std::vector<std::string> titles;
		// The error lists only titles that could be set, leaving out program-change and read-only
		// parameters.
		for (const auto& q : m_Params)
			if (!(q.nFlags & (ParameterInfo::kIsProgramChange | ParameterInfo::kIsReadOnly)))
				titles.push_back (q.szTitle);
		szError = "unknown parameter '" + szTitle + "'; valid titles: " + joinNames (titles);
		return false;
	}
	if (p->nFlags & ParameterInfo::kIsProgramChange)
	{
		szError = "'" + p->szTitle + "' selects a factory preset: use --preset";
		return false;
	}
	if (p->nFlags & ParameterInfo::kIsReadOnly)
	{
		szError = "parameter '" + p->szTitle + "' is read-only";
		return false;
	}

	std::string szText = trim (szValue);
	// "-50 dB" for a parameter in dB: the unit is the parameter's own, so it may be written.
	if (!p->szUnits.empty () && szText.size () > p->szUnits.size () &&
	    equalsNoCase (szText.substr (szText.size () - p->szUnits.size ()), p->szUnits))
	{
		// The unit is stripped only when what remains parses as a number, so "-50 dB" with units
		// "dB" becomes "-50", while a list entry whose name happens to end in the unit letters
		// stays whole. Text that is only the unit is never stripped.
		const std::string szNumber = trim (szText.substr (0, szText.size () - p->szUnits.size ()));
		double dIgnored = 0;
		if (parseNumber (szNumber, dIgnored))
			szText = szNumber;
	}
	double dNorm = -1.0;
	bool bFound = false;
	// A list entry, by its name in any letter case.
	if (p->nStepCount > 0 && (p->nFlags & ParameterInfo::kIsList))
		for (int32 i = 0; i <= p->nStepCount && !bFound; ++i)
			if (equalsNoCase (valueText (p->uId, double (i) / p->nStepCount), szText))
			{
				// List entries are matched by their display text at each step: with 2 steps the
				// candidates are 0, 0.5 and 1.
				dNorm = double (i) / p->nStepCount;
				bFound = true;
			}
	if (!bFound)
	{
		std::u16string u = Utf16::fromUtf8String (szText);
		ParamValue dValue = 0;
		long long nIndex = -1;
		// The controller's own text conversion is tried before a list index, so a list whose
		// entries are numbers matches by text; a non-finite result counts as no match.
		if (m_pController->getParamValueByString (p->uId, reinterpret_cast<TChar*> (&u[0]), dValue) == kResultOk &&
		    std::isfinite (dValue))
			bFound = true;
		else if (p->nStepCount > 0 && (p->nFlags & ParameterInfo::kIsList) && parseIndex (szText, nIndex) &&
		         nIndex <= p->nStepCount)
		{
			// A list entry by its index.
			dValue = double (nIndex) / p->nStepCount;
			bFound = true;
		}
		if (!bFound)
		{
			szError = "cannot parse '" + szValue + "' as a value of '" + p->szTitle + "'";
			return false;
		}
		dNorm = dValue;
	}

	// A number the plug-in had to clamp is outside the parameter's range.
	const std::string szLow = valueText (p->uId, 0.0), szHigh = valueText (p->uId, 1.0);
	double dAsked = 0, dShown = 0, dLow = 0, dHigh = 0;
	// The range test compares the asked number with what the plug-in shows at the clamped value,
	// and only at the edges, so ordinary rounding mid-range is not an error. Example: range 0..10
	// dB, asked 12, normalized 1.0 shows 10; the difference 2 exceeds the tolerance 0.01 (0.1% of
	// the span) and the value is refused. Without four parseable numbers only the normalized
	// bounds are checked.
	const bool bNumeric = parseNumber (szText, dAsked) && parseNumber (valueText (p->uId, std::clamp (dNorm, 0.0, 1.0)), dShown) &&
	                      parseNumber (szLow, dLow) && parseNumber (szHigh, dHigh);
	const bool bAtEdge = dNorm <= 0.0 || dNorm >= 1.0;
	const double dTolerance = 1e-3 * std::max (std::fabs (dHigh - dLow), 1e-9);
	if (dNorm < -1e-9 || dNorm > 1.0 + 1e-9 || (bNumeric && bAtEdge && std::fabs (dAsked - dShown) > dTolerance))
	{
		szError = "value '" + szValue + "' is outside the range of '" + p->szTitle + "' (" + szLow +
		          " .. " + szHigh + ")";
		return false;
	}
	// The clamp absorbs an overshoot within 1e-9, which the test above let through.
	dNorm = std::clamp (dNorm, 0.0, 1.0);
	m_pController->setParamNormalized (p->uId, dNorm);
	m_Pending.emplace_back (p->uId, dNorm);
	return true;
}

double CPluginInstance::value (ParamID uId) const
{
	// 0.0 before create(), when there is no controller.
	return m_pController ? m_pController->getParamNormalized (uId) : 0.0;
}

std::string CPluginInstance::valueText (ParamID uId, double dNormalized) const
{
	String128 s {};
	if (m_pController && m_pController->getParamStringByValue (uId, dNormalized, s) == kResultOk)
		return Utf16::toUtf8String (s, 128);
	// Without a controller or its text, the normalized value is shown with four decimals: 0.25
	// becomes "0.2500".
	char buf[32];
	std::snprintf (buf, sizeof buf, "%.4f", dNormalized);
	return buf;
}

bool CPluginInstance::start (double dSampleRate, int nChannels, int nMaxBlock, std::string& szError,
                             bool bRealtime)
{
	if (nChannels != 1 && nChannels != 2)
	{
		szError = std::to_string (nChannels) + " channels: only mono and stereo audio is supported";
		return false;
	}
	SpeakerArrangement arr = nChannels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
	SpeakerArrangement arrIn = arr, arrOut = arr;
	// One input and one output bus with the same arrangement, set before activation while the
	// component is still inactive.
	if (m_pProcessor->setBusArrangements (&arrIn, 1, &arrOut, 1) != kResultOk)
	{
		szError = std::string ("the plug-in refused the ") + (nChannels == 1 ? "mono" : "stereo") +
		          " bus arrangement";
		return false;
	}
	// The main audio buses, index 0, are switched on for processing.
	m_pComponent->activateBus (kAudio, kInput, 0, true);
	m_pComponent->activateBus (kAudio, kOutput, 0, true);
	if (m_pProcessor->canProcessSampleSize (kSample32) != kResultTrue)
	{
		szError = "the plug-in cannot process 32-bit float audio";
		return false;
	}
	const ProcessSetup setup {bRealtime ? kRealtime : kOffline, kSample32, nMaxBlock, dSampleRate};
	// PluginComponents::activate runs setupProcessing, setActive and setProcessing; a refused
	// set-up fails here because the check is left on.
	switch (m_Components.activate (setup))
	{
		case PluginComponents::ActivateResult::kOk: break;
		case PluginComponents::ActivateResult::kSetupRefused:
			szError = "the plug-in refused processing at " + std::to_string (dSampleRate) + " Hz";
			return false;
		case PluginComponents::ActivateResult::kActivateFailed:
			szError = "the plug-in could not be activated";
			return false;
	}
	// Set right after activation, so a buffer failure below still leaves stop() something to
	// deactivate.
	m_bActive = true;

	m_pData = std::make_unique<HostProcessData> ();
	if (!m_pData->prepare (nChannels, nChannels, nMaxBlock))
	{
		szError = "cannot prepare audio buffers";
		return false;
	}
	// One queue per pending change and per parameter, at least 16, with 16 points each: 40
	// parameters and 2 pending changes give 40 queues.
	const int32 nQueues = static_cast<int32> (std::max<std::size_t> ({m_Pending.size (), m_Params.size (), 16}));
	m_pInChanges = std::make_unique<ParameterChanges> (nQueues, 16);
	m_pOutChanges = std::make_unique<ParameterChanges> (static_cast<int32> (std::max<std::size_t> (m_Params.size (), 16)), 16);
	// A fixed transport: playing at 120 BPM in 4/4, with the positions filled in each block.
	m_Context = ProcessContext {};
	m_Context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid |
	                  ProcessContext::kTimeSigValid | ProcessContext::kProjectTimeMusicValid |
	                  ProcessContext::kContTimeValid;
	m_Context.sampleRate = dSampleRate;
	m_Context.tempo = 120.0;
	m_Context.timeSigNumerator = 4;
	m_Context.timeSigDenominator = 4;
	m_nChannels = nChannels;
	m_nMaxBlock = nMaxBlock;
	// Position 0 makes the next process() the first block, the one that carries m_Pending.
	m_nPosition = 0;
	m_dSampleRate = dSampleRate;
	return true;
}

bool CPluginInstance::process (const float* const* ppIn, float* const* ppOut, int nFrames,
                               const CParamChange* pChanges, int nChanges, IEventList* pEvents)
{
	// Refused before start() or after stop(), and when nFrames is negative or above the maximum
	// block the buffers were sized for.
	if (!m_bActive || !m_pData || nFrames < 0 || nFrames > m_nMaxBlock)
		return false;
	for (int c = 0; c < m_nChannels; ++c)
		std::memcpy (m_pData->inputChannel (0, c), ppIn[c], sizeof (float) * static_cast<std::size_t> (nFrames));
	m_pData->setNumSamples (nFrames);
	// Both change lists are emptied each block, so no change is sent twice.
	m_pInChanges->clear ();
	m_pOutChanges->clear ();
	if (m_nPosition == 0)
	{
		// Bypass goes last: a plug-in may stop reading a block's changes after a bypass change.
		for (int bBypassPass = 0; bBypassPass < 2; ++bBypassPass)
			for (const auto& change : m_Pending)
				if (isBypass (change.first) == (bBypassPass == 1))
					m_pInChanges->addPoint (change.first, 0, change.second);
		m_Pending.clear ();
	}
	for (int i = 0; i < nChanges; ++i)
		m_pInChanges->addPoint (pChanges[i].uId, std::clamp (pChanges[i].nOffset, 0, std::max (nFrames - 1, 0)),
		                        pChanges[i].dValue);
	m_Context.projectTimeSamples = m_nPosition;
	m_Context.continousTimeSamples = m_nPosition;
	// Musical time in quarter notes: 48000 samples at 48 kHz and 120 BPM give 2.0.
	m_Context.projectTimeMusic = double (m_nPosition) / m_dSampleRate * m_Context.tempo / 60.0;
	m_pData->attach (m_pInChanges.get (), pEvents, &m_Context, m_pOutChanges.get ());
	// On failure neither the output nor the position changes.
	if (m_pProcessor->process (*m_pData) != kResultOk)
		return false;
	for (int c = 0; c < m_nChannels; ++c)
		std::memcpy (ppOut[c], m_pData->outputChannel (0, c), sizeof (float) * static_cast<std::size_t> (nFrames));
	m_nPosition += nFrames;
	return true;
}

bool CPluginInstance::isBypass (ParamID uId) const
{
	// An unknown ID counts as not bypass.
	for (const auto& p : m_Params)
		if (p.uId == uId)
			return (p.nFlags & ParameterInfo::kIsBypass) != 0;
	return false;
}

uint32_t CPluginInstance::tailSamples () const
{
	// 0 before create(), when there is no processor.
	return m_pProcessor ? m_pProcessor->getTailSamples () : 0;
}

void CPluginInstance::stop ()
{
	// PluginComponents::deactivate acts only when active, so stop() before start() or twice in a
	// row does nothing more; the buffers stay until the next start() replaces them.
	m_Components.deactivate ();
	m_bActive = false;
}

} // namespace host
} // namespace korvessa
