/*
 * Reads, writes and seeks over a caller's buffer without ever growing it. The position may go up
 * to the capacity, and the size is the furthest byte written or the size given. A write that does
 * not fit is refused whole and marks the stream overflowed.
 */
#include "fixedstream.h"

#include <cstring>

using namespace Steinberg;

namespace korvessa {
namespace lv2 {

tresult PLUGIN_API CFixedStream::read (void* pDest, int32 nBytes, int32* pRead)
{
	if (pRead)
		*pRead = 0;
	if (nBytes < 0 || (!pDest && nBytes > 0))
		return kInvalidArgument;
	// After a seek past the size nothing is left, so the read succeeds with 0 bytes.
	const size_t nLeft = m_nPos < m_nSize ? m_nSize - m_nPos : 0;
	const size_t n = static_cast<size_t> (nBytes) < nLeft ? static_cast<size_t> (nBytes) : nLeft;
	if (n > 0)
		std::memcpy (pDest, m_pBuffer + m_nPos, n);
	m_nPos += n;
	if (pRead)
		*pRead = static_cast<int32> (n);
	return kResultOk;
}

tresult PLUGIN_API CFixedStream::write (void* pSource, int32 nBytes, int32* pWritten)
{
	if (pWritten)
		*pWritten = 0;
	if (nBytes < 0 || (!pSource && nBytes > 0))
		return kInvalidArgument;
	// Nothing is copied on overflow; the flag stays set for overflowed() to report.
	if (m_nPos > m_nCapacity || m_nCapacity - m_nPos < static_cast<size_t> (nBytes))
	{
		m_bOverflow = true;
		return kResultFalse;
	}
	if (nBytes > 0)
		std::memcpy (m_pBuffer + m_nPos, pSource, static_cast<size_t> (nBytes));
	m_nPos += static_cast<size_t> (nBytes);
	if (m_nPos > m_nSize)
		m_nSize = m_nPos;
	if (pWritten)
		*pWritten = nBytes;
	return kResultOk;
}

tresult PLUGIN_API CFixedStream::seek (int64 nPos, int32 nMode, int64* pResult)
{
	int64 nBase = 0;
	switch (nMode)
	{
		case kIBSeekSet: nBase = 0; break;
		case kIBSeekCur: nBase = static_cast<int64> (m_nPos); break;
		case kIBSeekEnd: nBase = static_cast<int64> (m_nSize); break;
		default: return kInvalidArgument;
	}
	const int64 nNew = nBase + nPos;
	// Positions past the size but within capacity are allowed: with size 10 and capacity 16,
	// seeking from the end plus 4 gives 14.
	if (nNew < 0 || nNew > static_cast<int64> (m_nCapacity))
		return kResultFalse;
	m_nPos = static_cast<size_t> (nNew);
	if (pResult)
		*pResult = nNew;
	return kResultOk;
}

tresult PLUGIN_API CFixedStream::tell (int64* pPos)
{
	if (!pPos)
		return kInvalidArgument;
	*pPos = static_cast<int64> (m_nPos);
	return kResultOk;
}

tresult PLUGIN_API CFixedStream::queryInterface (const TUID iid, void** ppObject)
{
	if (FUnknownPrivate::iidEqual (iid, IBStream::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
	{
		*ppObject = static_cast<IBStream*> (this);
		return kResultOk;
	}
	*ppObject = nullptr;
	return kNoInterface;
}

} // namespace lv2
} // namespace korvessa
