#include "enginekernels.h"

// The loops are written once, as plain element-wise code that the compiler vectorizes for
// each instruction set it is built for. Floating-point contraction is off for this library
// (see CMakeLists.txt), so a product and a sum never fuse in one build and not in another.

namespace
{
#if defined(__GNUC__)
#define KORVESSA_INLINE inline __attribute__((always_inline))
#else
#define KORVESSA_INLINE inline
#endif

KORVESSA_INLINE void multiplyAccumulateBody(double* __restrict ar, double* __restrict ai,
                                            const double* __restrict xr,
                                            const double* __restrict xi,
                                            const double* __restrict hr,
                                            const double* __restrict hi, int n, bool bFirst)
{
    // Bin 0: DC and Nyquist apart.
    const double dDc = xr[0] * hr[0];
    const double dNyquist = xi[0] * hi[0];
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

// One complex product of bin k of two spectra stored as n real parts then n imaginary parts.
#define KORVESSA_PRODUCT_RE(x, h, k, n) ((x)[k] * (h)[k] - (x)[(n) + (k)] * (h)[(n) + (k)])
#define KORVESSA_PRODUCT_IM(x, h, k, n) ((x)[k] * (h)[(n) + (k)] + (x)[(n) + (k)] * (h)[k])

// acc (+)= x0 h0 + x1 h1 + x2 h2 + x3 h3, summed in that order; bin 0 packs DC and Nyquist,
// whose parts are multiplied apart.
KORVESSA_INLINE void accumulateGroupBody(double* __restrict ar, double* __restrict ai,
                                         const double* __restrict x0, const double* __restrict x1,
                                         const double* __restrict x2, const double* __restrict x3,
                                         const double* __restrict h0, const double* __restrict h1,
                                         const double* __restrict h2, const double* __restrict h3,
                                         int n, bool bFirst)
{
    double dDc = (bFirst ? 0.0 : ar[0]) + x0[0] * h0[0];
    dDc = dDc + x1[0] * h1[0];
    dDc = dDc + x2[0] * h2[0];
    dDc = dDc + x3[0] * h3[0];
    double dNyquist = (bFirst ? 0.0 : ai[0]) + x0[n] * h0[n];
    dNyquist = dNyquist + x1[n] * h1[n];
    dNyquist = dNyquist + x2[n] * h2[n];
    dNyquist = dNyquist + x3[n] * h3[n];
    if (bFirst)
    {
        for (int k = 0; k < n; ++k)
        {
            double re = KORVESSA_PRODUCT_RE(x0, h0, k, n);
            double im = KORVESSA_PRODUCT_IM(x0, h0, k, n);
            re = re + KORVESSA_PRODUCT_RE(x1, h1, k, n);
            im = im + KORVESSA_PRODUCT_IM(x1, h1, k, n);
            re = re + KORVESSA_PRODUCT_RE(x2, h2, k, n);
            im = im + KORVESSA_PRODUCT_IM(x2, h2, k, n);
            ar[k] = re + KORVESSA_PRODUCT_RE(x3, h3, k, n);
            ai[k] = im + KORVESSA_PRODUCT_IM(x3, h3, k, n);
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            double re = ar[k] + KORVESSA_PRODUCT_RE(x0, h0, k, n);
            double im = ai[k] + KORVESSA_PRODUCT_IM(x0, h0, k, n);
            re = re + KORVESSA_PRODUCT_RE(x1, h1, k, n);
            im = im + KORVESSA_PRODUCT_IM(x1, h1, k, n);
            re = re + KORVESSA_PRODUCT_RE(x2, h2, k, n);
            im = im + KORVESSA_PRODUCT_IM(x2, h2, k, n);
            ar[k] = re + KORVESSA_PRODUCT_RE(x3, h3, k, n);
            ai[k] = im + KORVESSA_PRODUCT_IM(x3, h3, k, n);
        }
    }
    ar[0] = dDc;
    ai[0] = dNyquist;
}

// Two channels with the same response partitions: each response bin is loaded once for both.
KORVESSA_INLINE void accumulateGroupPairBody(
    double* __restrict ar, double* __restrict ai, double* __restrict br, double* __restrict bi,
    const double* __restrict x0, const double* __restrict x1, const double* __restrict x2,
    const double* __restrict x3, const double* __restrict y0, const double* __restrict y1,
    const double* __restrict y2, const double* __restrict y3, const double* __restrict h0,
    const double* __restrict h1, const double* __restrict h2, const double* __restrict h3,
    int n, bool bFirst)
{
    double dDcA = (bFirst ? 0.0 : ar[0]) + x0[0] * h0[0];
    dDcA = dDcA + x1[0] * h1[0];
    dDcA = dDcA + x2[0] * h2[0];
    dDcA = dDcA + x3[0] * h3[0];
    double dNyquistA = (bFirst ? 0.0 : ai[0]) + x0[n] * h0[n];
    dNyquistA = dNyquistA + x1[n] * h1[n];
    dNyquistA = dNyquistA + x2[n] * h2[n];
    dNyquistA = dNyquistA + x3[n] * h3[n];
    double dDcB = (bFirst ? 0.0 : br[0]) + y0[0] * h0[0];
    dDcB = dDcB + y1[0] * h1[0];
    dDcB = dDcB + y2[0] * h2[0];
    dDcB = dDcB + y3[0] * h3[0];
    double dNyquistB = (bFirst ? 0.0 : bi[0]) + y0[n] * h0[n];
    dNyquistB = dNyquistB + y1[n] * h1[n];
    dNyquistB = dNyquistB + y2[n] * h2[n];
    dNyquistB = dNyquistB + y3[n] * h3[n];
    // Four running sums per bin; the first partition's products start them or add to the
    // sums so far.
#define KORVESSA_PAIR_LOOP(START_RE, START_IM, START_SE, START_SM)                               \
    for (int k = 0; k < n; ++k)                                                                 \
    {                                                                                           \
        double re = START_RE KORVESSA_PRODUCT_RE(x0, h0, k, n);                                 \
        double im = START_IM KORVESSA_PRODUCT_IM(x0, h0, k, n);                                 \
        double se = START_SE KORVESSA_PRODUCT_RE(y0, h0, k, n);                                 \
        double sm = START_SM KORVESSA_PRODUCT_IM(y0, h0, k, n);                                 \
        re = re + KORVESSA_PRODUCT_RE(x1, h1, k, n);                                            \
        im = im + KORVESSA_PRODUCT_IM(x1, h1, k, n);                                            \
        se = se + KORVESSA_PRODUCT_RE(y1, h1, k, n);                                            \
        sm = sm + KORVESSA_PRODUCT_IM(y1, h1, k, n);                                            \
        re = re + KORVESSA_PRODUCT_RE(x2, h2, k, n);                                            \
        im = im + KORVESSA_PRODUCT_IM(x2, h2, k, n);                                            \
        se = se + KORVESSA_PRODUCT_RE(y2, h2, k, n);                                            \
        sm = sm + KORVESSA_PRODUCT_IM(y2, h2, k, n);                                            \
        ar[k] = re + KORVESSA_PRODUCT_RE(x3, h3, k, n);                                         \
        ai[k] = im + KORVESSA_PRODUCT_IM(x3, h3, k, n);                                         \
        br[k] = se + KORVESSA_PRODUCT_RE(y3, h3, k, n);                                         \
        bi[k] = sm + KORVESSA_PRODUCT_IM(y3, h3, k, n);                                         \
    }
    if (bFirst)
    {
        KORVESSA_PAIR_LOOP(, , , )
    }
    else
    {
        KORVESSA_PAIR_LOOP(ar[k] +, ai[k] +, br[k] +, bi[k] +)
    }
#undef KORVESSA_PAIR_LOOP
    ar[0] = dDcA;
    ai[0] = dNyquistA;
    br[0] = dDcB;
    bi[0] = dNyquistB;
}

KORVESSA_INLINE void frequencyStageBody(double* __restrict re, double* __restrict im,
                                        const double* __restrict wr,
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
            const double dr = r0[j] - r1[j], di = i0[j] - i1[j];
            r0[j] = r0[j] + r1[j];
            i0[j] = i0[j] + i1[j];
            r1[j] = dr * wr[j] - di * wi[j];
            i1[j] = dr * wi[j] + di * wr[j];
        }
    }
}

KORVESSA_INLINE void timeStageBody(double* __restrict re, double* __restrict im,
                                   const double* __restrict wr, const double* __restrict wi,
                                   int nCount, int nSpan)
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

#define KORVESSA_KERNELS(NAME, TARGET)                                                          \
    TARGET void multiplyAccumulate##NAME(double* ar, double* ai, const double* xr,              \
                                         const double* xi, const double* hr, const double* hi,  \
                                         int n, bool bFirst)                                    \
    {                                                                                           \
        if (n == 64) /* the engine's block: a constant count vectorizes without remainder */    \
            multiplyAccumulateBody(ar, ai, xr, xi, hr, hi, 64, bFirst);                         \
        else                                                                                    \
            multiplyAccumulateBody(ar, ai, xr, xi, hr, hi, n, bFirst);                          \
    }                                                                                           \
    TARGET void accumulateGroup##NAME(double* ar, double* ai, const double* const* x,         \
                                      const double* const* h, int n, bool bFirst)               \
    {                                                                                           \
        if (n == 64)                                                                            \
            accumulateGroupBody(ar, ai, x[0], x[1], x[2], x[3], h[0], h[1], h[2], h[3], 64,     \
                                bFirst);                                                        \
        else                                                                                    \
            accumulateGroupBody(ar, ai, x[0], x[1], x[2], x[3], h[0], h[1], h[2], h[3], n,      \
                                bFirst);                                                        \
    }                                                                                           \
    TARGET void accumulateGroupPair##NAME(double* ar, double* ai, double* br, double* bi,       \
                                          const double* const* x, const double* const* y,       \
                                          const double* const* h, int n, bool bFirst)           \
    {                                                                                           \
        if (n == 64)                                                                            \
            accumulateGroupPairBody(ar, ai, br, bi, x[0], x[1], x[2], x[3], y[0], y[1], y[2],   \
                                    y[3], h[0], h[1], h[2], h[3], 64, bFirst);                  \
        else                                                                                    \
            accumulateGroupPairBody(ar, ai, br, bi, x[0], x[1], x[2], x[3], y[0], y[1], y[2],   \
                                    y[3], h[0], h[1], h[2], h[3], n, bFirst);                   \
    }                                                                                           \
    TARGET void frequencyStage##NAME(double* re, double* im, const double* wr, const double* wi, \
                                     int nCount, int nSpan)                                     \
    {                                                                                           \
        if (nCount == 64)                                                                       \
            frequencyStageBody(re, im, wr, wi, 64, nSpan);                                      \
        else if (nCount == 32)                                                                  \
            frequencyStageBody(re, im, wr, wi, 32, nSpan);                                      \
        else                                                                                    \
            frequencyStageBody(re, im, wr, wi, nCount, nSpan);                                  \
    }                                                                                           \
    TARGET void timeStage##NAME(double* re, double* im, const double* wr, const double* wi,     \
                                int nCount, int nSpan)                                          \
    {                                                                                           \
        if (nCount == 64)                                                                       \
            timeStageBody(re, im, wr, wi, 64, nSpan);                                           \
        else if (nCount == 32)                                                                  \
            timeStageBody(re, im, wr, wi, 32, nSpan);                                           \
        else                                                                                    \
            timeStageBody(re, im, wr, wi, nCount, nSpan);                                       \
    }                                                                                           \
    const TSpectralKernels k##NAME = {multiplyAccumulate##NAME, accumulateGroup##NAME,          \
                                      accumulateGroupPair##NAME, frequencyStage##NAME,          \
                                      timeStage##NAME};

KORVESSA_KERNELS(Baseline, )

#if defined(__GNUC__) && defined(__x86_64__)
#define KORVESSA_HAVE_WIDE_KERNELS 1
KORVESSA_KERNELS(Avx2, __attribute__((target("avx2"))))
KORVESSA_KERNELS(Avx512, __attribute__((target("avx512f,prefer-vector-width=512"))))
#endif

struct TChoice
{
    const TSpectralKernels* pKernels;
    const char* pName;
};

TChoice choose()
{
#if defined(KORVESSA_HAVE_WIDE_KERNELS)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f"))
        return {&kAvx512, "avx512"};
    if (__builtin_cpu_supports("avx2"))
        return {&kAvx2, "avx2"};
#endif
    return {&kBaseline, "sse2"};
}

const TChoice& chosen()
{
    static const TChoice choice = choose();
    return choice;
}
}

const TSpectralKernels& TSpectralKernels::baseline()
{
    return kBaseline;
}

const TSpectralKernels& TSpectralKernels::selected()
{
    return *chosen().pKernels;
}

const char* TSpectralKernels::selectedName()
{
    return chosen().pName;
}
