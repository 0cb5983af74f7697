// The convolution engine's inner loops on spectra stored as separate real and imaginary
// arrays: the partition product sum, the radix-2 transform stages and the product of a block
// with a constant. Each has a baseline (SSE2) build and builds for AVX2 and AVX-512, chosen
// once for the processor. They use no fused multiply-add and keep the same operations in the
// same order for every element, so all builds give identical results.
#pragma once

struct TSpectralKernels
{
    // The engine's partition sums: each call takes kGroup input spectra over one of kParts
    // equal parts of the bins, so that a call reads each spectrum's part front to back and
    // no call costs much more than another piece of the block's work.
    static const int kGroup = 2; // input spectra of one accumulateTwo call
    static const int kParts = 2; // parts of the bins

    // acc += x * h over n complex bins (acc = x * h when bFirst); bin 0 is packed (DC in the
    // real part, Nyquist in the imaginary part) and its two parts are multiplied apart.
    void (*multiplyAccumulate)(double* pAccRe, double* pAccIm, const double* pXRe, const double* pXIm,
                               const double* pHRe, const double* pHIm, int n, bool bFirst);
    // Each input spectrum of a group meets two response partitions, one for the output being
    // finished and one for the next output: acc += x[j] * h[j] and next (+)= x[j] * hNext[j]
    // for j = 0..kGroup-1 in that order (next = ... when bFirstNext), so an input bin is loaded
    // once for two products. Each spectrum is n real parts followed by n imaginary parts; the
    // accumulators are given as (acc re, acc im, next re, next im). Bins [nBegin, nEnd) only,
    // so that the work can be spread.
    void (*accumulateTwo)(double* const* ppAcc, const double* const* ppX, const double* const* ppH,
                          const double* const* ppHNext, int nBegin, int nEnd, int n, bool bFirstNext);
    // The same for two channels with the same response partitions, each exactly as
    // accumulateTwo computes it: accumulators (A: acc re, acc im, next re, next im, then B).
    void (*accumulateTwoPair)(double* const* ppAcc, const double* const* ppXA, const double* const* ppXB,
                              const double* const* ppH, const double* const* ppHNext, int nBegin, int nEnd,
                              int n, bool bFirstNext);
    // One decimation-in-frequency stage of span nSpan over nCount complex values in place:
    // a, b = x[j], x[j + nSpan/2] of each group; x[j] = a + b, x[j + nSpan/2] = (a - b) w[j].
    void (*frequencyStage)(double* pRe, double* pIm, const double* pWRe, const double* pWIm, int nCount,
                           int nSpan);
    // One decimation-in-time stage: b = x[j + nSpan/2] w[j]; x[j] = a + b, x[j + nSpan/2] = a - b.
    void (*timeStage)(double* pRe, double* pIm, const double* pWRe, const double* pWIm, int nCount,
                      int nSpan);

    // The block transform of the engine's standard block (64 samples, a 128-point real
    // transform done as a 64-point complex one): the 64 complex values are 8 rows of 8 (row r
    // holds values 8r..8r+7, real and imaginary parts in separate arrays), transformed by
    // 8-point transforms down the columns, a twiddle, a transpose and 8-point transforms down
    // the columns again, so the result is in natural order. The inverse transform is the
    // forward one with the real and imaginary arrays exchanged.
    // Packs 64 real samples as x[2n] + i x[2n+1], n = 0..31, then 32 zeros.
    void (*packBlock64)(const double* pBlock, double* pRe, double* pIm);
    // First half: 8-point transforms of the columns, then value (r, c) times twiddle 8r + c.
    void (*transformRows64)(double* pRe, double* pIm, const double* pTwRe, const double* pTwIm);
    // Second half: transpose, then 8-point transforms of the columns.
    void (*transformColumns64)(double* pRe, double* pIm);
    // The 128-point real spectrum from the natural-order 64-point transform Z of the sample
    // pairs (times dScale), part nPart of 4, each a run of bins k of 1..31 with their mirrors
    // 64 - k: X[k] = E - i W^k D, E = (Z[k] + conj Z[64-k]) / 2, D = (Z[k] - conj Z[64-k]) / 2.
    // Bins 0 and 32 are left to the caller.
    void (*splitForward64)(const double* pZRe, const double* pZIm, double* pXRe, double* pXIm,
                           const double* pWRe, const double* pWIm, double dScale, int nPart);
    // Its inverse, part nPart of 4 of bins 1..63: Z'[k] = (A[k] + conj A[64-k]) +
    // i conj(W^k) (A[k] - conj A[64-k]), in natural order. Bin 0 is left to the caller.
    void (*splitInverse64)(const double* pARe, const double* pAIm, double* pZRe, double* pZIm,
                           const double* pWRe, const double* pWIm, int nPart);

    // A circuit's response times dFactor at the bins of a design: for k = 1..nCount,
    // w = dStep k and H(i w) = (b3 s^3 + b2 s^2 + b1 s + b0) / (a3 s^3 + ... + a0) with
    // pCoefficients = (b3, b2, b1, b0, a3, a2, a1, a0), divided by Smith's method; the real
    // and imaginary parts go to pRe[k - 1] and pIm[k - 1].
    void (*evaluateCircuit)(double* pRe, double* pIm, int nCount, double dStep, const double* pCoefficients,
                            double dFactor);

    // The baseline build and the one chosen for this processor.
    static const TSpectralKernels& baseline();
    static const TSpectralKernels& selected();
    // Name of the chosen build: "sse2", "avx2" or "avx512".
    static const char* selectedName();
};
