// Feeds arbitrary bytes to the component state restore of both sides (setState on the audio
// side, setComponentState on the controller side) of one initialized processor, then saves the
// state, restores and saves it again, and processes a short block. A crash, a sanitizer report,
// a failed save, a saved state that does not read back to the same bytes, a control outside its
// limits or a non-finite output sample ends the run.
//
// One processor serves every input, as a host keeps one across many restores, and a run
// allocates nothing of its own: the input is read where libFuzzer holds it and the saved states
// go to fixed buffers.
#include "hostbinding/processor.h"

#include "plugincore/plugin.h"

#include "pluginterfaces/base/ibstream.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr int kFrames = 16;        // frames processed per run
constexpr size_t kStateMax = 4096; // room for a saved state; the plug-in's needs about 100 bytes

[[noreturn]] void fail (const char* szWhat)
{
	std::fprintf (stderr, "state fuzzer: %s\n", szWhat);
	std::abort ();
}

// A stream over bytes the caller owns: read in place from a read-only view, or written into a
// fixed buffer up to its capacity (a write beyond it is cut short, as on a full medium).
class CBufferStream : public IBStream
{
public:
	CBufferStream (const uint8_t* pData, size_t uSize)
	    : m_pData (const_cast<uint8_t*> (pData))
	    , m_uCapacity (uSize)
	    , m_uSize (uSize)
	    , m_bWritable (false)
	{}
	template <size_t N>
	explicit CBufferStream (uint8_t (&aBuffer)[N])
	    : m_pData (aBuffer)
	    , m_uCapacity (N)
	    , m_uSize (0)
	    , m_bWritable (true)
	{}
	CBufferStream (const CBufferStream&) = delete;
	CBufferStream& operator= (const CBufferStream&) = delete;

	const uint8_t* data () const { return m_pData; }
	size_t size () const { return m_uSize; }

	tresult PLUGIN_API read (void* pBuffer, int32 nBytes, int32* pRead) override
	{
		const size_t uCount = nBytes > 0 ? std::min (static_cast<size_t> (nBytes), m_uSize - m_uCursor) : 0;
		if (uCount > 0)
			std::memcpy (pBuffer, m_pData + m_uCursor, uCount);
		m_uCursor += uCount;
		if (pRead)
			*pRead = static_cast<int32> (uCount);
		return kResultTrue;
	}
	tresult PLUGIN_API write (void* pBuffer, int32 nBytes, int32* pWritten) override
	{
		size_t uCount = 0;
		if (m_bWritable && nBytes > 0)
		{
			uCount = std::min (static_cast<size_t> (nBytes), m_uCapacity - m_uCursor);
			std::memcpy (m_pData + m_uCursor, pBuffer, uCount);
			m_uCursor += uCount;
			m_uSize = std::max (m_uSize, m_uCursor);
		}
		if (pWritten)
			*pWritten = static_cast<int32> (uCount);
		return m_bWritable ? kResultTrue : kResultFalse;
	}
	tresult PLUGIN_API seek (int64 nPos, int32 nMode, int64* pResult) override
	{
		int64 nBase = 0;
		if (nMode == kIBSeekCur)
			nBase = static_cast<int64> (m_uCursor);
		else if (nMode == kIBSeekEnd)
			nBase = static_cast<int64> (m_uSize);
		else if (nMode != kIBSeekSet)
			return kInvalidArgument;
		// Only inside the bytes there are: a seek past the end would leave a gap to fill.
		const int64 nTarget = nBase + nPos;
		if (nTarget < 0 || nTarget > static_cast<int64> (m_uSize))
			return kResultFalse;
		m_uCursor = static_cast<size_t> (nTarget);
		if (pResult)
			*pResult = nTarget;
		return kResultTrue;
	}
	tresult PLUGIN_API tell (int64* pPos) override
	{
		if (!pPos)
			return kInvalidArgument;
		*pPos = static_cast<int64> (m_uCursor);
		return kResultTrue;
	}

	// Lives on the stack for one call: no reference counting.
	tresult PLUGIN_API queryInterface (const TUID iid, void** ppObject) override
	{
		if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
		{
			*ppObject = static_cast<IBStream*> (this);
			return kResultOk;
		}
		*ppObject = nullptr;
		return kNoInterface;
	}
	uint32 PLUGIN_API addRef () override { return 1; }
	uint32 PLUGIN_API release () override { return 1; }

private:
	uint8_t* m_pData;
	size_t m_uCapacity;
	size_t m_uSize;
	size_t m_uCursor = 0;
	bool m_bWritable;
};

struct CFuzzHost
{
	CFuzzHost ()
	    : m_pProcessor (new Zaze2VST3::Processor ())
	{
		m_pProcessor->initialize (nullptr);
		ProcessSetup setup = {kRealtime, kSample32, kFrames, 48000.0};
		m_pProcessor->setupProcessing (setup);
		m_pProcessor->setActive (true);
		for (int c = 0; c < 2; ++c)
		{
			m_apIn[c] = m_afIn[c];
			m_apOut[c] = m_afOut[c];
			for (int i = 0; i < kFrames; ++i)
				m_afIn[c][i] = 0.25f * std::sin (0.2f * i + c);
		}
	}

	void run (const uint8_t* pData, size_t uSize)
	{
		for (bool bController : {false, true})
		{
			CBufferStream stream (pData, uSize);
			const tresult nResult =
			    bController ? m_pProcessor->setComponentState (&stream) : m_pProcessor->setState (&stream);
			if (nResult != kResultOk && nResult != kResultFalse)
				fail ("a restore answered neither kResultOk nor kResultFalse");
		}
		// What getState writes, setState must read back, and a second save must give the
		// same bytes.
		CBufferStream saved (m_aSaved);
		if (m_pProcessor->getState (&saved) != kResultOk)
			fail ("getState failed");
		CBufferStream reader (saved.data (), saved.size ());
		if (m_pProcessor->setState (&reader) != kResultOk)
			fail ("setState refused a state of getState");
		CBufferStream again (m_aAgain);
		if (m_pProcessor->getState (&again) != kResultOk)
			fail ("getState failed after a round trip");
		if (saved.size () != again.size () || std::memcmp (saved.data (), again.data (), saved.size ()) != 0)
			fail ("a saved state did not read back to the same bytes");

		CPlugIn* pPlugIn = m_pProcessor->getPlugIn ();
		for (int32_t i = 0; i < pPlugIn->m_nControlCount; ++i)
		{
			const CControlDescriptor* pControl = pPlugIn->m_ppControlTable[i];
			const float fValue = pPlugIn->getValue (i);
			if (!(fValue >= pControl->m_fLow && fValue <= pControl->m_fHigh))
				fail ("a control outside its limits");
			const double dNormalized = m_pProcessor->getParamNormalized (static_cast<ParamID> (i));
			if (!(dNormalized >= 0.0 && dNormalized <= 1.0))
				fail ("a parameter outside 0..1");
		}

		AudioBusBuffers in = {};
		AudioBusBuffers out = {};
		in.numChannels = out.numChannels = 2;
		in.channelBuffers32 = m_apIn;
		out.channelBuffers32 = m_apOut;
		ProcessData data;
		data.symbolicSampleSize = kSample32;
		data.numSamples = kFrames;
		data.numInputs = data.numOutputs = 1;
		data.inputs = &in;
		data.outputs = &out;
		if (m_pProcessor->process (data) != kResultOk)
			fail ("process failed");
		for (int c = 0; c < 2; ++c)
			for (int i = 0; i < kFrames; ++i)
				if (!std::isfinite (m_afOut[c][i]))
					fail ("a non-finite output sample");
	}

	Zaze2VST3::Processor* m_pProcessor;
	uint8_t m_aSaved[kStateMax] = {};
	uint8_t m_aAgain[kStateMax] = {};
	float m_afIn[2][kFrames] = {};
	float m_afOut[2][kFrames] = {};
	float* m_apIn[2];
	float* m_apOut[2];
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* pData, size_t uSize)
{
	static CFuzzHost host;
	host.run (pData, uSize);
	return 0;
}
