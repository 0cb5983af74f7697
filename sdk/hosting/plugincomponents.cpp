/*
 * Creates and tears down a plug-in's component, audio processor and edit controller as one unit.
 * create builds them in that order and, on failure, returns a code while keeping whatever was
 * already made. release, which create itself calls first, then undoes exactly the steps that
 * succeeded, as recorded by the initialized, separate, handler and active flags. activate and
 * deactivate bracket processing between create and release.
 */
#include "plugincomponents.h"

#include "pluginterfaces/vst/ivstmessage.h"
#include "public.sdk/source/common/memorystream.h"

namespace Steinberg {
namespace Vst {

PluginComponents::CreateResult PluginComponents::create (IPluginFactory* factory, const TUID classId,
                                                         FUnknown* hostContext)
{
	release ();
	if (!factory ||
	    factory->createInstance (classId, IComponent::iid, reinterpret_cast<void**> (&m_pComponent)) !=
	        kResultOk ||
	    !m_pComponent)
	{
		// Cleared so that release finds no component on this path.
		m_pComponent = nullptr;
		return CreateResult::kNoComponent;
	}
	if (m_pComponent->initialize (hostContext) != kResultOk)
		return CreateResult::kComponentInitFailed;
	m_bComponentInitialized = true;
	if (m_pComponent->queryInterface (IAudioProcessor::iid, reinterpret_cast<void**> (&m_pProcessor)) !=
	        kResultOk ||
	    !m_pProcessor)
	{
		m_pProcessor = nullptr;
		return CreateResult::kNoProcessor;
	}

	// A single-component effect is its own controller; otherwise make the controller class.
	if (m_pComponent->queryInterface (IEditController::iid, reinterpret_cast<void**> (&m_pController)) ==
	        kResultOk &&
	    m_pController)
		return CreateResult::kOk;
	m_pController = nullptr;
	TUID controllerId{};
	if (m_pComponent->getControllerClassId (controllerId) != kResultOk ||
	    factory->createInstance (controllerId, IEditController::iid,
	                             reinterpret_cast<void**> (&m_pController)) != kResultOk ||
	    !m_pController)
	{
		m_pController = nullptr;
		return CreateResult::kNoController;
	}
	// Set before initialize, so a controller whose initialize fails is still released, but it is
	// neither disconnected nor terminated.
	m_bSeparateController = true;
	if (m_pController->initialize (hostContext) != kResultOk)
		return CreateResult::kControllerInitFailed;
	m_bControllerInitialized = true;
	connect (true);
	MemoryStream state;
	if (m_pComponent->getState (&state) == kResultOk)
	{
		// getState leaves the stream's position at its end; rewinding lets the controller read the
		// state from the beginning.
		state.seek (0, IBStream::kIBSeekSet, nullptr);
		m_pController->setComponentState (&state);
	}
	return CreateResult::kOk;
}

void PluginComponents::connect (bool bConnect)
{
	IConnectionPoint* pA = nullptr;
	IConnectionPoint* pB = nullptr;
	// Each successful queryInterface adds a reference, released below; the two sides are linked in
	// both directions only when both support IConnectionPoint.
	m_pComponent->queryInterface (IConnectionPoint::iid, reinterpret_cast<void**> (&pA));
	m_pController->queryInterface (IConnectionPoint::iid, reinterpret_cast<void**> (&pB));
	if (pA && pB)
	{
		if (bConnect)
		{
			pA->connect (pB);
			pB->connect (pA);
		}
		else
		{
			pA->disconnect (pB);
			pB->disconnect (pA);
		}
	}
	if (pA)
		pA->release ();
	if (pB)
		pB->release ();
}

void PluginComponents::setComponentHandler (IComponentHandler* handler)
{
	if (!m_pController)
		return;
	m_pController->setComponentHandler (handler);
	m_bHandlerSet = handler != nullptr;
}

void PluginComponents::release ()
{
	// Teardown runs in reverse of setup: processing stops, the handler is detached, the controller
	// is disconnected and terminated, and the component is terminated last.
	deactivate ();
	if (m_pController)
	{
		if (m_bHandlerSet)
			m_pController->setComponentHandler (nullptr);
		m_bHandlerSet = false;
		if (m_bSeparateController && m_bControllerInitialized)
		{
			connect (false);
			m_pController->terminate ();
		}
		m_pController->release ();
		m_pController = nullptr;
	}
	if (m_pProcessor)
	{
		m_pProcessor->release ();
		m_pProcessor = nullptr;
	}
	if (m_pComponent)
	{
		if (m_bComponentInitialized)
			m_pComponent->terminate ();
		m_pComponent->release ();
		m_pComponent = nullptr;
	}
	m_bComponentInitialized = false;
	m_bControllerInitialized = false;
	m_bSeparateController = false;
}

PluginComponents::ActivateResult PluginComponents::activate (const ProcessSetup& setup, bool bCheckSetup)
{
	if (!m_pComponent || !m_pProcessor)
		return ActivateResult::kActivateFailed;
	// setupProcessing takes a non-const reference, so a copy is passed and the caller's setup
	// stays as given.
	ProcessSetup copy = setup;
	// Without bCheckSetup, a refused setup or activation is ignored and the plug-in is still
	// marked active.
	if (m_pProcessor->setupProcessing (copy) != kResultOk && bCheckSetup)
		return ActivateResult::kSetupRefused;
	if (m_pComponent->setActive (true) != kResultOk && bCheckSetup)
		return ActivateResult::kActivateFailed;
	m_bActive = true;
	m_pProcessor->setProcessing (true);
	return ActivateResult::kOk;
}

void PluginComponents::deactivate ()
{
	if (!m_bActive)
		return;
	m_bActive = false;
	m_pProcessor->setProcessing (false);
	m_pComponent->setActive (false);
}

} // namespace Vst
} // namespace Steinberg
