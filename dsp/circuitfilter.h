// Uniformly partitioned FFT convolution engine, one sample in and one out per call.
//
// Usage (a stage class derives from CCircuitFilter and designs the response):
//   CVolumeFilter f(44100, 2048, 2048, 64, 0);  // engine plus its default design
//   f.setDecayWindow(0.0, 44100);               // window of ones
//   f.setGain(1.0);                             // working response = window * gain * design
//   for (...) { f.processSample(x); y = f.getOutput(); }
//
// The output is the linear convolution with the working response, delayed by 2*B - 1 = 127
// samples. A changed response (design, gain or window) is picked up one 64-tap partition per
// block, so it is complete 32 blocks after it was written. Everything is allocated in the
// constructor; processSample allocates, locks and throws nothing.
//
// Threads: processSample/getOutput on the audio thread. A design, setGain or setDecayWindow may
// run on another thread: each tap of the working response is written and read atomically, so
// the engine sees old or new taps, never a torn value. Two designs on one object must not
// overlap (they share the design spectrum): an owner that designs from two threads runs them
// through designExclusively.
#pragma once

#include "rfft.h"
#include "enginekernels.h"

#include <atomic>
#include <complex>
#include <memory>
#include <thread>

// History of input spectra and the spectra of the response partitions, each spectrum stored
// as B real parts followed by B imaginary parts (bin 0 carries DC in its real part and Nyquist
// in its imaginary part). Input slot p holds the spectrum of the input block whose number is p
// mod P; response partition q holds the spectrum of taps q*B..q*B+B-1. For the input in slot
// p the sum pairs input slot p-m with response partition m, m = 0..P-1.
class CSpectralDelayLine
{
public:
    typedef std::complex<double> Complex;

    CSpectralDelayLine(int nRingLength, int nPartitionSize);

    CSpectralDelayLine(const CSpectralDelayLine&) = delete;
    CSpectralDelayLine& operator=(const CSpectralDelayLine&) = delete;

    // One bin at a time: stores an input bin and a response bin at nIndex (slot index mod L,
    // ring partition p = slot / B holding input slot p and response partition p-1) and sums
    // the products of the input history with the response partitions for that bin. Returns
    // the new accumulator.
    Complex accumulate(int nIndex, const Complex& cInput, const Complex& cResponse);
    Complex getAccumulator() const { return m_cAccumulator; }

    // Whole spectra, as the engine uses them: B real parts, then B imaginary parts.
    double* inputSlot(int nSlot) { return m_pInput + m_nStride * nSlot; }
    const double* inputSlot(int nSlot) const { return m_pInput + m_nStride * nSlot; }
    double* responsePartition(int nPartition) { return m_pResponse + m_nStride * nPartition; }
    const double* responsePartition(int nPartition) const { return m_pResponse + m_nStride * nPartition; }
    int partitionSize() const { return m_nPartition; }
    int partitionCount() const { return m_nPartitions; }

private:
    std::unique_ptr<double[]> m_pStorage; // both rings and room to align them
    double* m_pInput;                     // P spectra of 2B doubles, on a 64-byte boundary
    double* m_pResponse;                  // P spectra of 2B doubles, on a 64-byte boundary
    Complex m_cAccumulator;               // result of the last accumulate
    int m_nLength;                        // L, a power of two
    int m_nPartition;                     // B, a power of two
    int m_nPartitions;                    // P = L / B
    // Doubles from one spectrum to the next: 2B and one cache line, so that the same bins of
    // different spectra do not all fall into the same few sets of the cache.
    int m_nStride;
};

// Scratch memory of a design: the design spectrum (design length bins) and the work area of
// its inverse transform (2 x design length / 2). A design uses it only while it runs, so one
// scratch serves every stage that one thread designs, one after another.
class CDesignScratch
{
public:
    typedef std::complex<double> Complex;

    explicit CDesignScratch(int nDesignLength);
    CDesignScratch(const CDesignScratch&) = delete;
    CDesignScratch& operator=(const CDesignScratch&) = delete;

    int designLength() const { return m_nDesignLength; }
    Complex* spectrum() { return m_pSpectrum.get(); }
    double* workRe() { return m_pWorkRe; }
    double* workIm() { return m_pWorkIm; }

private:
    int m_nDesignLength;
    std::unique_ptr<Complex[]> m_pSpectrum;
    std::unique_ptr<double[]> m_pWork;
    double* m_pWorkRe;
    double* m_pWorkIm;
};

class alignas(64) CCircuitFilter
{
public:
    typedef std::complex<double> Complex;

    // Sizes must satisfy: design length a power of two, block size a power of two, convolved
    // length a power-of-two multiple of the block size, offset + convolved <= design length.
    // Any other configuration falls back to (2048, 2048, 64, 0).
    CCircuitFilter(int nSampleRate, int nDesignLength, int nConvolvedLength, int nBlockSize,
                   int nResponseOffset);
    virtual ~CCircuitFilter();

    CCircuitFilter(const CCircuitFilter&) = delete;
    CCircuitFilter& operator=(const CCircuitFilter&) = delete;

    // One filter step is processSample(x) followed by getOutput() (audio thread).
    void processSample(double x)
    {
        const int k = m_nBlockPos;
        if (k == 0)
            prefetchBlock();
        m_pCollectInput[k] = x;
        m_pCollectResponse[k] = m_pReadTaps[k].load(std::memory_order_relaxed);
        // A paired second stage's block work is run by the first stage; many samples have
        // no piece of their own.
        if (m_pFirst == nullptr && m_pPieceStart[k] != m_pPieceStart[k + 1])
            runPieces(k);
        m_nBlockPos = k + 1;
        if (m_nBlockPos == m_nBlockSize)
            endOfBlock();
    }
    double getOutput() const { return m_pOutputBlock[m_nBlockPos]; }

    // Pairs two stages of the same size that are stepped in lockstep, this one first and
    // rSecond right after it at every frame (the left and right stage of a stereo circuit):
    // from now on this stage runs the block work of both, and where the two collect equal
    // response partitions the second convolves with this stage's spectra instead of its own,
    // so a sum loads each response bin once for both channels. Each stage's output stays the
    // convolution with its own working response. Refused (false) for stages that differ in
    // size or position, or that are paired already. Set-up thread, before processing.
    bool pairWith(CCircuitFilter& rSecond);

    // Where in the block this stage's block work falls: an offset in [0, 1) of its largest
    // piece of work. Stages stepped together at different phases keep their heaviest pieces
    // on different samples; the output does not depend on it. Set-up thread.
    void setSchedulePhase(double dPhase);

    // Clears the block buffers, the window and the design spectrum; keeps the block and
    // partition positions, the spectral history and both responses.
    void reset();
    void setGain(double dGain);
    void setDecayWindow(double dRate, int nSampleRate);
    // Working response = window * gain * designed response. Skipped while none of the three
    // changed since the last time it ran: a redesign with unchanged values (a state restore
    // writes every control) then costs nothing here either.
    void applyResponse();

    // H(i w_k) of the circuit (b3 s^3 + b2 s^2 + b1 s + b0) / (a3 s^3 + a2 s^2 + a1 s + a0)
    // at the frequency of bin k of the design transform.
    Complex evaluateResponse(int k, double b3, double b2, double b1, double b0, double a3, double a2,
                             double a1, double a0, int nSampleRate) const;
    // Stores bin k (and its mirror) of the design spectrum; bin 0 also fills the Nyquist bin.
    void evaluateBin(int k, double b3, double b2, double b1, double b0, double a3, double a2, double a1,
                     double a0, int N, int nSampleRate);
    // Inverse-transforms the design spectrum into the designed response (first N/2 taps,
    // times dScale; the rest zero). A spectrum whose result is not finite leaves the designed
    // response as it was.
    void designFromSpectrum(int N, double dScale);

    // Runs design() (a call that designs this stage from its owner's newest values) so that
    // two designs never overlap, without a lock. A caller that finds the stage busy leaves a
    // redo mark: with bMayWait false (the audio thread) it returns at once, and the holder
    // runs design() once more before it lets go; with bMayWait true it waits until the stage
    // is free and then designs itself. A design() must read the owner's values when it runs,
    // and every design() of one stage must give the same result for the same values. The audio thread runs design() at most twice per call
    // (its own and one redo). Either thread.
    template <class Design>
    void designExclusively(Design&& design, bool bMayWait)
    {
        m_bRedesign.store(true, std::memory_order_release);
        for (;;)
        {
            if (m_bDesignBusy.exchange(true, std::memory_order_acquire))
            {
                if (!bMayWait)
                    return; // the holder sees the mark and designs with the newest values
                std::this_thread::yield();
                continue;
            }
            // A caller that waited runs its own design in any case: the holder before it may
            // have taken its mark with a design that lacks what this one adds.
            bool bOwn = bMayWait;
            int nDesigns = 0;
            while (m_bRedesign.exchange(false, std::memory_order_acq_rel) || bOwn)
            {
                bOwn = false;
                design();
                if (!bMayWait && ++nDesigns == 2)
                    break;
            }
            m_bDesignBusy.store(false, std::memory_order_release);
            // A mark left after the last look (the other caller returned, or waits for the
            // flag) is taken up here, or by the waiting caller.
            if (!bMayWait || !m_bRedesign.load(std::memory_order_acquire))
                return;
        }
    }

    // The scratch the designs of this stage use from now on (one of its design length), in
    // place of the one it made for itself, which is freed the first time: an owner of many
    // stages keeps one scratch per thread that designs them. Set it on the set-up thread
    // first; later, only where no design of this stage runs (inside designExclusively).
    // A scratch of another length is refused (false).
    bool setDesignScratch(CDesignScratch& rScratch);

    // Read access for stages, tests and tools.
    int designLength() const { return m_nDesignLength; }
    int blockSize() const { return m_nBlockSize; }
    int partitionCount() const { return m_nPartitions; }
    int latency() const { return 2 * m_nBlockSize - 1; }
    double gain() const { return m_dGain; }
    double window(int i) const { return m_pWindow[i]; }
    double designedResponse(int i) const { return m_pDesignedResponse[i]; }
    double workingResponse(int i) const { return m_pWorkingResponse[i].load(std::memory_order_relaxed); }
    // The spectrum of the last design, while no other stage has used the same scratch since.
    const Complex* designSpectrum() const { return m_pScratch->spectrum(); }

protected:
    // Evaluates every bin of a circuit and turns the spectrum into the designed response.
    void designCircuit(double b3, double b2, double b1, double b0, double a3, double a2, double a1, double a0,
                       int nSampleRate, double dScale);
    // Zero-fills the design spectrum.
    void clearDesignSpectrum();
    // The designed response, for stages that fill it by other means than a circuit.
    // Counts as a change of the designed response: write it before the next applyResponse.
    double* designedResponseData()
    {
        m_bLastDesignValid = false;
        m_bResponseApplied = false;
        return m_pDesignedResponse.get();
    }

private:
    // What every sample touches, at the front of the object so that it shares one cache
    // line with the virtual table pointer: where the sample and its tap go, the taps of the
    // partition being collected, the block being read, the pieces of each sample.
    double* m_pCollectInput;                // input block being filled
    double* m_pCollectResponse;             // response block being filled
    const std::atomic<double>* m_pReadTaps; // working response from the read position
    double* m_pOutputBlock;                 // the block being read by getOutput
    const int* m_pPieceStart;               // B+1 entries: pieces of sample k are [start k, start k+1)
    CCircuitFilter* m_pFirst = nullptr;     // the stage that runs this one's block work
    int m_nBlockPos;                        // 0..B-1, samples into the current block
    int m_nBlockSize;                       // B, samples per block and taps per partition

    struct Config
    {
        int nDesignLength;
        int nConvolvedLength;
        int nBlockSize;
        int nResponseOffset;
    };
    static Config checkedConfig(int nDesignLength, int nConvolvedLength, int nBlockSize, int nResponseOffset);
    CCircuitFilter(const Config& config);

    // The work of one block, done in pieces spread over the samples of the next block:
    // forward transforms of the input block and the response partition just collected, the
    // partition sums, the inverse transform and the overlap-add. Every sample runs the
    // pieces scheduled for its position; every piece runs by the block's last sample.
    enum EPiece : unsigned char
    {
        kInputFirstStage,
        kInputStage,
        kInputSplit,
        kResponseFirstStage,
        kResponseStage,
        kResponseSplit,
        kPartitionSum,
        kInverseSplit,
        kInverseStage,
        kOverlapAdd
    };
    struct TPiece
    {
        EPiece eKind;
        int nArg; // stage span, partition or part of a split
    };
    void buildSchedule();
    void runPieces(int k);
    // Runs a piece for this stage and, when paired, for the second stage too.
    void runPiece(const TPiece& piece);
    void runOwnPiece(const TPiece& piece);
    // The partition sums of one group: partitions m .. m + 2 kGroup - 1 when the sums run
    // two outputs at a time (twoOutputSums), over one of kSumChunks parts of the bins;
    // partition m alone otherwise.
    bool twoOutputSums() const;
    void sumGroup(int m, int nChunk);
    void sumGroupPaired(int m, int nChunk);
    static const int kSumChunks = TSpectralKernels::kParts; // parts of the bins of a group's sums
    // The input spectra of a group with their partitions for this output and the next.
    void groupSpectra(int m, const double** ppX, const double** ppH, const double** ppNext) const;
    void addDeferredTerm();
    // The collected partition of the previous block: transformed when it differs from what
    // its spectrum holds (second stage: borrowed from the first when both collected the same).
    void takeResponsePartition();
    // Spectrum of response partition m: the second stage's own, or the first's it borrows.
    const double* responseSpectrum(int m) const;
    // Whether that spectrum is all zeros (its taps were), and whether every partition of
    // group m's sums is: their products add nothing and are skipped.
    bool zeroResponse(int m) const;
    bool zeroGroup(int m) const;
    // Zeros the next output's sums over part nChunk of the bins (a skipped first group).
    void clearNextSums(int nChunk);
    // Forward transform of one block of B samples (zeros beyond): the first stage, the
    // remaining stages, and the split into the packed half spectrum of 2B points, times dScale.
    void firstStage(const double* pBlock);
    // The split for bins k and B-k, k in [nBegin, nEnd) of 0..B/2, and the inverse split with
    // the first inverse stage for groups [nBegin, nEnd) of 0..B/2-1: in parts, so that no
    // piece costs much more than another.
    void splitSpectrum(double* pSpectrum, double dScale, int nBegin, int nEnd);
    void inverseSplit(int nBegin, int nEnd);
    // One of kSplitParts parts of the split (into pSpectrum) and of the inverse split (into
    // the work area), for any block size.
    void splitPart(double* pSpectrum, double dScale, int nPart);
    void inverseSplitPart(int nPart);
    static const int kSplitParts = 4;
    void endOfBlock();
    // Asks the caches for the cold memory of the block that begins.
    void prefetchBlock();

    // Configuration
    int m_nDesignLength;   // taps of the designed, window and working responses
    int m_nPartitions;     // P, convolved length / block size
    int m_nFftSize;        // F = 2B
    int m_nResponseOffset; // first working-response tap that is convolved
    int m_nResponseEnd;    // offset + B*P

    // Running state
    int m_nReadPos;             // first tap of the partition being collected
    int m_nCollectingPartition; // its partition, (m_nReadPos - offset) / B
    int m_nCollecting;          // 0 or 1: which input and response block is being filled
    int m_nLastPartition;       // partition collected in the previous block, -1 before any
    int m_nInputSlot;           // ring slot of the previous block's input spectrum
    bool m_bResponseChanged;    // the previous block's partition differs from its spectrum

    std::unique_ptr<std::atomic<double>[]> m_pWorkingResponse; // design length taps
    std::unique_ptr<double[]> m_pDesignedResponse;             // design length taps
    std::unique_ptr<double[]> m_pWindow;                       // design length factors
    double m_dGain;                                            // factor on the whole response

    // Taps of each partition as last transformed. A partition collected with the same taps
    // again has the same spectrum, which the ring already holds: its transform is skipped.
    std::unique_ptr<double[]> m_pTransformedTaps; // design length taps

    // Block buffers, on cache lines: two input blocks and two response blocks (B each, the
    // one being filled and the previous one), the transform's work area (2 x B), the
    // accumulated output spectrum (2 x B), the output block, the tail to overlap and the next
    // output block (B each).
    std::unique_ptr<double[]> m_pBuffers;
    double* m_apInput[2];
    double* m_apResponse[2];
    double* m_pWorkRe;
    double* m_pWorkIm;
    double* m_pSumRe;
    double* m_pSumIm;
    double* m_pTail;
    // The next output block, written by the overlap-add (the block's last piece, on one of
    // its last samples) and read from the next block on: the current block is still being
    // read, by this stage and by a paired second stage.
    double* m_pNextOutput;
    // The next block's output spectrum, begun by this block's sums; and a spectrum of zeros.
    double* m_pNextSumRe;
    double* m_pNextSumIm;
    const double* m_pZeroSpectrum;

    // The tables of this size that every engine shares, and where this one reads them.
    struct TTables;
    std::shared_ptr<const TTables> m_pTables;
    const double* m_pForwardRe;
    const double* m_pForwardIm;
    const double* m_pInverseRe;
    const double* m_pInverseIm;
    const double* m_pSplitRe;
    const double* m_pSplitIm;
    const int* m_pBitReversed; // B entries: position of bin k after the stages

    std::unique_ptr<TPiece[]> m_pPieces;
    std::unique_ptr<int[]> m_pPieceStarts; // storage of m_pPieceStart
    int m_nPieces;
    double m_dSchedulePhase = 0.0;

    // The standard 64-sample block runs the kernels' 64-point transform (natural order);
    // other sizes run the radix-2 stages. Its twiddles: 64 real parts, then 64 imaginary.
    bool m_bStandardBlock;
    const double* m_pRowTwiddles;

    const TSpectralKernels& m_kernels;
    CSpectralDelayLine m_delayLine;

    // Pairing (pairWith): the stage whose block work this one runs, or the stage that runs
    // this one's; per partition of the second stage, whether it convolves with the first
    // stage's spectrum (its own ring partition is then left as it was).
    CCircuitFilter* m_pSecond = nullptr;
    std::unique_ptr<bool[]> m_pBorrowed;
    int m_nOwnPartitions = 0; // partitions of the second stage not borrowed
    // Per partition of the ring: its spectrum is all zeros (the taps it was made from were).
    std::unique_ptr<bool[]> m_pZeroPartition;

    // The design's scratch: its own until an owner gives it a shared one.
    std::unique_ptr<CDesignScratch> m_pOwnScratch;
    CDesignScratch* m_pScratch;

    // The inputs of the last design that filled the designed response (coefficients, sample
    // rate, scale); a design with the same inputs again would give the same taps, so it is
    // skipped. Anything else that writes the design spectrum or the response forgets them.
    double m_adLastDesign[10] = {};
    bool m_bLastDesignValid = false;
    // The working response holds window * gain * designed response of their current values;
    // whatever writes one of them clears it.
    bool m_bResponseApplied = false;

    std::atomic<bool> m_bDesignBusy{false}; // a design through designExclusively is running
    std::atomic<bool> m_bRedesign{false};   // a design was asked for since the last one began
};
