/*
 * Provides the spectral kernels in three builds (baseline two-double vectors, AVX2 and AVX-512)
 * and picks one table at run time from the CPU's features. Each build is a TSpectralKernels table
 * whose entries are target-attributed wrappers around shared always-inline bodies, so one body is
 * compiled for each instruction set while its per-element arithmetic stays the same. Spectra are
 * packed with DC in bin 0's real slot and Nyquist in its imaginary slot, and every accumulating
 * kernel sums that bin apart. The 64-point transform takes transformRows64 before
 * transformColumns64, because the columns step transposes and finishes what the rows step
 * twiddled. The table is chosen once, on first use, and baseline() skips the choice.
 */
#include "enginekernels.h"

#include <cmath>
#include <cstring>

// The loops are written once, as plain element-wise code that the compiler vectorizes for
// each instruction set it is built for. Floating-point contraction is off for this library
// (see CMakeLists.txt), so a product and a sum never fuse in one build and not in another.

// The eight-double vector values below live only inside inlined code, never across a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {
#if defined(__GNUC__)
// Forces each body into the wrapper that calls it, so the body is compiled under that wrapper's
// target attribute. An out-of-line body would be built once with the library's default flags, and
// the AVX2 and AVX-512 wrappers would then run that code.
#define KORVESSA_INLINE inline __attribute__((always_inline))
#else
#define KORVESSA_INLINE inline
#endif

// Adds the bin-by-bin complex product x times h into a, or stores it there when bFirst is set. The
// loop treats bin 0 as an ordinary complex bin, which mixes DC and Nyquist, so the true bin-0
// terms are taken beforehand and written over it afterwards. Example with bFirst: xr[0] = 2, xi[0]
// = 4, hr[0] = 3, hi[0] = 5. The loop leaves ar[0] = 2*3 - 4*5 = -14 and ai[0] = 22, which then
// become DC 6 and Nyquist 20.
KORVESSA_INLINE void multiplyAccumulateBody(double* __restrict ar, double* __restrict ai,
                                            const double* __restrict xr, const double* __restrict xi,
                                            const double* __restrict hr, const double* __restrict hi, int n,
                                            bool bFirst)
{
    // Bin 0: DC and Nyquist apart.
    const double dDc = xr[0] * hr[0];
    const double dNyquist = xi[0] * hi[0];
    // The running bin-0 values are read before the loop overwrites ar[0] and ai[0]. With bFirst
    // they count as zero, so whatever a held before is ignored.
    const double dDcBefore = bFirst ? 0.0 : ar[0];
    const double dNyquistBefore = bFirst ? 0.0 : ai[0];
    if (bFirst)
    {
        for (int k = 0; k < n; ++k)
        {
            ar[k] = xr[k] * hr[k] - xi[k] * hi[k];
            ai[k] = xr[k] * hi[k] + xi[k] * hr[k];
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            ar[k] = ar[k] + (xr[k] * hr[k] - xi[k] * hi[k]);
            ai[k] = ai[k] + (xr[k] * hi[k] + xi[k] * hr[k]);
        }
    }
    ar[0] = dDcBefore + dDc;
    ai[0] = dNyquistBefore + dNyquist;
}

// Bin 0 of one channel: DC and Nyquist sums of both outputs.
KORVESSA_INLINE void twoTermsBinZero(const double* const* x, const double* const* h, const double* const* g,
                                     int n, double dDcBefore, double dNyquistBefore, double dNextDcBefore,
                                     double dNextNyquistBefore, bool bFirstNext, double* pOut)
{
    // x, h and g each hold one partition as 2n doubles, real parts at [0, n) and imaginary parts
    // at [n, 2n), so bin 0's imaginary slot x[j][n] carries the Nyquist value. Sums go over j in
    // ascending order, one product added at a time, matching the vector path lane by lane.
    double dDc = dDcBefore, dNyquist = dNyquistBefore;
    double dNextDc = dNextDcBefore, dNextNyquist = dNextNyquistBefore;
    for (int j = 0; j < TSpectralKernels::kGroup; ++j)
    {
        dDc = dDc + x[j][0] * h[j][0];
        dNyquist = dNyquist + x[j][n] * h[j][n];
        // With bFirstNext the next sums restart from partition 0's product instead of the values
        // passed in.
        if (bFirstNext && j == 0)
        {
            dNextDc = x[j][0] * g[j][0];
            dNextNyquist = x[j][n] * g[j][n];
        }
        else
        {
            dNextDc = dNextDc + x[j][0] * g[j][0];
            dNextNyquist = dNextNyquist + x[j][n] * g[j][n];
        }
    }
    pOut[0] = dDc;
    pOut[1] = dNyquist;
    pOut[2] = dNextDc;
    pOut[3] = dNextNyquist;
}

// Two, four and eight doubles, as one value for the compiler to map onto the registers of
// each build: the baseline's, AVX2's and AVX-512's natural vector.
typedef double V2 __attribute__((vector_size(16)));
typedef double V4 __attribute__((vector_size(32)));
typedef double V8 __attribute__((vector_size(64)));

// Loads and stores go through memcpy, so any double pointer works whatever its alignment and
// whatever the vector's natural alignment; the split kernels load at offsets such as bin 1. With V
// = double this is a plain scalar load, which the single-bin tail of accumulateTwoBody uses.
template <class V>
KORVESSA_INLINE V loadV(const double* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
KORVESSA_INLINE void storeV(double* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// The sums of accumulateTwo (C = 1 channel) and accumulateTwoPair (C = 2 channels sharing the
// response partitions) over bins [nBegin, nEnd): runs of whole vectors V of the build's width,
// then single bins. A run's sums stay in registers while the group's partitions pass, so the
// loop loads only the spectra, each read front to back. Per element the same operations in
// the same order in every build; bin 0 is summed apart and written last.
template <class V, int C, bool bFirstNext>
KORVESSA_INLINE void accumulateTwoBody(double* const* a, const double* const* const* xs,
                                       const double* const* h, const double* const* g, int nBegin, int nEnd,
                                       int n)
{
    // Holds, per channel, the final DC, Nyquist, next DC and next Nyquist. It is filled only when
    // the range starts at bin 0, before the vector runs overwrite a[...][0] with the mixed complex
    // sum.
    double adBinZero[C][4] = {};
    if (nBegin == 0)
        for (int c = 0; c < C; ++c)
        {
            // The accumulator pointers come four per channel: sum re, sum im, next re and next im.
            // Each is a separate array indexed by bin, unlike the spectra, which keep their real
            // and imaginary halves in one array.
            double* const* acc = a + 4 * c;
            twoTermsBinZero(xs[c], h, g, n, acc[0][0], acc[1][0], bFirstNext ? 0.0 : acc[2][0],
                            bFirstNext ? 0.0 : acc[3][0], bFirstNext, adBinZero[c]);
        }
    // run sums either one vector of bins (T = V) or one bin (T = double) starting at k; the type
    // of the dummy first argument picks which.
    const auto run = [&](auto zero, int k) {
        using T = decltype(zero);
        T s[C][4]; // per channel: sum re, sum im, next sum re, next sum im
        // With bFirstNext the next sums are not loaded, since partition 0 assigns them before any
        // read.
        for (int c = 0; c < C; ++c)
            for (int q = 0; q < 4; ++q)
                if (q < 2 || !bFirstNext)
                    s[c][q] = loadV<T>(a[4 * c + q] + k);
        // Each partition's h and g parts are loaded once and shared by every channel, so the pair
        // kernel reads the response once for both channels.
        for (int j = 0; j < TSpectralKernels::kGroup; ++j)
        {
            const T hr = loadV<T>(h[j] + k), hi = loadV<T>(h[j] + n + k);
            const T gr = loadV<T>(g[j] + k), gi = loadV<T>(g[j] + n + k);
            for (int c = 0; c < C; ++c)
            {
                const T xr = loadV<T>(xs[c][j] + k), xi = loadV<T>(xs[c][j] + n + k);
                s[c][0] = s[c][0] + (xr * hr - xi * hi);
                s[c][1] = s[c][1] + (xr * hi + xi * hr);
                if (bFirstNext && j == 0)
                {
                    s[c][2] = xr * gr - xi * gi;
                    s[c][3] = xr * gi + xi * gr;
                }
                else
                {
                    s[c][2] = s[c][2] + (xr * gr - xi * gi);
                    s[c][3] = s[c][3] + (xr * gi + xi * gr);
                }
            }
        }
        for (int c = 0; c < C; ++c)
            for (int q = 0; q < 4; ++q)
                storeV<T>(a[4 * c + q] + k, s[c][q]);
    };
    // w is the lane count: 2, 4 or 8. Example with V4, nBegin 0 and nEnd 10: vector runs at k = 0
    // and 4, then single bins 8 and 9.
    const int w = sizeof(V) / sizeof(double);
    int k = nBegin;
    for (; k + w <= nEnd; k += w)
        run(V{}, k);
    for (; k < nEnd; ++k)
        run(0.0, k);
    // Bin 0's correct sums replace what the run at k = 0 wrote there.
    if (nBegin == 0)
        for (int c = 0; c < C; ++c)
            for (int q = 0; q < 4; ++q)
                a[4 * c + q][0] = adBinZero[c][q];
}

template <class V, int C>
KORVESSA_INLINE void accumulateTwoSums(double* const* a, const double* const* const* xs,
                                       const double* const* h, const double* const* g, int nBegin, int nEnd,
                                       int n, bool bFirstNext)
{
    // nPart is the bin width of one part when 64 bins are split into kParts parts (integer
    // division). When a call covers exactly that width of a 64-bin spectrum, the run count and the
    // spectrum size become compile-time constants, so the runs unroll without a remainder test.
    // Any other range takes the general path.
    const int nPart = 64 / TSpectralKernels::kParts;
    if (n == 64 && nEnd - nBegin == nPart) // the engine's parts: a constant count
    {
        if (bFirstNext)
            accumulateTwoBody<V, C, true>(a, xs, h, g, nBegin, nBegin + nPart, 64);
        else
            accumulateTwoBody<V, C, false>(a, xs, h, g, nBegin, nBegin + nPart, 64);
    }
    else if (bFirstNext)
        accumulateTwoBody<V, C, true>(a, xs, h, g, nBegin, nEnd, n);
    else
        accumulateTwoBody<V, C, false>(a, xs, h, g, nBegin, nEnd, n);
}

// 8-point forward transform (W = e^(-i 2 pi / 8)) of the columns of r, i in place, natural
// order: X[k] = sum over n of a[n] W^(nk).
KORVESSA_INLINE void dft8(V8* r, V8* i)
{
    const double c = 0.70710678118654752440;
    // Decimation in frequency: sums and twiddled differences of a[j] and a[j + 4].
    const V8 s0r = r[0] + r[4], s0i = i[0] + i[4];
    const V8 s1r = r[1] + r[5], s1i = i[1] + i[5];
    const V8 s2r = r[2] + r[6], s2i = i[2] + i[6];
    const V8 s3r = r[3] + r[7], s3i = i[3] + i[7];
    const V8 d0r = r[0] - r[4], d0i = i[0] - i[4];
    const V8 e1r = r[1] - r[5], e1i = i[1] - i[5];
    const V8 e2r = r[2] - r[6], e2i = i[2] - i[6];
    const V8 e3r = r[3] - r[7], e3i = i[3] - i[7];
    // times W = c - ic, W^2 = -i, W^3 = -c - ic
    const V8 d1r = (e1r + e1i) * c, d1i = (e1i - e1r) * c;
    const V8 d2r = e2i, d2i = -e2r;
    const V8 d3r = (e3i - e3r) * c, d3i = -(e3r + e3i) * c;
    // 4-point transforms of s (even outputs) and d (odd outputs).
    const V8 p0r = s0r + s2r, p0i = s0i + s2i, p1r = s1r + s3r, p1i = s1i + s3i;
    // q1 is (s1 - s3) times -i, the 4-point twiddle for output 1; v1 does the same for d.
    const V8 q0r = s0r - s2r, q0i = s0i - s2i, q1r = s1i - s3i, q1i = s3r - s1r;
    const V8 u0r = d0r + d2r, u0i = d0i + d2i, u1r = d1r + d3r, u1i = d1i + d3i;
    const V8 v0r = d0r - d2r, v0i = d0i - d2i, v1r = d1i - d3i, v1i = d3r - d1r;
    // The last butterflies, into outputs k and k + 4.
    const auto butterfly = [r, i](int k, V8 ar, V8 ai, V8 br, V8 bi) {
        r[k] = ar + br;
        i[k] = ai + bi;
        r[k + 4] = ar - br;
        i[k + 4] = ai - bi;
    };
    // p gives outputs 0 and 4, q gives 2 and 6, u gives 1 and 5, and v gives 3 and 7.
    butterfly(0, p0r, p0i, p1r, p1i);
    butterfly(2, q0r, q0i, q1r, q1i);
    butterfly(1, u0r, u0i, u1r, u1i);
    butterfly(3, v0r, v0i, v1r, v1i);
}

// Transposes 8 rows of 8 in place.
KORVESSA_INLINE void transpose8(V8* m)
{
    // Three interleave stages swap blocks of one, then two, then four elements between rows,
    // moving element (row j, lane l) to (row l, lane j). After the first stage a[0] holds m[0][0],
    // m[1][0], m[0][2], m[1][2], m[0][4], m[1][4], m[0][6], m[1][6].
    V8 a[8], b[8];
    for (int j = 0; j < 8; j += 2)
    {
        a[j] = __builtin_shufflevector(m[j], m[j + 1], 0, 8, 2, 10, 4, 12, 6, 14);
        a[j + 1] = __builtin_shufflevector(m[j], m[j + 1], 1, 9, 3, 11, 5, 13, 7, 15);
    }
    for (int j = 0; j < 8; j += 4)
    {
        b[j] = __builtin_shufflevector(a[j], a[j + 2], 0, 1, 8, 9, 4, 5, 12, 13);
        b[j + 1] = __builtin_shufflevector(a[j + 1], a[j + 3], 0, 1, 8, 9, 4, 5, 12, 13);
        b[j + 2] = __builtin_shufflevector(a[j], a[j + 2], 2, 3, 10, 11, 6, 7, 14, 15);
        b[j + 3] = __builtin_shufflevector(a[j + 1], a[j + 3], 2, 3, 10, 11, 6, 7, 14, 15);
    }
    for (int j = 0; j < 4; ++j)
    {
        m[j] = __builtin_shufflevector(b[j], b[j + 4], 0, 1, 2, 3, 8, 9, 10, 11);
        m[j + 4] = __builtin_shufflevector(b[j], b[j + 4], 4, 5, 6, 7, 12, 13, 14, 15);
    }
}

// Reads 64 doubles as 32 complex values: even-indexed samples go to pRe[0..31] and odd-indexed
// ones to pIm[0..31]. Bins 32..63 of both are cleared, so the 64-point transform sees the data
// zero-padded. Example: samples 0, 1, 2, 3 start pRe with 0, 2 and pIm with 1, 3.
KORVESSA_INLINE void packBlock64Body(const double* pBlock, double* pRe, double* pIm)
{
    for (int j = 0; j < 4; ++j)
    {
        const V8 a = loadV<V8>(pBlock + 16 * j), b = loadV<V8>(pBlock + 16 * j + 8);
        storeV(pRe + 8 * j, __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14));
        storeV(pIm + 8 * j, __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15));
    }
    const V8 zero = {};
    for (int j = 4; j < 8; ++j)
    {
        storeV(pRe + 8 * j, zero);
        storeV(pIm + 8 * j, zero);
    }
}

// Treats the 64 values as 8 rows of 8 (index 8 row + lane) and runs one 8-point transform down
// each lane, over the row index. It then multiplies each of the 64 results by its own twiddle from
// pTwRe and pTwIm.
KORVESSA_INLINE void transformRows64Body(double* pRe, double* pIm, const double* pTwRe, const double* pTwIm)
{
    V8 r[8], i[8];
    for (int j = 0; j < 8; ++j)
    {
        r[j] = loadV<V8>(pRe + 8 * j);
        i[j] = loadV<V8>(pIm + 8 * j);
    }
    dft8(r, i);
    for (int j = 0; j < 8; ++j)
    {
        const V8 wr = loadV<V8>(pTwRe + 8 * j), wi = loadV<V8>(pTwIm + 8 * j);
        storeV(pRe + 8 * j, r[j] * wr - i[j] * wi);
        storeV(pIm + 8 * j, r[j] * wi + i[j] * wr);
    }
}

// The transpose gathers the eight values of each former lane into one lane slot across rows, and
// the 8-point transform over them leaves output k1 + 8 k2 at row k2, lane k1, which is natural
// order. If the rows step's twiddle at row k1, lane n2 is W^(k1 n2) for the 64-point W, the two
// steps give the full DFT.
KORVESSA_INLINE void transformColumns64Body(double* pRe, double* pIm)
{
    V8 r[8], i[8];
    for (int j = 0; j < 8; ++j)
    {
        r[j] = loadV<V8>(pRe + 8 * j);
        i[j] = loadV<V8>(pIm + 8 * j);
    }
    transpose8(r);
    transpose8(i);
    dft8(r, i);
    for (int j = 0; j < 8; ++j)
    {
        storeV(pRe + 8 * j, r[j]);
        storeV(pIm + 8 * j, i[j]);
    }
}

KORVESSA_INLINE V8 reversed(V8 v)
{
    return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
}

// First bins of the vectors of the splits: bins 1..31 (forward, with their mirrors 33..63)
// and 1..63 (inverse) in runs of eight, the last run overlapping the one before it (its
// shared bins are computed twice, to the same values).
const int kForwardRuns[4] = {1, 9, 17, 24};
// Inverse runs cover bins 1..63 in eight runs of eight. The last starts at 56 so that it ends at
// 63, sharing bin 56 with the run before. Neither table covers bin 0, and the forward table also
// leaves out bin 32.
const int kInverseRuns[8] = {1, 9, 17, 25, 33, 41, 49, 56};

// Handles one forward run (nPart 0 to 3), writing bins k..k+7 and their mirrors 64 - k down to 64
// - k - 7 in xr and xi. E and D are halves of Z[k] plus and minus conj Z[64 - k], each scaled by
// dScale. The mirror vectors are loaded reversed, so lane l pairs bin k + l with bin 64 - k - l.
KORVESSA_INLINE void splitForward64Body(const double* zr, const double* zi, double* xr, double* xi,
                                        const double* wr, const double* wi, double dScale, int nPart)
{
    const int k = kForwardRuns[nPart];
    // Example: nPart 0 gives k = 1 and m = 56, so the lanes pair bins 1..8 with 63..56. nPart 3
    // gives k = 24 and m = 33, pairing bins 24..31 with 40..33.
    const int m = 64 - k - 7; // first of the mirror bins 64 - k, in reverse order
    const V8 zkr = loadV<V8>(zr + k), zki = loadV<V8>(zi + k);
    const V8 zmr = reversed(loadV<V8>(zr + m)), zmi = reversed(loadV<V8>(zi + m));
    const V8 wkr = loadV<V8>(wr + k), wki = loadV<V8>(wi + k);
    const V8 wmr = reversed(loadV<V8>(wr + m)), wmi = reversed(loadV<V8>(wi + m));
    const double dHalf = 0.5 * dScale;
    const V8 er = (zkr + zmr) * dHalf, ei = (zki - zmi) * dHalf;
    const V8 dr = (zkr - zmr) * dHalf, di = (zki + zmi) * dHalf;
    // -i W D = (wr di + wi dr) - i (wr dr - wi di); for bin m the same with conj E, -conj D.
    storeV(xr + k, er + (wkr * di + wki * dr));
    storeV(xi + k, ei - (wkr * dr - wki * di));
    // Mirror results are reversed back before storing, so they land at ascending bins m..m+7.
    storeV(xr + m, reversed(er + (wmr * di - wmi * dr)));
    storeV(xi + m, reversed(-ei - (wmr * -dr - wmi * di)));
}

// Turns one part of a spectrum A back into the packed complex spectrum Z, with nPart 0 to 3
// covering two inverse runs each. Z[k] = S + i conj(W[k]) D, where S and D are the sum and
// difference of A[k] and conj A[64 - k]. No halving is applied here, unlike the forward split, and
// bin 0 of zr and zi is not written.
KORVESSA_INLINE void splitInverse64Body(const double* ar, const double* ai, double* zr, double* zi,
                                        const double* wr, const double* wi, int nPart)
{
    for (int nRun = 2 * nPart; nRun < 2 * nPart + 2; ++nRun)
    {
        const int k = kInverseRuns[nRun];
        const int m = 64 - k - 7;
        const V8 akr = loadV<V8>(ar + k), aki = loadV<V8>(ai + k);
        const V8 amr = reversed(loadV<V8>(ar + m)), ami = reversed(loadV<V8>(ai + m));
        const V8 wkr = loadV<V8>(wr + k), wki = loadV<V8>(wi + k);
        const V8 sr = akr + amr, si = aki - ami;
        const V8 dr = akr - amr, di = aki + ami;
        // i conj(W) D = -(wr di - wi dr) + i (wr dr + wi di)
        storeV(zr + k, sr - (wkr * di - wki * dr));
        storeV(zi + k, si + (wkr * dr + wki * di));
    }
}

// Smith's division in one form for both of its cases: with (p, q) = (dr, di) when |dr| >= |di|
// and (di, dr) otherwise, and (u, v) the numerator's parts in the same order, r = q / p,
// t = 1 / (p + q r), H = ((u + v r) t, +-(v - u r) t). Each case computes exactly what its
// own branch would, so every build gives the scalar results.
KORVESSA_INLINE void evaluateCircuitBody(double* __restrict pRe, double* __restrict pIm, int nCount,
                                         double dStep, const double* c, double dFactor)
{
    // c holds the numerator coefficients b3, b2, b1, b0 and then the denominator's a3, a2, a1, a0,
    // highest power first. At s = iw the even powers give the real parts and the odd powers the
    // imaginary parts, with signs from i^2 = -1 and i^3 = -i.
    const double b3 = c[0], b2 = c[1], b1 = c[2], b0 = c[3];
    const double a3 = c[4], a2 = c[5], a1 = c[6], a0 = c[7];
    for (int j = 0; j < nCount; ++j)
    {
        // Points start one step above zero: j = 0 gives w = dStep.
        const double w = dStep * (j + 1);
        const double w2 = w * w;
        const double w3 = w2 * w;
        const double nr = b0 - b2 * w2, ni = b1 * w - b3 * w3;
        const double dr = a0 - a2 * w2, di = a1 * w - a3 * w3;
        // Example: numerator 1 (b0 = 1) and denominator 1 + iw (a1 = a0 = 1) at w = 1 give dr = di
        // = 1, which takes the real branch. Then r = 1, t = 0.5, the real part is 0.5 and the
        // imaginary part is (0 - 1) * 0.5 = -0.5, which is 1 / (1 + i); each is then multiplied by
        // dFactor.
        const bool bReal = std::fabs(dr) >= std::fabs(di);
        const double p = bReal ? dr : di, q = bReal ? di : dr;
        const double u = bReal ? nr : ni, v = bReal ? ni : nr;
        const double r = q / p;
        // Since |p| >= |q|, p is zero only when both parts of the denominator are zero, and then r
        // and both results come out NaN.
        const double t = 1.0 / (p + q * r);
        const double im = (v - u * r) * t;
        pRe[j] = (u + v * r) * t * dFactor;
        pIm[j] = (bReal ? im : -im) * dFactor;
    }
}

// Runs one radix-2 decimation-in-frequency stage over nCount points in blocks of nSpan. In each
// block, element j of the first half becomes a + b and element j of the second half becomes (a -
// b) times twiddle j. The same h twiddles serve every block, and the block loop assumes nCount is
// a multiple of nSpan.
KORVESSA_INLINE void frequencyStageBody(double* __restrict re, double* __restrict im,
                                        const double* __restrict wr, const double* __restrict wi, int nCount,
                                        int nSpan)
{
    const int h = nSpan / 2;
    // Span 2 needs no twiddle, so the pairs are summed and differenced directly, without reading
    // wr or wi.
    if (h == 1)
    {
        for (int g = 0; g < nCount; g += 2)
        {
            const double ar = re[g], ai = im[g], br = re[g + 1], bi = im[g + 1];
            re[g] = ar + br;
            im[g] = ai + bi;
            re[g + 1] = ar - br;
            im[g + 1] = ai - bi;
        }
        return;
    }
    for (int g = 0; g < nCount; g += nSpan)
    {
        double* __restrict r0 = re + g;
        double* __restrict i0 = im + g;
        double* __restrict r1 = re + g + h;
        double* __restrict i1 = im + g + h;
        for (int j = 0; j < h; ++j)
        {
            const double dr = r0[j] - r1[j], di = i0[j] - i1[j];
            r0[j] = r0[j] + r1[j];
            i0[j] = i0[j] + i1[j];
            r1[j] = dr * wr[j] - di * wi[j];
            i1[j] = dr * wi[j] + di * wr[j];
        }
    }
}

// Works as the decimation-in-time counterpart: element j of each block's second half is multiplied
// by twiddle j first, and then a + b and a - b replace the two halves.
KORVESSA_INLINE void timeStageBody(double* __restrict re, double* __restrict im, const double* __restrict wr,
                                   const double* __restrict wi, int nCount, int nSpan)
{
    const int h = nSpan / 2;
    if (h == 1)
    {
        for (int g = 0; g < nCount; g += 2)
        {
            const double ar = re[g], ai = im[g], br = re[g + 1], bi = im[g + 1];
            re[g] = ar + br;
            im[g] = ai + bi;
            re[g + 1] = ar - br;
            im[g + 1] = ai - bi;
        }
        return;
    }
    for (int g = 0; g < nCount; g += nSpan)
    {
        double* __restrict r0 = re + g;
        double* __restrict i0 = im + g;
        double* __restrict r1 = re + g + h;
        double* __restrict i1 = im + g + h;
        for (int j = 0; j < h; ++j)
        {
            const double br = r1[j] * wr[j] - i1[j] * wi[j];
            const double bi = r1[j] * wi[j] + i1[j] * wr[j];
            const double ar = r0[j], ai = i0[j];
            r0[j] = ar + br;
            i0[j] = ai + bi;
            r1[j] = ar - br;
            i1[j] = ai - bi;
        }
    }
}

// Defines one build: a wrapper for each kernel carrying TARGET, VEC as the vector type for the
// accumulate runs, counts of 64 and 32 passed as constants where they occur, and the table
// k##NAME. The table's initializer is positional, so its order has to follow the order of the
// function-pointer members in TSpectralKernels.
#define KORVESSA_KERNELS(NAME, TARGET, VEC)                                                                  \
    TARGET void multiplyAccumulate##NAME(double* ar, double* ai, const double* xr, const double* xi,         \
                                         const double* hr, const double* hi, int n, bool bFirst)             \
    {                                                                                                        \
        if (n == 64) /* the engine's block: a constant count vectorizes without remainder */                 \
            multiplyAccumulateBody(ar, ai, xr, xi, hr, hi, 64, bFirst);                                      \
        else                                                                                                 \
            multiplyAccumulateBody(ar, ai, xr, xi, hr, hi, n, bFirst);                                       \
    }                                                                                                        \
    TARGET void accumulateTwo##NAME(double* const* a, const double* const* x, const double* const* h,        \
                                    const double* const* g, int nBegin, int nEnd, int n, bool bFirstNext)    \
    {                                                                                                        \
        const double* const* xs[1] = {x};                                                                    \
        accumulateTwoSums<VEC, 1>(a, xs, h, g, nBegin, nEnd, n, bFirstNext);                                 \
    }                                                                                                        \
    TARGET void accumulateTwoPair##NAME(double* const* a, const double* const* x, const double* const* y,    \
                                        const double* const* h, const double* const* g, int nBegin,          \
                                        int nEnd, int n, bool bFirstNext)                                    \
    {                                                                                                        \
        const double* const* xs[2] = {x, y};                                                                 \
        accumulateTwoSums<VEC, 2>(a, xs, h, g, nBegin, nEnd, n, bFirstNext);                                 \
    }                                                                                                        \
    TARGET void packBlock64##NAME(const double* x, double* re, double* im)                                   \
    {                                                                                                        \
        packBlock64Body(x, re, im);                                                                          \
    }                                                                                                        \
    TARGET void transformRows64##NAME(double* re, double* im, const double* wr, const double* wi)            \
    {                                                                                                        \
        transformRows64Body(re, im, wr, wi);                                                                 \
    }                                                                                                        \
    TARGET void transformColumns64##NAME(double* re, double* im)                                             \
    {                                                                                                        \
        transformColumns64Body(re, im);                                                                      \
    }                                                                                                        \
    TARGET void splitForward64##NAME(const double* zr, const double* zi, double* xr, double* xi,             \
                                     const double* wr, const double* wi, double dScale, int nPart)           \
    {                                                                                                        \
        splitForward64Body(zr, zi, xr, xi, wr, wi, dScale, nPart);                                           \
    }                                                                                                        \
    TARGET void splitInverse64##NAME(const double* ar, const double* ai, double* zr, double* zi,             \
                                     const double* wr, const double* wi, int nPart)                          \
    {                                                                                                        \
        splitInverse64Body(ar, ai, zr, zi, wr, wi, nPart);                                                   \
    }                                                                                                        \
    TARGET void evaluateCircuit##NAME(double* re, double* im, int nCount, double dStep, const double* c,     \
                                      double dFactor)                                                        \
    {                                                                                                        \
        evaluateCircuitBody(re, im, nCount, dStep, c, dFactor);                                              \
    }                                                                                                        \
    TARGET void frequencyStage##NAME(double* re, double* im, const double* wr, const double* wi, int nCount, \
                                     int nSpan)                                                              \
    {                                                                                                        \
        if (nCount == 64)                                                                                    \
            frequencyStageBody(re, im, wr, wi, 64, nSpan);                                                   \
        else if (nCount == 32)                                                                               \
            frequencyStageBody(re, im, wr, wi, 32, nSpan);                                                   \
        else                                                                                                 \
            frequencyStageBody(re, im, wr, wi, nCount, nSpan);                                               \
    }                                                                                                        \
    TARGET void timeStage##NAME(double* re, double* im, const double* wr, const double* wi, int nCount,      \
                                int nSpan)                                                                   \
    {                                                                                                        \
        if (nCount == 64)                                                                                    \
            timeStageBody(re, im, wr, wi, 64, nSpan);                                                        \
        else if (nCount == 32)                                                                               \
            timeStageBody(re, im, wr, wi, 32, nSpan);                                                        \
        else                                                                                                 \
            timeStageBody(re, im, wr, wi, nCount, nSpan);                                                    \
    }                                                                                                        \
    const TSpectralKernels k##NAME = {                                                                       \
        multiplyAccumulate##NAME, accumulateTwo##NAME,  accumulateTwoPair##NAME, frequencyStage##NAME,       \
        timeStage##NAME,          packBlock64##NAME,    transformRows64##NAME,   transformColumns64##NAME,   \
        splitForward64##NAME,     splitInverse64##NAME, evaluateCircuit##NAME};

// The baseline build adds no target attribute, so it uses only what the whole library is compiled
// for, with two-double vectors in the accumulate runs.
KORVESSA_KERNELS(Baseline, , V2)

#if defined(__GNUC__) && defined(__x86_64__)
#define KORVESSA_HAVE_WIDE_KERNELS 1
KORVESSA_KERNELS(Avx2, __attribute__((target("avx2"))), V4)
#if defined(__clang__)
KORVESSA_KERNELS(Avx512, __attribute__((target("avx512f"))), V8)
#else
KORVESSA_KERNELS(Avx512, __attribute__((target("avx512f,prefer-vector-width=512"))), V8)
#endif
#endif

struct TChoice
{
    const TSpectralKernels* pKernels;
    const char* pName;
};

// Prefers AVX-512F, then AVX2, and otherwise the baseline; builds without the wide kernels always
// return the baseline. The names here are what selectedName() reports.
TChoice choose()
{
#if defined(KORVESSA_HAVE_WIDE_KERNELS)
    // Initializes the CPU-feature data that __builtin_cpu_supports reads, so the checks below hold
    // even if chosen() runs during static initialization.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return {&kAvx512, "avx512"};
    if (__builtin_cpu_supports("avx2"))
        return {&kAvx2, "avx2"};
#endif
    return {&kBaseline, "sse2"};
}

// A function-local static is initialized once, on the first call, and C++ makes that
// initialization thread-safe, so selected() and selectedName() always report the same choice.
const TChoice& chosen()
{
    static const TChoice choice = choose();
    return choice;
}
} // namespace

// Returns the baseline table without consulting the CPU check.
const TSpectralKernels& TSpectralKernels::baseline()
{
    return kBaseline;
}

// Returns the table picked by choose(); the CPU is probed on the first call of this or of
// selectedName().
const TSpectralKernels& TSpectralKernels::selected()
{
    return *chosen().pKernels;
}

// Returns the name of the picked build: avx512, avx2 or sse2.
const char* TSpectralKernels::selectedName()
{
    return chosen().pName;
}
