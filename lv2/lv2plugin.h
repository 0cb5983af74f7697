// One LV2 instance of the pedal: a VST 3 Processor made through the module's factory and
// driven as a VST 3 host drives it. Control ports carry the controls' plain values; the first
// run after activation takes them as a state restore does, later changes reach the processor as
// parameter changes at the start of the block. The state extension saves and restores the
// component state bytes.
//
// Threads (the LV2 classes): create, activate, deactivate, save and restore on the host's
// instantiation thread; connectPort and run on the audio thread; the UI reaches controller()
// on the UI thread.
#pragma once

#include "fixedstream.h"
#include "porttable.h"

#include "hosting/eventlist.h"
#include "hosting/parameterchanges.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmidicontrollers.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <memory>
#include <vector>

namespace Steinberg {
namespace Vst {
class HostApplication;
}
} // namespace Steinberg

namespace korvessa {
namespace lv2 {

class CLv2Plugin
{
public:
	// The processor's largest block; run() cuts longer ones into pieces of at most this.
	static constexpr int32_t kMaxBlock = 4096;

	// A new instance, or null (with the reason logged) when the processor cannot be made or
	// refuses the rate.
	static CLv2Plugin* create (double dSampleRate, const LV2_Feature* const* ppFeatures);
	~CLv2Plugin ();
	CLv2Plugin (const CLv2Plugin&) = delete;
	CLv2Plugin& operator= (const CLv2Plugin&) = delete;

	void connectPort (uint32_t uPort, void* pData);
	void activate ();
	void deactivate ();
	void run (uint32_t uFrames);

	LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle);
	LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

	const CPortTable& ports () const { return m_Table; }
	// The processor as edit controller and as component, for the UI (UI thread).
	Steinberg::Vst::IEditController* controller () const { return m_pController; }
	Steinberg::Vst::IComponent* component () const { return m_pComponent; }

private:
	CLv2Plugin ();
	bool init (double dSampleRate, const LV2_Feature* const* ppFeatures);
	void readFeatures (const LV2_Feature* const* ppFeatures);
	// Applies the changed control ports as a state and prepares the processor anew.
	void startFromPorts ();
	void addMidi (const uint8_t* pMsg, uint32_t uSize, int32_t nOffset);
	void processPiece (uint32_t uStart, uint32_t uFrames, bool bFirst);

	LV2_Log_Logger m_Logger{};
	LV2_URID_Map* m_pMap = nullptr;
	LV2_URID m_uMidiEvent = 0;
	LV2_URID m_uChunk = 0;
	LV2_URID m_uStateKey = 0;
	int32_t m_nHostMaxBlock = 0; // the host's maxBlockLength, 0 when not given

	std::unique_ptr<Steinberg::Vst::HostApplication> m_pHostApp;
	Steinberg::Vst::IComponent* m_pComponent = nullptr;
	Steinberg::Vst::IAudioProcessor* m_pProcessor = nullptr;
	Steinberg::Vst::IEditController* m_pController = nullptr;
	Steinberg::Vst::IMidiMapping* m_pMidiMapping = nullptr;
	bool m_bInitialized = false;
	bool m_bActive = false;
	bool m_bFirstRun = true;    // the next run takes the ports as its starting state
	double m_dSampleRate = 0.0; // Hz
	int64_t m_nPosition = 0;    // samples run since activation

	CPortTable m_Table;
	const float* m_apInput[2] = {nullptr, nullptr};
	float* m_apOutput[2] = {nullptr, nullptr};
	std::vector<const float*> m_Controls; // control port buffers
	std::vector<float> m_Seen;            // control port values last taken in (NaN: none)
	const float* m_pEnabled = nullptr;
	float m_fSeenEnabled;
	float* m_pLatency = nullptr;
	const LV2_Atom_Sequence* m_pMidi = nullptr;

	// Per block: the port changes (parameter ID, normalized), then each piece's changes and events.
	std::vector<std::pair<Steinberg::Vst::ParamID, double>> m_PortChanges;
	Steinberg::Vst::ParameterChanges m_Changes;
	Steinberg::Vst::EventList m_Events;
	Steinberg::Vst::ProcessContext m_Context{};
	std::vector<float> m_Silence;      // kMaxBlock zeros, for an absent input
	std::vector<float> m_Discard;      // 2 x kMaxBlock, for an absent output
	std::vector<uint8_t> m_StateBytes; // the processor's state, taken and given in run
	CPortTable::CState m_State;        // its values, sized once
};

} // namespace lv2
} // namespace korvessa
