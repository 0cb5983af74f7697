// One effect instance as every host of ours holds it (the renderer, korvessa-live, the VST 2
// adapter): the component made through the factory and initialized with the host's context,
// its audio processor, and its controller, either the component itself or a class of its own
// that is initialized, connected to the component and given the component's state. release()
// undoes it in the reverse order. activate() and deactivate() wrap the set-up and tear-down a
// host runs around processing.
#pragma once

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"

namespace Steinberg {
namespace Vst {

class PluginComponents
{
public:
	enum class CreateResult
	{
		kOk,
		kNoComponent,          // the factory made no component of the class
		kComponentInitFailed,  // IComponent::initialize failed
		kNoProcessor,          // the component offers no IAudioProcessor
		kNoController,         // no controller in the component, none of its own class
		kControllerInitFailed, // the separate controller's initialize failed
	};
	enum class ActivateResult
	{
		kOk,
		kSetupRefused, // setupProcessing did not answer kResultOk
		kActivateFailed,
	};

	PluginComponents () = default;
	~PluginComponents () { release (); }
	PluginComponents (const PluginComponents&) = delete;
	PluginComponents& operator= (const PluginComponents&) = delete;

	/** Creates and initializes the class's component (and controller) with hostContext, which
	    must outlive the instance. What was made stays held on failure, for release(). */
	CreateResult create (IPluginFactory* factory, const TUID classId, FUnknown* hostContext);
	/** Deactivates, removes the component handler, disconnects and terminates what was
	    initialized, and releases everything. */
	void release ();

	IComponent* component () const { return m_pComponent; }
	IAudioProcessor* processor () const { return m_pProcessor; }
	IEditController* controller () const { return m_pController; }
	bool hasSeparateController () const { return m_bSeparateController; }

	/** The controller's handler (kept until release(), which removes it). */
	void setComponentHandler (IComponentHandler* handler);

	/** setupProcessing, setActive(true) and setProcessing(true) (whose answer many effects
	    leave at kNotImplemented; not an error). With bCheckSetup false a refused set-up does
	    not stop the activation, as a host that cannot refuse its own settings goes on. */
	ActivateResult activate (const ProcessSetup& setup, bool bCheckSetup = true);
	/** setProcessing(false) and setActive(false) when active. */
	void deactivate ();
	bool isActive () const { return m_bActive; }

private:
	void connect (bool bConnect);

	IComponent* m_pComponent = nullptr;
	IAudioProcessor* m_pProcessor = nullptr;
	IEditController* m_pController = nullptr;
	bool m_bComponentInitialized = false;
	bool m_bControllerInitialized = false;
	bool m_bSeparateController = false;
	bool m_bHandlerSet = false;
	bool m_bActive = false;
};

} // namespace Vst
} // namespace Steinberg
