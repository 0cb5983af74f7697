// The built bundle as a host sees it: loaded with dlopen, driven only through VST 3 interfaces.
#include "allocationcount.h"
#include "effecttables.h"
#include "testhost.h"

#include "hosting/eventlist.h"
#include "hosting/hostprocessdata.h"
#include "hosting/parameterchanges.h"

#include "base/source/fstring.h"
#include "pluginterfaces/base/ustring.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/vstpresetfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;
using namespace hosttest;

namespace {

// The class ID in memory on Linux (each word most significant byte first) and its text form,
// which the Windows module, with its COM byte order, shares.
const uint8 kClassIdBytes[16] = {0xFF, 0xFF, 0xFF, 0x88, 0xFF, 0x90, 0x4D, 0x5D,
                                 0xFF, 0xFF, 0xFF, 0xEC, 0xFF, 0xFF, 0xFF, 0xA1};
// The class ID as 32 hex characters; the same text is expected in moduleinfo.json and after the
// header of each preset file.
constexpr const char* kClassIdText = "FFFFFF88FF904D5DFFFFFFECFFFFFFA1";
// The parameter that selects factory presets; its ID is also the program list's ID.
constexpr ParamID kPresetParam = 0x70727374;

// Runs a shell command through popen and gathers its standard output in 512-byte pieces; the
// result is empty when the pipe cannot be opened.
std::string runCommand(const std::string& sCommand)
{
	std::string sOutput;
	if (FILE* pPipe = popen(sCommand.c_str(), "r"))
	{
		char acBuffer[512];
		while (std::fgets(acBuffer, sizeof acBuffer, pPipe))
			sOutput += acBuffer;
		pclose(pPipe);
	}
	return sOutput;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// callers' size checks catch.
std::string readFile(const std::string& sPath)
{
	std::ifstream file(sPath, std::ios::binary);
	std::stringstream content;
	content << file.rdbuf();
	return content.str();
}

// Normalized value a host should see for a plain value of a control.
double expectedNormalized(const CControlRow& row, double dPlain)
{
	// Volt/octave scale: with a range of 0.25 to 4, a plain value of 1 gives log2(4) / log2(16) =
	// 0.5, the geometric middle.
	if (row.m_eMapping == kVoltOctave)
		return std::log2(dPlain / row.m_fLow) / std::log2(double(row.m_fHigh) / row.m_fLow);
	return (dPlain - row.m_fLow) / (double(row.m_fHigh) - row.m_fLow);
}

// The buffer starts zeroed, so a refused call yields an empty string rather than leftover text.
std::u16string display(IEditController& controller, ParamID uId, double dNormalized)
{
	String128 szText = {};
	controller.getParamStringByValue(uId, dNormalized, szText);
	return str16(szText);
}

// Widens each byte on its own, which is right only for ASCII text.
std::u16string ascii16(const std::string& s)
{
	return std::u16string(s.begin(), s.end());
}

// The 16 entries are spread over 0..1 in steps of 1/15, so entry 5 is 0.333. A failing ASSERT here
// ends only this helper, not the calling test.
void selectPreset(CInstance& instance, int nEntry)
{
	ASSERT_EQ(instance.m_pController->setParamNormalized(kPresetParam, nEntry / 15.0), kResultOk);
}

} // namespace

// ----------------------------------------------------------------------------------------------

TEST(Bundle, ExportsExactlyTheEntryPoints)
{
	// nm -D --defined-only lists the symbols the module exports, and awk keeps the name column.
	const std::string sSymbols =
	    runCommand("nm -D --defined-only '" + CModule::get().path() + "' | awk '{print $3}'");
	std::set<std::string> exported;
	std::istringstream lines(sSymbols);
	for (std::string sName; std::getline(lines, sName);)
		if (!sName.empty())
			exported.insert(sName);
	// Set equality, so any extra exported symbol fails as surely as a missing one.
	const std::set<std::string> expected = {"GetPluginFactory", "ModuleEntry", "ModuleExit",
	                                        "InitDll",          "ExitDll",     "VSTPluginMain"};
	EXPECT_EQ(exported, expected);
	using BoolFunc = bool (*)();
	// Called directly, the entry pair must succeed in the order init, then exit.
	auto pInit = reinterpret_cast<BoolFunc>(CModule::get().symbol("InitDll"));
	auto pExit = reinterpret_cast<BoolFunc>(CModule::get().symbol("ExitDll"));
	ASSERT_TRUE(pInit && pExit);
	EXPECT_TRUE(pInit());
	EXPECT_TRUE(pExit());
}

TEST(Bundle, FactoryAndClassInformation)
{
	// factory() hands over a reference, which is released at the end of the test.
	IPluginFactory* pFactory = CModule::get().factory();
	ASSERT_NE(pFactory, nullptr);
	PFactoryInfo factoryInfo;
	ASSERT_EQ(pFactory->getFactoryInfo(&factoryInfo), kResultOk);
	EXPECT_STREQ(factoryInfo.vendor, "Quillonix");
	EXPECT_STREQ(factoryInfo.email, "Korvessa 0.0.1.0");
	EXPECT_EQ(factoryInfo.flags, PFactoryInfo::kUnicode);
	ASSERT_EQ(pFactory->countClasses(), 1);

	PClassInfo info;
	ASSERT_EQ(pFactory->getClassInfo(0, &info), kResultOk);
	// Compared twice: as raw bytes in memory, and as the text FUID prints.
	EXPECT_EQ(std::memcmp(info.cid, kClassIdBytes, 16), 0);
	char8 szCid[33] = {};
	FUID::fromTUID(info.cid).toString(szCid);
	EXPECT_STREQ(szCid, kClassIdText);
	EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
	EXPECT_STREQ(info.category, "Audio Module Class");
	EXPECT_STREQ(info.name, "Korvessa");

	FUnknownPtr<IPluginFactory2> factory2(pFactory);
	ASSERT_TRUE(factory2);
	PClassInfo2 info2;
	ASSERT_EQ(factory2->getClassInfo2(0, &info2), kResultOk);
	EXPECT_EQ(std::memcmp(info2.cid, kClassIdBytes, 16), 0);
	EXPECT_EQ(info2.classFlags, 0u);
	EXPECT_STREQ(info2.subCategories, "Fx|Distortion");
	EXPECT_STREQ(info2.vendor, "");
	EXPECT_STREQ(info2.version, "0.0.1.0");
	EXPECT_STREQ(info2.sdkVersion, "VST 3.6.6");

	FUnknownPtr<IPluginFactory3> factory3(pFactory);
	ASSERT_TRUE(factory3);
	PClassInfoW infoW;
	ASSERT_EQ(factory3->getClassInfoUnicode(0, &infoW), kResultOk);
	EXPECT_EQ(str16(infoW.name), u"Korvessa");
	EXPECT_EQ(str16(infoW.vendor), u"");
	EXPECT_EQ(str16(infoW.version), u"0.0.1.0");
	EXPECT_STREQ(infoW.subCategories, "Fx|Distortion");

	// A second GetPluginFactory answers the same object with one more reference.
	const uint32 uBefore = pFactory->addRef();
	pFactory->release();
	IPluginFactory* pSecond = CModule::get().factory();
	EXPECT_EQ(pSecond, pFactory);
	EXPECT_EQ(pFactory->addRef(), uBefore + 1);
	pFactory->release();
	pSecond->release();

	// An unknown class or interface is refused.
	void* pObject = reinterpret_cast<void*>(1);
	TUID unknown = {};
	EXPECT_NE(pFactory->createInstance(unknown, IComponent::iid, &pObject), kResultOk);
	EXPECT_EQ(pObject, nullptr);
	pFactory->release();
}

TEST(Bundle, ModuleInfoDescribesTheFactory)
{
	// The JSON is searched for exact substrings rather than parsed, so the spacing after each
	// colon matters.
	const std::string sJson = readFile(std::string(KORVESSA_BUNDLE_DIR) +
	                                   "/Contents/Resources/moduleinfo.json");
	ASSERT_FALSE(sJson.empty());
	for (const char* szExpected :
	     {"\"Name\": \"Korvessa\"", "\"Vendor\": \"Quillonix\"", "\"E-Mail\": \"Korvessa 0.0.1.0\"",
	      "\"CID\": \"FFFFFF88FF904D5DFFFFFFECFFFFFFA1\"", "\"Category\": \"Audio Module Class\"",
	      "\"Fx\"", "\"Distortion\"", "\"SDKVersion\": \"VST 3.6.6\"", "\"Cardinality\": 2147483647",
	      "\"Version\": \"0.0.1.0\"", "\"Unicode\": true"})
		EXPECT_NE(sJson.find(szExpected), std::string::npos) << szExpected;
}

// ----------------------------------------------------------------------------------------------

TEST(BundleParameters, TheTwentyControlsComeFirstInOrder)
{
	CInstance instance;
	IEditController& controller = *instance.m_pController;
	// 35 parameters: the 20 controls followed by 15 fixed ones.
	ASSERT_EQ(controller.getParameterCount(), 35);
	for (int32 i = 0; i < 20; ++i)
	{
		const CControlRow& row = kControls[i];
		ParameterInfo info = {};
		ASSERT_EQ(controller.getParameterInfo(i, info), kResultOk);
		EXPECT_EQ(info.id, static_cast<ParamID>(i));
		EXPECT_EQ(str16(info.title), row.m_szTitle) << i;
		EXPECT_EQ(str16(info.units), row.m_szUnits) << i;
		EXPECT_EQ(info.unitId, kRootUnitId) << i;
		// List controls have two entries: stepCount 1, kIsList, and a default at the first entry.
		if (row.m_eMapping == kList)
		{
			EXPECT_EQ(info.stepCount, 1) << i;
			EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate | ParameterInfo::kIsList) << i;
			EXPECT_EQ(display(controller, i, 0.0), row.m_szFirstEntry) << i;
			EXPECT_EQ(display(controller, i, 1.0), row.m_szLastEntry) << i;
			EXPECT_EQ(info.defaultNormalizedValue, 0.0) << i;
			continue;
		}
		EXPECT_EQ(info.stepCount, 0) << i;
		EXPECT_EQ(info.flags, ParameterInfo::kCanAutomate) << i;
		EXPECT_NEAR(info.defaultNormalizedValue, expectedNormalized(row, row.m_fInitial), 2e-3) << i;
		// The tolerance is relative (0.2%) plus 1e-6, so a control whose initial value is 0 still
		// has some slack.
		EXPECT_NEAR(controller.normalizedParamToPlain(i, info.defaultNormalizedValue), row.m_fInitial,
		            std::fabs(row.m_fInitial) * 2e-3 + 1e-6) << i;
		// Two decimals.
		char szText[32];
		// The expected text is formatted by this process, which runs in the "C" locale here, so it
		// uses a decimal point.
		std::snprintf(szText, sizeof szText, "%.2f", static_cast<double>(row.m_fInitial));
		EXPECT_EQ(display(controller, i, info.defaultNormalizedValue), ascii16(szText)) << i;
	}
	// Volume and Trim are volt/octave: the middle of the knob is the geometric middle.
	EXPECT_NEAR(controller.normalizedParamToPlain(3, 0.5), std::sqrt(0.01 * 0.5), 0.0714 * 0.003);
	EXPECT_NEAR(controller.normalizedParamToPlain(5, 0.5), 1.0, 0.003);
	EXPECT_NEAR(controller.plainParamToNormalized(5, 4.0), 1.0, 1e-3);
}

TEST(BundleParameters, FixedParametersFollowTheControls)
{
	CInstance instance;
	IEditController& controller = *instance.m_pController;
	struct Row { ParamID uId; const char16_t* szTitle; int32 nFlags; double dDefault; };
	// Listed in index order 20 to 34. The IDs are not sorted: the joystick comes before B1 to B3,
	// and the MIDI parameters are not in ID order.
	const Row rows[] = {
	    {32773, u"VectorJoystick X", ParameterInfo::kCanAutomate, 0.5},
	    {32774, u"VectorJoystick Y", ParameterInfo::kCanAutomate, 0.5},
	    {32768, u"B1", ParameterInfo::kCanAutomate, 0.0},
	    {32769, u"B2", ParameterInfo::kCanAutomate, 0.0},
	    {32770, u"B3", ParameterInfo::kCanAutomate, 0.0},
	    {2056, u"Bypass", ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass, 0.0},
	    {2048, u"PitchBend", ParameterInfo::kCanAutomate, 0.0},
	    {2050, u"MIDI Vol", ParameterInfo::kCanAutomate, 0.0},
	    {2051, u"MIDI Pan", ParameterInfo::kCanAutomate, 0.0},
	    {2049, u"MIDI Mod Wheel", ParameterInfo::kCanAutomate, 0.0},
	    {2052, u"MIDI Expression", ParameterInfo::kCanAutomate, 0.0},
	    {2054, u"MIDI Channel Pressure", ParameterInfo::kCanAutomate, 0.0},
	    {2053, u"MIDI Sustain Pedal", ParameterInfo::kCanAutomate, 0.0},
	    {2055, u"All Notes Off", ParameterInfo::kCanAutomate, 0.0},
	    {kPresetParam, u"Factory Presets", ParameterInfo::kIsProgramChange | ParameterInfo::kIsList, 0.0},
	};
	for (int32 k = 0; k < static_cast<int32>(std::size(rows)); ++k)
	{
		ParameterInfo info = {};
		ASSERT_EQ(controller.getParameterInfo(20 + k, info), kResultOk);
		EXPECT_EQ(info.id, rows[k].uId) << k;
		EXPECT_EQ(str16(info.title), rows[k].szTitle) << k;
		EXPECT_EQ(info.flags, rows[k].nFlags) << k;
		EXPECT_EQ(info.defaultNormalizedValue, rows[k].dDefault) << k;
		EXPECT_EQ(str16(info.units), u"") << k;
		EXPECT_EQ(info.unitId, kRootUnitId) << k;
		// Only the preset parameter has steps: 15, for its 16 programs.
		EXPECT_EQ(info.stepCount, rows[k].uId == kPresetParam ? 15 : 0) << k;
	}
	// The joystick shows two decimals, while PitchBend shows one.
	EXPECT_EQ(display(controller, 32773, 0.5), u"0.50");
	EXPECT_EQ(display(controller, 2048, 0.5), u"0.5");
	ParameterInfo outOfRange = {};
	// Indices past the end and negative indices are both refused.
	EXPECT_NE(controller.getParameterInfo(35, outOfRange), kResultOk);
	EXPECT_NE(controller.getParameterInfo(-1, outOfRange), kResultOk);
}

TEST(BundleParameters, UnitsProgramListAndMidiMapping)
{
	CInstance instance;
	IUnitInfo& units = *instance.m_pUnits;
	ASSERT_EQ(units.getUnitCount(), 1);
	UnitInfo unit = {};
	ASSERT_EQ(units.getUnitInfo(0, unit), kResultOk);
	EXPECT_EQ(unit.id, kRootUnitId);
	EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
	EXPECT_EQ(str16(unit.name), u"RootUnit");
	// The root unit points at the program list, which shares its ID with the preset parameter.
	EXPECT_EQ(unit.programListId, static_cast<ProgramListID>(kPresetParam));

	ASSERT_EQ(units.getProgramListCount(), 1);
	ProgramListInfo list = {};
	ASSERT_EQ(units.getProgramListInfo(0, list), kResultOk);
	EXPECT_EQ(list.id, static_cast<ProgramListID>(kPresetParam));
	EXPECT_EQ(str16(list.name), u"Presets");
	ASSERT_EQ(list.programCount, 16);
	for (int32 k = 0; k < 16; ++k)
	{
		String128 szName = {};
		ASSERT_EQ(units.getProgramName(list.id, k, szName), kResultOk);
		EXPECT_EQ(str16(szName), kPresetNames[k]) << k;
		// The preset parameter at k/15 displays the k-th name, the same mapping that selectPreset
		// uses.
		EXPECT_EQ(display(*instance.m_pController, kPresetParam, k / 15.0), kPresetNames[k]) << k;
	}
	String128 szName = {};
	// An unknown list ID answers kResultFalse, as does a program attribute that the plug-in does
	// not provide.
	EXPECT_EQ(units.getProgramName(1234, 0, szName), kResultFalse);
	EXPECT_EQ(units.getProgramInfo(list.id, 0, "Name", szName), kResultFalse);
	EXPECT_EQ(units.selectUnit(0), kResultOk);
	EXPECT_EQ(units.getSelectedUnit(), 0);

	IMidiMapping& midi = *instance.m_pMidi;
	// Standard controller numbers map to the fixed MIDI parameters: 1 mod wheel, 7 volume, 10 pan,
	// 11 expression, 64 sustain, 123 all notes off. The two values past 127 are the VST 3
	// pseudo-controllers for channel pressure (128) and pitch bend (129).
	const std::pair<CtrlNumber, ParamID> mapped[] = {{1, 2049},   {7, 2050},  {10, 2051},
	                                                  {11, 2052},  {64, 2053}, {123, 2055},
	                                                  {128, 2054}, {129, 2048}};
	for (const auto& pair : mapped)
	{
		ParamID uId = 0;
		// Channel 5 is used to show that the mapping holds on channels other than 0.
		EXPECT_EQ(midi.getMidiControllerAssignment(0, 5, pair.first, uId), kResultOk);
		EXPECT_EQ(uId, pair.second) << pair.first;
	}
	ParamID uId = 99;
	// An unmapped controller is refused, and so is a bus other than 0.
	EXPECT_EQ(midi.getMidiControllerAssignment(0, 0, 2, uId), kResultFalse);
	EXPECT_EQ(midi.getMidiControllerAssignment(1, 0, 7, uId), kResultFalse);
}

TEST(BundleSetup, BusesArrangementsLatencyAndTail)
{
	CInstance instance;
	IComponent& component = *instance.m_pComponent;
	IAudioProcessor& processor = *instance.m_pProcessor;
	ASSERT_EQ(component.getBusCount(kAudio, kInput), 1);
	ASSERT_EQ(component.getBusCount(kAudio, kOutput), 1);
	ASSERT_EQ(component.getBusCount(kEvent, kInput), 1);
	BusInfo bus = {};
	ASSERT_EQ(component.getBusInfo(kAudio, kInput, 0, bus), kResultOk);
	EXPECT_EQ(str16(bus.name), u"AudioInput");
	EXPECT_EQ(bus.channelCount, 2);
	ASSERT_EQ(component.getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
	EXPECT_EQ(str16(bus.name), u"Audio Output");
	ASSERT_EQ(component.getBusInfo(kEvent, kInput, 0, bus), kResultOk);
	EXPECT_EQ(str16(bus.name), u"Event Input");
	EXPECT_EQ(bus.channelCount, 16);

	SpeakerArrangement mono = SpeakerArr::kMono;
	SpeakerArrangement stereo = SpeakerArr::kStereo;
	// Input and output must match: mono to stereo is refused, while mono to mono and stereo to
	// stereo are accepted.
	EXPECT_EQ(processor.setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
	EXPECT_EQ(processor.setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
	EXPECT_EQ(processor.setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
	EXPECT_EQ(processor.canProcessSampleSize(kSample64), kResultFalse);
	instance.activate(48000.0, 512);
	EXPECT_EQ(processor.getLatencySamples(), 0u);
	// 24000 samples at 48000 Hz is half a second of tail.
	EXPECT_EQ(processor.getTailSamples(), 24000u);
}

// ----------------------------------------------------------------------------------------------

TEST(BundleProcess, BlocksOfAnySizeProcessWithoutAllocating)
{
	CInstance instance;
	// Activated for blocks of up to 4096 samples, matching the buffers prepared below.
	instance.activate(48000.0, 4096);
	HostProcessData data;
	ASSERT_TRUE(data.prepare(*instance.m_pComponent, 4096));
	ParameterChanges changes;
	ParameterChanges outChanges;
	EventList events;
	ProcessContext context = {};
	context.sampleRate = 48000.0;
	context.tempo = 120.0;
	data.attach(&changes, &events, &context, &outChanges);
	// Either answer is accepted; if the first call does not answer kResultOk, setProcessing is
	// called a second time for the comparison.
	ASSERT_EQ(instance.m_pProcessor->setProcessing(true) == kResultOk ||
	              instance.m_pProcessor->setProcessing(true) == kNotImplemented,
	          true);
	// Includes an empty block, a one-sample block, the maximum size, and a small block after the
	// maximum.
	for (int32 nSamples : {0, 1, 37, 4096, 64})
	{
		changes.clear();
		outChanges.clear();
		events.clear();
		changes.addPoint(0, 0, 0.5);
		// The second point sits on the block's last sample; for an empty block it falls back to
		// offset 0.
		changes.addPoint(3, nSamples ? nSamples - 1 : 0, 0.25);
		changes.addPoint(32773, 0, 0.75);
		changes.addPoint(2048, 0, 0.6);
		Event note = {};
		note.type = Event::kNoteOnEvent;
		note.sampleOffset = nSamples / 2;
		note.noteOn.velocity = 0.5f;
		events.addEvent(note);
		data.setNumSamples(nSamples);
		for (int32 c = 0; c < 2; ++c)
			for (int32 i = 0; i < nSamples; ++i)
				data.inputChannel(0, c)[i] = 0.1f * std::sin(0.05f * i + c);
		tresult nResult;
		size_t uAllocations;
		{
			// The counter covers only the process call, so the test's own allocations above are
			// not counted.
			CAllocationCount counter;
			nResult = instance.m_pProcessor->process(data);
			uAllocations = counter.count();
		}
		EXPECT_EQ(nResult, kResultOk) << nSamples;
		EXPECT_EQ(uAllocations, 0u) << nSamples;
		for (int32 c = 0; c < 2; ++c)
			for (int32 i = 0; i < nSamples; ++i)
				ASSERT_TRUE(std::isfinite(data.outputChannel(0, c)[i])) << nSamples << " " << c << " " << i;
	}
	// The changes reached the plug-in's variables.
	CEffectState state = {};
	ASSERT_TRUE(decodeEffectState(instance.state(), state));
	// Control 0 maps 0..1 onto 0.04..1: 0.5 gives 0.04 + 0.48 = 0.52.
	EXPECT_FLOAT_EQ(static_cast<float>(state.m_adControl[0]), 0.04f + 0.96f * 0.5f);
	// Control 3 is volt/octave from 0.01 to 0.5, a ratio of 50, so 0.25 gives 0.01 * 50^0.25,
	// about 0.0266.
	EXPECT_NEAR(state.m_adControl[3], 0.01 * std::pow(50.0, 0.25), 0.0224 * 0.003);
	// The joystick is stored as 2 * normalized - 1: 0.75 becomes 0.5.
	EXPECT_FLOAT_EQ(state.m_fJoystickX, 0.5f);
}

TEST(BundleProcess, BypassCopiesInputToOutputExactly)
{
	CInstance instance;
	instance.activate();
	for (SpeakerArrangement arrangement : {SpeakerArr::kStereo, SpeakerArr::kMono})
	{
		// The arrangement is set before prepare, so the buffers follow the bus's channel count,
		// which the next check confirms.
		ASSERT_EQ(instance.m_pProcessor->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
		const int32 nChannels = SpeakerArr::getChannelCount(arrangement);
		HostProcessData data;
		ASSERT_TRUE(data.prepare(*instance.m_pComponent, 256));
		ASSERT_EQ(data.inputs[0].numChannels, nChannels);
		ParameterChanges changes;
		// Bypass on from sample 0, so the whole block must pass through untouched.
		changes.addPoint(2056, 0, 1.0);
		data.attach(&changes);
		data.setNumSamples(256);
		// A fixed seed keeps the random input the same on every run.
		std::mt19937 random(7);
		std::uniform_real_distribution<float> sample(-1.0f, 1.0f);
		for (int32 c = 0; c < nChannels; ++c)
			for (int32 i = 0; i < 256; ++i)
				data.inputChannel(0, c)[i] = sample(random);
		ASSERT_EQ(instance.m_pProcessor->process(data), kResultOk);
		// A bit-exact comparison: any gain or rounding on the way through fails it.
		for (int32 c = 0; c < nChannels; ++c)
			EXPECT_EQ(std::memcmp(data.inputChannel(0, c), data.outputChannel(0, c), 256 * sizeof(float)), 0)
			    << nChannels << " " << c;
	}
	CEffectState state = {};
	ASSERT_TRUE(decodeEffectState(instance.state(), state));
	EXPECT_TRUE(state.m_bBypass);
}

TEST(BundleProcess, BadBlocksAnswerWithoutHarm)
{
	CInstance instance;
	instance.activate(44100.0, 512);
	ProcessData empty;
	empty.symbolicSampleSize = kSample32;
	empty.numSamples = 512;
	// A block with no buffers at all still answers kResultOk.
	EXPECT_EQ(instance.m_pProcessor->process(empty), kResultOk); // no buffers at all
	for (int32 nChannels : {1, 8})
	{
		HostProcessData data;
		// Channel counts of 1 and 8 do not match the stereo buses, and processing must still
		// answer kResultOk.
		ASSERT_TRUE(data.prepare(nChannels, nChannels, 128));
		data.setNumSamples(128);
		EXPECT_EQ(instance.m_pProcessor->process(data), kResultOk) << nChannels;
	}
	HostProcessData data;
	ASSERT_TRUE(data.prepare(2, 2, 64));
	data.setNumSamples(64);
	ParameterChanges changes;
	// Changes for unknown IDs, for ID 20 (one past the controls), for a high-bit ID and for the
	// preset parameter arrive through process; none of them may fail the block.
	for (ParamID uId : {ParamID(77777), ParamID(20), ParamID(0x80000000), kPresetParam})
		changes.addPoint(uId, 0, 0.5);
	changes.addPoint(1, 0, std::nan(""));
	changes.addPoint(2, 0, -4.0);
	changes.addPoint(4, 0, 9.0);
	data.attach(&changes);
	EXPECT_EQ(instance.m_pProcessor->process(data), kResultOk);
	CEffectState state = {};
	ASSERT_TRUE(decodeEffectState(instance.state(), state));
	EXPECT_FLOAT_EQ(static_cast<float>(state.m_adControl[1]), 0.6f); // NaN ignored
	// Normalized -4 is held at 0, which is control 2's low end of 0.05; normalized 9 is held at 1,
	// which gives control 4 the plain value 1.0.
	EXPECT_FLOAT_EQ(static_cast<float>(state.m_adControl[2]), 0.05f); // held at 0
	EXPECT_FLOAT_EQ(static_cast<float>(state.m_adControl[4]), 1.0f);  // held at 1
	data.symbolicSampleSize = kSample64;
	// 64-bit samples stay refused even after activation.
	EXPECT_EQ(instance.m_pProcessor->process(data), kResultFalse);

	IEditController& controller = *instance.m_pController;
	EXPECT_NE(controller.setParamNormalized(77777, 0.5), kResultOk);
	EXPECT_NE(controller.setParamNormalized(0, std::nan("")), kResultOk);
	// The controller refuses unknown IDs and NaN, but accepts an out-of-range value and clamps it:
	// 2.0 reads back as 1.
	EXPECT_EQ(controller.setParamNormalized(0, 2.0), kResultOk);
	EXPECT_EQ(controller.getParamNormalized(0), 1.0);
}

// ----------------------------------------------------------------------------------------------

TEST(BundleState, RoundTripAndBothSidesOfARestore)
{
	CInstance source;
	source.activate();
	HostProcessData data;
	ASSERT_TRUE(data.prepare(*source.m_pComponent, 16));
	ParameterChanges changes;
	changes.addPoint(0, 0, 0.5);
	changes.addPoint(6, 0, 1.0);
	changes.addPoint(13, 0, 0.25);
	changes.addPoint(32773, 0, 1.0);
	changes.addPoint(32774, 0, 0.25);
	data.attach(&changes);
	data.setNumSamples(16);
	ASSERT_EQ(source.m_pProcessor->process(data), kResultOk);
	const std::vector<uint8> bytes = source.state();
	// The state has a fixed size of 98 bytes, which the damaged-stream test below also relies on.
	ASSERT_EQ(bytes.size(), 98u);
	CEffectState state = {};
	ASSERT_TRUE(decodeEffectState(bytes, state));
	EXPECT_EQ(state.m_adControl[6], 1.0);
	EXPECT_FLOAT_EQ(state.m_fJoystickX, 1.0f);
	// The joystick's normalized 1.0 and 0.25 are stored as 1 and -0.5.
	EXPECT_FLOAT_EQ(state.m_fJoystickY, -0.5f);

	CInstance target;
	// false loads the component side and true the controller side; both must accept the same
	// bytes.
	EXPECT_EQ(target.setState(bytes, false), kResultOk);
	EXPECT_EQ(target.setState(bytes, true), kResultOk);
	// The restored state must be byte-for-byte the same as the saved one.
	EXPECT_EQ(target.state(), bytes);
	IEditController& controller = *target.m_pController;
	EXPECT_FLOAT_EQ(static_cast<float>(controller.getParamNormalized(0)), 0.5f);
	EXPECT_EQ(controller.getParamNormalized(6), 1.0);
	EXPECT_NEAR(controller.getParamNormalized(13), 0.25, 1e-6);
	EXPECT_NEAR(controller.getParamNormalized(3), expectedNormalized(kControls[3], 0.39), 2e-3);
	EXPECT_DOUBLE_EQ(controller.getParamNormalized(32773), 1.0);
	EXPECT_DOUBLE_EQ(controller.getParamNormalized(32774), 0.25);
	// Bypass was never sent, so it restores off.
	EXPECT_DOUBLE_EQ(controller.getParamNormalized(2056), 0.0);
}

TEST(BundleState, DamagedStreamsAnswerFalse)
{
	CInstance instance;
	const std::vector<uint8> good = instance.state();
	ASSERT_EQ(good.size(), 98u);
	// A truncated stream keeps the controls read before the cut.
	std::vector<uint8> truncated(good.begin(), good.begin() + 8 + 4 * 3);
	const float fDistortion = 0.5f;
	std::memcpy(truncated.data() + 8, &fDistortion, 4);
	CInstance target;
	for (bool bController : {false, true})
	{
		EXPECT_EQ(target.setState(truncated, bController), kResultFalse);
		EXPECT_EQ(target.setState({}, bController), kResultFalse);
		EXPECT_EQ(target.setState({1, 0, 0}, bController), kResultFalse);
	}
	CEffectState state = {};
	ASSERT_TRUE(decodeEffectState(target.state(), state));
	EXPECT_EQ(state.m_adControl[0], 0.5);
	// The controller shows the partial read too: (0.5 - 0.04) / 0.96 is about 0.479.
	EXPECT_NEAR(target.m_pController->getParamNormalized(0), (0.5 - 0.04) / 0.96, 1e-6);

	std::vector<uint8> overlong = good;
	overlong.resize(good.size() + 100, 0xAB);
	// Bytes after a complete state are ignored: the load succeeds, and the result equals the good
	// state, replacing what the truncated load left.
	EXPECT_EQ(target.setState(overlong, false), kResultOk);
	EXPECT_EQ(target.setState(overlong, true), kResultOk);
	EXPECT_EQ(target.state(), good);

	// Random streams: a clear answer, and the plug-in still processes finite audio after them.
	std::mt19937 random(1234);
	target.activate(48000.0, 64);
	HostProcessData data;
	ASSERT_TRUE(data.prepare(*target.m_pComponent, 64));
	data.setNumSamples(64);
	for (int nTrial = 0; nTrial < 40; ++nTrial)
	{
		// Lengths from 0 to 139, both shorter and longer than the 98-byte state.
		std::vector<uint8> noise(random() % 140);
		for (uint8& byte : noise)
			byte = static_cast<uint8>(random());
		// Even trials start with the good header, so the reader gets past it and into the body.
		if (nTrial % 2 == 0 && noise.size() >= 8)
			std::memcpy(noise.data(), good.data(), 8); // a plausible version
		const tresult nAudio = target.setState(noise, false);
		const tresult nController = target.setState(noise, true);
		EXPECT_TRUE(nAudio == kResultOk || nAudio == kResultFalse);
		EXPECT_TRUE(nController == kResultOk || nController == kResultFalse);
		for (int32 i = 0; i < 64; ++i)
			data.inputChannel(0, 0)[i] = data.inputChannel(0, 1)[i] = 0.2f * std::sin(0.1f * i);
		// Whatever the load answered, the next block must process and give finite output.
		ASSERT_EQ(target.m_pProcessor->process(data), kResultOk);
		for (int32 i = 0; i < 64; ++i)
			ASSERT_TRUE(std::isfinite(data.outputChannel(0, 0)[i])) << nTrial;
		CEffectState restored = {};
		ASSERT_TRUE(decodeEffectState(target.state(), restored));
		// Every control read back must lie within its own low..high range, allowing 1e-6.
		for (int c = 0; c < 20; ++c)
		{
			ASSERT_GE(restored.m_adControl[c], kControls[c].m_fLow - 1e-6) << nTrial << " " << c;
			ASSERT_LE(restored.m_adControl[c], kControls[c].m_fHigh + 1e-6) << nTrial << " " << c;
		}
	}
}

// ----------------------------------------------------------------------------------------------

TEST(BundlePresets, EveryFactoryPresetReachesPlugInAndController)
{
	CInstance instance;
	for (int nEntry = 0; nEntry < 16; ++nEntry)
	{
		// The restart log is cleared first, so exactly one kParamValuesChanged must come from this
		// selection alone.
		instance.m_Handler.m_Restarts.clear();
		selectPreset(instance, nEntry);
		EXPECT_EQ(instance.m_Handler.m_Restarts, std::vector<int32>{kParamValuesChanged}) << nEntry;
		CEffectState state = {};
		ASSERT_TRUE(decodeEffectState(instance.state(), state));
		for (int c = 0; c < 20; ++c)
		{
			const double dPreset = kPresetValues[nEntry][c];
			EXPECT_NEAR(state.m_adControl[c], dPreset, std::fabs(dPreset) * 1e-5 + 1e-6)
			    << kPresetNames[nEntry][0] << " slot " << nEntry << " control " << c;
			// Volt/octave controls get the wider 2e-3 tolerance, as in the default-value check
			// above.
			EXPECT_NEAR(instance.m_pController->getParamNormalized(c),
			            expectedNormalized(kControls[c], dPreset),
			            kControls[c].m_eMapping == kVoltOctave ? 2e-3 : 1e-5)
			    << "slot " << nEntry << " control " << c;
		}
		// Each preset recentres the joystick: 0 in the state, 0.5 normalized.
		EXPECT_EQ(state.m_fJoystickX, 0.0f);
		EXPECT_EQ(state.m_fJoystickY, 0.0f);
		EXPECT_DOUBLE_EQ(instance.m_pController->getParamNormalized(32773), 0.5);
		EXPECT_DOUBLE_EQ(instance.m_pController->getParamNormalized(32774), 0.5);
	}
}

TEST(BundlePresets, PresetFilesLoadBackAsTheirPresets)
{
	const FUID classId = FUID::fromTUID(reinterpret_cast<const char*>(kClassIdBytes));
	for (int nEntry = 0; nEntry < 16; ++nEntry)
	{
		// Preset names are UTF-16; they are converted to UTF-8 to form the file name.
		String name(reinterpret_cast<const TChar*>(kPresetNames[nEntry]));
		name.toMultiByte(kCP_Utf8);
		const std::string sPath = std::string(KORVESSA_PRESET_DIR) + "/" + name.text8() + ".vstpreset";
		const std::string sFile = readFile(sPath);
		// Each file must be longer than its 48-byte header: "VST3", version, 32-character class ID
		// and the 8-byte list offset.
		ASSERT_GT(sFile.size(), 48u) << sPath;
		EXPECT_EQ(sFile.substr(0, 4), "VST3") << sPath;
		EXPECT_EQ(sFile.substr(8, 32), kClassIdText) << sPath;

		// The same preset reached two ways, by the parameter and by the file, must leave identical
		// state bytes.
		CInstance reference;
		selectPreset(reference, nEntry);
		CInstance loaded;
		MemoryStream stream;
		int32 nWritten = 0;
		stream.write(const_cast<char*>(sFile.data()), static_cast<int32>(sFile.size()), &nWritten);
		stream.seek(0, IBStream::kIBSeekSet, nullptr);
		ASSERT_TRUE(PresetFile::loadPreset(&stream, classId, loaded.m_pComponent, loaded.m_pController))
		    << sPath;
		EXPECT_EQ(loaded.state(), reference.state()) << sPath;
		for (int c = 0; c < 20; ++c)
			EXPECT_NEAR(loaded.m_pController->getParamNormalized(c),
			            reference.m_pController->getParamNormalized(c), 1e-6) << sPath << " " << c;
	}
}

namespace {

void putBytes(std::string& sOut, const void* pData, size_t nSize)
{
	sOut.append(static_cast<const char*>(pData), nSize);
}

// The value is widened to 64 bits and written lowest byte first: the int32 1 becomes 01 00 00 00.
template <typename T>
void putLittleEndian(std::string& sOut, T value)
{
	for (size_t i = 0; i < sizeof(T); ++i)
		sOut += static_cast<char>((static_cast<uint64>(value) >> (8 * i)) & 0xFF);
}

// A .vstpreset as the file format lays it out: "VST3", version 1, the class ID's 32 characters,
// the offset of the chunk list; the component state ("Comp"); the list of its chunks. A host
// that saves the controller's state too adds a "Cont" chunk: for this plug-in, whose component
// is its controller, the same state once more.
std::string presetFile(const std::string& sClassIdText, const std::vector<uint8>& state,
                       bool bControllerChunk = false)
{
	// Worked through for a 98-byte state: the header ends at 48, so one chunk puts the list at
	// 146, with "Comp" at 48 and size 98. With the controller chunk, "Cont" starts at 146 and the
	// list moves to 244.
	std::string sFile = "VST3";
	putLittleEndian<int32>(sFile, 1);
	sFile += sClassIdText;
	const int64 nStateOffset = 4 + 4 + 32 + 8;
	const int64 nStateSize = static_cast<int64>(state.size());
	const int nChunks = bControllerChunk ? 2 : 1;
	putLittleEndian<int64>(sFile, nStateOffset + nChunks * nStateSize);
	for (int i = 0; i < nChunks; ++i)
		putBytes(sFile, state.data(), state.size());
	sFile += "List";
	putLittleEndian<int32>(sFile, nChunks);
	for (int i = 0; i < nChunks; ++i)
	{
		sFile += i == 0 ? "Comp" : "Cont";
		putLittleEndian<int64>(sFile, nStateOffset + i * nStateSize);
		putLittleEndian<int64>(sFile, nStateSize);
	}
	return sFile;
}

// Loads a preset as a host does: its class must be the one the factory offers.
bool loadPresetFile(const std::string& sFile, CInstance& instance)
{
	// The factory reference is released as soon as the class info has been read; without a factory
	// or class info, nothing is loaded.
	IPluginFactory* pFactory = CModule::get().factory();
	PClassInfo info = {};
	const bool bHaveClass = pFactory && pFactory->getClassInfo(0, &info) == kResultOk;
	if (pFactory)
		pFactory->release();
	if (!bHaveClass)
		return false;
	MemoryStream stream;
	int32 nWritten = 0;
	stream.write(const_cast<char*>(sFile.data()), static_cast<int32>(sFile.size()), &nWritten);
	stream.seek(0, IBStream::kIBSeekSet, nullptr);
	// loadPreset compares the file's class ID against the factory's before it touches either
	// interface.
	return PresetFile::loadPreset(&stream, FUID::fromTUID(info.cid), instance.m_pComponent,
	                              instance.m_pController);
}

} // namespace

TEST(BundlePresets, APresetFromTheWindowsModuleLoadsAndOtherClassesAreRefused)
{
	CInstance reference;
	selectPreset(reference, 5);
	const std::vector<uint8> state = reference.state();
	ASSERT_FALSE(state.empty());

	// Loaded both with and without the "Cont" chunk; both forms must restore the reference state.
	for (bool bControllerChunk : {false, true})
	{
		CInstance loaded;
		ASSERT_TRUE(loadPresetFile(presetFile(kClassIdText, state, bControllerChunk), loaded))
		    << bControllerChunk;
		EXPECT_EQ(loaded.state(), state);
		for (int c = 0; c < 20; ++c)
			EXPECT_NEAR(loaded.m_pController->getParamNormalized(c),
			            reference.m_pController->getParamNormalized(c), 1e-6)
			    << c;
	}

	// The Windows byte order read as text, a neighbouring ID and a blank one: all other classes.
	for (const char* szOther : {"88FFFFFF90FF5D4DFFFFFFECFFFFFFA1", "FFFFFF88FF904D5DFFFFFFECFFFFFFA0",
	                            "00000000000000000000000000000000"})
	{
		CInstance other;
		// The state before loading is kept, so the test can show that a refused file leaves the
		// instance unchanged.
		const std::vector<uint8> before = other.state();
		EXPECT_FALSE(loadPresetFile(presetFile(szOther, state), other)) << szOther;
		EXPECT_EQ(other.state(), before) << szOther;
	}
}
