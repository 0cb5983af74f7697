// korvessa-wintest: checks of the Windows module that need Windows (run under Wine), and the
// small tools the Wine tests use. One check per command; exit status 0 passed, 1 failed.
//   module BUNDLE         factory, class ID bytes, InitDll/ExitDll, VSTPluginMain, createView,
//                         MXCSR
//   nodescription DLL     a module with a damaged description gives no editor
//   entry DLL WORKDIR     what DllMain keeps, for a copy of DLL in folders of WORKDIR
//   tone OUT.wav          writes the test signal (stereo, 48 kHz, 2 s)
//   compare A.wav B.wav TOLERANCE   sample by sample; prints the largest difference
//   editorpictures LINUX.png WINDOWS.png SCALE MEAN_TOLERANCE   the editor as both builds draw it
#include "audiofile.h"
#include "editorcompare.h"
#include "hosting/hostprocessdata.h"
#include "hosting/moduleloader.h"
#include "utf16.h"
#include "vst2/aeffect.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/gui/iplugview.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

#include <windows.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Count of failed checks for the current command. Every check runs even after a failure, and each
// command returns 1 when this is nonzero.
int g_nFailures = 0;

// Prints one line per check, "ok" or "FAIL" followed by what was checked. A failure is counted
// rather than stopping the command.
void check (bool bOk, const std::string& szWhat)
{
	std::printf ("%s %s\n", bOk ? "ok  " : "FAIL", szWhat.c_str ());
	if (!bOk)
		++g_nFailures;
}

// Host callback that answers 0 to every opcode, audioMasterVersion included, so the plug-in sees a
// host without a version.
intptr_t hostWithoutVersion (AEffect*, int32_t, int32_t, intptr_t, void*, float)
{
	return 0;
}

// Host callback that answers 2400 to audioMasterVersion and 0 to every other opcode.
intptr_t hostVst24 (AEffect*, int32_t nOpcode, int32_t, intptr_t, void*, float)
{
	return nOpcode == audioMasterVersion ? 2400 : 0;
}

// Runs in order: exported symbols, InitDll/ExitDll, the factory and its class ID, the VST2 entry,
// then one instance that builds its editor and processes one block. Every interface it hands out
// is released before the loader unloads.
int checkModule (const std::string& szBundle)
{
	ModuleLoader loader;
	std::string szError;
	if (!loader.load (szBundle, szError))
	{
		check (false, szError);
		return 1;
	}
	// Passes only when both lookups find nothing.
	check (loader.symbol ("ModuleEntry") == nullptr && loader.symbol ("ModuleExit") == nullptr,
	       "no Linux entry points in the DLL");
	using BoolFunc = bool (*) ();
	auto pInit = reinterpret_cast<BoolFunc> (loader.symbol ("InitDll"));
	auto pExit = reinterpret_cast<BoolFunc> (loader.symbol ("ExitDll"));
	// Short-circuit order: ExitDll is called only when both symbols exist and InitDll answered
	// true.
	check (pInit && pExit && pInit () && pExit (), "InitDll and ExitDll answer true");

	IPluginFactory* pFactory = loader.factory ();
	PClassInfo info {};
	check (pFactory->countClasses () == 1 && pFactory->getClassInfo (0, &info) == kResultOk,
	       "one class");
	const unsigned char kComOrder[16] = {0x88, 0xFF, 0xFF, 0xFF, 0x90, 0xFF, 0x5D, 0x4D,
	                                     0xFF, 0xFF, 0xFF, 0xEC, 0xFF, 0xFF, 0xFF, 0xA1};
	// The stored bytes and the text FUID makes from them are checked separately, each against a
	// fixed value.
	check (std::memcmp (info.cid, kComOrder, 16) == 0,
	       "class ID bytes 88 FF FF FF 90 FF 5D 4D FF FF FF EC FF FF FF A1");
	// 32 hex characters plus the terminating null.
	char8 szCid[33] = {};
	FUID::fromTUID (info.cid).toString (szCid);
	check (std::strcmp (szCid, "FFFFFF88FF904D5DFFFFFFECFFFFFFA1") == 0,
	       std::string ("class ID text ") + szCid + " as on Linux");

	using GetFactoryFunc = IPluginFactory* (*) ();
	auto pGet = reinterpret_cast<GetFactoryFunc> (loader.symbol ("GetPluginFactory"));
	// The factory is asked for a second time and must come back as the same pointer. The reference
	// this call hands out is released at once.
	IPluginFactory* pSecond = pGet ? pGet () : nullptr;
	check (pSecond == pFactory, "a second GetPluginFactory answers the same factory");
	if (pSecond)
		pSecond->release ();

	using Vst2Main = AEffect* (*) (audioMasterCallback);
	auto pVst2 = reinterpret_cast<Vst2Main> (loader.symbol ("VSTPluginMain"));
	// A host that answers 0 to audioMasterVersion must get null instead of an effect.
	check (pVst2 && pVst2 (&hostWithoutVersion) == nullptr,
	       "VSTPluginMain answers null to a host without a version");
	// With a host reporting 2400, the effect is created, checked, and closed through effClose.
	AEffect* pEffect = pVst2 ? pVst2 (&hostVst24) : nullptr;
	check (pEffect && pEffect->magic == kEffectMagic && pEffect->uniqueID == 859715398,
	       "VSTPluginMain serves the effect with unique ID 859715398");
	if (pEffect)
		pEffect->dispatcher (pEffect, effClose, 0, 0, nullptr, 0.0f);

	// process flushes denormals for its own work and gives the host its MXCSR back.
	IComponent* pComponent = nullptr;
	// The instance is made through the factory as IComponent, using the class ID that getClassInfo
	// gave.
	check (pFactory->createInstance (info.cid, IComponent::iid,
	                                 reinterpret_cast<void**> (&pComponent)) == kResultOk &&
	           pComponent,
	       "an instance");
	if (pComponent)
	{
		IAudioProcessor* pProcessor = nullptr;
		pComponent->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&pProcessor));
		// 32-bit realtime processing in 512-sample blocks at 48 kHz. data.prepare gets the same
		// 512, so the block below fits its buffers.
		ProcessSetup setup {kRealtime, kSample32, 512, 48000.0};
		HostProcessData data;
		// Each step runs only if the one before it succeeded. bReady decides whether the process
		// check runs and whether setActive(false) is needed.
		const bool bReady = pProcessor && pComponent->initialize (nullptr) == kResultOk &&
		                    pProcessor->setupProcessing (setup) == kResultOk &&
		                    pComponent->setActive (true) == kResultOk && data.prepare (*pComponent, 512);
		check (bReady, "the instance starts");
		// The editor, built from the module's own resources, for Windows' window type.
		IEditController* pController = nullptr;
		pComponent->queryInterface (IEditController::iid, reinterpret_cast<void**> (&pController));
		// The view and the controller are released right after the checks, before any processing.
		// Only HWND support and the 306 x 426 size are looked at.
		IPlugView* pView = pController ? pController->createView (ViewType::kEditor) : nullptr;
		ViewRect size;
		check (pView && pView->isPlatformTypeSupported (kPlatformTypeHWND) == kResultTrue &&
		           pView->getSize (&size) == kResultOk && size.getWidth () == 306 && size.getHeight () == 426,
		       "createView answers a 306 x 426 editor for HWND");
		if (pView)
			pView->release ();
		if (pController)
			pController->release ();
		if (bReady)
		{
			data.setNumSamples (512);
			// Both channels of input bus 0 are filled with the denormal value, so process has
			// denormals to flush.
			for (int i = 0; i < 512; ++i)
				data.inputChannel (0, 0)[i] = data.inputChannel (0, 1)[i] = 1e-40f; // denormal
			const unsigned int uHostCsr = 0x1F80; // the default: no flushing
			// MXCSR is set to the host value just before process and read just after it. The check
			// passes only when process left it unchanged, and the register is reset to the default
			// either way.
			_mm_setcsr (uHostCsr);
			const tresult nResult = pProcessor->process (data);
			const unsigned int uAfter = _mm_getcsr ();
			_mm_setcsr (0x1F80);
			check (nResult == kResultOk && uAfter == uHostCsr, "process restores the host's MXCSR");
			// Deactivated only when activation is known to have succeeded.
			pComponent->setActive (false);
		}
		if (pProcessor)
			pProcessor->release ();
		// Runs even when bReady is false, since initialize may already have succeeded.
		pComponent->terminate ();
		pComponent->release ();
	}
	loader.unload ();
	return g_nFailures ? 1 : 0;
}

// Goes through UTF-16 and copies each code unit into a wchar_t, which is 16 bits on Windows.
std::wstring wide (const std::string& szUtf8)
{
	const std::u16string text = Utf16::fromUtf8String (szUtf8);
	return std::wstring (text.begin (), text.end ());
}

// Reinterprets the wchar_t data as char16, relying on both being 16 bits on Windows.
std::string utf8 (const std::wstring& szWide)
{
	return Utf16::toUtf8String (reinterpret_cast<const char16*> (szWide.c_str ()), szWide.size ());
}

// Copies the entry-test DLL into szFolder (made with its parents), loads it from there and
// checks the instance handle and the directory that its DllMain kept.
void checkEntryFrom (const std::string& szDll, const std::wstring& szFolder, const std::string& szWhat)
{
	wchar_t szFull[32768] = {};
	// Makes WORKDIR absolute, so the folder that is created and the expected directory are the
	// same full path.
	const DWORD nFull = GetFullPathNameW (szFolder.c_str (), 32768, szFull, nullptr);
	const std::wstring folder (szFull, nFull);
	// Creates each ancestor, then the folder itself. Index 3 skips a prefix like "C:\". For
	// "C:\a\b" this creates "C:\a" at i=4, then "C:\a\b" at i=6. Folders that already exist are
	// left as they are.
	for (std::size_t i = 3; i <= folder.size (); ++i)
		if (i == folder.size () || folder[i] == L'\\')
			CreateDirectoryW (folder.substr (0, i).c_str (), nullptr);
	const std::wstring copy = folder + L"\\korvessa-entrytest.dll";
	// FALSE lets the copy overwrite one left by an earlier run in the same WORKDIR.
	if (!CopyFileW (wide (szDll).c_str (), copy.c_str (), FALSE))
	{
		check (false, szWhat + ": cannot copy the DLL to " + utf8 (copy));
		return;
	}
	HMODULE hModule = LoadLibraryW (copy.c_str ());
	using KeptFunc = int (*) (void**, char*, int);
	auto pKept =
	    hModule
	        ? reinterpret_cast<KeptFunc> (reinterpret_cast<void*> (GetProcAddress (hModule, "EntryTestKept")))
	        : nullptr;
	void* pHandle = nullptr;
	// Four bytes for each of 32768 UTF-16 units is room for the UTF-8 form of any path that fits
	// the 32768-unit buffer above.
	std::vector<char> directory (4 * 32768);
	const int nLength =
	    pKept ? pKept (&pHandle, directory.data (), static_cast<int> (directory.size ())) : -1;
	// The kept directory is expected to end with a backslash.
	const std::string expected = utf8 (folder + L"\\");
	// The handle DllMain kept must be the HMODULE that LoadLibraryW returned for this copy.
	check (hModule && pHandle == hModule, szWhat + ": DllMain keeps the instance handle");
	// The message shows the kept text and the expected byte count, so a cut path can be seen in
	// the log.
	check (nLength >= 0 && std::string (directory.data ()) == expected,
	       szWhat + ": DllMain keeps the directory '" + std::string (directory.data ()) + "', expected '" +
	           expected + "' (" + std::to_string (expected.size ()) + " bytes)");
	if (hModule)
		FreeLibrary (hModule);
}

// A module whose description resource is damaged: the instance works, createView answers null.
int checkNoDescription (const std::string& szModule)
{
	ModuleLoader loader;
	std::string szError;
	if (!loader.load (szModule, szError))
	{
		check (false, szError);
		return 1;
	}
	IPluginFactory* pFactory = loader.factory ();
	PClassInfo info {};
	IComponent* pComponent = nullptr;
	check (pFactory->getClassInfo (0, &info) == kResultOk &&
	           pFactory->createInstance (info.cid, IComponent::iid, reinterpret_cast<void**> (&pComponent)) ==
	               kResultOk &&
	           pComponent && pComponent->initialize (nullptr) == kResultOk,
	       "an instance");
	// The failure has already been counted by the check above.
	if (!pComponent)
		return 1;
	IEditController* pController = nullptr;
	pComponent->queryInterface (IEditController::iid, reinterpret_cast<void**> (&pController));
	// createView is asked three times, and every answer must be null.
	for (int i = 0; i < 3; ++i)
	{
		IPlugView* pView = pController ? pController->createView (ViewType::kEditor) : nullptr;
		check (pController && !pView, "createView answers null: the host shows its generic editor");
		if (pView)
			pView->release ();
	}
	if (pController)
		pController->release ();
	pComponent->terminate ();
	pComponent->release ();
	return g_nFailures ? 1 : 0;
}

int checkEntry (const std::string& szDll, const std::string& szWork)
{
	const std::wstring work = wide (szWork);
	// Space, ü and ß (two bytes each in UTF-8) and ☺ (three bytes) test DllMain's conversion of
	// the folder name.
	checkEntryFrom (szDll, work + L"\\Module \u00FC\u00DF \u263A",
	                "a folder with spaces and non-ASCII letters");
	// A folder deeper than MAX_PATH: the directory is still the whole one, never a cut one.
	std::wstring deep = work + L"\\deep";
	// Appends pieces of a backslash plus 60 letters until the part under WORKDIR reaches 300
	// characters, so the whole path is past 260 whatever WORKDIR is.
	while (deep.size () < 300)
		deep += L"\\" + std::wstring (60, L'd');
	checkEntryFrom (szDll, deep, "a folder deeper than 260 characters");
	return g_nFailures ? 1 : 0;
}

int writeTone (const std::string& szPath)
{
	// Two plucked notes with a little noise: level changes, the gate, and the drive all work.
	constexpr int kRate = 48000;
	// Two seconds of frames. samples holds two interleaved channels per frame.
	constexpr int kFrames = 2 * kRate;
	std::vector<float> samples (2 * kFrames);
	unsigned int uNoise = 12345;
	for (int i = 0; i < kFrames; ++i)
	{
		const double t = double (i) / kRate;
		// The first second is a 110 Hz note from 0.6 decaying as exp(-3t). The second is 164.8 Hz
		// from 0.4 decaying from t = 1. At t = 0.5 the first envelope is 0.6 * exp(-1.5), about
		// 0.134.
		const double dNote = t < 1.0 ? 0.6 * std::exp (-3.0 * t) * std::sin (2 * M_PI * 110.0 * t)
		                             : 0.4 * std::exp (-4.0 * (t - 1.0)) * std::sin (2 * M_PI * 164.8 * t);
		// Linear congruential generator from a fixed seed, so every run writes the same samples.
		uNoise = uNoise * 1664525u + 1013904223u;
		// The top 24 bits of the state scaled to [0, 1), centred, then scaled to within ±0.0005.
		const double dNoise = (double (uNoise >> 8) / double (1u << 24) - 0.5) * 1e-3;
		samples[2 * i] = static_cast<float> (dNote + dNoise);
		// The right channel is 0.8 of the note with the noise inverted, so the two channels
		// differ.
		samples[2 * i + 1] = static_cast<float> (0.8 * dNote - dNoise);
	}
	korvessa::render::CAudioFileWriter writer;
	std::string szError;
	// open, write and commit stop at the first step that fails, and that step's error is reported.
	if (!writer.open (szPath, 2, kRate, kFrames, szError) ||
	    !writer.write (samples.data (), kFrames, szError) || !writer.commit (szError))
	{
		check (false, szError);
		return 1;
	}
	return 0;
}

bool readAll (const std::string& szPath, int& nChannels, std::vector<float>& samples)
{
	korvessa::render::CAudioFileReader reader;
	std::string szError;
	if (!reader.open (szPath, szError))
	{
		check (false, szError);
		return false;
	}
	nChannels = reader.channels ();
	// Room for frames times channels interleaved floats.
	samples.resize (static_cast<size_t> (reader.frames () * nChannels));
	const int64_t nRead = reader.read (samples.data (), reader.frames (), szError);
	// Any read shorter than the file's frame count fails.
	if (nRead != reader.frames ())
	{
		check (false, "short read of " + szPath + " " + szError);
		return false;
	}
	return true;
}

int compare (const std::string& szA, const std::string& szB, double dTolerance)
{
	int nA = 0, nB = 0;
	std::vector<float> a, b;
	// readAll has already reported the failure.
	if (!readAll (szA, nA, a) || !readAll (szB, nB, b))
		return 1;
	// A mismatch fails here, but the loop below still compares the overlapping samples.
	check (nA == nB && a.size () == b.size (), "same channels and length");
	double dMax = 0.0;
	bool bIdentical = nA == nB && a.size () == b.size ();
	for (size_t i = 0; i < a.size () && i < b.size (); ++i)
	{
		dMax = std::fmax (dMax, std::fabs (double (a[i]) - double (b[i])));
		// Compares the bytes of each float, so 0.0 against -0.0 is not bit-exact even though it
		// adds nothing to dMax.
		bIdentical = bIdentical && std::memcmp (&a[i], &b[i], sizeof (float)) == 0;
	}
	double dPeak = 0.0;
	for (float f : a)
		dPeak = std::fmax (dPeak, std::fabs (double (f)));
	std::printf ("largest difference %.3g, %s, peak %.3g\n", dMax, bIdentical ? "bit-exact" : "not bit-exact", dPeak);
	// The peak comes from A only. A silent A would pass any tolerance, so silence fails.
	check (dPeak > 1e-3, "the output is not silent");
	check (dMax <= dTolerance, "within " + std::to_string (dTolerance));
	return g_nFailures ? 1 : 0;
}

} // namespace

int main (int argc, char** argv)
{
	// An unknown command or a wrong argument count prints usage and exits 2, apart from 1 for a
	// failed check.
	const std::string szCommand = argc > 1 ? argv[1] : "";
	if (szCommand == "module" && argc == 3)
		return checkModule (argv[2]);
	if (szCommand == "nodescription" && argc == 3)
		return checkNoDescription (argv[2]);
	if (szCommand == "entry" && argc == 4)
		return checkEntry (argv[2], argv[3]);
	if (szCommand == "tone" && argc == 3)
		return writeTone (argv[2]);
	if (szCommand == "compare" && argc == 5)
		return compare (argv[2], argv[3], std::atof (argv[4]));
	if (szCommand == "editorpictures" && argc == 6)
		return compareEditorPictures (argv[2], argv[3], std::atof (argv[4]), std::atof (argv[5]));
	std::fprintf (stderr, "usage: korvessa-wintest module BUNDLE | entry DLL WORKDIR | tone OUT.wav | "
	                      "compare A.wav B.wav TOLERANCE | editorpictures LINUX.png WINDOWS.png SCALE TOLERANCE\n");
	return 2;
}
