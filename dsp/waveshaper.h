// Clipping stage: a fixed asymmetric transfer curve of 101 points over x = -1..1 (step 0.02),
// linearly interpolated, with the first and last segments extended beyond the ends.
//
// Usage: CWaveShaper s(101); s.process(x); y = s.getOutput();
// A NaN or infinite input is treated as silence (x = 0): the stage sits in a feedback loop,
// and a non-finite value passed on would circulate there for good.
#pragma once

#include <cmath>

class CWaveShaper
{
public:
    static constexpr int kPointCount = 101;

    // The curve always has 101 points; another count is ignored.
    explicit CWaveShaper(int nPointCount = kPointCount);

    void process(double x); // audio thread
    double getOutput() const { return m_dOutput; }

    // Reloads the curve and clears the output.
    void reset();
    // Reloads the curve; there is one curve (index 0) and any index falls back to it.
    void selectCurve(int nIndex);

    int pointCount() const { return m_nPointCount; }
    static const double* curve();

private:
    int m_nPointCount;      // points in the curve
    const double* m_pCurve; // curve[j] is the output for x = -1 + 0.02 j
    double m_dOutput;       // last result
};

// Inline: it runs twice per frame inside the chain.
inline void CWaveShaper::process(double x)
{
    if (!std::isfinite(x))
        x = 0.0;
    const double* c = m_pCurve;
    // The segment index is trunc(x*50 + 50). The range tests come first so that no value
    // outside int's range (huge inputs) is ever converted: t <= -1 truncates below 0 and
    // t >= 100 truncates above 99.
    const double t = x * 50 + 50;
    if (t <= -1.0)
        m_dOutput = (c[1] - c[0]) / 0.02 * (x + 1) + c[0];
    else if (t >= 100.0)
        m_dOutput = (c[100] - c[99]) / 0.02 * (x - 1) + c[100];
    else
    {
        const int j = static_cast<int>(t);
        m_dOutput = (x + 1 - j * 0.02) * ((c[j + 1] - c[j]) * 50) + c[j];
    }
}
