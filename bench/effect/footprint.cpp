// Memory of one pedal: what it allocates (peak and kept, in all and per kind of component), and
// a workload for measuring what one 64-frame block touches.
//
//   build/bench/effect/korvessa_footprint            the allocation table
//   valgrind --tool=callgrind --cache-sim=yes --LL=33554432,16,64 --collect-atstart=no
//       --toggle-collect='*measuredBlocks*' build/bench/effect/korvessa_footprint touch
//                                                    LL misses x 64 bytes / 8 blocks = bytes one
//                                                    block touches (the cache is flushed before
//                                                    each measured block)
#include <malloc.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "korvessa.h"

namespace {
std::size_t g_uLive = 0; // bytes allocated and not yet freed
std::size_t g_uPeak = 0; // largest g_uLive since the last resetPeak

void* allocate(std::size_t uSize, std::size_t uAlign)
{
    void* p = nullptr;
    if (uAlign > alignof(std::max_align_t))
    {
        if (posix_memalign(&p, uAlign, uSize == 0 ? 1 : uSize) != 0)
            p = nullptr;
    }
    else
        p = std::malloc(uSize == 0 ? 1 : uSize);
    if (p == nullptr)
        throw std::bad_alloc();
    g_uLive += malloc_usable_size(p);
    if (g_uLive > g_uPeak)
        g_uPeak = g_uLive;
    return p;
}

void release(void* p)
{
    if (p == nullptr)
        return;
    g_uLive -= malloc_usable_size(p);
    std::free(p);
}

void resetPeak() { g_uPeak = g_uLive; }
} // namespace

void* operator new(std::size_t uSize) { return allocate(uSize, 0); }
void* operator new[](std::size_t uSize) { return allocate(uSize, 0); }
void* operator new(std::size_t uSize, std::align_val_t a) { return allocate(uSize, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t uSize, std::align_val_t a) { return allocate(uSize, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace {
constexpr int kHighGainInit = 11;
constexpr int kThreshold = 15;
constexpr int kBlock = 64;

std::unique_ptr<CKorvessa> makePedal()
{
    auto k = std::make_unique<CKorvessa>();
    k->setUp();
    for (int i = 0; i < k->m_nControlCount; ++i)
        k->setPlain(i, static_cast<float>(k->m_ppControlTable[i]->m_dPresets[kHighGainInit]));
    k->setPlain(kThreshold, -50.0f);
    k->m_nSampleRate = 48000;
    k->prepare();
    return k;
}

// Bytes one object of a kind keeps, and its peak while it was made.
template <class Make>
void row(const char* szWhat, Make make)
{
    const std::size_t uBefore = g_uLive;
    resetPeak();
    auto p = make();
    std::printf("%-44s %10zu %10zu\n", szWhat, g_uLive - uBefore, g_uPeak - uBefore);
}

void allocationTable()
{
    std::printf("%-44s %10s %10s\n", "", "kept", "peak");
    // The first pedal also makes whatever the process keeps once for all of them.
    row("first pedal (HGI, gate on, prepared at 48k)", makePedal);
    row("another pedal", makePedal);
    row("one circuit stage (CDriveFilter)", [] { return std::make_unique<CDriveFilter>(44100, 2048, 2048, 64, 0); });
    row("one delay line (44100, 128)", [] { return std::make_unique<CFeedbackDelay>(44100, 128, 0.0, 100.0); });
    row("one waveshaper", [] { return std::make_unique<CWaveShaper>(CWaveShaper::kPointCount); });
    row("one noise gate", [] { return std::make_unique<CNoiseGate>(); });
}

float g_fSink = 0.0f;

// One block of every pedal.
__attribute__((noinline)) void runBlocks(std::vector<std::unique_ptr<CKorvessa>>& pedals, size_t t)
{
    for (auto& k : pedals)
        for (int n = 0; n < kBlock; ++n)
        {
            const float x = static_cast<float>(0.5 * std::sin(0.0279 * static_cast<double>(t + n)));
            float in[2] = {x, -x};
            float out[2];
            k->processFrame(in, out, 2, 2);
            g_fSink += out[0] + out[1];
        }
}

// The same, under a name of its own, so that a profiler can collect the measured blocks alone.
__attribute__((noinline)) void measuredBlocks(std::vector<std::unique_ptr<CKorvessa>>& pedals, size_t t)
{
    runBlocks(pedals, t);
}

// Pushes everything else out of the cache before a measured block.
__attribute__((noinline)) void flushCache(std::vector<char>& rFlush)
{
    for (size_t i = 0; i < rFlush.size(); i += 64)
        rFlush[i] = static_cast<char>(rFlush[i] + 1);
}

void touchWorkload(int nPedals)
{
    std::vector<std::unique_ptr<CKorvessa>> pedals;
    for (int i = 0; i < nPedals; ++i)
        pedals.push_back(makePedal());
    size_t t = 0;
    // Warm-up: past the first full turn of every response's partitions.
    for (int b = 0; b < 96; ++b, t += kBlock)
        runBlocks(pedals, t);
    std::vector<char> flush(64u << 20);
    for (int b = 0; b < 8; ++b, t += kBlock)
    {
        flushCache(flush);
        measuredBlocks(pedals, t);
    }
    std::printf("%g\n", static_cast<double>(g_fSink));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "touch") == 0)
        touchWorkload(argc > 2 ? std::atoi(argv[2]) : 1);
    else
        allocationTable();
    return 0;
}
