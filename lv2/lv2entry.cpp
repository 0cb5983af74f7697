// The module's LV2 entry: the plug-in descriptor (lv2_descriptor) over CLv2Plugin, with the
// state extension. The UI's descriptor is in lv2ui.cpp.
#include "lv2plugin.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>

using korvessa::lv2::CLv2Plugin;

namespace {

// The handle is always the CLv2Plugin made by instantiate.
CLv2Plugin* self (LV2_Handle h)
{
	return static_cast<CLv2Plugin*> (h);
}

LV2_Handle instantiate (const LV2_Descriptor*, double dRate, const char*,
                        const LV2_Feature* const* ppFeatures)
{
	// A null from create tells the host that instantiation failed; create has already freed the
	// partly built plug-in.
	return CLv2Plugin::create (dRate, ppFeatures);
}

void connectPort (LV2_Handle h, uint32_t uPort, void* pData)
{
	// Ports are handed on unchecked; CLv2Plugin ignores indexes that name no port.
	self (h)->connectPort (uPort, pData);
}

void activate (LV2_Handle h)
{
	self (h)->activate ();
}

void run (LV2_Handle h, uint32_t uFrames)
{
	self (h)->run (uFrames);
}

void deactivate (LV2_Handle h)
{
	self (h)->deactivate ();
}

void cleanup (LV2_Handle h)
{
	// The destructor deactivates if still active and releases the processor.
	delete self (h);
}

LV2_State_Status saveState (LV2_Handle h, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t,
                            const LV2_Feature* const*)
{
	return self (h)->save (store, handle);
}

LV2_State_Status restoreState (LV2_Handle h, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                               uint32_t, const LV2_Feature* const*)
{
	return self (h)->restore (retrieve, handle);
}

const void* extensionData (const char* szUri)
{
	// Static, so the returned pointer stays valid for the module's life; only the state interface
	// is offered.
	static const LV2_State_Interface state = {saveState, restoreState};
	if (szUri && !std::strcmp (szUri, LV2_STATE__interface))
		return &state;
	return nullptr;
}

const LV2_Descriptor kDescriptor = {KORVESSA_LV2_URI, instantiate, connectPort,  activate, run,
                                    deactivate,       cleanup,     extensionData};

} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t uIndex)
{
	// The module holds one plug-in, so only index 0 has a descriptor.
	return uIndex == 0 ? &kDescriptor : nullptr;
}
