// An IBStream over a caller's fixed buffer: reads and writes never allocate, so the state of
// the processor can be taken and given on the audio thread. Lives on the stack or as a
// member; reference counting is a no-op.
#pragma once

#include "pluginterfaces/base/ibstream.h"

#include <cstddef>
#include <cstdint>

namespace korvessa {
namespace lv2 {

class CFixedStream final : public Steinberg::IBStream
{
public:
	// A stream to write into (size 0) or to read nSize bytes of.
	CFixedStream (uint8_t* pBuffer, size_t nCapacity, size_t nSize = 0)
	    : m_pBuffer (pBuffer)
	    , m_nCapacity (nCapacity)
	    , m_nSize (nSize <= nCapacity ? nSize : nCapacity)
	{}
	size_t size () const { return m_nSize; }
	// True when a write did not fit.
	bool overflowed () const { return m_bOverflow; }

	Steinberg::tresult PLUGIN_API read (void* pDest, Steinberg::int32 nBytes,
	                                    Steinberg::int32* pRead) override;
	Steinberg::tresult PLUGIN_API write (void* pSource, Steinberg::int32 nBytes,
	                                     Steinberg::int32* pWritten) override;
	Steinberg::tresult PLUGIN_API seek (Steinberg::int64 nPos, Steinberg::int32 nMode,
	                                    Steinberg::int64* pResult) override;
	Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pPos) override;

	Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** ppObject) override;
	Steinberg::uint32 PLUGIN_API addRef () override { return 1; }
	Steinberg::uint32 PLUGIN_API release () override { return 1; }

private:
	uint8_t* m_pBuffer;
	size_t m_nCapacity;
	size_t m_nSize;
	size_t m_nPos = 0;
	bool m_bOverflow = false;
};

} // namespace lv2
} // namespace korvessa
