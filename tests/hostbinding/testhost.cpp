/*
 * Gives the tests a small VST 3 host. CModule loads the bundle once and hands out factory
 * references. CInstance creates the factory's first class and queries the component for its
 * processor, controller, unit and MIDI-mapping interfaces. It initializes the component with a
 * host context and a CComponentHandler that records restartComponent flags. Teardown runs in
 * reverse order: deactivate, detach the handler, terminate, release. Failures become gtest
 * failures rather than exceptions, so a failed instance keeps null pointers.
 */
#include "testhost.h"

#include "public.sdk/source/common/memorystream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace hosttest {

CModule& CModule::get()
{
	// A function-local static, so the bundle loads on the first get() and stays loaded until the
	// program exits.
	static CModule module;
	return module;
}

CModule::CModule()
{
	std::string sError;
	// A bundle that loads but resolves to a module other than KORVESSA_MODULE_FILE is still
	// reported.
	if (!m_Loader.load(KORVESSA_BUNDLE_DIR, sError))
		ADD_FAILURE() << sError;
	else if (m_Loader.path() != KORVESSA_MODULE_FILE)
		ADD_FAILURE() << "the bundle's module is " << m_Loader.path();
}

void* CModule::symbol(const char* szName) const
{
	return m_Loader.symbol(szName);
}

IPluginFactory* CModule::factory() const
{
	// A reference of the caller's own, as from GetPluginFactory.
	using GetFactoryFunc = IPluginFactory* (*)();
	auto pGet = reinterpret_cast<GetFactoryFunc>(symbol("GetPluginFactory"));
	// Null when the bundle exports no GetPluginFactory; callers must check.
	return pGet ? pGet() : nullptr;
}

// ---------------------------------------------------------------------------------------------

tresult PLUGIN_API CComponentHandler::beginEdit(ParamID)
{
	return kResultOk;
}

tresult PLUGIN_API CComponentHandler::performEdit(ParamID, ParamValue)
{
	return kResultOk;
}

tresult PLUGIN_API CComponentHandler::endEdit(ParamID)
{
	return kResultOk;
}

tresult PLUGIN_API CComponentHandler::restartComponent(int32 nFlags)
{
	// Flags are appended in call order, so a test can check which restarts were asked for and how
	// often.
	m_Restarts.push_back(nFlags);
	return kResultOk;
}

// ---------------------------------------------------------------------------------------------

CInstance::CInstance(bool bInitialize)
{
	IPluginFactory* pFactory = CModule::get().factory();
	if (!pFactory)
	{
		ADD_FAILURE() << "no factory";
		return;
	}
	PClassInfo info;
	// Only class index 0 is instantiated; the factory reference is released on both the failure
	// and success paths.
	if (pFactory->getClassInfo(0, &info) != kResultOk ||
	    pFactory->createInstance(info.cid, IComponent::iid, reinterpret_cast<void**>(&m_pComponent)) !=
	        kResultOk ||
	    !m_pComponent)
	{
		ADD_FAILURE() << "createInstance failed";
		pFactory->release();
		return;
	}
	pFactory->release();
	// A query leaves its pointer null when the interface is absent; the destructor releases only
	// non-null pointers.
	m_pComponent->queryInterface(IAudioProcessor::iid, reinterpret_cast<void**>(&m_pProcessor));
	m_pComponent->queryInterface(IEditController::iid, reinterpret_cast<void**>(&m_pController));
	m_pComponent->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&m_pUnits));
	m_pComponent->queryInterface(IMidiMapping::iid, reinterpret_cast<void**>(&m_pMidi));
	if (!m_pProcessor || !m_pController || !m_pUnits || !m_pMidi)
		ADD_FAILURE() << "an interface is missing";
	if (bInitialize)
	{
		EXPECT_EQ(m_pComponent->initialize(&m_HostContext), kResultOk);
		if (m_pController)
		{
			EXPECT_EQ(m_pController->setComponentHandler(&m_Handler), kResultOk);
		}
	}
}

CInstance::~CInstance()
{
	// Deactivation comes before terminate; m_bActive is set only by activate.
	if (m_bActive)
		m_pComponent->setActive(false);
	if (m_pController)
		m_pController->setComponentHandler(nullptr);
	if (m_pComponent)
		m_pComponent->terminate();
	// The component goes last, after the interfaces queried from it.
	for (FUnknown* pInterface : std::initializer_list<FUnknown*>{m_pProcessor, m_pController, m_pUnits, m_pMidi, m_pComponent})
		if (pInterface)
			pInterface->release();
}

void CInstance::activate(double dSampleRate, int32 nMaxBlock)
{
	// The defaults give maxSamplesPerBlock 4096 at 48000 Hz.
	ProcessSetup setup = {kRealtime, kSample32, nMaxBlock, dSampleRate};
	EXPECT_EQ(m_pProcessor->setupProcessing(setup), kResultOk);
	EXPECT_EQ(m_pComponent->setActive(true), kResultOk);
	m_bActive = true;
}

std::vector<uint8> CInstance::state()
{
	MemoryStream stream;
	EXPECT_EQ(m_pComponent->getState(&stream), kResultOk);
	const auto* pBytes = reinterpret_cast<const uint8*>(stream.getData());
	return std::vector<uint8>(pBytes, pBytes + stream.getSize());
}

tresult CInstance::setState(const std::vector<uint8>& bytes, bool bController)
{
	MemoryStream stream;
	int32 nWritten = 0;
	if (!bytes.empty())
		stream.write(const_cast<uint8*>(bytes.data()), static_cast<int32>(bytes.size()), &nWritten);
	// Writing leaves the position at the end, so the stream is rewound before the plug-in reads
	// it.
	stream.seek(0, IBStream::kIBSeekSet, nullptr);
	return bController ? m_pController->setComponentState(&stream) : m_pComponent->setState(&stream);
}

// ---------------------------------------------------------------------------------------------

bool decodeEffectState(const std::vector<uint8>& bytes, CEffectState& state)
{
	// uint64 version, 20 four-byte controls (positions 6, 8, 9, 10, 11, 16, 18 are indices),
	// int16 bypass, two float32 axes.
	static const bool abIndex[20] = {false, false, false, false, false, false, true,  false, true,  true,
	                                 true,  true,  false, false, false, false, true,  false, true,  false};
	// 8 + 80 + 2 + 8 = 98 bytes; any other size, or a version other than 1, fails.
	if (bytes.size() != 8 + 20 * 4 + 2 + 8)
		return false;
	uint64 uVersion = 0;
	std::memcpy(&uVersion, bytes.data(), 8);
	if (uVersion != 1)
		return false;
	for (int i = 0; i < 20; ++i)
	{
		const uint8* p = bytes.data() + 8 + 4 * i;
		// Index controls are read as uint32 and the others as float, both widened to double, so an
		// index 3 becomes 3.0.
		if (abIndex[i])
		{
			uint32 uValue = 0;
			std::memcpy(&uValue, p, 4);
			state.m_adControl[i] = uValue;
		}
		else
		{
			float fValue = 0.0f;
			std::memcpy(&fValue, p, 4);
			state.m_adControl[i] = fValue;
		}
	}
	int16 nBypass = 0;
	// Bypass sits at 8 + 80 = 88, X at 90, Y at 94, in host byte order.
	std::memcpy(&nBypass, bytes.data() + 88, 2);
	state.m_bBypass = nBypass != 0;
	std::memcpy(&state.m_fJoystickX, bytes.data() + 90, 4);
	std::memcpy(&state.m_fJoystickY, bytes.data() + 94, 4);
	return true;
}

std::u16string str16(const TChar* szText)
{
	// Both types are 16-bit, so the units are copied unchanged up to the terminating zero.
	return std::u16string(reinterpret_cast<const char16_t*>(szText));
}

} // namespace hosttest
