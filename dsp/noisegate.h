// Noise gate: the gain moves toward 1 while |x| is above the threshold and toward 0 otherwise,
// with one time constant for falling ("attack", closing) and one for rising ("release",
// opening). The decision is made from every sample; the gain smoothing is the only envelope.
//
// Usage: CNoiseGate g; g.setParameters(350.0, 25.0, 44100.0, -70.0);
//        g.process(x); y = g.getOutput();
#pragma once

#include <atomic>
#include <cmath>

class CNoiseGate
{
public:
    CNoiseGate();

    // Time constants in ms to 1 % of the remaining distance; threshold in dB. Gain, target and
    // output carry over. A non-positive or NaN time gives an immediate move. Either thread:
    // the three settings are atomics that process reads while another thread may write them.
    void setParameters(double dAttackMs, double dReleaseMs, double dSampleRate, double dThresholdDb);

    // Returns the new gain (audio thread).
    double process(double x);
    double getOutput() const { return m_dOutput; }

    double gain() const { return m_dGain; }
    double threshold() const { return m_dThreshold.load(std::memory_order_relaxed); }
    double closeCoefficient() const { return m_dCloseCoeff.load(std::memory_order_relaxed); }
    double openCoefficient() const { return m_dOpenCoeff.load(std::memory_order_relaxed); }

private:
    std::atomic<double> m_dCloseCoeff; // per-sample factor of the distance while the gain falls
    std::atomic<double> m_dOpenCoeff;  // per-sample factor of the distance while the gain rises or stays
    std::atomic<double> m_dThreshold;  // linear amplitude
    double m_dTarget;                  // 1.0 open, 0.0 closed
    double m_dGain;                    // current gain, 0..1
    double m_dOutput;                  // last gated sample
};

// Inline: it runs twice per frame inside the chain.
inline double CNoiseGate::process(double x)
{
    m_dTarget = std::fabs(x) > m_dThreshold.load(std::memory_order_relaxed) ? 1.0 : 0.0;
    if (m_dGain > m_dTarget)
        m_dGain = (m_dGain - m_dTarget) * m_dCloseCoeff.load(std::memory_order_relaxed) + m_dTarget;
    else
        m_dGain = (m_dGain - m_dTarget) * m_dOpenCoeff.load(std::memory_order_relaxed) + m_dTarget;
    m_dOutput = x * m_dGain;
    return m_dGain;
}
