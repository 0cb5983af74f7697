/*
 * Sizes the delay memory from the maximum delay, then sets delay, feedback and mix through reset,
 * which clears the memory and places the read index m_nDelay samples behind the write index.
 */
#include "feedbackdelay.h"

#include <algorithm>
#include <cmath>

CFeedbackDelay::CFeedbackDelay(int nMaxDelay, int nDelay, double dFeedbackPercent, double dWetPercent)
    : m_nReadIndex(0)
    , m_nWriteIndex(0)
    , m_nBufferLength(nMaxDelay > 0 ? 2 * nMaxDelay : 1)
    , m_nMaxDelay(nMaxDelay)
    , m_dFeedback(0.0)
    , m_dWet(1.0)
    , m_nDelay(0)
    , m_dOutput(0.0)
{
    m_pBuffer.reset(new double[m_nBufferLength]());
    reset(nDelay, dFeedbackPercent, dWetPercent);
}

void CFeedbackDelay::reset(int nDelay, double dFeedbackPercent, double dWetPercent)
{
    // A delay longer than the buffer would read outside it.
    m_nDelay = std::min(std::max(nDelay, 0), m_nBufferLength);
    m_nWriteIndex = 0;
    // With 256 samples of memory and a delay of 128, reading starts at 128 and reaches slot 0
    // after 128 samples.
    m_nReadIndex = -m_nDelay;
    if (m_nReadIndex < 0)
        m_nReadIndex += m_nBufferLength;
    m_dFeedback = dFeedbackPercent / 100;
    m_dWet = dWetPercent / 100;
    std::fill_n(m_pBuffer.get(), m_nBufferLength, 0.0);
}
