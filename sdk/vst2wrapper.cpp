/*
 * Presents a VST 3 effect, made of component, processor and controller from a plug-in factory, to
 * a VST 2 host as an AEffect record. create builds the wrapper and runs init, which creates the
 * components, numbers the parameters, finds the program parameter and the main audio buses. The
 * host then reaches the wrapper through the record's function pointers, which fromEffect resolves
 * through the record's object field. Edits from the host or the editor are queued per parameter
 * slot in atomic pending values, and processReplacing turns them into change points at the start
 * of the next block, cutting long host blocks into pieces of the prepared block size. The wrapper
 * also serves the effect as host application, component handler and plug frame, passing edits,
 * restarts and resize requests to the host callback.
 */
#include "vst2wrapper.h"

#include "utf16.h"

#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace Steinberg {
namespace Vst {

namespace {

// The window type a host's effEditOpen hands over on this platform.
#if SMTG_OS_LINUX
const FIDString kEditorPlatformType = kPlatformTypeX11EmbedWindowID;
#else
const FIDString kEditorPlatformType = kPlatformTypeHWND;
#endif

// The effect record's functions.
intptr_t dispatcherProc (AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         float opt)
{
	// fromEffect yields null for a null record, a wrong magic or a cleared object pointer; the
	// host then gets 0.
	Vst2Wrapper* wrapper = Vst2Wrapper::fromEffect (e);
	return wrapper ? wrapper->dispatch (opcode, index, value, ptr, opt) : 0;
}

void processReplacingProc (AEffect* e, float** inputs, float** outputs, int32_t frames)
{
	if (Vst2Wrapper* wrapper = Vst2Wrapper::fromEffect (e))
		wrapper->processReplacing (inputs, outputs, frames);
}

void processProc (AEffect* e, float** inputs, float** outputs, int32_t frames)
{
	if (Vst2Wrapper* wrapper = Vst2Wrapper::fromEffect (e))
		wrapper->processAccumulating (inputs, outputs, frames);
}

void setParameterProc (AEffect* e, int32_t index, float value)
{
	if (Vst2Wrapper* wrapper = Vst2Wrapper::fromEffect (e))
		wrapper->setParameter (index, value);
}

float getParameterProc (AEffect* e, int32_t index)
{
	Vst2Wrapper* wrapper = Vst2Wrapper::fromEffect (e);
	return wrapper ? wrapper->getParameter (index) : 0.f;
}

/** Copies UTF-16 text into a VST 2 text field of size bytes (terminated, characters whole). */
void copyText (const char16* src, char* dst, int32 size)
{
	if (dst && size > 0)
		Utf16::toUtf8 (src, dst, size);
}

/** Copies 8-bit text into a VST 2 text field of size bytes, terminated. */
void copyText (const char* src, char* dst, int32 size)
{
	if (!dst || size <= 0)
		return;
	int32 n = 0;
	// Copies until the source ends or size - 1 bytes are written, so "abc" into a field of 3 bytes
	// becomes "ab" and a terminator; a null source gives an empty field.
	for (; src && src[n] && n < size - 1; ++n)
		dst[n] = src[n];
	dst[n] = 0;
}

/** "major.minor.sub.build" as the VST 2 version number major*1000 + minor*100 + sub*10 + build. */
int32 versionNumber (const char* text)
{
	int32 parts[4] = {0, 0, 0, 0};
	int32 part = 0;
	for (const char* p = text; p && *p && part < 4; ++p)
	{
		if (*p >= '0' && *p <= '9')
			parts[part] = std::min (parts[part] * 10 + (*p - '0'), 100000);
		else if (*p == '.')
			++part;
		else
			break;
	}
	return parts[0] * 1000 + std::min (parts[1], 9) * 100 + std::min (parts[2], 9) * 10 +
	       std::min (parts[3], 9);
}

// Only one and two channels map to an arrangement; 0 for any other count makes
// setSpeakerArrangement refuse it.
SpeakerArrangement arrangementFor (int32 channels)
{
	switch (channels)
	{
		case 1: return SpeakerArr::kMono;
		case 2: return SpeakerArr::kStereo;
		default: return 0;
	}
}

} // namespace

//------------------------------------------------------------------------
// Creation and teardown
//------------------------------------------------------------------------
AEffect* Vst2Wrapper::create (IPluginFactory* factory, const TUID classId, int32 vst2UniqueId,
                              audioMasterCallback callback)
{
	// Nothing is allocated without a factory and a class id.
	if (!factory || !classId)
		return nullptr;
	auto* wrapper = new (std::nothrow) Vst2Wrapper (callback, vst2UniqueId);
	if (!wrapper)
		return nullptr;
	// A wrapper whose components could not be made is deleted here, so the host gets null rather
	// than a record with no effect behind it.
	if (!wrapper->init (factory, classId))
	{
		delete wrapper;
		return nullptr;
	}
	// Only from here on does host() pass the record to the callback; during init the host has not
	// received it yet, so those calls go with a null effect.
	wrapper->m_bHostHasEffect = true;
	return &wrapper->m_Effect;
}

Vst2Wrapper* Vst2Wrapper::fromEffect (AEffect* effect)
{
	if (!effect || effect->magic != kEffectMagic || !effect->object)
		return nullptr;
	return static_cast<Vst2Wrapper*> (effect->object);
}

Vst2Wrapper::Vst2Wrapper (audioMasterCallback callback, int32 vst2UniqueId)
: m_pHostCallback (callback)
{
	// The record's function pointers lead to the free functions above, which find this wrapper
	// again through object.
	m_Effect.magic = kEffectMagic;
	m_Effect.dispatcher = &dispatcherProc;
	m_Effect.process = &processProc;
	m_Effect.setParameter = &setParameterProc;
	m_Effect.getParameter = &getParameterProc;
	m_Effect.processReplacing = &processReplacingProc;
	// No 64-bit path: effSetProcessPrecision accepts only 32-bit processing.
	m_Effect.processDoubleReplacing = nullptr;
	m_Effect.ioRatio = 1.f;
	m_Effect.object = this;
	m_Effect.uniqueID = vst2UniqueId;
	// Programs are not stored as VST 2 banks; getChunk and setChunk carry the component state
	// instead.
	m_Effect.flags = effFlagsCanReplacing | effFlagsProgramChunks;
}

Vst2Wrapper::~Vst2Wrapper ()
{
	// The editor is closed and processing deactivated before the interface pointers are dropped,
	// and the components they came from are released last.
	editClose ();
	if (m_bActive)
		suspend ();
	m_pMidiMapping = nullptr;
	m_pUnitInfo = nullptr;
	m_pController = nullptr;
	m_pProcessor = nullptr;
	m_pComponent = nullptr;
	m_Components.release ();
	// The record lives inside the wrapper; its magic and object are cleared as it goes.
	m_Effect.object = nullptr;
	m_Effect.magic = 0;
}

bool Vst2Wrapper::init (IPluginFactory* factory, const TUID classId)
{
	// What the host calls itself, for the effect's IHostApplication::getName.
	char product[kVstMaxProductStrLen + 1] = {};
	// The host's product string becomes the name IHostApplication::getName reports; an empty or
	// refused answer falls back to a fixed name.
	if (host (audioMasterGetProductString, 0, 0, product) && product[0])
		m_szHostName = product;
	else
		m_szHostName = "VST 2 host";

	PFactoryInfo factoryInfo;
	if (factory->getFactoryInfo (&factoryInfo) == kResultOk)
		m_szFactoryVendor.assign (factoryInfo.vendor, strnlen (factoryInfo.vendor, sizeof (factoryInfo.vendor)));
	FUnknownPtr<IPluginFactory2> factory2 (factory);
	// The class is looked up by id, preferring PClassInfo2, which carries version, subcategories
	// and vendor; with only PClassInfo, just cid, name and category are copied and the other
	// fields keep what m_ClassInfo already holds.
	for (int32 i = 0; i < factory->countClasses (); ++i)
	{
		PClassInfo2 info2;
		PClassInfo info;
		if (factory2 && factory2->getClassInfo2 (i, &info2) == kResultOk &&
		    FUnknownPrivate::iidEqual (info2.cid, classId))
		{
			m_ClassInfo = info2;
			break;
		}
		if (factory->getClassInfo (i, &info) == kResultOk && FUnknownPrivate::iidEqual (info.cid, classId))
		{
			std::memcpy (m_ClassInfo.cid, info.cid, sizeof (TUID));
			std::memcpy (m_ClassInfo.name, info.name, sizeof (info.name));
			std::memcpy (m_ClassInfo.category, info.category, sizeof (info.category));
			break;
		}
	}

	// The wrapper itself is the host context the effect receives; on failure create deletes the
	// wrapper.
	if (m_Components.create (factory, classId, static_cast<IHostApplication*> (this)) !=
	    PluginComponents::CreateResult::kOk)
		return false;
	// The components stay owned by m_Components; these members only keep pointers for quick use.
	m_pComponent = m_Components.component ();
	m_pProcessor = m_Components.processor ();
	m_pController = m_Components.controller ();
	m_Components.setComponentHandler (this);
	// Both are optional controller interfaces; they stay null when the controller lacks them, and
	// their users check for that.
	m_pMidiMapping = FUnknownPtr<IMidiMapping> (m_pController);
	m_pUnitInfo = FUnknownPtr<IUnitInfo> (m_pController);

	// Every bus a VST 2 host can feed is active.
	for (BusDirection dir : {kInput, kOutput})
		for (MediaType type : {kAudio, kEvent})
			for (int32 i = 0; i < m_pComponent->getBusCount (type, dir); ++i)
			{
				BusInfo info {};
				// Only buses of type kMain are switched on; auxiliary buses keep the state the
				// effect gives them.
				if (m_pComponent->getBusInfo (type, dir, i, info) == kResultOk && info.busType == kMain)
					m_pComponent->activateBus (type, dir, i, true);
			}

	// The member defaults for sample rate and block size serve until the host sends
	// effSetSampleRate or effSetBlockSize.
	ProcessSetup setup {kRealtime, kSample32, m_nBlockSize, m_dSampleRate};
	m_pProcessor->setupProcessing (setup);

	// Order matters: collectPrograms reads the program slot that collectParameters sets, and
	// updateIo fills numInputs and numOutputs from the main buses.
	collectParameters ();
	collectPrograms ();
	updateIo ();

	// Latency in samples is reported as initialDelay and refreshed when the effect signals a
	// latency or I/O change.
	m_Effect.initialDelay = static_cast<int32> (m_pProcessor->getLatencySamples ());
	m_Effect.version = versionNumber (m_ClassInfo.version);
	if (std::strstr (m_ClassInfo.subCategories, "Instrument"))
		m_Effect.flags |= effFlagsIsSynth;
	// An editor view is created only to learn whether one exists, then released at once.
	if (IPlugView* view = m_pController->createView (ViewType::kEditor))
	{
		m_Effect.flags |= effFlagsHasEditor;
		view->release ();
	}
	return true;
}

void Vst2Wrapper::collectParameters ()
{
	// A negative count from the controller is read as none.
	const int32 count = std::max<int32> (m_pController->getParameterCount (), 0);
	m_Params.clear ();
	m_Vst2ToSlot.clear ();
	m_IdToSlot.clear ();
	for (int32 i = 0; i < count; ++i)
	{
		ParameterInfo info {};
		if (m_pController->getParameterInfo (i, info) != kResultOk)
			continue;
		// Each described parameter gets a slot in m_Params; ids that fail getParameterInfo get
		// none, so slots need not match controller indices.
		const auto slot = static_cast<int32> (m_Params.size ());
		ParamSlot entry {info.id, i, info.flags, info.stepCount, info.unitId, -1};
		// The first program-change parameter is not offered as a VST 2 parameter but drives
		// programs; later ones are exposed. Example: parameters A, Program, B give slots 0, 1, 2,
		// VST 2 indices 0 and 1 mapping to slots 0 and 2, and numParams 2.
		if ((info.flags & ParameterInfo::kIsProgramChange) && m_nProgramSlot < 0)
			m_nProgramSlot = slot;
		else
		{
			entry.nVst2Index = static_cast<int32> (m_Vst2ToSlot.size ());
			m_Vst2ToSlot.push_back (slot);
			// The bypass parameter stays visible as a VST 2 parameter; effSetBypass uses the slot
			// recorded here.
			if ((info.flags & ParameterInfo::kIsBypass) && m_nBypassSlot < 0)
				m_nBypassSlot = slot;
		}
		m_Params.push_back (entry);
		m_IdToSlot[info.id] = slot;
	}
	// One pending value and one flag per slot, shared between the edit side (queueValue) and the
	// audio side (processReplacing), all starting empty.
	m_pPendingValues.reset (new std::atomic<double>[m_Params.size () + 1]);
	m_pPendingFlags.reset (new std::atomic<bool>[m_Params.size () + 1]);
	for (size_t i = 0; i <= m_Params.size (); ++i)
	{
		m_pPendingValues[i] = 0.0;
		m_pPendingFlags[i] = false;
	}
	m_Effect.numParams = static_cast<int32> (m_Vst2ToSlot.size ());

	// Room for a change of every parameter in every block.
	const auto queues = static_cast<int32> (m_Params.size ()) + 1;
	m_InputChanges.setMaxParameters (queues);
	m_BlockChanges.setMaxParameters (queues);
	m_OutputChanges.setMaxParameters (queues);
}

void Vst2Wrapper::collectPrograms ()
{
	m_nProgramCount = 0;
	m_nProgramListId = kNoProgramListId;
	if (m_nProgramSlot < 0)
	{
		m_Effect.numPrograms = 0;
		return;
	}
	const ParamSlot& program = m_Params[static_cast<size_t> (m_nProgramSlot)];
	// A program parameter with stepCount 7 gives 8 programs; a continuous one (stepCount 0) gives
	// a single program.
	m_nProgramCount = std::max<int32> (program.nStepCount + 1, 1);

	// Names come from the program list of the program-change parameter's unit, if there is one.
	if (m_pUnitInfo)
	{
		// The first unit that matches the program parameter's unit and has a program list supplies
		// the program names; without one, programName falls back to the parameter's value strings.
		for (int32 i = 0; i < m_pUnitInfo->getUnitCount (); ++i)
		{
			UnitInfo unit {};
			if (m_pUnitInfo->getUnitInfo (i, unit) == kResultOk && unit.id == program.nUnitId &&
			    unit.programListId != kNoProgramListId)
			{
				m_nProgramListId = unit.programListId;
				break;
			}
		}
	}
	m_Effect.numPrograms = m_nProgramCount;
}

void Vst2Wrapper::updateIo ()
{
	// Finds the first main audio bus of a direction, storing its channel count (0 when negative),
	// and returns its index; with no main bus it returns -1 and leaves 0 channels.
	auto mainBus = [this] (BusDirection dir, int32& channels) {
		channels = 0;
		for (int32 i = 0; i < m_pComponent->getBusCount (kAudio, dir); ++i)
		{
			BusInfo info {};
			if (m_pComponent->getBusInfo (kAudio, dir, i, info) == kResultOk && info.busType == kMain)
			{
				channels = std::max<int32> (info.channelCount, 0);
				return i;
			}
		}
		return -1;
	};
	m_nMainInputBus = mainBus (kInput, m_nInputChannels);
	m_nMainOutputBus = mainBus (kOutput, m_nOutputChannels);
	m_Effect.numInputs = m_nInputChannels;
	m_Effect.numOutputs = m_nOutputChannels;
	// One input pointer per channel, filled by processAccumulating for each piece it renders.
	m_OffsetInputs.assign (static_cast<size_t> (m_nInputChannels), nullptr);
}

intptr_t Vst2Wrapper::host (int32 opcode, int32 index, intptr_t value, void* ptr, float opt)
{
	// Without a host callback every host request answers 0.
	if (!m_pHostCallback)
		return 0;
	return m_pHostCallback (m_bHostHasEffect ? &m_Effect : nullptr, opcode, index, value, ptr, opt);
}

//------------------------------------------------------------------------
// Dispatcher
//------------------------------------------------------------------------
intptr_t Vst2Wrapper::dispatch (int32 opcode, int32 index, intptr_t value, void* ptr, float opt)
{
	switch (opcode)
	{
		case effOpen:
			return 0;
		// The wrapper deletes itself, taking the record with it; nothing may touch members after
		// this line.
		case effClose:
			delete this;
			return 1;

		case effSetProgram:
			setProgram (static_cast<int32> (value));
			return 0;
		case effGetProgram:
			return currentProgram ();
		case effGetProgramName:
			return programName (currentProgram (), static_cast<char*> (ptr), kVstMaxProgNameLen) ? 1 : 0;
		case effGetProgramNameIndexed:
			return programName (index, static_cast<char*> (ptr), kVstMaxProgNameLen) ? 1 : 0;

		case effGetParamLabel:
		case effGetParamDisplay:
		case effGetParamName:
		{
			// Out-of-range VST 2 indices give slot -1 and an answer of 0.
			const int32 slot = slotOfVst2Index (index);
			if (slot < 0 || !ptr)
				return 0;
			const ParamID id = m_Params[static_cast<size_t> (slot)].uId;
			if (opcode == effGetParamDisplay)
			{
				String128 text {};
				// The display text is the controller's string for the current normalized value;
				// when that fails, an empty string is still reported as success.
				if (m_pController->getParamStringByValue (id, m_pController->getParamNormalized (id),
				                                          text) != kResultOk)
					text[0] = 0;
				copyText (text, static_cast<char*> (ptr), kVstMaxParamStrLen);
				return 1;
			}
			ParameterInfo info {};
			// Label and name re-read the parameter description by its controller index: units for
			// the label, title for the name.
			if (m_pController->getParameterInfo (m_Params[static_cast<size_t> (slot)].nIndex, info) != kResultOk)
				return 0;
			copyText (opcode == effGetParamLabel ? info.units : info.title, static_cast<char*> (ptr),
			          kVstMaxParamStrLen);
			return 1;
		}
		case effCanBeAutomated:
		{
			const int32 slot = slotOfVst2Index (index);
			return slot >= 0 && (m_Params[static_cast<size_t> (slot)].nFlags & ParameterInfo::kCanAutomate)
			           ? 1
			           : 0;
		}
		case effString2Parameter:
		{
			const int32 slot = slotOfVst2Index (index);
			if (slot < 0)
				return 0;
			if (!ptr)
				return 1; // the host asks whether text input is supported
			String128 text {};
			// The host's UTF-8 text is converted into a 128-character buffer and parsed by the
			// controller; the result goes through setParameter, which clamps it and queues it for
			// the processor.
			Utf16::fromUtf8 (static_cast<const char*> (ptr), text, 128);
			ParamValue normalized = 0;
			if (m_pController->getParamValueByString (m_Params[static_cast<size_t> (slot)].uId, text,
			                                          normalized) != kResultOk)
				return 0;
			setParameter (index, static_cast<float> (normalized));
			return 1;
		}
		case effGetParameterProperties:
			return parameterProperties (index, static_cast<VstParameterProperties*> (ptr));

		case effSetSampleRate:
			// A zero, negative, NaN or infinite rate is ignored.
			if (opt > 0.f && std::isfinite (opt))
				setSampleRateOrBlockSize (opt, m_nBlockSize);
			return 0;
		case effSetBlockSize:
			// Block sizes from 1 to 16777216 (1 << 24) frames are accepted; others are ignored.
			if (value > 0 && value <= (1 << 24))
				setSampleRateOrBlockSize (m_dSampleRate, static_cast<int32> (value));
			return 0;
		// Processing is switched on and off here; effStartProcess and effStopProcess below do
		// nothing.
		case effMainsChanged:
			if (value)
				resume ();
			else
				suspend ();
			return 0;
		case effStartProcess:
		case effStopProcess:
			return 0;
		case effSetProcessPrecision:
			return value == kVstProcessPrecision32 ? 1 : 0;

		case effGetChunk:
			return getChunk (static_cast<void**> (ptr));
		case effSetChunk:
			return setChunk (ptr, value);

		case effProcessEvents:
			return processEvents (static_cast<const VstEvents*> (ptr));
		case effGetNumMidiInputChannels:
			// Any event input bus makes the effect claim all 16 MIDI channels; addMidi sends every
			// event to event bus 0.
			return m_pComponent->getBusCount (kEvent, kInput) > 0 ? 16 : 0;
		case effGetNumMidiOutputChannels:
			return 0;

		case effGetInputProperties:
			return pinProperties (kInput, index, static_cast<VstPinProperties*> (ptr));
		case effGetOutputProperties:
			return pinProperties (kOutput, index, static_cast<VstPinProperties*> (ptr));
		case effSetSpeakerArrangement:
			// The host passes the input arrangement in value and the output arrangement in ptr.
			return setSpeakerArrangement (reinterpret_cast<const VstSpeakerArrangementHead*> (value),
			                              static_cast<const VstSpeakerArrangementHead*> (ptr))
			           ? 1
			           : 0;
		case effSetBypass:
			// Without a bypass parameter the request is refused; otherwise the value is set on the
			// controller and queued for the processor, as a host edit is.
			if (m_nBypassSlot < 0)
				return 0;
			m_pController->setParamNormalized (m_Params[static_cast<size_t> (m_nBypassSlot)].uId,
			                                   value ? 1.0 : 0.0);
			queueValue (m_nBypassSlot, value ? 1.0 : 0.0);
			return 1;

		case effGetPlugCategory:
		{
			// The first matching subcategory wins, in this order: "Fx|Reverb" gives the room
			// effects category, while "Instrument" outranks anything after it.
			const char* sub = m_ClassInfo.subCategories;
			if (std::strstr (sub, "Instrument"))
				return kPlugCategSynth;
			if (std::strstr (sub, "Analyzer"))
				return kPlugCategAnalysis;
			if (std::strstr (sub, "Mastering"))
				return kPlugCategMastering;
			if (std::strstr (sub, "Reverb"))
				return kPlugCategRoomFx;
			if (std::strstr (sub, "Restoration"))
				return kPlugCategRestoration;
			if (std::strstr (sub, "Generator"))
				return kPlugCategGenerator;
			return kPlugCategEffect;
		}
		case effGetEffectName:
			copyText (m_ClassInfo.name, static_cast<char*> (ptr), kVstMaxEffectNameLen);
			// The return value only tells whether a buffer was given; copyText writes nothing to a
			// null field.
			return ptr ? 1 : 0;
		case effGetProductString:
			copyText (m_ClassInfo.name, static_cast<char*> (ptr), kVstMaxProductStrLen);
			return ptr ? 1 : 0;
		case effGetVendorString:
			// The class vendor is used when set, otherwise the factory's vendor read in init.
			copyText (m_ClassInfo.vendor[0] ? m_ClassInfo.vendor : m_szFactoryVendor.c_str (),
			          static_cast<char*> (ptr), kVstMaxVendorStrLen);
			return ptr ? 1 : 0;
		case effGetVendorVersion:
			return m_Effect.version;
		case effGetVstVersion:
			return 2400;
		case effCanDo:
			return canDo (static_cast<const char*> (ptr));
		case effGetTailSize:
		{
			// Tails longer than INT32_MAX samples are clamped to it, the same value that stands
			// for an endless tail.
			const uint32 tail = m_pProcessor->getTailSamples ();
			if (tail == kNoTail)
				return 1; // VST 2: 1 means no tail, 0 means "ask the default"
			if (tail == kInfiniteTail)
				return INT32_MAX;
			return static_cast<intptr_t> (std::min<uint32> (tail, INT32_MAX));
		}

		case effEditGetRect:
			return editGetRect (static_cast<ERect**> (ptr));
		case effEditOpen:
			return editOpen (ptr);
		case effEditClose:
			editClose ();
			return 1;
		case effEditIdle:
			editIdle ();
			return 0;
		case effSetEditKnobMode:
			// Knob mode reaches only controllers that implement IEditController2; others answer 0.
			if (FUnknownPtr<IEditController2> controller2 {m_pController})
				return controller2->setKnobMode (static_cast<KnobMode> (value)) == kResultOk ? 1 : 0;
			return 0;
		case effGetCurrentMidiProgram:
			return -1;
		default:
			return 0;
	}
}

int32 Vst2Wrapper::slotOfVst2Index (int32 index) const
{
	// Returns the slot of a VST 2 parameter index, or -1 outside 0 to numParams - 1.
	if (index < 0 || index >= static_cast<int32> (m_Vst2ToSlot.size ()))
		return -1;
	return m_Vst2ToSlot[static_cast<size_t> (index)];
}

intptr_t Vst2Wrapper::canDo (const char* text)
{
	if (!text)
		return 0;
	// Answers 1 for known abilities, -1 for known refusals and 0 for anything else or a null
	// question.
	static const char* const kYes[] = {"receiveVstEvents", "receiveVstMidiEvent",
	                                   "receiveVstTimeInfo", "plugAsChannelInsert",
	                                   "plugAsSend", "mixDryWet", "bypass"};
	static const char* const kNo[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
	                                  "offline", "midiProgramNames", "noRealTime",
	                                  "multipass", "metapass", "receiveVstSysexEvent"};
	for (const char* yes : kYes)
		if (std::strcmp (text, yes) == 0)
			return 1;
	for (const char* no : kNo)
		if (std::strcmp (text, no) == 0)
			return -1;
	return 0;
}

//------------------------------------------------------------------------
// Parameters and programs
//------------------------------------------------------------------------
void Vst2Wrapper::queueValue (int32 slot, ParamValue value)
{
	if (slot < 0 || slot >= static_cast<int32> (m_Params.size ()))
		return;
	// The value is stored before the flag, and the flag with release order, so the audio thread
	// that sees the flag with acquire also sees this value; a second edit before the next block
	// overwrites the first, and only the latest value reaches the processor.
	m_pPendingValues[static_cast<size_t> (slot)].store (value, std::memory_order_relaxed);
	m_pPendingFlags[static_cast<size_t> (slot)].store (true, std::memory_order_release);
}

void Vst2Wrapper::setParameter (int32 index, float value)
{
	const int32 slot = slotOfVst2Index (index);
	// NaN and infinite values are ignored; others are clamped, so 1.3 becomes 1.0.
	if (slot < 0 || !std::isfinite (value))
		return;
	const ParamValue normalized = std::clamp (static_cast<ParamValue> (value), 0.0, 1.0);
	m_pController->setParamNormalized (m_Params[static_cast<size_t> (slot)].uId, normalized);
	queueValue (slot, normalized);
}

float Vst2Wrapper::getParameter (int32 index)
{
	const int32 slot = slotOfVst2Index (index);
	if (slot < 0)
		return 0.f;
	// Reads the controller's value, which setParameter updates at once, not the pending value the
	// processor has yet to receive.
	return static_cast<float> (m_pController->getParamNormalized (m_Params[static_cast<size_t> (slot)].uId));
}

void Vst2Wrapper::setProgram (int32 program)
{
	// Program numbers outside 0 to count - 1 are ignored.
	if (m_nProgramSlot < 0 || program < 0 || program >= m_nProgramCount)
		return;
	const ParamID id = m_Params[static_cast<size_t> (m_nProgramSlot)].uId;
	// The program number is treated as the parameter's plain value and converted by the controller
	// to the normalized value the processor receives.
	const ParamValue normalized = m_pController->plainParamToNormalized (id, program);
	m_pController->setParamNormalized (id, normalized);
	queueValue (m_nProgramSlot, normalized);
}

int32 Vst2Wrapper::currentProgram ()
{
	if (m_nProgramSlot < 0)
		return 0;
	const ParamID id = m_Params[static_cast<size_t> (m_nProgramSlot)].uId;
	const ParamValue plain = m_pController->normalizedParamToPlain (id, m_pController->getParamNormalized (id));
	// The plain value is rounded and clamped into range, so 2.6 reads as program 3; without a
	// program parameter the answer is 0.
	return std::clamp (static_cast<int32> (std::lround (plain)), 0, std::max (m_nProgramCount - 1, 0));
}

bool Vst2Wrapper::programName (int32 program, char* text, int32 size)
{
	if (!text)
		return false;
	// The field is emptied first, so every refusal below still leaves a terminated empty name.
	text[0] = 0;
	if (m_nProgramSlot < 0 || program < 0 || program >= m_nProgramCount)
		return false;
	String128 name {};
	// Names come first from the unit's program list; when that is absent or fails, from the
	// program parameter's text for that value.
	if (m_pUnitInfo && m_nProgramListId != kNoProgramListId &&
	    m_pUnitInfo->getProgramName (m_nProgramListId, program, name) == kResultOk)
	{
		copyText (name, text, size);
		return true;
	}
	const ParamID id = m_Params[static_cast<size_t> (m_nProgramSlot)].uId;
	if (m_pController->getParamStringByValue (id, m_pController->plainParamToNormalized (id, program),
	                                          name) != kResultOk)
		return false;
	copyText (name, text, size);
	return true;
}

intptr_t Vst2Wrapper::parameterProperties (int32 index, VstParameterProperties* props)
{
	const int32 slot = slotOfVst2Index (index);
	if (slot < 0 || !props)
		return 0;
	ParameterInfo info {};
	if (m_pController->getParameterInfo (m_Params[static_cast<size_t> (slot)].nIndex, info) != kResultOk)
		return 0;
	std::memset (props, 0, sizeof (*props));
	copyText (info.title, props->label, kVstMaxLabelLen);
	// The short label falls back to the full title when the effect gives no short title.
	copyText (info.shortTitle[0] ? info.shortTitle : info.title, props->shortLabel, kVstMaxShortLabelLen);
	// stepCount 1 is shown as a switch; stepCount 4 becomes an integer range 0 to 4 in steps of 1;
	// a continuous parameter (stepCount 0) sets no flags.
	if (info.stepCount == 1)
		props->flags |= kVstParameterIsSwitch;
	else if (info.stepCount > 1)
	{
		props->flags |= kVstParameterUsesIntegerMinMax | kVstParameterUsesIntStep;
		props->minInteger = 0;
		props->maxInteger = info.stepCount;
		props->stepInteger = 1;
		props->largeStepInteger = 1;
	}
	return 1;
}

//------------------------------------------------------------------------
// State
//------------------------------------------------------------------------
intptr_t Vst2Wrapper::getChunk (void** data)
{
	// Without a place for the pointer there is nothing to return.
	if (!data)
		return 0;
	*data = nullptr;
	MemoryStream stream;
	if (m_pComponent->getState (&stream) != kResultOk)
		return 0;
	const TSize size = stream.getSize ();
	// An empty state is reported as no chunk (0 bytes).
	if (size <= 0)
		return 0;
	// The bytes are kept in m_Chunk, so the pointer handed to the host stays valid until the next
	// getChunk or the wrapper's deletion.
	m_Chunk.assign (stream.getData (), stream.getData () + size);
	*data = m_Chunk.data ();
	return static_cast<intptr_t> (m_Chunk.size ());
}

intptr_t Vst2Wrapper::setChunk (const void* data, intptr_t size)
{
	if (!data || size <= 0)
		return 0;
	// The stream only reads the host's bytes; it never writes or frees them.
	MemoryStream stream (const_cast<void*> (data), static_cast<TSize> (size));
	// The component takes the state first; if it refuses, the controller is left untouched and 0
	// is returned.
	if (m_pComponent->setState (&stream) != kResultOk)
		return 0;
	// The stream is rewound so the controller reads the same bytes from the start.
	stream.seek (0, IBStream::kIBSeekSet, nullptr);
	m_pController->setComponentState (&stream);
	// Tell the processor nothing stale: drop edits that were waiting.
	for (size_t i = 0; i < m_Params.size (); ++i)
		m_pPendingFlags[i].store (false, std::memory_order_relaxed);
	// The host is asked to redraw, since every parameter may have changed.
	host (audioMasterUpdateDisplay);
	return 1;
}

//------------------------------------------------------------------------
// Processing
//------------------------------------------------------------------------
void Vst2Wrapper::setSampleRateOrBlockSize (double sampleRate, int32 blockSize)
{
	// Unchanged settings cause no reactivation.
	if (sampleRate == m_dSampleRate && blockSize == m_nBlockSize)
		return;
	const bool wasActive = m_bActive;
	// An active effect is suspended and resumed so its activation uses the new values.
	if (wasActive)
		suspend ();
	m_dSampleRate = sampleRate;
	m_nBlockSize = blockSize;
	if (wasActive)
		resume ();
}

void Vst2Wrapper::resume ()
{
	if (m_bActive)
		return;
	// Process data buffers are prepared for the block size, which bounds every piece processBlock
	// hands the processor.
	m_ProcessData.prepare (*m_pComponent, m_nBlockSize);
	m_ProcessData.processMode = kRealtime;
	// The scratch area holds one block per output channel, for example 2 channels of 512 frames as
	// 1024 floats, and processAccumulating renders into it.
	m_Scratch.assign (static_cast<size_t> (m_nOutputChannels) * static_cast<size_t> (m_nBlockSize), 0.f);
	m_ScratchPointers.resize (static_cast<size_t> (m_nOutputChannels));
	for (int32 c = 0; c < m_nOutputChannels; ++c)
		m_ScratchPointers[static_cast<size_t> (c)] = m_Scratch.data () + static_cast<size_t> (c) * m_nBlockSize;
	m_InputChanges.clear ();
	m_Events.clear ();
	// Continuous time restarts at 0 with each activation, and changes and events left from before
	// are dropped.
	m_nContinuousSamples = 0;
	// The host's settings stand even when the effect refuses them.
	m_Components.activate ({kRealtime, kSample32, m_nBlockSize, m_dSampleRate}, false);
	m_bActive = true;
}

void Vst2Wrapper::suspend ()
{
	if (!m_bActive)
		return;
	// The flag drops before deactivation, so processReplacing answers silence from here on.
	m_bActive = false;
	m_Components.deactivate ();
}

intptr_t Vst2Wrapper::processEvents (const VstEvents* events)
{
	if (!events || events->numEvents <= 0)
		return 0;
	// Null entries and every event that is not MIDI are skipped; the answer is 1 even when none
	// was MIDI.
	for (int32 i = 0; i < events->numEvents; ++i)
	{
		const VstEvent* e = events->events[i];
		if (e && e->type == kVstMidiType)
			addMidi (*reinterpret_cast<const VstMidiEvent*> (e));
	}
	return 1;
}

void Vst2Wrapper::addMidi (const VstMidiEvent& midi)
{
	// The status byte is kept whole for type and channel; data bytes are masked to 7 bits, and
	// negative delta frames are clamped to 0.
	const auto status = static_cast<uint8_t> (midi.midiData[0]);
	const auto data1 = static_cast<uint8_t> (midi.midiData[1] & 0x7F);
	const auto data2 = static_cast<uint8_t> (midi.midiData[2] & 0x7F);
	const int16 channel = status & 0x0F;
	const int32 offset = std::max<int32> (midi.deltaFrames, 0);

	Event e {};
	e.busIndex = 0;
	e.sampleOffset = offset;
	e.flags = Event::kIsLive;
	switch (status & 0xF0)
	{
		case 0x90:
			if (data2 > 0)
			{
				e.type = Event::kNoteOnEvent;
				// Velocity 100 becomes 100 / 127, about 0.787; a note id of -1 leaves the note
				// unidentified.
				e.noteOn = {channel, static_cast<int16> (data1), 0.f, data2 / 127.f, 0, -1};
				m_Events.addEvent (e);
				return;
			}
			[[fallthrough]]; // note-on with velocity 0 is a note-off
		case 0x80:
			e.type = Event::kNoteOffEvent;
			e.noteOff = {channel, static_cast<int16> (data1), data2 / 127.f, -1, 0.f};
			m_Events.addEvent (e);
			return;
		case 0xA0:
			e.type = Event::kPolyPressureEvent;
			e.polyPressure = {channel, static_cast<int16> (data1), data2 / 127.f, -1};
			m_Events.addEvent (e);
			return;
		default:
			break;
	}

	// Controllers, channel pressure and pitch bend reach parameters through the MIDI mapping.
	if (!m_pMidiMapping)
		return;
	CtrlNumber controller = -1;
	ParamValue value = 0;
	switch (status & 0xF0)
	{
		case 0xB0:
			controller = data1;
			value = data2 / 127.0;
			break;
		case 0xD0:
			controller = kAfterTouch;
			value = data1 / 127.0;
			break;
		case 0xE0:
			controller = kPitchBend;
			// Pitch bend joins both bytes into 14 bits: data1 0 and data2 64 give 8192 / 16383,
			// about 0.50003.
			value = ((data2 << 7) | data1) / 16383.0;
			break;
		default:
			return;
	}
	ParamID id = 0;
	// Only controllers the effect maps to a parameter on event bus 0 have an effect; the point
	// lands at the event's offset.
	if (m_pMidiMapping->getMidiControllerAssignment (0, channel, controller, id) == kResultOk)
		m_InputChanges.addPoint (id, offset, value);
}

void Vst2Wrapper::fillProcessContext ()
{
	ProcessContext& c = m_Context;
	// The context is rebuilt for every host block; continuous time comes from the wrapper's own
	// counter, and project time equals it until the host reports a sample position.
	c = ProcessContext ();
	c.sampleRate = m_dSampleRate;
	c.continousTimeSamples = m_nContinuousSamples;
	c.projectTimeSamples = m_nContinuousSamples;
	c.state = ProcessContext::kContTimeValid;

	const intptr_t wanted = kVstNanosValid | kVstPpqPosValid | kVstTempoValid | kVstBarsValid |
	                        kVstCyclePosValid | kVstTimeSigValid | kVstClockValid;
	// The wanted flags go to the host in value; a null answer leaves only continuous time valid.
	const auto* time = reinterpret_cast<const VstTimeInfo*> (host (audioMasterGetTime, 0, wanted));
	if (!time)
		return;
	const int32 flags = time->flags;
	c.projectTimeSamples = static_cast<TSamples> (time->samplePos);
	// Transport flags are copied whether or not the host set the value flags asked for.
	if (flags & kVstTransportPlaying)
		c.state |= ProcessContext::kPlaying;
	if (flags & kVstTransportCycleActive)
		c.state |= ProcessContext::kCycleActive;
	if (flags & kVstTransportRecording)
		c.state |= ProcessContext::kRecording;
	if (flags & kVstNanosValid)
	{
		c.systemTime = static_cast<int64> (time->nanoSeconds);
		c.state |= ProcessContext::kSystemTimeValid;
	}
	if (flags & kVstPpqPosValid)
	{
		c.projectTimeMusic = time->ppqPos;
		c.state |= ProcessContext::kProjectTimeMusicValid;
	}
	if (flags & kVstTempoValid)
	{
		c.tempo = time->tempo;
		c.state |= ProcessContext::kTempoValid;
	}
	if (flags & kVstBarsValid)
	{
		c.barPositionMusic = time->barStartPos;
		c.state |= ProcessContext::kBarPositionValid;
	}
	if (flags & kVstCyclePosValid)
	{
		c.cycleStartMusic = time->cycleStartPos;
		c.cycleEndMusic = time->cycleEndPos;
		c.state |= ProcessContext::kCycleValid;
	}
	if (flags & kVstTimeSigValid)
	{
		c.timeSigNumerator = time->timeSigNumerator;
		c.timeSigDenominator = time->timeSigDenominator;
		c.state |= ProcessContext::kTimeSigValid;
	}
	if (flags & kVstClockValid)
	{
		c.samplesToNextClock = time->samplesToNextClock;
		c.state |= ProcessContext::kClockValid;
	}
}

void Vst2Wrapper::processReplacing (float** inputs, float** outputs, int32 sampleFrames)
{
	if (sampleFrames <= 0 || !outputs)
		return;
	// Every channel pointer is checked, because one null buffer handed to the effect is enough to
	// make it write through null.
	bool missing = m_nInputChannels > 0 && !inputs;
	for (int32 c = 0; !missing && c < m_nInputChannels; ++c)
		missing = !inputs[c];
	for (int32 c = 0; !missing && c < m_nOutputChannels; ++c)
		missing = !outputs[c];
	if (!m_bActive || missing)
	{
		// Nothing to run (suspended, or a channel without buffer): answer silence rather than
		// leave the host's buffers as they were or hand the effect a null channel.
		for (int32 c = 0; c < m_nOutputChannels; ++c)
			if (outputs[c])
				std::fill (outputs[c], outputs[c] + sampleFrames, 0.f);
		return;
	}

	// Edits made since the last block take effect at its start.
	for (size_t slot = 0; slot < m_Params.size (); ++slot)
		if (m_pPendingFlags[slot].exchange (false, std::memory_order_acquire))
			m_InputChanges.addPoint (m_Params[slot].uId, 0,
			                         m_pPendingValues[slot].load (std::memory_order_relaxed));
	fillProcessContext ();

	// Example: with block size 512, a host block of 1200 frames runs as pieces of 512, 512 and 176
	// at offsets 0, 512 and 1024, the last flagged as such; a block of 512 or less runs whole with
	// the queues attached directly.
	const bool whole = sampleFrames <= m_nBlockSize;
	for (int32 offset = 0; offset < sampleFrames; offset += m_nBlockSize)
	{
		const int32 frames = std::min (m_nBlockSize, sampleFrames - offset);
		processBlock (inputs, outputs, offset, frames, whole, offset + frames >= sampleFrames);
	}

	// Points and events are dropped only after all pieces, since each piece picks its own share
	// from the full lists.
	m_InputChanges.clear ();
	m_Events.clear ();
	m_nContinuousSamples += sampleFrames;
}

void Vst2Wrapper::processBlock (float** inputs, float** outputs, int32 offset, int32 frames,
                                bool whole, bool last)
{
	// Channels point into the host's buffers at the piece's offset; nothing is copied.
	for (int32 c = 0; c < m_nInputChannels; ++c)
		m_ProcessData.setInputChannel (m_nMainInputBus, c, inputs[c] + offset);
	for (int32 c = 0; c < m_nOutputChannels; ++c)
		m_ProcessData.setOutputChannel (m_nMainOutputBus, c, outputs[c] + offset);

	if (whole)
		m_ProcessData.attach (&m_InputChanges, &m_Events, &m_Context, &m_OutputChanges);
	else
	{
		// Hand this piece the points and events that fall into it, shifted to its start; the
		// last piece also takes whatever lies beyond the host's block.
		m_BlockChanges.clear ();
		for (int32 q = 0; q < m_InputChanges.getParameterCount (); ++q)
		{
			IParamValueQueue* queue = m_InputChanges.getParameterData (q);
			for (int32 p = 0; queue && p < queue->getPointCount (); ++p)
			{
				int32 at = 0;
				ParamValue value = 0;
				queue->getPoint (p, at, value);
				// A point belongs to the piece whose frames hold it, shifted to the piece's start;
				// the last piece also takes points beyond the host block, clamped to its final
				// frame. Example: pieces of 512 and 176, a point at 600 lands at 88 of the second,
				// one at 1300 at 175.
				if (at >= offset && (at < offset + frames || last))
					m_BlockChanges.addPoint (queue->getParameterId (),
					                         std::min (at - offset, frames - 1), value);
			}
		}
		m_BlockEvents.clear ();
		for (int32 i = 0; i < m_Events.getEventCount (); ++i)
		{
			Event e {};
			m_Events.getEvent (i, e);
			if (e.sampleOffset >= offset && (e.sampleOffset < offset + frames || last))
			{
				// Events are filtered and shifted by the same rule as the change points above.
				e.sampleOffset = std::min (e.sampleOffset - offset, frames - 1);
				m_BlockEvents.addEvent (e);
			}
		}
		m_ProcessData.attach (&m_BlockChanges, &m_BlockEvents, &m_Context, &m_OutputChanges);
	}
	// Output changes are cleared before each call, so every call starts with an empty list.
	m_OutputChanges.clear ();
	m_ProcessData.numSamples = frames;
	m_pProcessor->process (m_ProcessData);
	// Both times advance by the piece so the next piece sees its own position.
	m_Context.projectTimeSamples += frames;
	m_Context.continousTimeSamples += frames;
}

void Vst2Wrapper::processAccumulating (float** inputs, float** outputs, int32 sampleFrames)
{
	// Scratch buffers exist only after resume; without them nothing is added to the host's
	// outputs.
	if (sampleFrames <= 0 || !outputs || !m_bActive || m_Scratch.empty ())
		return;
	for (int32 offset = 0; offset < sampleFrames; offset += m_nBlockSize)
	{
		const int32 frames = std::min (m_nBlockSize, sampleFrames - offset);
		for (int32 c = 0; c < m_nInputChannels; ++c)
			m_OffsetInputs[static_cast<size_t> (c)] = inputs && inputs[c] ? inputs[c] + offset : nullptr;
		processReplacing (m_nInputChannels > 0 ? m_OffsetInputs.data () : inputs,
		                  m_ScratchPointers.data (), frames);
		for (int32 c = 0; c < m_nOutputChannels; ++c)
			if (float* out = outputs[c])
				for (int32 i = 0; i < frames; ++i)
					out[offset + i] += m_ScratchPointers[static_cast<size_t> (c)][i];
	}
}

//------------------------------------------------------------------------
// Buses
//------------------------------------------------------------------------
bool Vst2Wrapper::setSpeakerArrangement (const VstSpeakerArrangementHead* in,
                                         const VstSpeakerArrangementHead* out)
{
	// Arrangements change only while suspended, and an output arrangement is required.
	if (m_bActive || !out)
		return false;
	std::vector<SpeakerArrangement> ins (static_cast<size_t> (m_pComponent->getBusCount (kAudio, kInput)));
	std::vector<SpeakerArrangement> outs (static_cast<size_t> (m_pComponent->getBusCount (kAudio, kOutput)));
	// The current arrangement of every bus is read, so only the two main buses change and the
	// others are passed back as they are.
	for (size_t i = 0; i < ins.size (); ++i)
		m_pProcessor->getBusArrangement (kInput, static_cast<int32> (i), ins[i]);
	for (size_t i = 0; i < outs.size (); ++i)
		m_pProcessor->getBusArrangement (kOutput, static_cast<int32> (i), outs[i]);

	if (m_nMainInputBus >= 0)
	{
		// When the effect has a main input, a mono or stereo input arrangement is required as
		// well.
		if (!in || !arrangementFor (in->numChannels))
			return false;
		ins[static_cast<size_t> (m_nMainInputBus)] = arrangementFor (in->numChannels);
	}
	// Any output count other than one or two, six for example, is refused.
	if (m_nMainOutputBus < 0 || !arrangementFor (out->numChannels))
		return false;
	outs[static_cast<size_t> (m_nMainOutputBus)] = arrangementFor (out->numChannels);

	if (m_pProcessor->setBusArrangements (ins.data (), static_cast<int32> (ins.size ()), outs.data (),
	                                      static_cast<int32> (outs.size ())) != kResultTrue)
	{
		updateIo (); // the effect may have adapted its buses anyway
		return false;
	}
	// Channel counts and main bus indices are re-read, so numInputs and numOutputs follow the new
	// arrangement.
	updateIo ();
	return true;
}

intptr_t Vst2Wrapper::pinProperties (BusDirection dir, int32 index, VstPinProperties* props)
{
	const int32 channels = dir == kInput ? m_nInputChannels : m_nOutputChannels;
	const int32 bus = dir == kInput ? m_nMainInputBus : m_nMainOutputBus;
	// Only the channels of the main bus in that direction have pin properties.
	if (!props || bus < 0 || index < 0 || index >= channels)
		return 0;
	std::memset (props, 0, sizeof (*props));
	BusInfo info {};
	m_pComponent->getBusInfo (kAudio, dir, bus, info);
	char name[kVstMaxLabelLen] = {};
	// The bus name leaves room for the channel number: label becomes "Name 1", "Name 2", and so
	// on.
	copyText (info.name, name, sizeof (name) - 4);
	std::snprintf (props->label, sizeof (props->label), "%s %d", name, index + 1);
	// The short label keeps two digits of the channel number: channel 3 gives "In3", and channel
	// 100 gives "In0".
	std::snprintf (props->shortLabel, sizeof (props->shortLabel), "%s%d", dir == kInput ? "In" : "Out",
	               (index + 1) % 100);
	props->flags = kVstPinIsActive;
	if (channels == 2)
	{
		props->flags |= kVstPinIsStereo;
		props->arrangementType = 1; // stereo
	}
	else if (channels == 1)
		props->arrangementType = 0; // mono
	return 1;
}

//------------------------------------------------------------------------
// Editor
//------------------------------------------------------------------------
intptr_t Vst2Wrapper::editGetRect (ERect** rect)
{
	if (!rect)
		return 0;
	*rect = nullptr;
	// Without an open editor a temporary view is created just to ask its size; IPtr releases it on
	// return.
	IPlugView* view = m_pView;
	IPtr<IPlugView> temporary;
	if (!view)
	{
		temporary = owned (m_pController->createView (ViewType::kEditor));
		view = temporary;
	}
	ViewRect size {};
	if (!view || view->getSize (&size) != kResultOk)
		return 0;
	// The rectangle is narrowed to 16-bit fields and kept in a member, so the pointer handed to
	// the host stays valid after return.
	m_EditRect = {static_cast<int16_t> (size.top), static_cast<int16_t> (size.left),
	              static_cast<int16_t> (size.bottom), static_cast<int16_t> (size.right)};
	*rect = &m_EditRect;
	return 1;
}

intptr_t Vst2Wrapper::editOpen (void* parent)
{
	// Any open editor is closed first, so only one view is ever attached.
	editClose ();
	if (!parent)
		return 0;
	m_pView = owned (m_pController->createView (ViewType::kEditor));
	// A view that does not support this platform's window type is released and refused.
	if (!m_pView || m_pView->isPlatformTypeSupported (kEditorPlatformType) != kResultTrue)
	{
		m_pView = nullptr;
		return 0;
	}
	// The frame is set before attaching, so the view can already ask for a resize while it
	// attaches.
	m_pView->setFrame (this);
	if (m_pView->attached (parent, kEditorPlatformType) != kResultOk)
	{
		// On a failed attach the frame is detached again and the view released.
		m_pView->setFrame (nullptr);
		m_pView = nullptr;
		return 0;
	}
	return 1;
}

void Vst2Wrapper::editClose ()
{
	if (!m_pView)
		return;
	// The view is detached from its window before losing its frame and being released.
	m_pView->removed ();
	m_pView->setFrame (nullptr);
	m_pView = nullptr;
}

void Vst2Wrapper::editIdle ()
{
#if SMTG_OS_LINUX
	// File descriptors first, without waiting; then the timers that are due.
	dispatchHandlers (true);
	// On other platforms an idle call does nothing here.
	dispatchDueTimers ();
#endif
}

tresult PLUGIN_API Vst2Wrapper::resizeView (IPlugView* view, ViewRect* newSize)
{
	// Only the open editor may resize, and only to a given size.
	if (!view || !newSize || view != m_pView)
		return kInvalidArgument;
	const int32 width = newSize->getWidth ();
	const int32 height = newSize->getHeight ();
	// The host window is resized first; the view learns its new size only if the host agreed.
	if (!host (audioMasterSizeWindow, width, height))
		return kResultFalse;
	return view->onSize (newSize);
}

//------------------------------------------------------------------------
// Host interfaces offered to the effect
//------------------------------------------------------------------------
tresult PLUGIN_API Vst2Wrapper::getName (String128 name)
{
	// The name chosen in init, converted into at most 128 UTF-16 characters.
	Utf16::fromUtf8 (m_szHostName.c_str (), name, 128);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::createInstance (TUID cid, TUID iid, void** obj)
{
	if (!obj)
		return kInvalidArgument;
	*obj = nullptr;
	// Only a message or an attribute list is made, and only when class id and interface id name
	// the same interface; anything else answers kNoInterface with a null object.
	if (FUnknownPrivate::iidEqual (cid, IMessage::iid) && FUnknownPrivate::iidEqual (iid, IMessage::iid))
	{
		*obj = static_cast<IMessage*> (new HostMessage);
		return kResultOk;
	}
	if (FUnknownPrivate::iidEqual (cid, IAttributeList::iid) &&
	    FUnknownPrivate::iidEqual (iid, IAttributeList::iid))
	{
		*obj = static_cast<IAttributeList*> (new HostAttributeList);
		return kResultOk;
	}
	return kNoInterface;
}

tresult PLUGIN_API Vst2Wrapper::beginEdit (ParamID id)
{
	auto it = m_IdToSlot.find (id);
	if (it == m_IdToSlot.end ())
		return kInvalidArgument;
	// The program parameter has no VST 2 index, so edits to it send no begin to the host.
	if (const int32 index = m_Params[static_cast<size_t> (it->second)].nVst2Index; index >= 0)
		host (audioMasterBeginEdit, index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::performEdit (ParamID id, ParamValue valueNormalized)
{
	auto it = m_IdToSlot.find (id);
	if (it == m_IdToSlot.end () || !std::isfinite (valueNormalized))
		return kInvalidArgument;
	// Edits from the effect's editor are clamped and queued for the processor, then announced to
	// the host.
	const ParamValue value = std::clamp (valueNormalized, 0.0, 1.0);
	queueValue (it->second, value);
	if (const int32 index = m_Params[static_cast<size_t> (it->second)].nVst2Index; index >= 0)
		host (audioMasterAutomate, index, 0, nullptr, static_cast<float> (value));
	else
		host (audioMasterUpdateDisplay); // a program chosen in the editor
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::endEdit (ParamID id)
{
	auto it = m_IdToSlot.find (id);
	if (it == m_IdToSlot.end ())
		return kInvalidArgument;
	if (const int32 index = m_Params[static_cast<size_t> (it->second)].nVst2Index; index >= 0)
		host (audioMasterEndEdit, index);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::restartComponent (int32 flags)
{
	// A latency or I/O change refreshes initialDelay and asks the host to reread the effect's I/O.
	if (flags & (kLatencyChanged | kIoChanged))
	{
		if (m_pProcessor)
			m_Effect.initialDelay = static_cast<int32> (m_pProcessor->getLatencySamples ());
		host (audioMasterIOChanged);
	}
	// Value or title changes only ask the host to redraw; other flags are ignored.
	if (flags & (kParamValuesChanged | kParamTitlesChanged))
		host (audioMasterUpdateDisplay);
	return kResultOk;
}

tresult PLUGIN_API Vst2Wrapper::queryInterface (const TUID iid, void** obj)
{
	// A plain FUnknown request is answered with the IHostApplication face; on Linux the run loop
	// is offered too.
	QUERY_INTERFACE (iid, obj, FUnknown::iid, IHostApplication)
	QUERY_INTERFACE (iid, obj, IHostApplication::iid, IHostApplication)
	QUERY_INTERFACE (iid, obj, IComponentHandler::iid, IComponentHandler)
	QUERY_INTERFACE (iid, obj, IPlugFrame::iid, IPlugFrame)
#if SMTG_OS_LINUX
	QUERY_INTERFACE (iid, obj, Linux::IRunLoop::iid, Linux::IRunLoop)
#endif
	*obj = nullptr;
	return kNoInterface;
}

uint32 PLUGIN_API Vst2Wrapper::addRef ()
{
	// The count is only kept; the wrapper's lifetime ends with effClose, not when references reach
	// zero.
	return static_cast<uint32> (FUnknownPrivate::atomicAdd (m_nRefCount, 1));
}

uint32 PLUGIN_API Vst2Wrapper::release ()
{
	return static_cast<uint32> (FUnknownPrivate::atomicAdd (m_nRefCount, -1));
}

} // namespace Vst
} // namespace Steinberg
