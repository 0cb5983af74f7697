#include "circuitfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <iostream>
#include <limits>
#include <random>
#include <vector>

#include "randomsignal.h"

namespace
{
const int kTaps = 2048;
const int kBlock = 64;
const int kLatency = 127;

// An engine of any size with a response loaded directly, as a stage's design would leave it.
class CSizedFilter : public CCircuitFilter
{
public:
    CSizedFilter(int nDesign, int nConvolved, int nBlock, int nOffset)
        : CCircuitFilter(44100, nDesign, nConvolved, nBlock, nOffset)
    {
        setDecayWindow(0.0, 44100);
        setGain(1.0);
    }
    void load(const std::vector<double>& taps)
    {
        std::copy(taps.begin(), taps.end(), designedResponseData());
        applyResponse();
    }
    double step(double x)
    {
        processSample(x);
        return getOutput();
    }
};

// The pedal's engine: 2048 taps in 64-sample blocks.
class CTestFilter : public CSizedFilter
{
public:
    CTestFilter() : CSizedFilter(kTaps, kTaps, kBlock, 0) {}
};

// y(t) = sum_n h[n] x(t - 127 - n)
double delayedConvolution(const std::vector<double>& h, const std::vector<double>& x, int t)
{
    double y = 0.0;
    for (int n = 0; n < static_cast<int>(h.size()); ++n)
    {
        const int i = t - kLatency - n;
        if (i < 0)
            break;
        y += h[n] * x[i];
    }
    return y;
}
}

TEST(CircuitFilterTest, OutputIsZeroBeforeAnySample)
{
    CTestFilter f;
    f.load(randomSignal(kTaps, 1));
    EXPECT_EQ(f.getOutput(), 0.0);
    EXPECT_EQ(f.latency(), kLatency);
}

TEST(CircuitFilterTest, RandomResponseEqualsDelayedLinearConvolution)
{
    const std::vector<double> h = randomSignal(kTaps, 11);
    const std::vector<double> x = randomSignal(3 * kTaps + 300, 12);
    CTestFilter f;
    f.load(h);
    double dMaxError = 0.0;
    for (int t = 0; t < static_cast<int>(x.size()); ++t)
        dMaxError = std::max(dMaxError, std::fabs(f.step(x[t]) - delayedConvolution(h, x, t)));
    EXPECT_LT(dMaxError, 1e-12);
}

TEST(CircuitFilterTest, TapPositionsAppearAtTheirDelays)
{
    // Four taps of distinct heights; impulses entering at several positions within a block.
    const int kPositions[] = {0, 5, 700, 2047};
    const double kHeights[] = {1.0, -0.5, 0.25, 2.0};
    std::vector<double> h(kTaps, 0.0);
    for (int i = 0; i < 4; ++i)
        h[kPositions[i]] = kHeights[i];

    for (int nStart : {0, 1, 37, 63, 64 + 17})
    {
        CTestFilter f;
        f.load(h);
        const int nLength = nStart + kLatency + kTaps + 10;
        for (int t = 0; t < nLength; ++t)
        {
            const double y = f.step(t == nStart ? 1.0 : 0.0);
            double ref = 0.0;
            for (int i = 0; i < 4; ++i)
                if (t == nStart + kLatency + kPositions[i])
                    ref = kHeights[i];
            ASSERT_NEAR(y, ref, 1e-14) << "impulse at " << nStart << ", t " << t;
        }
    }
}

TEST(CircuitFilterTest, FirstOutputBlockIsZero)
{
    std::vector<double> h(kTaps, 0.0);
    h[0] = 1.0;
    CTestFilter f;
    f.load(h);
    for (int t = 0; t < kLatency; ++t)
        ASSERT_EQ(f.step(1.0), 0.0) << t;
    EXPECT_NEAR(f.step(1.0), 1.0, 1e-15);
}

// A new response is collected one partition per block, in the order of the read position, so
// an old tap disappears and a new tap appears at exactly predictable samples.
TEST(CircuitFilterTest, NewResponseIsPickedUpPartitionByPartition)
{
    std::vector<double> hOld(kTaps, 0.0), hNew(kTaps, 0.0);
    hOld[1000] = 1.0;  // partition 15, tap 40 in it
    hNew[100] = 1.0;   // partition 1, tap 36 in it
    CTestFilter f;
    f.load(hOld);
    const int nSwitch = 40 * kBlock;  // block 40 collects partition 8 first
    // Partition 15 is collected again in block 47, stored in block 48, its inverse is heard
    // from call 64*48 + 63 on, with the old tap's overlap for its first 40 samples.
    const int nOldGone = 64 * 48 + 63 + 40;
    // Partition 1 is collected in block 65 and heard the same way, 36 samples into the block.
    const int nNewHeard = 64 * 66 + 63 + 36;
    for (int t = 0; t < nNewHeard + 3 * kTaps; ++t)
    {
        if (t == nSwitch)
            f.load(hNew);
        const double y = f.step(1.0);  // constant input: every present tap adds 1
        if (t < kLatency + 1000)
            continue;
        const double ref = t < nOldGone ? 1.0 : t < nNewHeard ? 0.0 : 1.0;
        ASSERT_NEAR(y, ref, 1e-12) << t;
    }
}

TEST(CircuitFilterTest, AfterAllPartitionsTheNewResponseConvolves)
{
    const std::vector<double> hOld = randomSignal(kTaps, 21);
    const std::vector<double> hNew = randomSignal(kTaps, 22);
    const std::vector<double> x = randomSignal(5 * kTaps, 23);
    CTestFilter f;
    f.load(hOld);
    const int nSwitch = kTaps + 29;  // mid-block
    bool bMixed = false;
    for (int t = 0; t < static_cast<int>(x.size()); ++t)
    {
        if (t == nSwitch)
            f.load(hNew);
        const double y = f.step(x[t]);
        if (t < nSwitch)
            ASSERT_NEAR(y, delayedConvolution(hOld, x, t), 1e-12) << t;
        else if (t >= nSwitch + kTaps + kBlock + kLatency)
            ASSERT_NEAR(y, delayedConvolution(hNew, x, t), 1e-12) << t;
        else if (t > nSwitch + kLatency + 2 * kBlock && t < nSwitch + kTaps)
            bMixed |= std::fabs(y - delayedConvolution(hNew, x, t)) > 1e-3
                      && std::fabs(y - delayedConvolution(hOld, x, t)) > 1e-3;
    }
    EXPECT_TRUE(bMixed);
}

// Block sizes other than the pedal's run the general transform, and few partitions run the
// sums one output at a time; an offset leaves the taps before it out.
TEST(CircuitFilterTest, OtherSizesConvolveTheirTaps)
{
    struct Case
    {
        int nDesign, nConvolved, nBlock, nOffset;
    };
    for (const Case& c : {Case{256, 256, 16, 0}, Case{64, 64, 32, 0}, Case{512, 256, 16, 128},
                          Case{4096, 2048, 128, 1024}})
    {
        const std::vector<double> h = randomSignal(c.nDesign, 61);
        const std::vector<double> x = randomSignal(3 * c.nDesign + 100, 62);
        CSizedFilter f(c.nDesign, c.nConvolved, c.nBlock, c.nOffset);
        f.load(h);
        const int nLatency = 2 * c.nBlock - 1;
        double dMaxError = 0.0;
        for (int t = 0; t < static_cast<int>(x.size()); ++t)
        {
            double ref = 0.0;
            for (int n = 0; n < c.nConvolved && t - nLatency - n >= 0; ++n)
                ref += h[c.nOffset + n] * x[t - nLatency - n];
            dMaxError = std::max(dMaxError, std::fabs(f.step(x[t]) - ref));
        }
        EXPECT_LT(dMaxError, 1e-12) << c.nDesign << " " << c.nBlock << " " << c.nOffset;
    }
}

// Partitions of zero taps are left out of the sums: responses with zero partitions in any
// place (the designs' second half, the first partition, every other one, all but the last)
// convolve as the direct sum does, while the engine moves from one to the next, alone and
// paired, and in an engine that sums one output at a time.
TEST(CircuitFilterTest, ZeroPartitionsConvolveAsTheDirectSum)
{
    struct Case
    {
        int nDesign, nBlock;
    };
    for (const Case& c : {Case{kTaps, kBlock}, Case{64, 32}})
    {
        const int P = c.nDesign / c.nBlock;
        const auto masked = [&](unsigned nSeed, bool (*keep)(int, int)) {
            std::vector<double> h = randomSignal(c.nDesign, nSeed);
            for (int i = 0; i < c.nDesign; ++i)
                if (!keep(i / c.nBlock, P))
                    h[i] = 0.0;
            return h;
        };
        const std::vector<std::vector<double>> responses = {
            masked(81, [](int p, int n) { return p < n / 2; }),
            masked(82, [](int p, int) { return p != 0; }),
            masked(83, [](int p, int) { return p % 2 == 0; }),
            masked(84, [](int p, int n) { return p == n - 1; }),
            masked(85, [](int, int) { return false; }),
            masked(86, [](int p, int n) { return p < n / 2; }),
        };
        const int nHold = 3 * c.nDesign; // samples each response is held
        const std::vector<double> x = randomSignal(nHold * static_cast<int>(responses.size()), 87);
        const std::vector<double> xR = randomSignal(x.size(), 88);
        CSizedFilter f(c.nDesign, c.nDesign, c.nBlock, 0);
        CSizedFilter left(c.nDesign, c.nDesign, c.nBlock, 0), right(c.nDesign, c.nDesign, c.nBlock, 0);
        ASSERT_TRUE(left.pairWith(right));
        const int nLatency = 2 * c.nBlock - 1;
        for (int t = 0; t < static_cast<int>(x.size()); ++t)
        {
            const size_t r = t / nHold;
            if (t % nHold == 0)
            {
                f.load(responses[r]);
                left.load(responses[r]);
                // The right stage takes the next response, so that the pair also runs apart.
                right.load(responses[(r + 1) % responses.size()]);
            }
            const double y = f.step(x[t]);
            const double yL = left.step(x[t]);
            right.step(xR[t]);
            ASSERT_EQ(y, yL) << c.nDesign << " " << t;
            if (t % nHold >= c.nDesign + c.nBlock + nLatency)
            {
                double ref = 0.0;
                for (int n = 0; n < c.nDesign && t - nLatency - n >= 0; ++n)
                    ref += responses[r][n] * x[t - nLatency - n];
                ASSERT_NEAR(y, ref, 1e-12) << c.nDesign << " " << t;
            }
        }
    }
}

// A left and a right stage paired give, bit for bit, what two independent stages give: while
// their responses are equal (shared spectra), while they differ, and while each picks up a
// new response at its own time; whatever the phase of the paired block work.
TEST(CircuitFilterPairTest, PairedStagesEqualIndependentOnes)
{
    const std::vector<double> hA = randomSignal(kTaps, 71), hB = randomSignal(kTaps, 72);
    const std::vector<double> xL = randomSignal(12 * kTaps, 73), xR = randomSignal(12 * kTaps, 74);
    for (double dPhase : {0.0, 0.6})
    {
        CTestFilter left, right, pairedLeft, pairedRight;
        ASSERT_TRUE(pairedLeft.pairWith(pairedRight));
        pairedLeft.setSchedulePhase(dPhase);
        for (CTestFilter* f : {&left, &right, &pairedLeft, &pairedRight})
            f->load(hA);
        for (int t = 0; t < static_cast<int>(xL.size()); ++t)
        {
            // Left takes B mid-block, right a little later; right goes back to A; both A.
            const std::vector<double>* pLeftLoad = t == 2 * kTaps + 13 ? &hB
                                                   : t == 9 * kTaps + 5 ? &hA : nullptr;
            const std::vector<double>* pRightLoad = t == 2 * kTaps + 700 ? &hB
                                                    : t == 5 * kTaps + 31 ? &hA : nullptr;
            if (pLeftLoad)
            {
                left.load(*pLeftLoad);
                pairedLeft.load(*pLeftLoad);
            }
            if (pRightLoad)
            {
                right.load(*pRightLoad);
                pairedRight.load(*pRightLoad);
            }
            const double yL = pairedLeft.step(xL[t]);
            const double yR = pairedRight.step(xR[t]);
            ASSERT_EQ(yL, left.step(xL[t])) << t << " phase " << dPhase;
            ASSERT_EQ(yR, right.step(xR[t])) << t << " phase " << dPhase;
        }
    }
}

TEST(CircuitFilterPairTest, RefusesStagesThatCannotStepTogether)
{
    CTestFilter a, b, c, d;
    CSizedFilter small(256, 256, 16, 0);
    EXPECT_FALSE(a.pairWith(a));
    EXPECT_FALSE(a.pairWith(small));  // another size
    d.step(0.5);
    EXPECT_FALSE(a.pairWith(d));      // another position in the block
    ASSERT_TRUE(a.pairWith(b));
    EXPECT_FALSE(a.pairWith(c));      // paired already, either side
    EXPECT_FALSE(c.pairWith(b));
    EXPECT_FALSE(b.pairWith(c));
}

TEST(CircuitFilterTest, NonFiniteInputPassesAndLeaves)
{
    const std::vector<double> h = randomSignal(kTaps, 31);
    std::vector<double> x = randomSignal(4 * kTaps, 32);
    const int nBad = 1000;
    for (double dBad : {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()})
    {
        CTestFilter g;
        g.load(h);
        std::vector<double> clean = x;
        clean[nBad] = 0.0;
        for (int t = 0; t < static_cast<int>(x.size()); ++t)
        {
            const double y = g.step(t == nBad ? dBad : x[t]);
            // Once the bad sample has left the 2048-tap history (plus latency and the block
            // in which it arrived), the output is the convolution of the rest again.
            if (t >= nBad + kTaps + kLatency + kBlock)
            {
                ASSERT_NEAR(y, delayedConvolution(h, clean, t), 1e-12) << t;
            }
        }
    }
}

TEST(CircuitFilterTest, WindowAndGainShapeTheWorkingResponse)
{
    std::vector<double> h = randomSignal(kTaps, 41);
    CTestFilter f;
    f.load(h);
    f.setGain(0.5);
    f.setDecayWindow(3.0, 48000);
    for (int i : {0, 1, 777, 2047})
    {
        const double w = std::exp(-(i * 3.0 / 48000));
        EXPECT_DOUBLE_EQ(f.window(i), w) << i;
        EXPECT_NEAR(f.workingResponse(i), w * 0.5 * h[i], 1e-15) << i;
    }
    // No decay can be formed without a sample rate: the window stays at one, not NaN.
    f.setDecayWindow(0.0, 0);
    EXPECT_EQ(f.window(0), 1.0);
    EXPECT_EQ(f.window(2047), 1.0);

    // reset clears the window; the working response follows at the next applyResponse.
    f.reset();
    EXPECT_NEAR(f.workingResponse(5), 0.5 * h[5], 1e-15);
    f.applyResponse();
    EXPECT_EQ(f.workingResponse(5), 0.0);
}

TEST(SpectralDelayLineTest, PairsHistoryWithPartitionsAndPacksDcNyquist)
{
    // Ring of 4 partitions of 2 bins. Ring partition s holds response partition s-1; the
    // newest input meets response partition 0, the input of one block before partition 1.
    CSpectralDelayLine line(8, 2);
    typedef std::complex<double> C;
    // Bin 0 carries DC and Nyquist, multiplied separately: (2*5, 3*7).
    line.accumulate(2, C(2.0, 3.0), C(5.0, 7.0));
    EXPECT_EQ(line.getAccumulator(), C(10.0, 21.0));
    // Bin 1 is a full complex product: (2+3i)(5+7i) = -11 + 29i.
    line.accumulate(3, C(2.0, 3.0), C(5.0, 7.0));
    EXPECT_EQ(line.getAccumulator(), C(-11.0, 29.0));
    // Next block: the new (zero) input meets partition 0, the previous input partition 1.
    line.accumulate(4, C(0.0, 0.0), C(1.0, 1.0));
    EXPECT_EQ(line.getAccumulator(), C(2.0, 3.0));
}

// Sizes the engine cannot run (block not a power of two, response past the design) fall back
// to the standard 2048-tap, 64-sample engine instead of indexing outside the rings.
TEST(CircuitFilterTest, UnsupportedSizesFallBackToTheStandardEngine)
{
    struct Case { int design, convolved, block, offset; };
    for (const Case& c : {Case{2048, 2048, 48, 0}, Case{2048, 2048, 64, 64}, Case{1000, 512, 64, 0},
                          Case{2048, 96, 32, 0}, Case{0, 0, 0, 0}})
    {
        CCircuitFilter f(44100, c.design, c.convolved, c.block, c.offset);
        EXPECT_EQ(f.designLength(), kTaps);
        EXPECT_EQ(f.blockSize(), kBlock);
        EXPECT_EQ(f.partitionCount(), 32);
    }
    // A smaller supported engine keeps its sizes: 256 taps in blocks of 16, latency 31.
    CCircuitFilter small(44100, 256, 256, 16, 0);
    EXPECT_EQ(small.partitionCount(), 16);
    EXPECT_EQ(small.latency(), 31);
}

// The builds of the engine's loops chosen for this processor give exactly the baseline's
// results: the partition sum (first and further partitions) and the transform stages of
// every span, for the engine's block size and a small one.
// The 64-sample block's transform kernels: every build gives the baseline's results, and
// the packed forward transform of a block is the 128-point spectrum of its samples.
TEST(SpectralKernelsTest, BlockTransformMatchesTheDefinitionInEveryBuild)
{
    const TSpectralKernels& base = TSpectralKernels::baseline();
    const TSpectralKernels& fast = TSpectralKernels::selected();
    std::vector<double> tw(128);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            tw[8 * r + c] = std::cos(2 * M_PI * r * c / 64);
            tw[64 + 8 * r + c] = -std::sin(2 * M_PI * r * c / 64);
        }
    std::vector<double> w(130);
    for (int k = 0; k <= 64; ++k)
    {
        w[k] = std::cos(2 * M_PI * k / 128);
        w[65 + k] = -std::sin(2 * M_PI * k / 128);
    }
    const std::vector<double> x = randomSignal(64, 81);
    std::vector<std::vector<double>> spectra;
    for (const TSpectralKernels* k : {&base, &fast})
    {
        std::vector<double> re(64), im(64), spectrum(128);
        k->packBlock64(x.data(), re.data(), im.data());
        k->transformRows64(re.data(), im.data(), tw.data(), tw.data() + 64);
        k->transformColumns64(re.data(), im.data());
        for (int nPart = 0; nPart < 4; ++nPart)
            k->splitForward64(re.data(), im.data(), spectrum.data(), spectrum.data() + 64,
                              w.data(), w.data() + 65, 1.0, nPart);
        // The inverse split of the spectrum, then the inverse transform (real and imaginary
        // parts swapped), gives back 64 times the sample pairs (bins 1..63 only: bin 0 and 32
        // are the caller's).
        std::vector<double> zr(64), zi(64);
        for (int nPart = 0; nPart < 4; ++nPart)
            k->splitInverse64(spectrum.data(), spectrum.data() + 64, zr.data(), zi.data(),
                              w.data(), w.data() + 65, nPart);
        spectrum.insert(spectrum.end(), zr.begin() + 1, zr.end());
        spectrum.insert(spectrum.end(), zi.begin() + 1, zi.end());
        spectra.push_back(spectrum);
    }
    EXPECT_EQ(spectra[0], spectra[1]);
    // A circuit's response at the design's bins, both branches of the division taken (the
    // denominator's real part dominates at low frequencies, its imaginary part higher up).
    const double adCircuit[8] = {1e-12, 2e-8, 3e-4, 1.0, 1e-13, 4e-9, 2e-4, 1.0};
    std::vector<std::vector<double>> responses;
    for (const TSpectralKernels* k : {&base, &fast})
    {
        std::vector<double> re(1023), im(1023);
        k->evaluateCircuit(re.data(), im.data(), 1023, 2 * M_PI * 44100 / 2048, adCircuit, 0.0004);
        re.insert(re.end(), im.begin(), im.end());
        responses.push_back(re);
    }
    EXPECT_EQ(responses[0], responses[1]);
    CTestFilter f;
    for (int k : {1, 40, 700, 1023})
    {
        const std::complex<double> h =
            f.evaluateResponse(k, adCircuit[0], adCircuit[1], adCircuit[2], adCircuit[3],
                               adCircuit[4], adCircuit[5], adCircuit[6], adCircuit[7], 44100);
        EXPECT_EQ(responses[0][k - 1], h.real() * 0.0004) << k;
        EXPECT_EQ(responses[0][1023 + k - 1], h.imag() * 0.0004) << k;
    }
    // X[k] = sum_n x[n] e^(-i 2 pi k n / 128) for the bins the split writes (1..31, 33..63).
    for (int k : {1, 5, 31, 33, 47, 63})
    {
        std::complex<double> ref(0.0, 0.0);
        for (int t = 0; t < 64; ++t)
            ref += x[t] * std::polar(1.0, -2 * M_PI * k * t / 128);
        EXPECT_NEAR(spectra[0][k], ref.real(), 1e-12) << k;
        EXPECT_NEAR(spectra[0][64 + k], ref.imag(), 1e-12) << k;
    }
}

TEST(SpectralKernelsTest, SelectedBuildMatchesBaselineBitForBit)
{
    const TSpectralKernels& base = TSpectralKernels::baseline();
    const TSpectralKernels& fast = TSpectralKernels::selected();
    std::cout << "selected kernels: " << TSpectralKernels::selectedName() << std::endl;
    for (int n : {64, 16, 2})
    {
        const std::vector<double> v = randomSignal(8 * n, 51 + n);
        for (bool bFirst : {true, false})
        {
            std::vector<double> a(v.begin(), v.begin() + 2 * n), b = a;
            base.multiplyAccumulate(&a[0], &a[n], &v[2 * n], &v[3 * n], &v[4 * n], &v[5 * n], n, bFirst);
            fast.multiplyAccumulate(&b[0], &b[n], &v[2 * n], &v[3 * n], &v[4 * n], &v[5 * n], n, bFirst);
            EXPECT_EQ(a, b) << n << " " << bFirst;
            // Bin 0 packs DC and Nyquist, multiplied apart; bin 1 is a complex product.
            EXPECT_EQ(a[0], (bFirst ? 0.0 : v[0]) + v[2 * n] * v[4 * n]);
            EXPECT_EQ(a[n], (bFirst ? 0.0 : v[n]) + v[3 * n] * v[5 * n]);
            const std::complex<double> p = std::complex<double>(v[2 * n + 1], v[3 * n + 1])
                                           * std::complex<double>(v[4 * n + 1], v[5 * n + 1]);
            EXPECT_NEAR(a[1], (bFirst ? 0.0 : v[1]) + p.real(), 1e-15);
            EXPECT_NEAR(a[n + 1], (bFirst ? 0.0 : v[n + 1]) + p.imag(), 1e-15);
        }
        // A group of input spectra, each meeting two response partitions, for one channel and
        // for two with shared partitions, over all bins and over a part of them.
        static_assert(TSpectralKernels::kGroup <= 4, "the fixture holds four spectra a group");
        if (n >= 16)
        {
            const std::vector<double> w = randomSignal(24 * 2 * n, 52 + n);
            const double* apX[4];
            const double* apY[4];
            const double* apH[4];
            const double* apG[4];
            for (int j = 0; j < 4; ++j)
            {
                apX[j] = &w[(0 + j) * 2 * n];
                apY[j] = &w[(4 + j) * 2 * n];
                apH[j] = &w[(8 + j) * 2 * n];
                apG[j] = &w[(12 + j) * 2 * n];
            }
            for (bool bFirst : {true, false})
                for (int nBegin : {0, n / 2})
                {
                    std::vector<double> a(w.begin() + 16 * 2 * n, w.end()), b = a;
                    double* const apA[8] = {&a[0], &a[n], &a[2 * n], &a[3 * n],
                                            &a[4 * n], &a[5 * n], &a[6 * n], &a[7 * n]};
                    double* const apB[8] = {&b[0], &b[n], &b[2 * n], &b[3 * n],
                                            &b[4 * n], &b[5 * n], &b[6 * n], &b[7 * n]};
                    base.accumulateTwo(apA, apX, apH, apG, nBegin, n, n, bFirst);
                    fast.accumulateTwo(apB, apX, apH, apG, nBegin, n, n, bFirst);
                    EXPECT_EQ(a, b) << "two outputs " << n << " " << bFirst << " " << nBegin;
                    std::vector<double> c(a.size()), d;
                    std::copy(w.begin() + 16 * 2 * n, w.end(), c.begin());
                    d = c;
                    double* const apC[8] = {&c[0], &c[n], &c[2 * n], &c[3 * n],
                                            &c[4 * n], &c[5 * n], &c[6 * n], &c[7 * n]};
                    double* const apD[8] = {&d[0], &d[n], &d[2 * n], &d[3 * n],
                                            &d[4 * n], &d[5 * n], &d[6 * n], &d[7 * n]};
                    base.accumulateTwoPair(apC, apX, apY, apH, apG, nBegin, n, n, bFirst);
                    fast.accumulateTwoPair(apD, apX, apY, apH, apG, nBegin, n, n, bFirst);
                    EXPECT_EQ(c, d) << "pair " << n << " " << bFirst << " " << nBegin;
                    // Each channel of the pair is what the one-channel sum gives.
                    EXPECT_TRUE(std::equal(apA[0], apA[0] + 4 * n, apC[0]));
                    // The engine's parts of the bins (their own code for 64 bins) give what one
                    // call over all bins gives, in every build.
                    const int nPartSize = n / TSpectralKernels::kParts;
                    if (n == 64 && nBegin == 0)
                        for (const TSpectralKernels* k : {&base, &fast})
                        {
                            std::vector<double> e(w.begin() + 16 * 2 * n, w.end()), f = e;
                            double* const apE[8] = {&e[0], &e[n], &e[2 * n], &e[3 * n],
                                                    &e[4 * n], &e[5 * n], &e[6 * n], &e[7 * n]};
                            for (int nPart = 0; nPart < n; nPart += nPartSize)
                                k->accumulateTwo(apE, apX, apH, apG, nPart, nPart + nPartSize, n, bFirst);
                            EXPECT_EQ(std::vector<double>(e.begin(), e.begin() + 4 * n),
                                      std::vector<double>(a.begin(), a.begin() + 4 * n));
                            double* const apF[8] = {&f[0], &f[n], &f[2 * n], &f[3 * n],
                                                    &f[4 * n], &f[5 * n], &f[6 * n], &f[7 * n]};
                            for (int nPart = 0; nPart < n; nPart += nPartSize)
                                k->accumulateTwoPair(apF, apX, apY, apH, apG, nPart, nPart + nPartSize, n,
                                                     bFirst);
                            EXPECT_EQ(f, c) << "pair in parts, " << bFirst;
                        }
                }
        }
        for (int nSpan = 2; nSpan <= n; nSpan *= 2)
        {
            std::vector<double> a(v.begin(), v.begin() + 2 * n), b = a;
            base.frequencyStage(&a[0], &a[n], &v[2 * n], &v[3 * n], n, nSpan);
            fast.frequencyStage(&b[0], &b[n], &v[2 * n], &v[3 * n], n, nSpan);
            EXPECT_EQ(a, b) << "frequency stage " << n << " " << nSpan;
            std::vector<double> c(v.begin(), v.begin() + 2 * n), d = c;
            base.timeStage(&c[0], &c[n], &v[2 * n], &v[3 * n], n, nSpan);
            fast.timeStage(&d[0], &d[n], &v[2 * n], &v[3 * n], n, nSpan);
            EXPECT_EQ(c, d) << "time stage " << n << " " << nSpan;
        }
    }
}
