#include "circuitfilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <utility>

namespace {
bool isPowerOfTwo(int n)
{
    return n > 0 && (n & (n - 1)) == 0;
}
} // namespace

namespace {
// Start of the first 64-byte boundary in p.
double* alignToCacheLine(double* p)
{
    const std::uintptr_t nAddress = reinterpret_cast<std::uintptr_t>(p);
    return p + ((64 - nAddress % 64) % 64) / sizeof(double);
}

// Doubles needed for n values rounded up to whole cache lines.
int cacheLines(int n)
{
    return (n + 7) / 8 * 8;
}

const double kTwoPi = 6.283185307179586;

// Positions of n values after a radix-2 transform's stages: bit-reversed indices.
void fillBitReversed(int* p, int n)
{
    int nBits = 0;
    while ((1 << nBits) < n)
        ++nBits;
    for (int k = 0; k < n; ++k)
    {
        int r = 0;
        for (int b = 0; b < nBits; ++b)
            if (k & (1 << b))
                r |= 1 << (nBits - 1 - b);
        p[k] = r;
    }
}
} // namespace

// The tables every engine of one size reads and none writes: made once per size for all of
// them (all stages of all pedals in a process), so that each holds no copy of its own and a
// block's work finds them in the cache that the stage before it warmed.
struct CCircuitFilter::TTables
{
    TTables(int nDesignLength, int nBlockSize);

    // The B-point transform: for the stage of span s, s/2 values e^(-+i 2 pi j / s) at offset
    // s/2 - 1 (B - 1 values per direction); the split's W^k = e^(-i 2 pi k / F), k = 0..B;
    // for the standard block, the 64-point transform's twiddles (64 real parts, then 64
    // imaginary); and the bit-reversed positions of B values.
    std::unique_ptr<double[]> pBlockStorage;
    const double* pForwardRe;
    const double* pForwardIm;
    const double* pInverseRe;
    const double* pInverseIm;
    const double* pSplitRe;
    const double* pSplitIm;
    const double* pRowTwiddles;
    std::unique_ptr<int[]> pBitReversed;
    // A spectrum of zeros (2B values), never written.
    const double* pZeroSpectrum;

    // The design's inverse transform of N/2 complex points: the split's W^j = e^(-i 2 pi j /
    // N), j = 0..N/2, the stage twiddles (span s at offset s/2 - 1) and the bit-reversed
    // positions of N/2 values.
    std::unique_ptr<double[]> pDesignStorage;
    const double* pDesignSplitRe;
    const double* pDesignSplitIm;
    const double* pDesignTwiddleRe;
    const double* pDesignTwiddleIm;
    std::unique_ptr<int[]> pDesignBitReversed;

    // The tables for a size, made on first use; the caller keeps them alive. Set-up thread.
    static std::shared_ptr<const TTables> get(int nDesignLength, int nBlockSize);
};

CCircuitFilter::TTables::TTables(int nDesignLength, int nBlockSize)
{
    const int B = nBlockSize;
    const int F = 2 * B;
    const int nLine = cacheLines(2 * B + 2);
    pBlockStorage.reset(new double[4 * cacheLines(B) + nLine + 128 + cacheLines(2 * B) + 8]());
    double* t = alignToCacheLine(pBlockStorage.get());
    double* pFwRe = t;
    double* pFwIm = t + cacheLines(B);
    double* pInvRe = t + 2 * cacheLines(B);
    double* pInvIm = t + 3 * cacheLines(B);
    double* pSpRe = t + 4 * cacheLines(B);
    double* pSpIm = pSpRe + B + 1;
    double* pRows = t + 4 * cacheLines(B) + nLine;
    for (int nSpan = 2; nSpan <= B; nSpan *= 2)
        for (int j = 0; j < nSpan / 2; ++j)
        {
            const double dAngle = kTwoPi * j / nSpan;
            pFwRe[nSpan / 2 - 1 + j] = std::cos(dAngle);
            pFwIm[nSpan / 2 - 1 + j] = -std::sin(dAngle);
            pInvRe[nSpan / 2 - 1 + j] = std::cos(dAngle);
            pInvIm[nSpan / 2 - 1 + j] = std::sin(dAngle);
        }
    for (int k = 0; k <= B; ++k)
    {
        const double dAngle = kTwoPi * k / F;
        pSpRe[k] = std::cos(dAngle);
        pSpIm[k] = -std::sin(dAngle);
    }
    // The 64-point transform's twiddles: value (row r, column c) times e^(-i 2 pi r c / 64).
    if (B == 64)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
            {
                const double dAngle = kTwoPi * r * c / 64;
                pRows[8 * r + c] = std::cos(dAngle);
                pRows[64 + 8 * r + c] = -std::sin(dAngle);
            }
    pForwardRe = pFwRe;
    pForwardIm = pFwIm;
    pInverseRe = pInvRe;
    pInverseIm = pInvIm;
    pSplitRe = pSpRe;
    pSplitIm = pSpIm;
    pRowTwiddles = pRows;
    pZeroSpectrum = pRows + 128;
    pBitReversed.reset(new int[B]);
    fillBitReversed(pBitReversed.get(), B);

    const int N = nDesignLength;
    const int M = N / 2;
    const int nDesignLine = cacheLines(M + 1);
    pDesignStorage.reset(new double[4 * nDesignLine + 8]());
    double* d = alignToCacheLine(pDesignStorage.get());
    double* pWRe = d;
    double* pWIm = d + nDesignLine;
    double* pTwRe = d + 2 * nDesignLine;
    double* pTwIm = d + 3 * nDesignLine;
    // As the real transform of that size makes its twiddles, so that a design gives the
    // same taps bit for bit.
    const double dAngleUnit = kTwoPi / N;
    for (int j = 0; j <= M; ++j)
    {
        const double dTheta = -(j * dAngleUnit);
        pWRe[j] = std::cos(dTheta);
        pWIm[j] = std::sin(dTheta);
    }
    for (int nSpan = 2; nSpan <= M; nSpan *= 2)
        for (int j = 0; j < nSpan / 2; ++j)
        {
            const double dAngle = kTwoPi * j / nSpan;
            pTwRe[nSpan / 2 - 1 + j] = std::cos(dAngle);
            pTwIm[nSpan / 2 - 1 + j] = std::sin(dAngle);
        }
    pDesignSplitRe = pWRe;
    pDesignSplitIm = pWIm;
    pDesignTwiddleRe = pTwRe;
    pDesignTwiddleIm = pTwIm;
    pDesignBitReversed.reset(new int[M > 0 ? M : 1]());
    fillBitReversed(pDesignBitReversed.get(), M);
}

std::shared_ptr<const CCircuitFilter::TTables> CCircuitFilter::TTables::get(int nDesignLength, int nBlockSize)
{
    // Engines are made on set-up threads, possibly several at once; the lock is never taken
    // on the audio path.
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::weak_ptr<const TTables>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    std::weak_ptr<const TTables>& rEntry = tables[std::make_pair(nDesignLength, nBlockSize)];
    std::shared_ptr<const TTables> pTables = rEntry.lock();
    if (!pTables)
    {
        pTables = std::make_shared<const TTables>(nDesignLength, nBlockSize);
        rEntry = pTables;
    }
    return pTables;
}

// ---------------------------------------------------------------------------------------
// CSpectralDelayLine

CSpectralDelayLine::CSpectralDelayLine(int nRingLength, int nPartitionSize)
    : m_pStorage(new double[2 * cacheLines((2 * nPartitionSize + 8) * (nRingLength / nPartitionSize)) + 8]())
    , m_pInput(nullptr)
    , m_pResponse(nullptr)
    , m_cAccumulator(0.0, 0.0)
    , m_nLength(nRingLength)
    , m_nPartition(nPartitionSize)
    , m_nPartitions(nRingLength / nPartitionSize)
    , m_nStride(2 * nPartitionSize + 8)
{
    m_pInput = alignToCacheLine(m_pStorage.get());
    m_pResponse = m_pInput + cacheLines(m_nStride * m_nPartitions);
}

CSpectralDelayLine::Complex CSpectralDelayLine::accumulate(int nIndex, const Complex& cInput,
                                                           const Complex& cResponse)
{
    const int B = m_nPartition;
    const int P = m_nPartitions;
    const int nSlot = nIndex & (m_nLength - 1);
    const int p = nSlot / B;
    const int k = nSlot & (B - 1);
    double* pInput = inputSlot(p);
    pInput[k] = cInput.real();
    pInput[B + k] = cInput.imag();
    double* pResponse = responsePartition((p + P - 1) % P);
    pResponse[k] = cResponse.real();
    pResponse[B + k] = cResponse.imag();

    double re = 0.0, im = 0.0;
    for (int m = 0; m < P; ++m)
    {
        const double* x = inputSlot((p - m + P) % P);
        const double* h = responsePartition(m);
        if (k == 0)
        {
            re += x[0] * h[0];
            im += x[B] * h[B];
        }
        else
        {
            re += x[k] * h[k] - x[B + k] * h[B + k];
            im += x[k] * h[B + k] + x[B + k] * h[k];
        }
    }
    m_cAccumulator = Complex(re, im);
    return m_cAccumulator;
}

// ---------------------------------------------------------------------------------------
// CDesignScratch

CDesignScratch::CDesignScratch(int nDesignLength)
    : m_nDesignLength(nDesignLength)
    , m_pSpectrum(new Complex[nDesignLength]())
    , m_pWork(new double[2 * cacheLines(nDesignLength / 2) + 8]())
    , m_pWorkRe(alignToCacheLine(m_pWork.get()))
    , m_pWorkIm(m_pWorkRe + cacheLines(nDesignLength / 2))
{}

// ---------------------------------------------------------------------------------------
// CCircuitFilter

CCircuitFilter::Config CCircuitFilter::checkedConfig(int nDesignLength, int nConvolvedLength, int nBlockSize,
                                                     int nResponseOffset)
{
    const bool bValid = isPowerOfTwo(nDesignLength) && nDesignLength >= 4 && isPowerOfTwo(nBlockSize) &&
                        nBlockSize >= 2 && isPowerOfTwo(nConvolvedLength) && nConvolvedLength >= nBlockSize &&
                        nResponseOffset >= 0 &&
                        static_cast<long long>(nResponseOffset) + nConvolvedLength <= nDesignLength;
    if (bValid)
        return Config{nDesignLength, nConvolvedLength, nBlockSize, nResponseOffset};
    return Config{2048, 2048, 64, 0};
}

CCircuitFilter::CCircuitFilter(int nSampleRate, int nDesignLength, int nConvolvedLength, int nBlockSize,
                               int nResponseOffset)
    : CCircuitFilter(checkedConfig(nDesignLength, nConvolvedLength, nBlockSize, nResponseOffset))
{}

CCircuitFilter::CCircuitFilter(const Config& c)
    : m_pCollectInput(nullptr)
    , m_pCollectResponse(nullptr)
    , m_pReadTaps(nullptr)
    , m_pOutputBlock(nullptr)
    , m_pPieceStart(nullptr)
    , m_nBlockPos(0)
    , m_nBlockSize(c.nBlockSize)
    , m_nDesignLength(c.nDesignLength)
    , m_nPartitions(c.nConvolvedLength / c.nBlockSize)
    , m_nFftSize(2 * c.nBlockSize)
    , m_nResponseOffset(c.nResponseOffset)
    , m_nResponseEnd(c.nResponseOffset + c.nConvolvedLength)
    , m_nReadPos(c.nResponseOffset)
    , m_nCollectingPartition(0)
    , m_nCollecting(0)
    , m_nLastPartition(-1)
    , m_nInputSlot(0)
    , m_bResponseChanged(false)
    , m_pWorkingResponse(new std::atomic<double>[c.nDesignLength])
    , m_pDesignedResponse(new double[c.nDesignLength]())
    , m_pWindow(new double[c.nDesignLength]())
    , m_dGain(1.0)
    , m_pTransformedTaps(new double[c.nDesignLength])
    , m_pTables(TTables::get(c.nDesignLength, c.nBlockSize))
    , m_nPieces(0)
    , m_bStandardBlock(c.nBlockSize == 64)
    , m_kernels(TSpectralKernels::selected())
    , m_delayLine(c.nConvolvedLength, c.nBlockSize)
    , m_pBorrowed(new bool[c.nConvolvedLength / c.nBlockSize]())
    , m_nOwnPartitions(c.nConvolvedLength / c.nBlockSize)
    , m_pZeroPartition(new bool[c.nConvolvedLength / c.nBlockSize])
    , m_pOwnScratch(new CDesignScratch(c.nDesignLength))
    , m_pScratch(m_pOwnScratch.get())
{
    const int B = m_nBlockSize;
    for (int i = 0; i < m_nDesignLength; ++i)
        m_pWorkingResponse[i].store(0.0, std::memory_order_relaxed);
    // No partition has been transformed yet: NaN never compares equal bit for bit to a tap
    // collected from a finite response.
    std::fill_n(m_pTransformedTaps.get(), m_nDesignLength, std::numeric_limits<double>::quiet_NaN());
    // The rings start as zeros, so every response partition's spectrum is zero.
    std::fill_n(m_pZeroPartition.get(), m_nPartitions, true);

    const int nLine = cacheLines(B);
    m_pBuffers.reset(new double[13 * nLine + 8]());
    double* p = alignToCacheLine(m_pBuffers.get());
    for (int i = 0; i < 2; ++i)
    {
        m_apInput[i] = p;
        p += nLine;
        m_apResponse[i] = p;
        p += nLine;
    }
    m_pWorkRe = p;
    m_pWorkIm = p + nLine;
    m_pSumRe = p + 2 * nLine;
    m_pSumIm = p + 3 * nLine;
    m_pOutputBlock = p + 4 * nLine;
    m_pTail = p + 5 * nLine;
    m_pCollectInput = m_apInput[m_nCollecting];
    m_pCollectResponse = m_apResponse[m_nCollecting];
    m_pReadTaps = &m_pWorkingResponse[m_nReadPos];
    m_pNextOutput = p + 6 * nLine;
    m_pNextSumRe = p + 7 * nLine;
    m_pNextSumIm = p + 8 * nLine;

    // The shared tables.
    const TTables& tables = *m_pTables;
    m_pForwardRe = tables.pForwardRe;
    m_pForwardIm = tables.pForwardIm;
    m_pInverseRe = tables.pInverseRe;
    m_pInverseIm = tables.pInverseIm;
    m_pSplitRe = tables.pSplitRe;
    m_pSplitIm = tables.pSplitIm;
    m_pRowTwiddles = tables.pRowTwiddles;
    m_pBitReversed = tables.pBitReversed.get();
    m_pZeroSpectrum = tables.pZeroSpectrum;

    buildSchedule();
    reset();
}

CCircuitFilter::~CCircuitFilter() = default;

void CCircuitFilter::buildSchedule()
{
    const int B = m_nBlockSize;
    const int P = m_nPartitions;
    // Relative costs of the pieces as measured (about ten time stamp ticks a unit on the
    // 64-sample block; the response pieces as they cost while the response stays).
    struct TCosted
    {
        TPiece piece;
        int nCost;
    };
    int nStages = 0; // stages of the B-point transform
    while ((1 << nStages) < B)
        ++nStages;
    const int nGroup = twoOutputSums() ? 2 * TSpectralKernels::kGroup : 1;
    const int nChunks = twoOutputSums() ? kSumChunks : 1;
    const int nMax = 2 * (2 * nStages + kSplitParts) + (P / nGroup) * nChunks + kSplitParts + 2 * nStages + 1;
    std::unique_ptr<TCosted[]> pList(new TCosted[nMax]);
    int n = 0;
    const auto add = [&](EPiece e, int nArg, int nCost) { pList[n++] = TCosted{TPiece{e, nArg}, nCost}; };
    const auto addSums = [&](int nCost) {
        for (int m = 0; m < P; m += nGroup)
            for (int nChunk = 0; nChunk < nChunks; ++nChunk)
                add(kPartitionSum, (m << 8) | nChunk, nCost);
    };
    if (m_bStandardBlock)
    {
        // The 64-point transform in two halves (argument 0: rows, 1: columns).
        add(kInputFirstStage, B, 10);
        add(kInputStage, 0, 18);
        add(kInputStage, 1, 22);
        for (int nPart = 0; nPart < kSplitParts; ++nPart)
            add(kInputSplit, nPart, 11);
        add(kResponseFirstStage, B, 10);
        add(kResponseStage, 0, 4);
        add(kResponseStage, 1, 4);
        for (int nPart = 0; nPart < kSplitParts; ++nPart)
            add(kResponseSplit, nPart, 2);
        addSums(30 * TSpectralKernels::kGroup / kSumChunks);
        for (int nPart = 0; nPart < kSplitParts; ++nPart)
            add(kInverseSplit, nPart, 11);
        add(kInverseStage, 0, 18);
        add(kInverseStage, 1, 22);
        add(kOverlapAdd, 0, 15);
    }
    else
    {
        const auto addStage = [&](EPiece e, int nSpan) { add(e, nSpan, nSpan <= 4 ? 5 : 3); };
        for (bool bResponse : {false, true})
        {
            add(bResponse ? kResponseFirstStage : kInputFirstStage, B, 6);
            for (int nSpan = B / 2; nSpan >= 2; nSpan /= 2)
                addStage(bResponse ? kResponseStage : kInputStage, nSpan);
            for (int nPart = 0; nPart < kSplitParts; ++nPart)
                add(bResponse ? kResponseSplit : kInputSplit, nPart, 4);
        }
        addSums(4 * nGroup / nChunks);
        for (int nPart = 0; nPart < kSplitParts; ++nPart)
            add(kInverseSplit, nPart, 4);
        for (int nSpan = 4; nSpan <= B; nSpan *= 2) // span 2 is done by the split
            addStage(kInverseStage, nSpan);
        add(kOverlapAdd, 0, 2);
    }

    // Spread the pieces over the B samples in order, each on the sample where the middle of
    // its share of the block's cost falls, shifted earlier by the phase (a fraction of the largest
    // piece), so that stages stepped together can keep their heaviest pieces apart.
    long long nTotal = 0;
    int nLargest = 0;
    for (int i = 0; i < n; ++i)
    {
        nTotal += pList[i].nCost;
        nLargest = std::max(nLargest, pList[i].nCost);
    }
    std::unique_ptr<int[]> pSample(new int[n]);
    double dCumulative = -m_dSchedulePhase * nLargest;
    for (int i = 0; i < n; ++i)
    {
        const double dMiddle = dCumulative + 0.5 * pList[i].nCost;
        pSample[i] =
            std::clamp(static_cast<int>(std::floor(B * dMiddle / static_cast<double>(nTotal))), 0, B - 1);
        dCumulative += pList[i].nCost;
    }
    if (!m_pPieces)
    {
        m_pPieces.reset(new TPiece[n]);
        m_pPieceStarts.reset(new int[B + 1]);
    }
    int* pPieceStart = m_pPieceStarts.get();
    m_pPieceStart = pPieceStart;
    m_nPieces = n;
    int i = 0;
    for (int k = 0; k < B; ++k)
    {
        pPieceStart[k] = i;
        while (i < n && pSample[i] == k)
        {
            m_pPieces[i] = pList[i].piece;
            ++i;
        }
    }
    pPieceStart[B] = n;
}

bool CCircuitFilter::setDesignScratch(CDesignScratch& rScratch)
{
    if (rScratch.designLength() != m_nDesignLength)
        return false;
    m_pScratch = &rScratch;
    m_pOwnScratch.reset();
    return true;
}

void CCircuitFilter::setSchedulePhase(double dPhase)
{
    if (!(dPhase >= 0.0 && dPhase < 1.0))
        return;
    m_dSchedulePhase = dPhase;
    buildSchedule();
}

void CCircuitFilter::reset()
{
    const int B = m_nBlockSize;
    std::fill_n(m_pCollectResponse, B, 0.0);
    std::fill_n(m_pCollectInput, B, 0.0);
    std::fill_n(m_pOutputBlock, B, 0.0);
    std::fill_n(m_pNextOutput, B, 0.0);
    std::fill_n(m_pTail, B, 0.0);
    std::fill_n(m_pSumRe, B, 0.0);
    std::fill_n(m_pSumIm, B, 0.0);
    std::fill_n(m_pNextSumRe, B, 0.0);
    std::fill_n(m_pNextSumIm, B, 0.0);
    std::fill_n(m_pWindow.get(), m_nDesignLength, 0.0);
    m_bResponseApplied = false;
    clearDesignSpectrum();
}

void CCircuitFilter::clearDesignSpectrum()
{
    m_bLastDesignValid = false;
    std::fill_n(m_pScratch->spectrum(), m_nDesignLength, Complex(0.0, 0.0));
}

void CCircuitFilter::runPieces(int k)
{
    for (int i = m_pPieceStart[k], nEnd = m_pPieceStart[k + 1]; i < nEnd; ++i)
        runPiece(m_pPieces[i]);
}

void CCircuitFilter::endOfBlock()
{
    m_nBlockPos = 0;
    std::swap(m_pOutputBlock, m_pNextOutput);
    std::swap(m_pSumRe, m_pNextSumRe);
    std::swap(m_pSumIm, m_pNextSumIm);
    m_nLastPartition = m_nCollectingPartition;
    m_nCollectingPartition = m_nCollectingPartition + 1 == m_nPartitions ? 0 : m_nCollectingPartition + 1;
    m_nCollecting ^= 1;
    m_pCollectInput = m_apInput[m_nCollecting];
    m_pCollectResponse = m_apResponse[m_nCollecting];
    m_nInputSlot = (m_nInputSlot + 1) & (m_nPartitions - 1);
    m_nReadPos += m_nBlockSize;
    if (m_nReadPos >= m_nResponseEnd)
        m_nReadPos = m_nResponseOffset;
    m_pReadTaps = &m_pWorkingResponse[m_nReadPos];
}

void CCircuitFilter::prefetchBlock()
{
    // What the block's samples read and write one by one, and what its first pieces reach
    // first: the taps it collects, the taps its comparison reads, the ring slot its input
    // spectrum goes to (untouched since the last turn of the partitions), the output block
    // and the blocks being collected (untouched while a host ran its other plug-ins).
    // Asked for together on the block's first sample, they arrive in the time of one miss
    // instead of one after another.
    const int B = m_nBlockSize;
    const double* pTransformed =
        &m_pTransformedTaps[(m_nLastPartition < 0 ? 0 : m_nLastPartition) * B + m_nResponseOffset];
    double* pSlot = m_delayLine.inputSlot(m_nInputSlot);
    for (int i = 0; i < B; i += 8)
    {
        __builtin_prefetch(m_pReadTaps + i, 0, 3);
        __builtin_prefetch(pTransformed + i, 0, 3);
        __builtin_prefetch(pSlot + i, 1, 3);
        __builtin_prefetch(pSlot + B + i, 1, 3);
        __builtin_prefetch(m_pOutputBlock + i, 0, 3);
        __builtin_prefetch(m_pCollectInput + i, 1, 3);
        __builtin_prefetch(m_pCollectResponse + i, 1, 3);
    }
}

void CCircuitFilter::firstStage(const double* pBlock)
{
    // The block's B samples are B/2 complex values x[2n] + i x[2n+1]; the upper half of the
    // B-point input is zero, so the first stage is a copy and a product with the twiddle.
    const int h = m_nBlockSize / 2;
    const double* wr = m_pForwardRe + h - 1;
    const double* wi = m_pForwardIm + h - 1;
    double* re = m_pWorkRe;
    double* im = m_pWorkIm;
    for (int j = 0; j < h; ++j)
    {
        const double ar = pBlock[2 * j], ai = pBlock[2 * j + 1];
        re[j] = ar;
        im[j] = ai;
        re[j + h] = ar * wr[j] - ai * wi[j];
        im[j + h] = ar * wi[j] + ai * wr[j];
    }
}

void CCircuitFilter::splitSpectrum(double* pSpectrum, double dScale, int nBegin, int nEnd)
{
    // Z (bit-reversed in the work area) is the B-point transform of the sample pairs; the
    // 2B-point spectrum is X[k] = (Z[k] + conj Z[B-k]) / 2 - i W^k (Z[k] - conj Z[B-k]) / 2.
    const int M = m_nBlockSize;
    const int* rev = m_pBitReversed;
    const double* re = m_pWorkRe;
    const double* im = m_pWorkIm;
    double* xr = pSpectrum;
    double* xi = pSpectrum + M;
    const double dHalf = 0.5 * dScale;
    // Bin 0 packs DC (Re Z0 + Im Z0) and Nyquist (Re Z0 - Im Z0).
    if (nBegin == 0)
    {
        xr[0] = (re[0] + im[0]) * dScale;
        xi[0] = (re[0] - im[0]) * dScale;
        nBegin = 1;
    }
    for (int k = nBegin; k < nEnd; ++k)
    {
        const int m = M - k;
        const double zkr = re[rev[k]], zki = im[rev[k]];
        const double zmr = re[rev[m]], zmi = im[rev[m]];
        // E = (Zk + conj Zm)/2 and D = (Zk - conj Zm)/2; X[k] = E - i W^k D, and for bin m
        // the same with E' = conj E, D' = -conj D.
        const double er = (zkr + zmr) * dHalf, ei = (zki - zmi) * dHalf;
        const double dr = (zkr - zmr) * dHalf, di = (zki + zmi) * dHalf;
        const double wkr = m_pSplitRe[k], wki = m_pSplitIm[k];
        const double wmr = m_pSplitRe[m], wmi = m_pSplitIm[m];
        // -i W D = -i (wr + i wi)(dr + i di) = (wr di + wi dr) - i (wr dr - wi di)
        const double xmr = er + (wmr * di - wmi * dr);
        const double xmi = -ei - (wmr * -dr - wmi * di);
        xr[k] = er + (wkr * di + wki * dr);
        xi[k] = ei - (wkr * dr - wki * di);
        xr[m] = xmr;
        xi[m] = xmi;
    }
}

void CCircuitFilter::splitPart(double* pSpectrum, double dScale, int nPart)
{
    const int B = m_nBlockSize;
    if (!m_bStandardBlock)
    {
        splitSpectrum(pSpectrum, dScale, (B / 2 + 1) * nPart / kSplitParts,
                      (B / 2 + 1) * (nPart + 1) / kSplitParts);
        return;
    }
    // Bins 1..31 with their mirrors in four runs; bin 0 (DC and Nyquist) with the first,
    // bin 32 (its own mirror) with the last.
    const double* zr = m_pWorkRe;
    const double* zi = m_pWorkIm;
    double* xr = pSpectrum;
    double* xi = pSpectrum + B;
    const int h = B / 2;
    if (nPart == 0)
    {
        xr[0] = (zr[0] + zi[0]) * dScale;
        xi[0] = (zr[0] - zi[0]) * dScale;
    }
    m_kernels.splitForward64(zr, zi, xr, xi, m_pSplitRe, m_pSplitIm, dScale, nPart);
    if (nPart == kSplitParts - 1)
    {
        // E = (Re Z, 0), D = (0, Im Z); W^32 = -i.
        const double dHalf = 0.5 * dScale;
        const double er = (zr[h] + zr[h]) * dHalf, ei = (zi[h] - zi[h]) * dHalf;
        const double dr = (zr[h] - zr[h]) * dHalf, di = (zi[h] + zi[h]) * dHalf;
        const double wr = m_pSplitRe[h], wi = m_pSplitIm[h];
        xr[h] = er + (wr * di - wi * dr);
        xi[h] = -ei - (wr * -dr - wi * di);
    }
}

void CCircuitFilter::inverseSplitPart(int nPart)
{
    // Z'[0] packs DC and Nyquist; bins 1..63 in four parts, in natural order.
    const double* ar = m_pSumRe;
    const double* ai = m_pSumIm;
    if (nPart == 0)
    {
        m_pWorkRe[0] = ar[0] + ai[0];
        m_pWorkIm[0] = ar[0] - ai[0];
    }
    m_kernels.splitInverse64(ar, ai, m_pWorkRe, m_pWorkIm, m_pSplitRe, m_pSplitIm, nPart);
}

void CCircuitFilter::inverseSplit(int nBegin, int nEnd)
{
    // Z'[k] = (A[k] + conj A[B-k]) + i conj(W^k) (A[k] - conj A[B-k]) (A[0] and A[B] are the
    // packed DC and Nyquist values), in bit-reversed order for the decimation-in-time stages,
    // with their first stage (span 2) done here: positions 2g and 2g+1 hold Z'[k] + Z'[k + B/2]
    // and Z'[k] - Z'[k + B/2] for k = rev(2g). Groups g in [nBegin, nEnd) of 0..B/2-1.
    const int M = m_nBlockSize;
    const int* rev = m_pBitReversed;
    const double* ar = m_pSumRe;
    const double* ai = m_pSumIm;
    const double* pWr = m_pSplitRe;
    const double* pWi = m_pSplitIm;
    const auto value = [=](int k, double& zr, double& zi) {
        if (k == 0)
        {
            zr = ar[0] + ai[0];
            zi = ar[0] - ai[0];
            return;
        }
        const int m = M - k;
        const double sr = ar[k] + ar[m], si = ai[k] - ai[m];
        const double dr = ar[k] - ar[m], di = ai[k] + ai[m];
        // i conj(W) D = i (wr - i wi)(dr + i di) = -(wr di - wi dr) + i (wr dr + wi di)
        const double wr = pWr[k], wi = pWi[k];
        zr = sr - (wr * di - wi * dr);
        zi = si + (wr * dr + wi * di);
    };
    double* re = m_pWorkRe;
    double* im = m_pWorkIm;
    for (int g = nBegin; g < nEnd; ++g)
    {
        double ar0, ai0, ar1, ai1;
        value(rev[2 * g], ar0, ai0);
        value(rev[2 * g + 1], ar1, ai1);
        re[2 * g] = ar0 + ar1;
        im[2 * g] = ai0 + ai1;
        re[2 * g + 1] = ar0 - ar1;
        im[2 * g + 1] = ai0 - ai1;
    }
}

bool CCircuitFilter::pairWith(CCircuitFilter& rSecond)
{
    const bool bSameSize = rSecond.m_nDesignLength == m_nDesignLength &&
                           rSecond.m_nPartitions == m_nPartitions && rSecond.m_nBlockSize == m_nBlockSize &&
                           rSecond.m_nResponseOffset == m_nResponseOffset;
    const bool bSamePosition = rSecond.m_nBlockPos == m_nBlockPos && rSecond.m_nReadPos == m_nReadPos &&
                               rSecond.m_nCollecting == m_nCollecting &&
                               rSecond.m_nLastPartition == m_nLastPartition &&
                               rSecond.m_nInputSlot == m_nInputSlot;
    const bool bFree = &rSecond != this && m_pFirst == nullptr && m_pSecond == nullptr &&
                       rSecond.m_pFirst == nullptr && rSecond.m_pSecond == nullptr;
    if (!bSameSize || !bSamePosition || !bFree)
        return false;
    m_pSecond = &rSecond;
    rSecond.m_pFirst = this;
    return true;
}

void CCircuitFilter::runPiece(const TPiece& piece)
{
    if (m_pSecond == nullptr)
    {
        runOwnPiece(piece);
        return;
    }
    if (piece.eKind == kPartitionSum)
    {
        sumGroupPaired(piece.nArg >> 8, piece.nArg & 0xff);
        return;
    }
    // The first stage's piece comes first: the second's response partition compares itself
    // with what the first collected.
    runOwnPiece(piece);
    m_pSecond->runOwnPiece(piece);
}

void CCircuitFilter::takeResponsePartition()
{
    m_bResponseChanged = false;
    if (m_nLastPartition < 0)
        return;
    const int B = m_nBlockSize;
    const double* pCollected = m_apResponse[m_nCollecting ^ 1];
    if (m_pFirst != nullptr)
    {
        // Taps equal bit for bit have the same spectrum: the first stage's serves both.
        const double* pFirsts = m_pFirst->m_apResponse[m_pFirst->m_nCollecting ^ 1];
        const bool bSame = std::memcmp(pCollected, pFirsts, B * sizeof(double)) == 0;
        bool& rBorrowed = m_pBorrowed[m_nLastPartition];
        if (bSame != rBorrowed)
            m_nOwnPartitions += bSame ? -1 : 1;
        rBorrowed = bSame;
        if (bSame)
            return;
    }
    double* pTransformed = &m_pTransformedTaps[m_nLastPartition * B + m_nResponseOffset];
    if (std::memcmp(pTransformed, pCollected, B * sizeof(double)) == 0)
        return;
    std::memcpy(pTransformed, pCollected, B * sizeof(double));
    m_bResponseChanged = true;
    // A partition of zero taps has a spectrum of zeros (set by the split pieces that follow,
    // before any sum of this block reads it): the sums skip it.
    bool bZero = true;
    for (int i = 0; i < B; ++i)
        bZero = bZero && pCollected[i] == 0.0;
    m_pZeroPartition[m_nLastPartition] = bZero;
    if (m_bStandardBlock)
        m_kernels.packBlock64(pCollected, m_pWorkRe, m_pWorkIm);
    else
        firstStage(pCollected);
}

const double* CCircuitFilter::responseSpectrum(int m) const
{
    // A stage that borrows nothing (every first stage) never looks at the flags.
    if (m_nOwnPartitions == m_nPartitions || !m_pBorrowed[m])
        return m_delayLine.responsePartition(m);
    return m_pFirst->m_delayLine.responsePartition(m);
}

bool CCircuitFilter::zeroResponse(int m) const
{
    if (m_nOwnPartitions == m_nPartitions || !m_pBorrowed[m])
        return m_pZeroPartition[m];
    return m_pFirst->m_pZeroPartition[m];
}

bool CCircuitFilter::zeroGroup(int m) const
{
    for (int j = 0; j < TSpectralKernels::kGroup; ++j)
    {
        const int nEven = m + 2 * j;
        if (!zeroResponse(nEven) || (nEven + 1 != m_nCollectingPartition && !zeroResponse(nEven + 1)))
            return false;
    }
    return true;
}

void CCircuitFilter::clearNextSums(int nChunk)
{
    const int B = m_nBlockSize;
    const int nBegin = B * nChunk / kSumChunks;
    const int nEnd = B * (nChunk + 1) / kSumChunks;
    std::fill(m_pNextSumRe + nBegin, m_pNextSumRe + nEnd, 0.0);
    std::fill(m_pNextSumIm + nBegin, m_pNextSumIm + nEnd, 0.0);
}

bool CCircuitFilter::twoOutputSums() const
{
    return m_nPartitions % (2 * TSpectralKernels::kGroup) == 0;
}

// Each input spectrum meets two response partitions: the sum for the output being finished
// takes the even partitions with the inputs they pair with, and the same inputs with the odd
// partitions after them start the next block's output (whose even partitions follow in the
// next block). The next block takes up one new response partition, the one being collected
// now: its term is left out here and added then, with its new spectrum.
void CCircuitFilter::sumGroup(int m, int nChunk)
{
    const int B = m_nBlockSize;
    const int nMask = m_nPartitions - 1;
    if (!twoOutputSums())
    {
        if (zeroResponse(m))
        {
            // Products with a spectrum of zeros add nothing; the first one starts the sum.
            if (m == 0)
            {
                std::fill_n(m_pSumRe, B, 0.0);
                std::fill_n(m_pSumIm, B, 0.0);
            }
            return;
        }
        const double* x = m_delayLine.inputSlot((m_nInputSlot - m) & nMask);
        const double* h = responseSpectrum(m);
        m_kernels.multiplyAccumulate(m_pSumRe, m_pSumIm, x, x + B, h, h + B, B, m == 0);
        return;
    }
    if (m == 0 && nChunk == 0)
        addDeferredTerm();
    if (zeroGroup(m))
    {
        // Nothing to add from partitions of zero taps (the designs leave the second half of
        // a response zero); the group that starts the next output starts it at zero.
        if (m == 0)
            clearNextSums(nChunk);
        return;
    }
    const double* apX[TSpectralKernels::kGroup];
    const double* apH[TSpectralKernels::kGroup];
    const double* apNext[TSpectralKernels::kGroup];
    groupSpectra(m, apX, apH, apNext);
    double* const apAcc[4] = {m_pSumRe, m_pSumIm, m_pNextSumRe, m_pNextSumIm};
    m_kernels.accumulateTwo(apAcc, apX, apH, apNext, B * nChunk / kSumChunks, B * (nChunk + 1) / kSumChunks,
                            B, m == 0);
}

void CCircuitFilter::groupSpectra(int m, const double** ppX, const double** ppH, const double** ppNext) const
{
    const int nMask = m_nPartitions - 1;
    const int nCollecting = m_nCollectingPartition;
    for (int j = 0; j < TSpectralKernels::kGroup; ++j)
    {
        const int nEven = m + 2 * j;
        ppX[j] = m_delayLine.inputSlot((m_nInputSlot - nEven) & nMask);
        ppH[j] = responseSpectrum(nEven);
        ppNext[j] = nEven + 1 == nCollecting ? m_pZeroSpectrum : responseSpectrum(nEven + 1);
    }
}

void CCircuitFilter::addDeferredTerm()
{
    // The odd partition taken up in this block was left out of this output last block.
    const int q = m_nLastPartition;
    if (q < 0 || q % 2 == 0 || zeroResponse(q))
        return;
    const int B = m_nBlockSize;
    const double* x = m_delayLine.inputSlot((m_nInputSlot - q) & (m_nPartitions - 1));
    const double* h = responseSpectrum(q);
    m_kernels.multiplyAccumulate(m_pSumRe, m_pSumIm, x, x + B, h, h + B, B, false);
}

void CCircuitFilter::sumGroupPaired(int m, int nChunk)
{
    CCircuitFilter& rSecond = *m_pSecond;
    const int nGroup = TSpectralKernels::kGroup;
    // Shared when the second stage borrows every partition of the group (while it borrows
    // them all, as the left and right stage of one design do, without looking at each).
    bool bShared = twoOutputSums();
    for (int j = 0; bShared && rSecond.m_nOwnPartitions != 0 && j < 2 * nGroup; ++j)
        bShared = rSecond.m_pBorrowed[m + j];
    if (!bShared)
    {
        sumGroup(m, nChunk);
        rSecond.sumGroup(m, nChunk);
        return;
    }
    if (m == 0 && nChunk == 0)
    {
        addDeferredTerm();
        rSecond.addDeferredTerm();
    }
    if (zeroGroup(m))
    {
        if (m == 0)
        {
            clearNextSums(nChunk);
            rSecond.clearNextSums(nChunk);
        }
        return;
    }
    const double* apX[TSpectralKernels::kGroup];
    const double* apY[TSpectralKernels::kGroup];
    const double* apH[TSpectralKernels::kGroup];
    const double* apNext[TSpectralKernels::kGroup];
    groupSpectra(m, apX, apH, apNext);
    for (int j = 0; j < nGroup; ++j)
        apY[j] = rSecond.m_delayLine.inputSlot((m_nInputSlot - m - 2 * j) & (m_nPartitions - 1));
    double* const apAcc[8] = {m_pSumRe,         m_pSumIm,         m_pNextSumRe,         m_pNextSumIm,
                              rSecond.m_pSumRe, rSecond.m_pSumIm, rSecond.m_pNextSumRe, rSecond.m_pNextSumIm};
    const int B = m_nBlockSize;
    m_kernels.accumulateTwoPair(apAcc, apX, apY, apH, apNext, B * nChunk / kSumChunks,
                                B * (nChunk + 1) / kSumChunks, B, m == 0);
}

void CCircuitFilter::runOwnPiece(const TPiece& piece)
{
    const int B = m_nBlockSize;
    const int nPrevious = m_nCollecting ^ 1;
    switch (piece.eKind)
    {
        case kInputFirstStage:
            if (m_bStandardBlock)
                m_kernels.packBlock64(m_apInput[nPrevious], m_pWorkRe, m_pWorkIm);
            else
                firstStage(m_apInput[nPrevious]);
            break;
        case kResponseFirstStage: takeResponsePartition(); break;
        case kInputStage:
        case kResponseStage:
        case kInverseStage:
        {
            if (piece.eKind == kResponseStage && !m_bResponseChanged)
                break;
            if (m_bStandardBlock)
            {
                // The inverse transform is the forward one with real and imaginary parts swapped.
                double* pRe = piece.eKind == kInverseStage ? m_pWorkIm : m_pWorkRe;
                double* pIm = piece.eKind == kInverseStage ? m_pWorkRe : m_pWorkIm;
                if (piece.nArg == 0)
                    m_kernels.transformRows64(pRe, pIm, m_pRowTwiddles, m_pRowTwiddles + 64);
                else
                    m_kernels.transformColumns64(pRe, pIm);
                break;
            }
            // Span, and which half of the groups (0 for all of them).
            const int nSpan = piece.nArg & 0xffff;
            const int nHalf = piece.nArg >> 16;
            const int nOffset = nHalf == 2 ? B / 2 : 0;
            const int nCount = nHalf == 0 ? B : B / 2;
            if (piece.eKind == kInverseStage)
                m_kernels.timeStage(m_pWorkRe + nOffset, m_pWorkIm + nOffset, m_pInverseRe + nSpan / 2 - 1,
                                    m_pInverseIm + nSpan / 2 - 1, nCount, nSpan);
            else
                m_kernels.frequencyStage(m_pWorkRe + nOffset, m_pWorkIm + nOffset,
                                         m_pForwardRe + nSpan / 2 - 1, m_pForwardIm + nSpan / 2 - 1, nCount,
                                         nSpan);
            break;
        }
        case kInputSplit: splitPart(m_delayLine.inputSlot(m_nInputSlot), 1.0, piece.nArg); break;
        case kResponseSplit:
            // The inverse transform's 1/F is carried by the response spectra (a power of two, so
            // the factor itself rounds nothing).
            if (m_bResponseChanged)
                splitPart(m_delayLine.responsePartition(m_nLastPartition), 1.0 / m_nFftSize, piece.nArg);
            break;
        case kPartitionSum: sumGroup(piece.nArg >> 8, piece.nArg & 0xff); break;
        case kInverseSplit:
            if (m_bStandardBlock)
                inverseSplitPart(piece.nArg);
            else
                inverseSplit(B / 2 * piece.nArg / kSplitParts, B / 2 * (piece.nArg + 1) / kSplitParts);
            break;
        case kOverlapAdd:
        {
            // Time samples 2n and 2n+1 are the real and imaginary parts of z[n]; the first B
            // overlap the previous block's tail, the last B are the next tail.
            const double* re = m_pWorkRe;
            const double* im = m_pWorkIm;
            const int h = B / 2;
            for (int n = 0; n < h; ++n)
            {
                m_pNextOutput[2 * n] = re[n] + m_pTail[2 * n];
                m_pNextOutput[2 * n + 1] = im[n] + m_pTail[2 * n + 1];
            }
            for (int n = 0; n < h; ++n)
            {
                m_pTail[2 * n] = re[h + n];
                m_pTail[2 * n + 1] = im[h + n];
            }
            break;
        }
    }
}

void CCircuitFilter::setGain(double dGain)
{
    m_dGain = dGain;
    m_bResponseApplied = false;
    applyResponse();
}

void CCircuitFilter::setDecayWindow(double dRate, int nSampleRate)
{
    for (int i = m_nResponseOffset; i < m_nResponseEnd; ++i)
    {
        const double dExponent = -(i * dRate / nSampleRate);
        // A rate of 0 with a sample rate of 0 (0/0), or a NaN rate, has no decay to offer:
        // such taps keep a factor of one instead of poisoning the response with NaN.
        m_pWindow[i] = std::isnan(dExponent) ? 1.0 : std::exp(dExponent);
    }
    m_bResponseApplied = false;
    applyResponse();
}

void CCircuitFilter::applyResponse()
{
    if (m_bResponseApplied)
        return;
    for (int i = m_nResponseOffset; i < m_nResponseEnd; ++i)
        m_pWorkingResponse[i].store(m_pWindow[i] * m_dGain * m_pDesignedResponse[i],
                                    std::memory_order_relaxed);
    m_bResponseApplied = true;
}

namespace {
// H(i w) of (b3 s^3 + b2 s^2 + b1 s + b0) / (a3 s^3 + a2 s^2 + a1 s + a0) in real arithmetic:
// with s = i w, s^2 = -w^2 and s^3 = -i w^3, so each polynomial is (c0 - c2 w^2) + i (c1 w -
// c3 w^3); the quotient by Smith's method, which neither overflows nor underflows on the way.
inline CCircuitFilter::Complex circuitResponse(double w, double b3, double b2, double b1, double b0,
                                               double a3, double a2, double a1, double a0)
{
    const double w2 = w * w;
    const double w3 = w2 * w;
    const double nr = b0 - b2 * w2, ni = b1 * w - b3 * w3;
    const double dr = a0 - a2 * w2, di = a1 * w - a3 * w3;
    if (std::fabs(dr) >= std::fabs(di))
    {
        const double r = di / dr;
        const double t = 1.0 / (dr + di * r);
        return CCircuitFilter::Complex((nr + ni * r) * t, (ni - nr * r) * t);
    }
    const double r = dr / di;
    const double t = 1.0 / (dr * r + di);
    return CCircuitFilter::Complex((nr * r + ni) * t, (ni * r - nr) * t);
}
} // namespace

CCircuitFilter::Complex CCircuitFilter::evaluateResponse(int k, double b3, double b2, double b1, double b0,
                                                         double a3, double a2, double a1, double a0,
                                                         int nSampleRate) const
{
    const double dOmega = (nSampleRate * 0.5 / (m_nDesignLength * 0.5)) * 6.283185307179586 * k;
    return circuitResponse(dOmega, b3, b2, b1, b0, a3, a2, a1, a0);
}

void CCircuitFilter::evaluateBin(int k, double b3, double b2, double b1, double b0, double a3, double a2,
                                 double a1, double a0, int N, int nSampleRate)
{
    if (N != m_nDesignLength || k < 0 || k >= N / 2)
        return;
    m_bLastDesignValid = false;
    if (k >= 1)
    {
        const Complex H = evaluateResponse(k, b3, b2, b1, b0, a3, a2, a1, a0, nSampleRate);
        const Complex S(H.real() * 0.0004, H.imag() * 0.0004);
        Complex* pSpectrum = m_pScratch->spectrum();
        pSpectrum[k] = S;
        pSpectrum[N - k] = std::conj(S);
    }
    else
    {
        const Complex cDc = evaluateResponse(0, b3, b2, b1, b0, a3, a2, a1, a0, nSampleRate);
        const Complex cNyquist = evaluateResponse(N / 2, b3, b2, b1, b0, a3, a2, a1, a0, nSampleRate);
        Complex* pSpectrum = m_pScratch->spectrum();
        pSpectrum[0] = Complex(0.0004 * cDc.real(), 0.0);
        pSpectrum[N / 2] = Complex(0.0004 * cNyquist.imag(), 0.0);
    }
}

void CCircuitFilter::designFromSpectrum(int N, double dScale)
{
    if (N != m_nDesignLength)
        return;
    m_bLastDesignValid = false;
    Complex* S = m_pScratch->spectrum();
    S[0] = Complex(S[0].real(), S[N / 2].real());
    S[N / 2] = S[0];

    // The inverse real transform of bins 0..M, M = N/2: the split into the half-size complex
    // spectrum Y[k] = (P[k] + conj P[M-k] + conj(W^k) i (P[k] - conj P[M-k])) / 2, its
    // inverse transform z, and the real samples 2 Re z[m], 2 Im z[m] at 2m, 2m+1.
    const int M = N / 2;
    const double* pWRe = m_pTables->pDesignSplitRe;
    const double* pWIm = m_pTables->pDesignSplitIm;
    double* re = m_pScratch->workRe();
    double* im = m_pScratch->workIm();
    for (int k = 0; k <= M / 2; ++k)
    {
        const int m = M - k;
        const Complex pk = S[k], pm = S[m];
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const Complex a = nSide == 0 ? pk : pm;
            const Complex b = nSide == 0 ? pm : pk;
            const int nW = nSide == 0 ? k : m;
            const Complex w(pWRe[nW], pWIm[nW]);
            const int nOut = nSide == 0 ? k : m;
            if (nOut == M)
                continue; // bin M of Y is never used (the complex transform has M points)
            const double sr = a.real() + b.real(), si = a.imag() - b.imag();
            const double dr = a.real() - b.real(), di = a.imag() + b.imag();
            // i conj(W) D = -(wr di - wi dr) + i (wr dr + wi di)
            re[nOut] = 0.5 * (sr - (w.real() * di - w.imag() * dr));
            im[nOut] = 0.5 * (si + (w.real() * dr + w.imag() * di));
        }
    }
    const TSpectralKernels& kernels = m_kernels;
    for (int nSpan = M; nSpan >= 2; nSpan /= 2)
        kernels.frequencyStage(re, im, m_pTables->pDesignTwiddleRe + nSpan / 2 - 1,
                               m_pTables->pDesignTwiddleIm + nSpan / 2 - 1, M, nSpan);

    // A circuit driven with non-finite or absurd values (a zero cut, a NaN knob from a
    // damaged state) would leave NaN or infinite taps that never leave the output; such a
    // design is dropped and the previous response stays.
    const int* rev = m_pTables->pDesignBitReversed.get();
    for (int n = 0; n < M / 2; ++n)
        if (!std::isfinite(dScale * (2.0 * re[rev[n]])) || !std::isfinite(dScale * (2.0 * im[rev[n]])))
            return;

    m_bResponseApplied = false;
    for (int n = 0; n < M / 2; ++n)
    {
        m_pDesignedResponse[2 * n] = dScale * (2.0 * re[rev[n]]);
        m_pDesignedResponse[2 * n + 1] = dScale * (2.0 * im[rev[n]]);
    }
    for (int n = N / 2 + 1; n < N; ++n)
        m_pDesignedResponse[n] = 0.0;
}

void CCircuitFilter::designCircuit(double b3, double b2, double b1, double b0, double a3, double a2,
                                   double a1, double a0, int nSampleRate, double dScale)
{
    const double adDesign[10] = {b3, b2, b1, b0, a3, a2, a1, a0, double(nSampleRate), dScale};
    if (m_bLastDesignValid && std::memcmp(adDesign, m_adLastDesign, sizeof adDesign) == 0)
        return;
    const int N = m_nDesignLength;
    Complex* S = m_pScratch->spectrum();
    const double dStep = (nSampleRate * 0.5 / (N * 0.5)) * 6.283185307179586;
    // Bins 1..N/2-1 in the vector kernel, into the design's work area, then into the
    // spectrum with their mirrors.
    const double adCoefficients[8] = {b3, b2, b1, b0, a3, a2, a1, a0};
    double* pRe = m_pScratch->workRe();
    double* pIm = m_pScratch->workIm();
    m_kernels.evaluateCircuit(pRe, pIm, N / 2 - 1, dStep, adCoefficients, 0.0004);
    for (int k = 1; k < N / 2; ++k)
    {
        const double sr = pRe[k - 1], si = pIm[k - 1];
        S[k] = Complex(sr, si);
        S[N - k] = Complex(sr, -si);
    }
    evaluateBin(0, b3, b2, b1, b0, a3, a2, a1, a0, N, nSampleRate);
    designFromSpectrum(N, dScale);
    std::memcpy(m_adLastDesign, adDesign, sizeof adDesign);
    m_bLastDesignValid = true;
}
